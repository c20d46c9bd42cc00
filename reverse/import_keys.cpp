// Builder operations for key groups, members, primary keys, collected keys and
// relationships with their migrated columns.
#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "foundation/memory.h"
#include "kelvo/dbms.h"
#include "reverse/import_builder.h"

namespace {

ImportState& S() { return import_state(); }

// The value is passed by address with a length of 4. It is the address of this function's own
// parameter, so it is valid only while the call runs.
void set_num(int slot, intptr_t object, const char* name, int32_t value) {
  kvoo(slot, object, kvoo_text(name), KVOO_KIND_NUMBER, 4, reinterpret_cast<intptr_t>(&value));
}
// Text goes with its length, without the terminator, where a number goes with a fixed length of 4.
void set_text(int slot, intptr_t object, const char* name, const char* text) {
  kvoo(slot, object, kvoo_text(name), KVOO_KIND_TEXT, static_cast<intptr_t>(kvostr_len(text)),
       kvoo_text(text));
}

// Collect mode: key rows (number, unique, clustered) and member rows (number, name).
struct KeyCollect {
  UdsTable* keys = nullptr;
  UdsTable* members = nullptr;
  // The number for the next key row. Member rows repeat it in their first column, which is what
  // ties them to their key.
  int32_t counter = 0;
  // Both tables have to exist; a null in either one means builder calls work on the model instead
  // of on rows.
  bool on() const { return keys && members; }
} g_collect;

// The columns are added in the order of the list, so the position of a type is the column number
// used to read and write it.
UdsTable* table_of(std::initializer_list<uint16_t> types) {
  UdsTable* t = uds_create();
  for (uint16_t type : types) uds_add_col(t, type, nullptr, 0, nullptr, 0);
  return t;
}

// In collect mode a key group handle is really a row pointer, and looking it up in the key table
// is how the setters tell the two apart. Once the collection has ended a saved row handle is no
// longer recognised and would be taken for a model object, so none may be kept past that point.
bool is_key_row(intptr_t key_group) {
  if (!g_collect.on()) return false;
  return uds_row_index(g_collect.keys, reinterpret_cast<UdsRow>(key_group)) >= 0;
}

// Finds the member whose column has the name (case-sensitive).
struct MemberSearch {
  const char* name;
  intptr_t column;
  intptr_t found;
  // Called for each member by operation 82, with the search itself as the argument. It returns 0
  // once a match is stored, to end the walk, and 1 to go on. A null name switches the test from
  // the column's name to its handle.
  static intptr_t step(intptr_t member, intptr_t arg, intptr_t, intptr_t, intptr_t, intptr_t,
                       intptr_t, intptr_t) {
    auto* s = reinterpret_cast<MemberSearch*>(arg);
    intptr_t column = kvoo(41, member);
    if (s->name) {
      const char* n = sql_import_api73(column);
      if (n && std::strcmp(n, s->name) == 0) s->found = member;
    } else if (column == s->column) {
      s->found = member;
    }
    return s->found ? 0 : 1;
  }
};

}  // namespace

intptr_t sql_import_new_key_group(const char* name, intptr_t table) {
  return kvoo(38, kvoo_text(name), table);
}

// While keys are collected this only appends a numbered row and returns it as the handle; name,
// table and generated are not kept. Otherwise it creates the group in the model and makes it the
// current one.
intptr_t sql_import_add_key_group(const char* name, intptr_t table, int generated) {
  ImportState& s = S();
  if (g_collect.on()) {
    UdsRow row = uds_append_new_row(g_collect.keys);
    udsrow_set_int_col(row, 0, g_collect.counter++);
    return reinterpret_cast<intptr_t>(row);
  }
  // Members are numbered from 1 within their group, so the count restarts with each new group.
  s.memberSequence = 1;
  // The parser gets a private copy to split, and a three-part name is reduced to its last part.
  // The copy is freed only after the group is created, because the name passed on may point into
  // it.
  hstring copy = kvostr_dup_opt(name);
  const char* last = copy;
  if (copy) {
    char *first, *second, *third;
    if (sqlimpor_parse_owner_table_column(copy, s.dbms, &first, &second, &third) && third)
      last = third;
  }
  intptr_t key_group = sql_import_new_key_group(last, table);
  mem_free(copy);
  if (generated) set_num(59, key_group, "Generated", 1);
  s.current[IC_KEY_GROUP] = key_group;
  return key_group;
}

