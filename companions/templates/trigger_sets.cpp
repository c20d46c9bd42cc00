// The built-in trigger templates of the template library: one set per template-macro base
// of the DBMSs that take triggers, each template served in the record form {name NUL;
// code NUL; purpose u16 LE} under consecutive ids from the base plus 1 upwards. Each set
// is written in its DBMS's own trigger syntax: the headers and footers of the three RI
// trigger events, the referential actions the DBMS can express, the body of a table
// trigger without one and, for INFORMIX and InterBase, the schema prelude.
#include <cstring>
#include <vector>

#include "companions/templates/templates.h"

namespace {

// A row says what a template is for but not where it is served: put_set derives the resource id
// from the row's position in its array. The same purpose therefore sits at different offsets in
// different sets. PARENT UPDATE RESTRICT is row 6 of kTsql and gets id 300 + 1 + 6 = 307, while in
// kInformix it is row 11 and gets 1000 + 1 + 11 = 1012. Adding a row at the end of an array keeps
// the ids already in use; inserting or moving one shifts the rows after it.
struct TriggerTemplate {
  // Identifies the template's role independently of its id and DBMS. In these arrays 10000 to
  // 10023 are referential actions, 10024 to 10029 the headers and footers of the update, delete
  // and insert events in pairs, 10030 to 10032 the parts of a plain table trigger, and 10033 a
  // prelude. A row for an existing role must reuse the number the other sets give it.
  uint16_t purpose;
  // The same purpose carries the same name in each set, so 10005 is PARENT DELETE CASCADE wherever
  // it occurs. Must not be null, since put_set measures it with strlen.
  const char* name;
  // Trigger text with its percent macros still unexpanded; nothing here interprets them, they are
  // stored as plain characters. Lines are parted by CR LF inside the text. A NUL inside the
  // literal would cut the stored text short, because its length comes from strlen.
  const char* code;
};

// ---- SQL Server and SYBASE (base 300) ----
#define TSQL_DECLARE                      \
  "begin\r\n"                             \
  "  declare  @numrows  int,\r\n"         \
  "           @nullcnt  int,\r\n"         \
  "           @validcnt int,\r\n"         \
  "           @errno    int,\r\n"         \
  "           @errmsg   varchar(255)\r\n" \
  "\r\n"                                  \
  "  select @numrows = @@rowcount"
// Closes the block that TSQL_DECLARE opens with "begin", so the two must stay paired around the
// actions. The "return" ahead of the label keeps a trigger that found no violation from running
// into the raiserror and the rollback. The label stands here and not in TSQL_FAIL because several
// checks can share one trigger, and a label may be defined just once in it.
#define TSQL_FOOTER                  \
  "  return\r\n"                     \
  "error:\r\n"                       \
  "    raiserror @errno @errmsg\r\n" \
  "    rollback transaction\r\n"     \
  "end\r\n"                          \
  "go"
// Sets the error number and message, then jumps to the "error:" label in TSQL_FOOTER, so it works
// only in a trigger that ends with that footer. The begin/end pair makes it a single statement,
// which lets it follow an "if" or an "else" directly. Both arguments must be string literals, as
// they are joined to their neighbours at compile time: "30001" becomes "select @errno  = 30001".
// The text lands between single quotes, so an apostrophe in it would end the SQL string. No line
// break follows the final "end"; a caller with more text adds one.
#define TSQL_FAIL(no, text)       \
  "    begin\r\n"                 \
  "      select @errno  = " no    \
  ",\r\n"                         \
  "             @errmsg = '" text \
  "'\r\n"                         \
  "      goto error\r\n"          \
  "    end"
// Lets an action on the parent side of an update run only when the parent's key columns were
// touched, as a change to other columns cannot break the relationship. It leaves a "begin" open,
// so a template that uses it has to finish with its own "end", as the four PARENT UPDATE templates
// do.
#define TSQL_PARENT_UPDATED "  if\r\n    %ParentPKUpdated(\" or\")\r\n  begin\r\n"
// The counterpart for the child side: the test is on the foreign key columns, so an update of
// other child columns skips the action. The open "begin" is closed by the "end" in the last line
// of the four CHILD UPDATE templates.
#define TSQL_CHILD_UPDATED "  if\r\n    %ChildFKUpdated(\" or\")\r\n  begin\r\n"
// Checks a whole statement at once, since a T-SQL trigger fires once per statement and not once
// per row. It counts the inserted rows that join to a parent, adds those with a null foreign key,
// and fails unless the sum equals the rows affected. With 5 rows, 3 with a parent and 2 null, 3 +
// 2 = 5 passes; with 3 and 1 the sum is 4 and the error is raised. @nullcnt is cleared first
// because the checks in a trigger share the variable, and a count left by an earlier relationship
// would spoil the sum. "event" is a literal, INSERT or UPDATE, spliced into the message.
#define TSQL_NO_PARENT(no, event)                                                          \
  "    select @nullcnt = 0\r\n"                                                            \
  "    select @validcnt = count(*)\r\n"                                                    \
  "      from inserted,%ParentTable\r\n"                                                   \
  "        where\r\n"                                                                      \
  "          %FKJoin(inserted,%ParentTable,\" = \",\" and\")\r\n"                          \
  "    %ChildFKNullTest(inserted,\" is null\",\"select @nullcnt = count(*) from inserted " \
  "where\",\" and\")\r\n"                                                                  \
  "    if @validcnt + @nullcnt != @numrows\r\n" TSQL_FAIL(                                 \
      no, "Cannot " event " %ChildTable because %ParentTable does not exist.")
// The tail of an "update ... set" statement, placed right after the set list in the SET NULL and
// SET DEFAULT templates of child insert and child update. The join on the primary key limits the
// update to the child rows this statement wrote, and "not exists" narrows it to those whose
// foreign key finds no parent. Without the first condition, rows from earlier statements would be
// changed too. It ends without a line break, so the child update templates add one before their
// closing "end".
#define TSQL_NO_PARENT_ROWS                                           \
  "      from %ChildTable,inserted\r\n"                               \
  "      where\r\n"                                                   \
  "        %PKJoin(%ChildTable,inserted,\" = \",\" and\") and\r\n"    \
  "        not exists (\r\n"                                          \
  "          select * from %ParentTable\r\n"                          \
  "            where\r\n"                                             \
  "              %FKJoin(inserted,%ParentTable,\" = \",\" and\")\r\n" \
  "        )"

// The one set that covers all 24 referential actions, 10000 to 10023; with six headers and footers
// and three table trigger parts it has 33 rows, ids 301 to 333. Its actions work on the "inserted"
// and "deleted" tables as sets. PARENT UPDATE CASCADE is the exception and updates children only
// when @numrows is 1, because nothing in those two tables pairs an old key with its new one once
// several rows have changed. Actions with nothing to do are kept as a lone SQL comment, so their
// purpose still has a template.
const TriggerTemplate kTsql[] = {
    {10024, "UPDATE HEADER",
     "create trigger %TriggerName on %TableName for UPDATE as\r\n"
     "/* UPDATE trigger on %TableName */\r\n" TSQL_DECLARE},
    {10025, "UPDATE FOOTER", TSQL_FOOTER},
    {10026, "DELETE HEADER",
     "create trigger %TriggerName on %TableName for DELETE as\r\n"
     "/* DELETE trigger on %TableName */\r\n" TSQL_DECLARE},
    {10027, "DELETE FOOTER", TSQL_FOOTER},
    {10028, "INSERT HEADER",
     "create trigger %TriggerName on %TableName for INSERT as\r\n"
     "/* INSERT trigger on %TableName */\r\n" TSQL_DECLARE},
    {10029, "INSERT FOOTER", TSQL_FOOTER},
    {10000, "PARENT UPDATE RESTRICT",
     "  /* %ParentTable %VerbPhrase %ChildTable ON PARENT UPDATE RESTRICT "
     "*/\r\n" TSQL_PARENT_UPDATED "    if exists (\r\n"
     "      select * from deleted,%ChildTable\r\n"
     "      where\r\n"
     "        %FKJoin(%ChildTable,deleted,\" = \",\" and\")\r\n"
     "    )\r\n" TSQL_FAIL("30005",
                           "Cannot UPDATE %ParentTable because %ChildTable exists.") "\r\n  end"},
    {10001, "PARENT UPDATE CASCADE",
     "  /* %ParentTable %VerbPhrase %ChildTable ON PARENT UPDATE CASCADE */\r\n" TSQL_PARENT_UPDATED
     "    if @numrows = 1\r\n"
     "    begin\r\n"
     "      update %ChildTable\r\n"
     "        set\r\n"
     "          %FKJoin(%ChildTable,inserted,\" = \",\",\")\r\n"
     "        from %ChildTable,inserted,deleted\r\n"
     "        where\r\n"
     "          %FKJoin(%ChildTable,deleted,\" = \",\" and\")\r\n"
     "    end\r\n"
     "    else\r\n" TSQL_FAIL("30006",
                              "Cannot cascade %ParentTable UPDATE because more than one row has "
                              "been affected.") "\r\n  end"},
    {10002, "PARENT UPDATE SET NULL",
     "  /* %ParentTable %VerbPhrase %ChildTable ON PARENT UPDATE SET NULL "
     "*/\r\n" TSQL_PARENT_UPDATED "    update %ChildTable\r\n"
     "      set\r\n"
     "        %FKSet(%ChildTable,NULL)\r\n"
     "      from %ChildTable,deleted\r\n"
     "      where\r\n"
     "        %FKJoin(%ChildTable,deleted,\" = \",\" and\")\r\n"
     "  end"},
    {10003, "PARENT UPDATE SET DEFAULT",
     "  /* %ParentTable %VerbPhrase %ChildTable ON PARENT UPDATE SET DEFAULT "
     "*/\r\n" TSQL_PARENT_UPDATED "    update %ChildTable\r\n"
     "      set\r\n"
     "        %FKSet(%ChildTable,DEFAULT)\r\n"
     "      from %ChildTable,deleted\r\n"
     "      where\r\n"
     "        %FKJoin(%ChildTable,deleted,\" = \",\" and\")\r\n"
     "  end"},
    {10004, "PARENT DELETE RESTRICT",
     "    /* %ParentTable %VerbPhrase %ChildTable ON PARENT DELETE RESTRICT */\r\n"
     "    if exists (\r\n"
     "      select * from deleted,%ChildTable\r\n"
     "      where\r\n"
     "        %FKJoin(%ChildTable,deleted,\" = \",\" and\")\r\n"
     "    )\r\n" TSQL_FAIL("30001", "Cannot DELETE %ParentTable because %ChildTable exists.")},
    {10005, "PARENT DELETE CASCADE",
     "    /* %ParentTable %VerbPhrase %ChildTable ON PARENT DELETE CASCADE */\r\n"
     "    delete %ChildTable\r\n"
     "      from %ChildTable,deleted\r\n"
     "      where\r\n"
     "        %FKJoin(%ChildTable,deleted,\" = \",\" and\")"},
    {10006, "PARENT DELETE SET NULL",
     "    /* %ParentTable %VerbPhrase %ChildTable ON PARENT DELETE SET NULL */\r\n"
     "    update %ChildTable\r\n"
     "      set\r\n"
     "        %FKSet(%ChildTable,NULL)\r\n"
     "      from %ChildTable,deleted\r\n"
     "      where\r\n"
     "        %FKJoin(%ChildTable,deleted,\" = \",\" and\")"},
    {10007, "PARENT DELETE SET DEFAULT",
     "    /* %ParentTable %VerbPhrase %ChildTable ON PARENT DELETE SET DEFAULT */\r\n"
     "    update %ChildTable\r\n"
     "      set\r\n"
     "        %FKSet(%ChildTable,DEFAULT)\r\n"
     "      from %ChildTable,deleted\r\n"
     "      where\r\n"
     "        %FKJoin(%ChildTable,deleted,\" = \",\" and\")"},
    {10008, "CHILD INSERT RESTRICT",
     "    /* %ParentTable %VerbPhrase %ChildTable ON CHILD INSERT RESTRICT */\r\n" TSQL_NO_PARENT(
         "30002", "INSERT")},
    {10009, "CHILD INSERT CASCADE",
     "    /* %ParentTable %VerbPhrase %ChildTable ON CHILD INSERT CASCADE */\r\n"
     "    insert %ParentTable (%ParentPKList())\r\n"
     "      select distinct %ChildFKList()\r\n"
     "        from inserted\r\n"
     "        where\r\n"
     "          not exists (\r\n"
     "            select * from %ParentTable\r\n"
     "              where\r\n"
     "                %FKJoin(inserted,%ParentTable,\" = \",\" and\")\r\n"
     "          )"},
    {10010, "CHILD INSERT SET NULL",
     "    /* %ParentTable %VerbPhrase %ChildTable ON CHILD INSERT SET NULL */\r\n"
     "    update %ChildTable\r\n"
     "      set\r\n"
     "        %FKSet(%ChildTable,NULL)\r\n" TSQL_NO_PARENT_ROWS},
    {10011, "CHILD INSERT SET DEFAULT",
     "    /* %ParentTable %VerbPhrase %ChildTable ON CHILD INSERT SET DEFAULT */\r\n"
     "    update %ChildTable\r\n"
     "      set\r\n"
     "        %FKSet(%ChildTable,DEFAULT)\r\n" TSQL_NO_PARENT_ROWS},
    {10012, "CHILD UPDATE RESTRICT",
     "  /* %ParentTable %VerbPhrase %ChildTable ON CHILD UPDATE RESTRICT */\r\n" TSQL_CHILD_UPDATED
         TSQL_NO_PARENT("30007", "UPDATE") "\r\n  end"},
    {10013, "CHILD UPDATE CASCADE",
     "  /* %ParentTable %VerbPhrase %ChildTable ON CHILD UPDATE CASCADE */\r\n" TSQL_CHILD_UPDATED
     "    insert %ParentTable (%ParentPKList())\r\n"
     "      select distinct %ChildFKList()\r\n"
     "        from inserted\r\n"
     "        where\r\n"
     "          not exists (\r\n"
     "            select * from %ParentTable\r\n"
     "              where\r\n"
     "                %FKJoin(inserted,%ParentTable,\" = \",\" and\")\r\n"
     "          )\r\n"
     "  end"},
    {10014, "CHILD UPDATE SET NULL",
     "  /* %ParentTable %VerbPhrase %ChildTable ON CHILD UPDATE SET NULL */\r\n" TSQL_CHILD_UPDATED
     "    update %ChildTable\r\n"
     "      set\r\n"
     "        %FKSet(%ChildTable,NULL)\r\n" TSQL_NO_PARENT_ROWS "\r\n"
     "  end"},
    {10015, "CHILD UPDATE SET DEFAULT",
     "  /* %ParentTable %VerbPhrase %ChildTable ON CHILD UPDATE SET DEFAULT "
     "*/\r\n" TSQL_CHILD_UPDATED "    update %ChildTable\r\n"
     "      set\r\n"
     "        %FKSet(%ChildTable,DEFAULT)\r\n" TSQL_NO_PARENT_ROWS "\r\n"
     "  end"},
    {10016, "CHILD DELETE RESTRICT",
     "    /* %ParentTable %VerbPhrase %ChildTable ON CHILD DELETE RESTRICT */\r\n"
     "    if exists (\r\n"
     "      select * from deleted,%ParentTable\r\n"
     "      where\r\n"
     "        %FKJoin(deleted,%ParentTable,\" = \",\" and\") and\r\n"
     "        not exists (\r\n"
     "          select * from %ChildTable\r\n"
     "            where\r\n"
     "              %FKJoin(%ChildTable,%ParentTable,\" = \",\" and\")\r\n"
     "        )\r\n"
     "    )\r\n" TSQL_FAIL("30010", "Cannot DELETE last %ChildTable because %ParentTable exists.")},
    {10017, "CHILD DELETE CASCADE",
     "    /* %ParentTable %VerbPhrase %ChildTable ON CHILD DELETE CASCADE */\r\n"
     "    delete %ParentTable\r\n"
     "      from %ParentTable,deleted\r\n"
     "      where\r\n"
     "        %FKJoin(deleted,%ParentTable,\" = \",\" and\") and\r\n"
     "        not exists (\r\n"
     "          select * from %ChildTable\r\n"
     "            where\r\n"
     "              %FKJoin(%ChildTable,%ParentTable,\" = \",\" and\")\r\n"
     "        )"},
    {10018, "CHILD DELETE SET NULL",
     "    /* %ParentTable %VerbPhrase %ChildTable ON CHILD DELETE SET NULL: the parent keeps its "
     "row */"},
    {10019, "CHILD DELETE SET DEFAULT",
     "    /* %ParentTable %VerbPhrase %ChildTable ON CHILD DELETE SET DEFAULT: the parent keeps "
     "its row */"},
    {10020, "PARENT INSERT RESTRICT",
     "    /* %ParentTable %VerbPhrase %ChildTable ON PARENT INSERT RESTRICT */\r\n"
     "    if exists (\r\n"
     "      select * from inserted\r\n"
     "      where\r\n"
     "        not exists (\r\n"
     "          select * from %ChildTable\r\n"
     "            where\r\n"
     "              %FKJoin(%ChildTable,inserted,\" = \",\" and\")\r\n"
     "        )\r\n"
     "    )\r\n" TSQL_FAIL("30011", "Cannot INSERT %ParentTable because no %ChildTable exists.")},
    {10021, "PARENT INSERT CASCADE",
     "    /* %ParentTable %VerbPhrase %ChildTable ON PARENT INSERT CASCADE */\r\n"
     "    insert %ChildTable (%ChildFKList())\r\n"
     "      select %ParentPKList(\",\",,inserted)\r\n"
     "        from inserted"},
    {10022, "PARENT INSERT SET NULL",
     "    /* %ParentTable %VerbPhrase %ChildTable ON PARENT INSERT SET NULL: no child row to set "
     "*/"},
    {10023, "PARENT INSERT SET DEFAULT",
     "    /* %ParentTable %VerbPhrase %ChildTable ON PARENT INSERT SET DEFAULT: no child row to "
     "set */"},
    {10030, "TRIGGER HEADER", "create trigger %TriggerName on %TableName for %TriggerEvents as"},
    {10031, "TRIGGER FOOTER", "go"},
    {10032, "TRIGGER BODY",
     "%TriggerPre\r\n"
     "/* %TriggerName: %TriggerEvents on %TableName */\r\n"
     "begin\r\n"
     "  return\r\n"
     "end\r\n"
     "%TriggerPost"},
};

// ---- INFORMIX (base 1000): row triggers whose actions are statements in parentheses,
// separated by commas; errors through the procedure the prelude creates ----
#define IFX_FAIL(no, text) "(execute procedure kelvo_ri_error(" no ", '" text "'))"
// Names the row images "deleted" and "inserted", the names the actions of this set use, though
// here each stands for a single row and not a table. An update passes both aliases, a delete just
// the old row and an insert just the new one, so an action may refer only to an alias its event
// declares. The text stops after an opening parenthesis, which IFX_FOOTER closes.
#define IFX_HEADER(event, ref)         \
  "create trigger %TriggerName " event \
  " on %TableName\r\n"                 \
  "  referencing " ref                 \
  "\r\n"                               \
  "  for each row\r\n"                 \
  "    ("
// Ends the action list opened by IFX_HEADER and, with it, the create trigger statement. The plain
// table trigger does not use it: its body template holds its own balanced parentheses, so its
// footer is a bare semicolon.
#define IFX_FOOTER "    );"
// The action list takes statements but no "if" block, so the RESTRICT actions hand a row count to
// a stored procedure that does the test. kelvo_ri_check raises the error when the count is above 0
// (children still exist) and kelvo_ri_exists when it is 0 (no parent). Both come from the prelude
// in the last row, so they have to be in the database before such a trigger fires. Where a set
// clause is built, the first macro argument is a blank in place of the table name. The set has 20
// rows, and PARENT UPDATE RESTRICT comes after the delete actions, so ids do not follow purpose
// order.
const TriggerTemplate kInformix[] = {
    {10024, "UPDATE HEADER", IFX_HEADER("update", "old as deleted new as inserted")},
    {10025, "UPDATE FOOTER", IFX_FOOTER},
    {10026, "DELETE HEADER", IFX_HEADER("delete", "old as deleted")},
    {10027, "DELETE FOOTER", IFX_FOOTER},
    {10028, "INSERT HEADER", IFX_HEADER("insert", "new as inserted")},
    {10029, "INSERT FOOTER", IFX_FOOTER},
    {10001, "PARENT UPDATE CASCADE",
     "      /* %ParentTable %VerbPhrase %ChildTable ON PARENT UPDATE CASCADE */\r\n"
     "      update %ChildTable\r\n"
     "        set %FKJoin( ,inserted,\" = \",\",\")\r\n"
     "        where\r\n"
     "          %FKJoin(%ChildTable,deleted,\" = \",\" and\"),"},
    {10002, "PARENT UPDATE SET NULL",
     "      /* %ParentTable %VerbPhrase %ChildTable ON PARENT UPDATE SET NULL */\r\n"
     "      update %ChildTable\r\n"
     "        set %FKSet( ,NULL)\r\n"
     "        where\r\n"
     "          %FKJoin(%ChildTable,deleted,\" = \",\" and\"),"},
    {10004, "PARENT DELETE RESTRICT",
     "      /* %ParentTable %VerbPhrase %ChildTable ON PARENT DELETE RESTRICT */\r\n"
     "      execute procedure kelvo_ri_check((select count(*) from %ChildTable\r\n"
     "        where\r\n"
     "          %FKJoin(%ChildTable,deleted,\" = \",\" and\")), 30001,\r\n"
     "        'Cannot DELETE %ParentTable because %ChildTable exists.'),"},
    {10005, "PARENT DELETE CASCADE",
     "      /* %ParentTable %VerbPhrase %ChildTable ON PARENT DELETE CASCADE */\r\n"
     "      delete from %ChildTable\r\n"
     "        where\r\n"
     "          %FKJoin(%ChildTable,deleted,\" = \",\" and\"),"},
    {10006, "PARENT DELETE SET NULL",
     "      /* %ParentTable %VerbPhrase %ChildTable ON PARENT DELETE SET NULL */\r\n"
     "      update %ChildTable\r\n"
     "        set %FKSet( ,NULL)\r\n"
     "        where\r\n"
     "          %FKJoin(%ChildTable,deleted,\" = \",\" and\"),"},
    {10000, "PARENT UPDATE RESTRICT",
     "      /* %ParentTable %VerbPhrase %ChildTable ON PARENT UPDATE RESTRICT */\r\n"
     "      execute procedure kelvo_ri_check((select count(*) from %ChildTable\r\n"
     "        where\r\n"
     "          %FKJoin(%ChildTable,deleted,\" = \",\" and\")), 30005,\r\n"
     "        'Cannot UPDATE %ParentTable because %ChildTable exists.'),"},
    {10008, "CHILD INSERT RESTRICT",
     "      /* %ParentTable %VerbPhrase %ChildTable ON CHILD INSERT RESTRICT */\r\n"
     "      execute procedure kelvo_ri_exists((select count(*) from %ParentTable\r\n"
     "        where\r\n"
     "          %FKJoin(inserted,%ParentTable,\" = \",\" and\")), 30002,\r\n"
     "        'Cannot INSERT %ChildTable because %ParentTable does not exist.'),"},
    {10012, "CHILD UPDATE RESTRICT",
     "      /* %ParentTable %VerbPhrase %ChildTable ON CHILD UPDATE RESTRICT */\r\n"
     "      execute procedure kelvo_ri_exists((select count(*) from %ParentTable\r\n"
     "        where\r\n"
     "          %FKJoin(inserted,%ParentTable,\" = \",\" and\")), 30007,\r\n"
     "        'Cannot UPDATE %ChildTable because %ParentTable does not exist.'),"},
    {10017, "CHILD DELETE CASCADE",
     "      /* %ParentTable %VerbPhrase %ChildTable ON CHILD DELETE CASCADE */\r\n"
     "      delete from %ParentTable\r\n"
     "        where\r\n"
     "          %FKJoin(deleted,%ParentTable,\" = \",\" and\") and\r\n"
     "          not exists (select * from %ChildTable where\r\n"
     "            %FKJoin(%ChildTable,%ParentTable,\" = \",\" and\")),"},
    {10021, "PARENT INSERT CASCADE",
     "      /* %ParentTable %VerbPhrase %ChildTable ON PARENT INSERT CASCADE */\r\n"
     "      insert into %ChildTable (%ChildFKList())\r\n"
     "        values (%ParentPKList(\",\",,inserted)),"},
    {10030, "TRIGGER HEADER",
     "create trigger %TriggerName %TriggerEvents on %TableName\r\n  %Referencing"},
    {10031, "TRIGGER FOOTER", ";"},
    {10032, "TRIGGER BODY",
     "%TriggerPre\r\n"
     "  %FireTime\r\n"
     "    (execute procedure %TriggerName())\r\n"
     "%TriggerPost"},
    {10033, "TRIGGER PRELUDE",
     "create procedure kelvo_ri_error(errno integer, errmsg char(255))\r\n"
     "  raise exception errno, 0, errmsg;\r\n"
     "end procedure;\r\n"
     "\r\n"
     "create procedure kelvo_ri_check(found integer, errno integer, errmsg char(255))\r\n"
     "  if found > 0 then\r\n"
     "    raise exception errno, 0, errmsg;\r\n"
     "  end if\r\n"
     "end procedure;\r\n"
     "\r\n"
     "create procedure kelvo_ri_exists(found integer, errno integer, errmsg char(255))\r\n"
     "  if found = 0 then\r\n"
     "    raise exception errno, 0, errmsg;\r\n"
     "  end if\r\n"
     "end procedure;"},
};
#undef IFX_FAIL

// ---- ORACLE, and FoxPro through the same base (500): PL/SQL row triggers ----
#define ORA_HEADER(event, ref)      \
  "create trigger %TriggerName\r\n" \
  "  after " event                  \
  " on %TableName\r\n"              \
  "  " ref                          \
  "for each row\r\n"                \
  "declare numrows integer;\r\n"    \
  "begin"
// Matches the "begin" at the end of ORA_HEADER. The slash on a line of its own is what makes
// SQL*Plus run the PL/SQL block, as the semicolons inside it do not. The table trigger footer is
// the slash alone, because its body template already contains "begin" and "end;".
#define ORA_FOOTER "end;\r\n/"
// Puts the minus sign in front of the number, so callers pass it unsigned: "20005" becomes -20005.
// Oracle accepts only -20000 to -20999 here, which is why this set uses 20005 where the T-SQL and
// INFORMIX sets use 30005. The call ends the trigger by itself, so no label or jump is needed in
// the footer.
#define ORA_FAIL(no, text) "      raise_application_error(-" no ", '" text "');"
// Row triggers, so a check counts matching rows for one old or new row and keeps the result in
// "numrows", which ORA_HEADER declares. The three event headers pass an empty referencing clause;
// the actions reach the row images through a colon followed by %OldAlias or %NewAlias. PARENT
// UPDATE RESTRICT first compares the old and new keys, joined with "or", so that a difference in
// any one key column triggers the count and an update that leaves the key alone passes. There are
// 18 rows, ids 501 to 518.
const TriggerTemplate kOracle[] = {
    {10024, "UPDATE HEADER", ORA_HEADER("update", "")},
    {10025, "UPDATE FOOTER", ORA_FOOTER},
    {10026, "DELETE HEADER", ORA_HEADER("delete", "")},
    {10027, "DELETE FOOTER", ORA_FOOTER},
    {10028, "INSERT HEADER", ORA_HEADER("insert", "")},
    {10029, "INSERT FOOTER", ORA_FOOTER},
    {10000, "PARENT UPDATE RESTRICT",
     "    /* %ParentTable %VerbPhrase %ChildTable ON PARENT UPDATE RESTRICT */\r\n"
     "    if\r\n"
     "      %PKJoin(:%OldAlias,:%NewAlias,\" <> \",\" or \")\r\n"
     "    then\r\n"
     "      select count(*) into numrows\r\n"
     "        from %ChildTable\r\n"
     "        where\r\n"
     "          %FKJoin(%ChildTable,:%OldAlias,\" = \",\" and\");\r\n"
     "      if (numrows > 0) then\r\n" ORA_FAIL(
         "20005", "Cannot UPDATE %ParentTable because %ChildTable exists.") "\r\n"
                                                                            "      end if;\r\n"
                                                                            "    end if;"},
    {10001, "PARENT UPDATE CASCADE",
     "    /* %ParentTable %VerbPhrase %ChildTable ON PARENT UPDATE CASCADE */\r\n"
     "    update %ChildTable\r\n"
     "      set %FKJoin( ,:%NewAlias,\" = \",\",\")\r\n"
     "      where\r\n"
     "        %FKJoin(%ChildTable,:%OldAlias,\" = \",\" and\");"},
    {10002, "PARENT UPDATE SET NULL",
     "    /* %ParentTable %VerbPhrase %ChildTable ON PARENT UPDATE SET NULL */\r\n"
     "    update %ChildTable\r\n"
     "      set %FKSet( ,NULL)\r\n"
     "      where\r\n"
     "        %FKJoin(%ChildTable,:%OldAlias,\" = \",\" and\");"},
    {10004, "PARENT DELETE RESTRICT",
     "    /* %ParentTable %VerbPhrase %ChildTable ON PARENT DELETE RESTRICT */\r\n"
     "    select count(*) into numrows\r\n"
     "      from %ChildTable\r\n"
     "      where\r\n"
     "        %FKJoin(%ChildTable,:%OldAlias,\" = \",\" and\");\r\n"
     "    if (numrows > 0) then\r\n" ORA_FAIL(
         "20001", "Cannot DELETE %ParentTable because %ChildTable exists.") "\r\n"
                                                                            "    end if;"},
    {10005, "PARENT DELETE CASCADE",
     "    /* %ParentTable %VerbPhrase %ChildTable ON PARENT DELETE CASCADE */\r\n"
     "    delete from %ChildTable\r\n"
     "      where\r\n"
     "        %FKJoin(%ChildTable,:%OldAlias,\" = \",\" and\");"},
    {10006, "PARENT DELETE SET NULL",
     "    /* %ParentTable %VerbPhrase %ChildTable ON PARENT DELETE SET NULL */\r\n"
     "    update %ChildTable\r\n"
     "      set %FKSet( ,NULL)\r\n"
     "      where\r\n"
     "        %FKJoin(%ChildTable,:%OldAlias,\" = \",\" and\");"},
    {10008, "CHILD INSERT RESTRICT",
     "    /* %ParentTable %VerbPhrase %ChildTable ON CHILD INSERT RESTRICT */\r\n"
     "    select count(*) into numrows\r\n"
     "      from %ParentTable\r\n"
     "      where\r\n"
     "        %FKJoin(:%NewAlias,%ParentTable,\" = \",\" and\");\r\n"
     "    if (numrows = 0) then\r\n" ORA_FAIL(
         "20002", "Cannot INSERT %ChildTable because %ParentTable does not exist.") "\r\n"
                                                                                    "    end if;"},
    {10012, "CHILD UPDATE RESTRICT",
     "    /* %ParentTable %VerbPhrase %ChildTable ON CHILD UPDATE RESTRICT */\r\n"
     "    select count(*) into numrows\r\n"
     "      from %ParentTable\r\n"
     "      where\r\n"
     "        %FKJoin(:%NewAlias,%ParentTable,\" = \",\" and\");\r\n"
     "    if (numrows = 0) then\r\n" ORA_FAIL(
         "20007", "Cannot UPDATE %ChildTable because %ParentTable does not exist.") "\r\n"
                                                                                    "    end if;"},
    {10017, "CHILD DELETE CASCADE",
     "    /* %ParentTable %VerbPhrase %ChildTable ON CHILD DELETE CASCADE */\r\n"
     "    delete from %ParentTable\r\n"
     "      where\r\n"
     "        %FKJoin(:%OldAlias,%ParentTable,\" = \",\" and\") and\r\n"
     "        not exists (select * from %ChildTable where\r\n"
     "          %FKJoin(%ChildTable,%ParentTable,\" = \",\" and\"));"},
    {10030, "TRIGGER HEADER",
     "create trigger %TriggerName\r\n  %FireTime %TriggerEvents on %TableName\r\n  %Referencing "
     "%TriggerScope"},
    {10031, "TRIGGER FOOTER", "/"},
    {10032, "TRIGGER BODY",
     "%TriggerPre\r\n"
     "begin\r\n"
     "  null;\r\n"
     "end;\r\n"
     "%TriggerPost"},
};

// ---- Standard row triggers with a compound body (DB2/CS, WATCOM, AS/400, SQLBase,
// InterBase, Rdb, Ingres): one header and footer shape per DBMS, and the actions as
// single statements on the old and new rows. ----
#define STD_ACTIONS(old_row, new_row, term)                                           \
  {10005, "PARENT DELETE CASCADE",                                                    \
   "    /* %ParentTable %VerbPhrase %ChildTable ON PARENT DELETE CASCADE */\r\n"      \
   "    delete from %ChildTable\r\n"                                                  \
   "      where\r\n"                                                                  \
   "        %FKJoin(%ChildTable," old_row ",\" = \",\" and\")" term},                 \
      {10006, "PARENT DELETE SET NULL",                                               \
       "    /* %ParentTable %VerbPhrase %ChildTable ON PARENT DELETE SET NULL */\r\n" \
       "    update %ChildTable\r\n"                                                   \
       "      set %FKSet( ,NULL)\r\n"                                                 \
       "      where\r\n"                                                              \
       "        %FKJoin(%ChildTable," old_row ",\" = \",\" and\")" term},             \
      {10001, "PARENT UPDATE CASCADE",                                                \
       "    /* %ParentTable %VerbPhrase %ChildTable ON PARENT UPDATE CASCADE */\r\n"  \
       "    update %ChildTable\r\n"                                                   \
       "      set %FKJoin( ," new_row                                                 \
       ",\" = \",\",\")\r\n"                                                          \
       "      where\r\n"                                                              \
       "        %FKJoin(%ChildTable," old_row ",\" = \",\" and\")" term},             \
      {10002, "PARENT UPDATE SET NULL",                                               \
       "    /* %ParentTable %VerbPhrase %ChildTable ON PARENT UPDATE SET NULL */\r\n" \
       "    update %ChildTable\r\n"                                                   \
       "      set %FKSet( ,NULL)\r\n"                                                 \
       "      where\r\n"                                                              \
       "        %FKJoin(%ChildTable," old_row ",\" = \",\" and\")" term},             \
  {                                                                                   \
    10017, "CHILD DELETE CASCADE",                                                    \
        "    /* %ParentTable %VerbPhrase %ChildTable ON CHILD DELETE CASCADE */\r\n"  \
        "    delete from %ParentTable\r\n"                                            \
        "      where\r\n"                                                             \
        "        %FKJoin(" old_row                                                    \
        ",%ParentTable,\" = \",\" and\") and\r\n"                                     \
        "        not exists (select * from %ChildTable where\r\n"                     \
        "          %FKJoin(%ChildTable,%ParentTable,\" = \",\" and\"))" term          \
  }

// Expands to three array rows without a trailing comma, so the place of use supplies it. The body
// is merely the two macros on separate lines: a DBMS that needs a "begin" and an "end" must have
// them in the header and footer it passes. Each argument has to be one run of adjacent string
// literals, because a comma outside the quotes would start another macro argument.
#define STD_BODY(header, footer)                                          \
  {10030, "TRIGGER HEADER", header}, {10031, "TRIGGER FOOTER", footer}, { \
    10032, "TRIGGER BODY", "%TriggerPre\r\n%TriggerPost"                  \
  }

// The actions get an empty terminator because the header opens no begin block: the trigger body is
// a bare statement, ended by %TriggerTerminator from the footer. The event headers add %TriggerSeq
// to the trigger name, which the table trigger header does not. The aliases "old" and "new" in the
// referencing clauses must match the arguments of STD_ACTIONS. These headers end with a line
// break, unlike those of the other sets.
const TriggerTemplate kDb2cs[] = {
    {10024, "UPDATE HEADER",
     "create trigger %TriggerName%TriggerSeq\r\n  after update on %TableName\r\n"
     "  referencing old as old new as new\r\n  for each row mode db2sql\r\n"},
    {10025, "UPDATE FOOTER", "%TriggerTerminator"},
    {10026, "DELETE HEADER",
     "create trigger %TriggerName%TriggerSeq\r\n  after delete on %TableName\r\n"
     "  referencing old as old\r\n  for each row mode db2sql\r\n"},
    {10027, "DELETE FOOTER", "%TriggerTerminator"},
    {10028, "INSERT HEADER",
     "create trigger %TriggerName%TriggerSeq\r\n  after insert on %TableName\r\n"
     "  referencing new as new\r\n  for each row mode db2sql\r\n"},
    {10029, "INSERT FOOTER", "%TriggerTerminator"},
    STD_ACTIONS("old", "new", ""),
    STD_BODY("create trigger %TriggerName\r\n  %FireTime %TriggerEvents on %TableName\r\n"
             "  %Referencing\r\n  %TriggerScope",
             "%TriggerTerminator"),
};

// Defines a complete array for a DBMS whose trigger body is a block, so that two sets differ just
// in the word that opens it. event_kw goes into the three event headers; the table trigger header
// always uses a plain "begin". Each action ends with a semicolon, which allows several in one
// block. The headers declare "old_row" and "new_row", and STD_ACTIONS must be given the same
// names. Delete declares only "old_row", which suffices as the delete actions read nothing else.
// The semicolon after a use of the macro completes the array definition.
#define BEGIN_END_SET(name, event_kw)                                                   \
  const TriggerTemplate name[] = {                                                      \
      {10024, "UPDATE HEADER",                                                          \
       "create trigger %TriggerName after update on %TableName\r\n"                     \
       "  referencing old as old_row new as new_row\r\n  for each row\r\n" event_kw},   \
      {10025, "UPDATE FOOTER", "end;"},                                                 \
      {10026, "DELETE HEADER",                                                          \
       "create trigger %TriggerName after delete on %TableName\r\n"                     \
       "  referencing old as old_row\r\n  for each row\r\n" event_kw},                  \
      {10027, "DELETE FOOTER", "end;"},                                                 \
      {10028, "INSERT HEADER",                                                          \
       "create trigger %TriggerName after insert on %TableName\r\n"                     \
       "  referencing new as new_row\r\n  for each row\r\n" event_kw},                  \
      {10029, "INSERT FOOTER", "end;"},                                                 \
      STD_ACTIONS("old_row", "new_row", ";"),                                           \
      STD_BODY("create trigger %TriggerName %FireTime %TriggerEvents on %TableName\r\n" \
               "  %Referencing %TriggerScope\r\nbegin",                                 \
               "end;"),                                                                 \
  }
// Fourteen rows: six event headers and footers, the five shared actions and the three table
// trigger parts.
BEGIN_END_SET(kWatcom, "begin");
// The same fourteen rows as kWatcom, but the block is opened as atomic, so its statements take
// effect together or are undone together when one fails.
BEGIN_END_SET(kAs400, "begin atomic");

// The headers have no referencing clause because InterBase provides the row images under the fixed
// names "old" and "new", which is what STD_ACTIONS is given here. Statements inside the body end
// in semicolons, so the trigger as a whole has to end in something else: the prelude in the last
// row switches the script terminator to %TriggerTerminator, and the footers close with it. The
// prelude must therefore run ahead of the triggers, or the first semicolon in a body would cut the
// create statement off.
const TriggerTemplate kInterbase[] = {
    {10024, "UPDATE HEADER",
     "create trigger %TriggerName for %TableName\r\n  after update as\r\nbegin"},
    {10025, "UPDATE FOOTER", "end %TriggerTerminator"},
    {10026, "DELETE HEADER",
     "create trigger %TriggerName for %TableName\r\n  after delete as\r\nbegin"},
    {10027, "DELETE FOOTER", "end %TriggerTerminator"},
    {10028, "INSERT HEADER",
     "create trigger %TriggerName for %TableName\r\n  after insert as\r\nbegin"},
    {10029, "INSERT FOOTER", "end %TriggerTerminator"},
    STD_ACTIONS("old", "new", ";"),
    STD_BODY("create trigger %TriggerName for %TableName\r\n  %FireTime %TriggerEvents as\r\nbegin",
             "end %TriggerTerminator"),
    {10033, "TRIGGER PRELUDE", "set term %TriggerTerminator;"},
};

// The event headers open two parentheses, one before "execute procedure" and one for its argument
// list, and the footers close both before "for each row". A change to one side needs the same
// change to the other. The actions stand inside that list and so carry no terminator of their own.
// The table trigger uses neither parenthesis, and its footer is the row clause alone.
const TriggerTemplate kSqlbase[] = {
    {10024, "UPDATE HEADER",
     "create trigger %TriggerName after update on %TableName\r\n"
     "  referencing old as old_row new as new_row\r\n  (execute procedure ri_actions\r\n  ("},
    {10025, "UPDATE FOOTER", "  )) for each row;"},
    {10026, "DELETE HEADER",
     "create trigger %TriggerName after delete on %TableName\r\n"
     "  referencing old as old_row\r\n  (execute procedure ri_actions\r\n  ("},
    {10027, "DELETE FOOTER", "  )) for each row;"},
    {10028, "INSERT HEADER",
     "create trigger %TriggerName after insert on %TableName\r\n"
     "  referencing new as new_row\r\n  (execute procedure ri_actions\r\n  ("},
    {10029, "INSERT FOOTER", "  )) for each row;"},
    STD_ACTIONS("old_row", "new_row", ""),
    STD_BODY("create trigger %TriggerName %FireTime %TriggerEvents on %TableName", "for each row;"),
};

// The row clause stands in the footer, after the actions, and its semicolon ends the whole
// statement. Hence the actions are given an empty terminator: a semicolon behind one of them would
// end the trigger before "for each row" was reached.
const TriggerTemplate kRdb[] = {
    {10024, "UPDATE HEADER",
     "create trigger %TriggerName after update on %TableName\r\n"
     "  referencing old as old_row new as new_row"},
    {10025, "UPDATE FOOTER", "  for each row;"},
    {10026, "DELETE HEADER", "create trigger %TriggerName after delete on %TableName"},
    {10027, "DELETE FOOTER", "  for each row;"},
    {10028, "INSERT HEADER",
     "create trigger %TriggerName after insert on %TableName\r\n  referencing new as new_row"},
    {10029, "INSERT FOOTER", "  for each row;"},
    STD_ACTIONS("old_row", "new_row", ""),
    STD_BODY("create trigger %TriggerName %FireTime %TriggerEvents on %TableName\r\n  %Referencing",
             "  for each row;"),
};

// An event header holds two statements: a rule that fires on the event, and the start of the
// procedure the rule calls. The actions then form the body of that procedure, up to the "end;" of
// the footer. The procedure is named after the trigger with "_p" added, and the name is written
// twice in each header, so both places have to change together. The headers are spelled out per
// event because the wording differs: "update of", "delete from", "insert into". The table trigger
// creates a rule without a procedure, so its footer is only a semicolon.
const TriggerTemplate kIngres[] = {
    {10024, "UPDATE HEADER",
     "create rule %TriggerName after update of %TableName\r\n"
     "  referencing old as old new as new\r\n  execute procedure %TriggerName_p;\r\n"
     "create procedure %TriggerName_p as\r\nbegin"},
    {10025, "UPDATE FOOTER", "end;"},
    {10026, "DELETE HEADER",
     "create rule %TriggerName after delete from %TableName\r\n"
     "  referencing old as old\r\n  execute procedure %TriggerName_p;\r\n"
     "create procedure %TriggerName_p as\r\nbegin"},
    {10027, "DELETE FOOTER", "end;"},
    {10028, "INSERT HEADER",
     "create rule %TriggerName after insert into %TableName\r\n"
     "  referencing new as new\r\n  execute procedure %TriggerName_p;\r\n"
     "create procedure %TriggerName_p as\r\nbegin"},
    {10029, "INSERT FOOTER", "end;"},
    STD_ACTIONS(":old", ":new", ";"),
    STD_BODY("create rule %TriggerName %FireTime %TriggerEvents of %TableName", ";"),
};

// ---- Progress (base 1600): trigger procedures of the 4GL ----
const TriggerTemplate kProgress[] = {
    {10024, "UPDATE HEADER", "TRIGGER PROCEDURE FOR WRITE OF %TableName OLD BUFFER old_row."},
    {10025, "UPDATE FOOTER", "END."},
    {10026, "DELETE HEADER", "TRIGGER PROCEDURE FOR DELETE OF %TableName."},
    {10027, "DELETE FOOTER", "END."},
    {10028, "INSERT HEADER", "TRIGGER PROCEDURE FOR CREATE OF %TableName."},
    {10029, "INSERT FOOTER", "END."},
    {10004, "PARENT DELETE RESTRICT",
     "  /* %ParentTable %VerbPhrase %ChildTable ON PARENT DELETE RESTRICT */\r\n"
     "  FIND FIRST %ChildTable WHERE %FKJoin(%ChildTable,%ParentTable,\" = \",\" AND\") "
     "NO-ERROR.\r\n"
     "  IF AVAILABLE %ChildTable THEN DO:\r\n"
     "    MESSAGE \"Cannot DELETE %ParentTable because %ChildTable exists.\".\r\n"
     "    RETURN ERROR.\r\n"
     "  END."},
    {10005, "PARENT DELETE CASCADE",
     "  /* %ParentTable %VerbPhrase %ChildTable ON PARENT DELETE CASCADE */\r\n"
     "  FOR EACH %ChildTable WHERE %FKJoin(%ChildTable,%ParentTable,\" = \",\" AND\"):\r\n"
     "    DELETE %ChildTable.\r\n"
     "  END."},
    {10006, "PARENT DELETE SET NULL",
     "  /* %ParentTable %VerbPhrase %ChildTable ON PARENT DELETE SET NULL */\r\n"
     "  FOR EACH %ChildTable WHERE %FKJoin(%ChildTable,%ParentTable,\" = \",\" AND\"):\r\n"
     "    ASSIGN %FKSet(%ChildTable,?,,\" \").\r\n"
     "  END."},
    {10008, "CHILD INSERT RESTRICT",
     "  /* %ParentTable %VerbPhrase %ChildTable ON CHILD INSERT RESTRICT */\r\n"
     "  IF NOT CAN-FIND(FIRST %ParentTable WHERE %FKJoin(%ChildTable,%ParentTable,\" = \",\" "
     "AND\")) THEN DO:\r\n"
     "    MESSAGE \"Cannot INSERT %ChildTable because %ParentTable does not exist.\".\r\n"
     "    RETURN ERROR.\r\n"
     "  END."},
    {10012, "CHILD UPDATE RESTRICT",
     "  /* %ParentTable %VerbPhrase %ChildTable ON CHILD UPDATE RESTRICT */\r\n"
     "  IF NOT CAN-FIND(FIRST %ParentTable WHERE %FKJoin(%ChildTable,%ParentTable,\" = \",\" "
     "AND\")) THEN DO:\r\n"
     "    MESSAGE \"Cannot UPDATE %ChildTable because %ParentTable does not exist.\".\r\n"
     "    RETURN ERROR.\r\n"
     "  END."},
    {10030, "TRIGGER HEADER", "TRIGGER PROCEDURE FOR %TriggerEvents OF %TableName."},
    {10031, "TRIGGER FOOTER", "END."},
    {10032, "TRIGGER BODY", "%TriggerPre\r\n%TriggerPost"},
};

// Encodes the rows in array order. The base itself is not registered here, as the first row goes
// to the base plus 1. A set must stay short enough not to reach the ids of the next one: the
// closest bases in use are 100 apart, and the longest set, with 33 rows, ends at 333.
void put_set(uint32_t base, const TriggerTemplate* rows, size_t count) {
  // The index is part of the id, so a row must not be skipped or sorted here. A count of 0
  // registers nothing.
  for (size_t i = 0; i < count; ++i) {
    // Built anew for each row, since every template is a resource of its own. Unlike a datatype
    // table, which packs many records and ends with an empty name, this resource holds one record
    // and needs no end mark.
    std::vector<uint8_t> bytes;
    const char* name = rows[i].name;
    const char* code = rows[i].code;
    // The extra byte copies the terminating NUL, which is the only mark of where the name stops
    // and the code begins. "UPDATE HEADER" takes 13 + 1 = 14 bytes, so its code starts at offset
    // 14.
    bytes.insert(bytes.end(), name, name + std::strlen(name) + 1);
    // The NUL is kept here too, as the purpose word is found directly behind it. For a row named
    // "TRIGGER FOOTER" with the code "go" the record is 15 + 3 + 2 = 20 bytes long.
    bytes.insert(bytes.end(), code, code + std::strlen(code) + 1);
    // Low byte first, whatever the byte order of the host: 10024 is 0x2728 and is stored as 0x28,
    // 0x27. The word follows text of varying length and may land on an odd offset, so it is best
    // read back byte by byte.
    bytes.push_back(static_cast<uint8_t>(rows[i].purpose & 0xFF));
    // The purpose is 16 bits wide, so the shift leaves at most 0xFF and the cast loses nothing.
    bytes.push_back(static_cast<uint8_t>(rows[i].purpose >> 8));
    // The registry copies the bytes, so the vector may go out of scope at the end of the pass. An
    // id that is already taken, by a template or by a datatype table, aborts the program, so
    // overlapping sets show up at startup.
    tmpl_register_resource(base + 1 + static_cast<uint32_t>(i), bytes.data(), bytes.size());
  }
}

// Takes the row count from the array's own size, so adding a row needs no change elsewhere. It
// works only with a true array: given a pointer, sizeof would measure the pointer and the count
// would be wrong.
#define PUT(base, rows) put_set(base, rows, sizeof rows / sizeof rows[0])

// Exists for its constructor, which does the registering. The struct of the same name in
// procedure_sets.cpp does not clash, as both are in unnamed namespaces.
struct Installer {
  // Runs during static initialization, when the order between source files is not fixed. That does
  // no harm here: the registry's maps are local statics created on first use, and the arrays
  // consist of numbers and literal addresses that are in place before any constructor runs. The
  // order of the calls below does not matter either, since each id follows from its own base and
  // row.
  Installer() {
    // 33 rows, ids 301 to 333, the longest set.
    PUT(300, kTsql);
    // 18 rows, ids 501 to 518, leaving the range free well before the Ingres base at 600.
    PUT(500, kOracle);
    // 14 rows, ids 601 to 614, with the shared actions at 607 to 611.
    PUT(600, kIngres);
    PUT(700, kSqlbase);
    // 20 rows, ids 1001 to 1020. The prelude is the last of them, so a new action placed after it
    // keeps the existing ids but gets a higher one than the prelude.
    PUT(1000, kInformix);
    PUT(1400, kRdb);
    // 14 rows, ids 1601 to 1614. The actions are 4GL statements that end in a period, and a failed
    // check shows a message and leaves with RETURN ERROR. SET NULL assigns "?", the unknown value
    // of the language, where the SQL sets write NULL. There are no actions for an update of the
    // parent.
    PUT(1600, kProgress);
    // Ids 1701 to 1714. This set and the next come from one macro, so a given offset from the base
    // has the same purpose in both: 1707 and 1807 are PARENT DELETE CASCADE.
    PUT(1700, kAs400);
    PUT(1800, kWatcom);
    // 15 rows, ids 2201 to 2215: the usual 14 and the prelude at the end, which keeps the other
    // offsets equal to those of the sets without one.
    PUT(2200, kInterbase);
    // 14 rows, ids 2301 to 2314.
    PUT(2300, kDb2cs);
  }
};
// Defining this object is what runs the registration, before main begins. Nothing else refers to
// it, so if the file is put into a static library, the linker may leave it out and the templates
// would not be found. The object file has to be linked in explicitly in that case.
const Installer kInstaller;

}  // namespace