// Gives a physical key group its kind, its logical counterpart and, if it has none, a name. With 2
// as the next number, a unique group gets the code AK2 and a non-unique one IE2; a primary key has
// an empty code and no separate logical group. Without a table there is no entity to attach to, so
// the group must already belong to one.
void sql_import_key_group_setup(intptr_t key_group, int unique, int primary) {
  if (!key_group) return;
  intptr_t table = sql_import_get_owner(key_group);
  intptr_t entity = sql_import_get_partner(table);
  set_num(59, key_group, "Unique", unique ? 1 : 0);
  // A group can come through here twice, as when sql_import_mark_unique changes its kind. The
  // partner from the earlier pass is handed to operation 14 before a new one is linked.
  intptr_t old_partner = sql_import_get_partner(key_group);
  if (old_partner) kvoo(14, old_partner);
  char code[32] = "";
  intptr_t logical = 0;
  if (!primary) {
    const char* kind = unique ? "Alternate Key" : "Inversion Entry";
    intptr_t number = kvoo(18, entity, kvoo_text(kind));
    std::snprintf(code, sizeof code, "%s%ld", unique ? "AK" : "IE", static_cast<long>(number));
    logical = kvoo(19, entity, kvoo_text(code), kvoo_text(kind));
  } else {
    // A primary key starts out clustered; a caller that knows better can set the flag again
    // afterwards.
    sql_import_set_key_clustered(key_group, 1);
  }
  kvoo(39, key_group, entity, kvoo_text(code));
  // The link is made in both directions, so that either group leads to the other through its
  // partner.
  if (logical) {
    kvoo(11, logical, key_group);
    kvoo(11, key_group, logical);
  }
  // Only a group without a name gets a generated one: on table ORDERS, code AK2 gives XAK2ORDERS
  // and a primary key gives XPKORDERS.
  const char* name = sql_import_api73(key_group);
  if (!name || !*name) {
    hstring generated = kvostr_dup("X");
    generated = kvostr_append(generated, *code ? code : "PK");
    generated = kvostr_append(generated, sql_import_api73(table));
    sql_import_api83(key_group, generated);
    mem_free(generated);
  }
}

// A collected row stores just the unique flag. The primary flag is not kept for it, and the rows
// are later replayed as non-primary groups.
void sql_import_set_key_kind(intptr_t key_group, intptr_t, int unique, int primary) {
  if (is_key_row(key_group)) {
    udsrow_set_int_col(reinterpret_cast<UdsRow>(key_group), 1, unique ? 1 : 0);
    return;
  }
  sql_import_key_group_setup(key_group, unique, primary);
}

// Works on both kinds of handle: a collected row keeps the flag in its third column until the
// replay, a model object gets the property at once.
void sql_import_set_key_clustered(intptr_t key_group, int flag) {
  if (is_key_row(key_group)) {
    udsrow_set_int_col(reinterpret_cast<UdsRow>(key_group), 2, flag ? 1 : 0);
    return;
  }
  sql_import_set_key_clustered_flag(key_group, flag);
}

void sql_import_set_key_clustered_flag(intptr_t key_group, int flag) {
  if (key_group) set_num(59, key_group, "Clustered", flag);
}
void sql_import_set_key_generated(intptr_t key_group, int flag) {
  if (key_group) set_num(59, key_group, "Generated", flag);
}
void sql_import_set_key_sort_order(intptr_t key_group, const char* text) {
  if (key_group && text) set_text(59, key_group, "Sort Order", text);
}
// The keyword is stored with an empty value, under the name of the DBMS being imported; a zero
// flag stores nothing.
void sql_import_set_key_prop_if(intptr_t key_group, int flag, const char* keyword) {
  if (key_group && flag && keyword)
    kvoo(8, key_group, kvoo_text(keyword), kvoo_text(""), import_dbms_name());
}
void sql_import_set_key_abbreviated(intptr_t key_group) {
  if (key_group) kvoo(8, key_group, kvoo_text("ABBREVIATED"), kvoo_text("Y"), import_dbms_name());
}
void sql_import_set_key_where_not_null(intptr_t key_group) {
  if (key_group) kvoo(10, key_group, kvoo_text("WHERE NOT NULL"), 0, import_dbms_name());
}
void sql_import_set_key_constraint_name(intptr_t key_group, const char* name) {
  sql_import_api83(key_group, name);
}

int sql_import_key_is_pk(intptr_t key_group) { return key_group && kvoo(40, key_group) ? 1 : 0; }

// Turns a non-primary group into an alternate key; a primary key is left as it is, being unique
// already.
void sql_import_mark_unique(intptr_t key_group) {
  if (!key_group || sql_import_key_is_pk(key_group)) return;
  const char* name = sql_import_api73(key_group);
  // A name of the generated inversion entry form, such as XIE1ORDERS, would no longer fit the new
  // kind. It is cleared so that the setup below makes one with an AK code. The length test comes
  // first so that the fourth character can be read; the first character may be anything.
  if (name && std::strlen(name) >= 4 && name[1] == 'I' && name[2] == 'E' &&
      std::isdigit(static_cast<unsigned char>(name[3])))
    sql_import_api83(key_group, nullptr);
  sql_import_key_group_setup(key_group, 1, 0);
}

void sql_import_set_key_own_index(intptr_t key_group) {
  if (key_group) set_num(59, key_group, "Own Index", 1);
}

// With create zero this is a pure lookup that may return 0. Otherwise a missing primary key is
// made and marked as generated; it is already named PK, so the setup does not build a name for it.
intptr_t sql_import_get_pk(intptr_t table, int create) {
  if (!table) return 0;
  intptr_t pk = kvoo(81, table);
  if (!pk && create) {
    pk = sql_import_new_key_group("PK", table);
    sql_import_set_key_generated(pk, 1);
    sql_import_key_group_setup(pk, 1, 1);
  }
  return pk;
}

intptr_t sql_import_find_member_by_name(intptr_t key_group, const char* column_name) {
  if (!key_group || !column_name) return 0;
  MemberSearch search{column_name, 0, 0};
  kvoo(82, key_group, reinterpret_cast<intptr_t>(&MemberSearch::step),
       reinterpret_cast<intptr_t>(&search));
  return search.found;
}

// Leaving the name null makes the search compare column handles, so a column with the same name
// but another handle does not match.
intptr_t sql_import_find_member_by_column(intptr_t key_group, intptr_t column) {
  if (!key_group || !column) return 0;
  MemberSearch search{nullptr, column, 0};
  kvoo(82, key_group, reinterpret_cast<intptr_t>(&MemberSearch::step),
       reinterpret_cast<intptr_t>(&search));
  return search.found;
}

// The member is added on the physical side and, when both the group and the column have partners,
// the attribute is added to the logical group too, which keeps the two sides in step. A null
// column returns 0 and leaves the current member unchanged.
intptr_t sql_import_new_key_member(intptr_t key_group, intptr_t column) {
  if (!column) return 0;
  intptr_t member = kvoo(60, key_group, column);
  intptr_t logical = sql_import_get_partner(key_group);
  intptr_t attribute = sql_import_get_partner(column);
  if (logical && attribute) kvoo(33, logical, attribute);
  S().current[IC_KEY_MEMBER] = member;
  return member;
}

// For a collected row the name is copied into a member row under the key's number. In the model a
// column already in the group gives back its existing member, so a repeat uses no sequence number:
// A, B, A yields A as 1 and B as 2.
intptr_t sql_import_add_key_member(intptr_t key_group, const char* column_name) {
  ImportState& s = S();
  if (is_key_row(key_group)) {
    UdsRow row = uds_append_new_row(g_collect.members);
    udsrow_set_int_col(row, 0, uds_row_val(0, reinterpret_cast<UdsRow>(key_group)));
    udsrow_set_string_col(row, 1, kvostr_dup_opt(column_name));
    return reinterpret_cast<intptr_t>(row);
  }
  if (!key_group || !column_name) return 0;
  intptr_t member = sql_import_find_member_by_name(key_group, column_name);
  if (!member) member = sql_import_add_member_by_name(key_group, column_name);
  s.current[IC_KEY_MEMBER] = member;
  return member;
}

intptr_t sql_import_add_member_by_name(intptr_t key_group, const char* column_name) {
  if (!key_group || !column_name) return 0;
  intptr_t table = sql_import_get_owner(key_group);
  intptr_t column = sql_import_find_child(table, column_name);
  // A member named after a column the table lacks makes that column.
  if (!column) column = sql_import_add_column(table, column_name, "char(18)", 0, 1, 0);
  intptr_t member = sql_import_new_key_member(key_group, column);
  sql_import_set_member_seq(member, S().memberSequence++);
  return member;
}

// sql_import_api86 gets the keyword first, and a nonzero answer ends the matter. UNIQUE changes
// the whole group that owns the member and is then also stored on the member like other keywords.
void sql_import_set_member_keyword(intptr_t member, const char* keyword) {
  if (!member || !keyword) return;
  if (sql_import_api86(member, keyword)) return;
  if (std::strcmp(keyword, "UNIQUE") == 0) sql_import_mark_unique(sql_import_get_owner(member));
  sql_import_set_member_prop(member, keyword, nullptr, nullptr);
}

// Sort keywords are recognised by their first letters in either case, so "ascending" counts as
// ASC. Past that test the text begins with ASC or DESC, and its first letter is enough to tell
// them apart. Other text becomes a property, with an empty value when none is given.
void sql_import_set_member_prop(intptr_t member, const char* text, const char* value, const char*) {
  if (!member || !text) return;
  if (strncasecmp(text, "ASC", 3) == 0 || strncasecmp(text, "DESC", 4) == 0)
    sql_import_set_member_order(member, text[0] == 'A' || text[0] == 'a');
  else
    set_text(61, member, text, value ? value : "");
}

void sql_import_set_member_order(intptr_t member, int ascending) {
  if (member) set_text(61, member, "Sort Order", ascending ? "ASC" : "DESC");
}

void sql_import_set_member_seq(intptr_t member, int32_t number) {
  if (member) set_num(61, member, "Sequence Number", number);
}

intptr_t sql_import_member_column(intptr_t member) { return member ? kvoo(41, member) : 0; }

// Makes the column part of the table's primary key, creating the key if needed. Operation 78 runs
// the step on the table's children of that name. A child that is already a member is reused, so
// adding it again only changes its sequence number.
void sql_import_add_pk_column(intptr_t column, int sequence, intptr_t table) {
  if (!column || !table) return;
  intptr_t pk = sql_import_get_pk(table, 1);
  struct Step {
    intptr_t pk;
    int sequence;
    static intptr_t run(intptr_t child, intptr_t arg, intptr_t, intptr_t, intptr_t, intptr_t,
                        intptr_t, intptr_t) {
      auto* s = reinterpret_cast<Step*>(arg);
      sql_import_set_col_is_pk(child, 1);
      intptr_t member = sql_import_find_member_by_column(s->pk, child);
      if (!member) member = sql_import_new_key_member(s->pk, child);
      sql_import_set_member_seq(member, s->sequence);
      return 1;
    }
  } step{pk, sequence};
  kvoo(78, table, kvoo_text(sql_import_api73(column)), reinterpret_cast<intptr_t>(&Step::run),
       reinterpret_cast<intptr_t>(&step));
}

// A key may name a column that the table does not have yet; it is then created as char(18) so that
// the key is complete.
void sql_import_add_pk_column_by_name(const char* name, int sequence, intptr_t table) {
  if (!name || !table) return;
  intptr_t column = sql_import_find_child(table, name);
  if (!column) column = sql_import_add_column(table, name, "char(18)", 0, 1, 0);
  sql_import_add_pk_column(column, sequence, table);
}

// Takes over the name and frees it, so the caller must pass an allocated string and not use it
// afterwards. The sequence number advances with each call, even if the name or table is null.
void sql_import_add_pk_column_next(char* name, intptr_t table) {
  sql_import_add_pk_column_by_name(name, S().pkSequence++, table);
  mem_free(name);
}

// Uses the current primary key sequence number without advancing it, unlike
// sql_import_add_pk_column_next, so moving on to the next number is up to the caller.
void sql_import_add_member_to_pk(intptr_t member, intptr_t, intptr_t table) {
  intptr_t column = sql_import_member_column(member);
  if (!column || !table) return;
  sql_import_add_pk_column(column, S().pkSequence, table);
  if (S().dbms == DBMS_ORACLE) sql_import_set_col_null_option(column, 1);
}

// Copies the members of a group into the table's primary key by column name. Each keeps its place:
// the member numbered 2 becomes number 2 of the primary key. A member whose column has no name is
// passed over.
void sql_import_members_to_pk(intptr_t key_group, intptr_t table) {
  if (!key_group || !table) return;
  struct Step {
    intptr_t table;
    static intptr_t run(intptr_t member, intptr_t arg, intptr_t, intptr_t, intptr_t, intptr_t,
                        intptr_t, intptr_t) {
      auto* s = reinterpret_cast<Step*>(arg);
      if (const char* name = sql_import_api73(sql_import_member_column(member)))
        sql_import_add_pk_column_by_name(name, static_cast<int>(kvoo(42, member) & 0xFFFF),
                                         s->table);
      return 1;
    }
  } step{table};
  kvoo(82, key_group, reinterpret_cast<intptr_t>(&Step::run), reinterpret_cast<intptr_t>(&step));
}

namespace {

// The member columns of a key group in member order.
std::vector<intptr_t> member_columns(intptr_t key_group) {
  // The step returns 1 each time so that the walk reaches the last member, where MemberSearch
  // stops at its first match.
  struct Walk {
    std::vector<intptr_t> columns;
    static intptr_t step(intptr_t member, intptr_t arg, intptr_t, intptr_t, intptr_t, intptr_t,
                         intptr_t, intptr_t) {
      reinterpret_cast<Walk*>(arg)->columns.push_back(kvoo(41, member));
      return 1;
    }
  } walk;
  kvoo(82, key_group, reinterpret_cast<intptr_t>(&Walk::step), reinterpret_cast<intptr_t>(&walk));
  return walk.columns;
}

}  // namespace

// Detects a unique group that merely repeats the primary key. The columns must be the same and in
// the same order: with a primary key on (A, B), a unique group on (A, B) matches and one on (B, A)
// does not. Collected rows and the primary key itself never count.
bool sql_import_key_is_pk_index(intptr_t key_group) {
  if (!key_group || is_key_row(key_group) || sql_import_key_is_pk(key_group)) return false;
  // The flag is asked for as text, with one byte of the buffer held back for the terminator.
  char unique[8] = "";
  if (!kvoo(80, key_group, kvoo_text("Unique"), KVOO_KIND_TEXT, sizeof unique - 1,
            reinterpret_cast<intptr_t>(unique)) ||
      std::strcmp(unique, "1") != 0)
    return false;
  // Create is zero because a test must not add a primary key to a table that has none.
  intptr_t pk = sql_import_get_pk(sql_import_get_owner(key_group), 0);
  if (!pk) return false;
  std::vector<intptr_t> mine = member_columns(key_group);
  // A group without members is refused, or it would equal a primary key that is also still empty.
  return !mine.empty() && mine == member_columns(pk);
}

// Tables left from a collection that was never ended are dropped first, together with their rows.
// From here until the end call, new key groups are rows rather than model objects.
void sql_import_begin_key_collect() {
  if (g_collect.keys) uds_delete(g_collect.keys);
  if (g_collect.members) uds_delete(g_collect.members);
  g_collect.keys = table_of({UDS_INT, UDS_INT, UDS_INT});
  g_collect.members = table_of({UDS_INT, UDS_STRING});
  g_collect.counter = 0;
}

// Replays the collected keys on the named table. With members (0, A), (1, B), (0, C), key 0 gets A
// and C as numbers 1 and 2 and key 1 gets B as number 1, since each new group restarts the count.
void sql_import_end_key_collect(const char* table_name) {
  if (!g_collect.on()) return;
  UdsTable* keys = g_collect.keys;
  UdsTable* members = g_collect.members;
  // Collect mode has to be off before the replay: otherwise the builder calls below would append
  // new rows to the tables being walked instead of creating groups in the model.
  g_collect.keys = g_collect.members = nullptr;
  for (int i = 0; i < uds_get_nslots(keys); ++i) {
    UdsRow key = uds_row_by_index(keys, i);
    if (!key) continue;
    intptr_t table = sql_import_find_or_add_table(table_name, nullptr, 0, 0, nullptr);
    intptr_t group = sql_import_add_key_group(nullptr, table, 1);
    // The kind is set before the members are added, so the logical group exists and new_key_member
    // can add each attribute to it.
    sql_import_set_key_kind(group, table, static_cast<int>(uds_row_val(1, key)), 0);
    sql_import_set_key_clustered(group, static_cast<int>(uds_row_val(2, key)));
    for (int j = 0; j < uds_get_nslots(members); ++j) {
      UdsRow m = uds_row_by_index(members, j);
      if (m && uds_row_val(0, m) == uds_row_val(0, key))
        sql_import_add_key_member(group, reinterpret_cast<const char*>(uds_row_val(1, m)));
    }
  }
  uds_delete(keys);
  uds_delete(members);
}

namespace {

// The slot chooses between an ordinary and a subtype relationship. Both tables must be known; if
// either is null nothing is made and the current relationship stays as it was.
intptr_t relate(int slot, intptr_t parent, intptr_t child) {
  ImportState& s = S();
  if (!parent || !child) return 0;
  intptr_t parent_entity = sql_import_get_partner(parent);
  intptr_t child_entity = sql_import_get_partner(child);
  // Operation 114 can veto a link between two different entities. The pair is then noted as a
  // problem for the report and the current relationship is cleared, so later setters do not hit
  // the previous one. A table related to itself skips this test.
  if (parent_entity != child_entity && kvoo(114, s.model, child_entity, parent_entity)) {
    sql_import_note_problem(parent, child);
    s.current[IC_RELATIONSHIP] = 0;
    return 0;
  }
  intptr_t rel = kvoo(slot, parent_entity, child_entity);
  s.current[IC_RELATIONSHIP] = rel;
  return rel;
}

}  // namespace

intptr_t sql_import_add_relationship(intptr_t parent, intptr_t child) {
  return relate(57, parent, child);
}
intptr_t sql_import_add_subtype_relationship(intptr_t parent, intptr_t child) {
  return relate(107, parent, child);
}

// The parent lookup is given a place to report a synonym only for the six DBMS values listed; the
// child lookup never is. A synonym found is recorded on the relationship, provided one was made.
intptr_t sql_import_relate_tables(char* parent_name, char* parent_owner, int32_t parent_id,
                                  char* child_name, char* child_owner, int32_t child_id) {
  ImportState& s = S();
  const int32_t d = s.dbms;
  bool synonyms = d == 191 || d == 174 || d == 179 || d == 176 || d == 170 || d == 192;
  intptr_t synonym = 0;
  intptr_t parent =
      sql_import_find_table(parent_name, parent_owner, parent_id, 1, synonyms ? &synonym : nullptr);
  intptr_t child = sql_import_find_table(child_name, child_owner, child_id, 1, nullptr);
  intptr_t rel = sql_import_add_relationship(parent, child);
  if (rel && synonym) sql_import_set_parent_synonym(rel, synonym);
  return rel;
}

void sql_import_set_parent_synonym(intptr_t relationship, intptr_t synonym) {
  if (relationship && synonym) kvoo(9, relationship, kvoo_text("Parent Synonym"), synonym, 0);
}

// The physical name is stored in any case. It also serves as the verb phrase unless the DBMS made
// it up, since a generated name would say nothing in a diagram.
void sql_import_set_rel_name(intptr_t relationship, const char* name) {
  if (!relationship || !name) return;
  set_text(64, relationship, "Physical Name", name);
  if (!kvoDBMSFKNameIsSystemGenerated(S().dbms, name, nullptr))
    set_text(64, relationship, "Parent-Child Verb Phrase", name);
}

void sql_import_set_verb_phrase(int parent_to_child, intptr_t relationship, const char* text) {
  if (relationship && text)
    set_text(64, relationship,
             parent_to_child ? "Parent-Child Verb Phrase" : "Child-Parent Verb Phrase", text);
}

void sql_import_set_rel_kind(intptr_t relationship, int kind) {
  if (relationship) kvoo(110, relationship, kind);
}

// A value of 0 means no rule was given, and the relationship keeps what it has.
void sql_import_set_ri_rule(intptr_t relationship, const char* rule_name, int value) {
  if (value) kvoo(65, relationship, S().model, kvoo_text(rule_name), value);
}

void sql_import_set_definition(intptr_t object, const char* text) {
  if (object && text) set_text(64, object, "Definition", text);
}

void sql_import_set_nulls_allowed(intptr_t relationship, int flag) {
  set_num(88, relationship, "Nulls Allowed", flag);
}

// Ties a child column to the parent column it comes from. When both columns share one attribute
// there is nothing to migrate.
void sql_import_migrate_column(intptr_t relationship, intptr_t parent_column,
                               intptr_t child_column) {
  intptr_t parent_attribute = sql_import_get_partner(parent_column);
  intptr_t child_attribute = sql_import_get_partner(child_column);
  if (parent_attribute == child_attribute) return;
  // The child attribute is already taken according to operation 30, so a second column of the same
  // name is made in the child table. The calls that follow then work on the new attribute and not
  // on the one in use.
  if (child_attribute && kvoo(30, child_attribute)) {
    intptr_t child_table = sql_import_get_partner(kvoo(63, relationship));
    intptr_t fresh = sql_import_new_column(child_table, sql_import_api73(child_column));
    intptr_t fresh_attribute = sql_import_get_partner(fresh);
    kvoo(56, fresh_attribute, child_attribute);
    kvoo(53, fresh, child_column);
    child_attribute = fresh_attribute;
  }
  kvoo(31, child_attribute, relationship);
  kvoo(32, child_attribute, parent_attribute);
  kvoo(28, parent_attribute, child_attribute);
}

// The operation works on entities, so the table is replaced by its partner; a null table gives 0.
intptr_t sql_import_api108(intptr_t table, intptr_t relationship) {
  return table ? kvoo(108, S().model, sql_import_get_partner(table), relationship) : 0;
}
void sql_import_api109(intptr_t category, intptr_t relationship) {
  if (category && relationship) kvoo(109, category, relationship);
}
intptr_t sql_import_api115(intptr_t table, const char* name) {
  return table ? kvoo(115, S().model, sql_import_get_partner(table), kvoo_text(name)) : 0;
}
