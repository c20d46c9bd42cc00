// The Progress data-definition file: "ADD TABLE", "ADD FIELD ... OF ... AS ..." with the
// field's property lines and "ADD INDEX ... ON ..." with its index fields, each block a
// command of its own type, in the order the file takes them.
#include "targets/progress/progress_4gl.h"

#include <cctype>
#include <cstring>
#include <string>

#include "companions/resources/resources.h"
#include "domains/coldom.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "indexes/index_ddl.h"
#include "indexes/index_tables.h"
#include "kelvo/indexes.h"
#include "model/att_column.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/text_params.h"
#include "schemagen/column_access.h"
#include "schemagen/column_ddl.h"
#include "schemagen/command_list.h"
#include "schemagen/driver.h"
#include "schemagen/key_ddl.h"
#include "schemagen/options.h"
#include "schemagen/statement_text.h"

namespace {

enum : int {
  kResDecimals = 4316,
  kResTableHeader = 4317,
  kResDescription = 4318,
  kResIndexField = 4320,
  kResAbbreviated = 4321,
};
constexpr DbmsId kProgress = DBMS_PROGRESS;

bool on(int option) { return SchemaGenOptionOn(option); }

hstring line_break(hstring text) { return SchemaAppendLineBreak(text); }
hstring indent(hstring text) { return SchemaAppendIndent(text, 1); }
// A null value is written as an empty pair of quotes, so the keyword before it keeps its operand.
hstring quoted(hstring text, const char* value) {
  return kvostr_append_quoted(text, value ? value : "", '"', 1);
}
// The table's name in double quotes, with its owner when the owner prefix is asked for.
hstring table_name(hstring text, const EntityRecord* table) {
  hstring name =
      SchemaAppendTableName(const_cast<EntityRecord*>(table), nullptr, kProgress, false,
                            SchemaNameCallbackFor(kProgress), on(SGO_OWNER_PREFIX), nullptr);
  text = quoted(text, name);
  mem_free(name);
  return text;
}

// The text between the parentheses of a datatype, after the comma when after_comma is
// set; at most 15 characters; empty when there is none.
std::string datatype_argument(const std::string& datatype, bool after_comma) {
  // For DECIMAL(10,2) the whole argument is "10,2" and the part after the comma is "2";
  // DECIMAL(10) has no part after the comma and gives an empty string. A closing parenthesis
  // counts only after the opening one.
  size_t open = datatype.find('(');
  size_t close = datatype.find(')', open == std::string::npos ? 0 : open);
  if (open == std::string::npos || close == std::string::npos) return std::string();
  std::string inside = datatype.substr(open + 1, close - open - 1);
  if (after_comma) {
    size_t comma = inside.find(',');
    inside = comma == std::string::npos ? std::string() : inside.substr(comma + 1);
  }
  return inside.substr(0, 15);
}

// Case matters, so callers pass upper-case text. A text shorter than the prefix does not match.
bool begins(const std::string& text, const char* prefix) {
  return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// The property lines whose values come from owners not built yet: the description of the
// column, its display format, initial value, client label and header, view-as text,
// validation rule and message, help, order, case sensitivity and extent.
// stand-in: domains
hstring owned_property_lines(hstring text, const AttributeRecord*, const EntityRecord*) {
  return text;
}

// One field block.
hstring field_block(hstring text, AttributeRecord* att, EntityRecord* table) {
  // Like the other block writers here, it takes the text so far and returns the string to go on
  // with; the caller must use the returned one.
  text = SchemaAppendText(text, "ADD FIELD ");
  hstring column = kvoAttGetFieldName(att, kProgress, table);
  text = quoted(text, column);
  mem_free(column);
  text = SchemaAppendText(text, " OF ");
  text = table_name(text, table);
  text = SchemaAppendText(text, " AS ");
  hstring datatype =
      SchemaAppendColumnDatatype(nullptr, att, kProgress, false, kSchemaContextDdl, table);
  std::string upper = datatype ? datatype : "";
  mem_free(datatype);
  // The datatype is put in upper case once, because both Prog4GLMapDatatype and the prefix tests
  // below compare with upper-case names. The tests use this text and not the mapped type, which
  // has lost its length and decimals.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  text = SchemaAppendTextFree(text, Prog4GLMapDatatype(upper.c_str()));
  text = line_break(text);
  text = owned_property_lines(text, att, table);
  // Without a display format, a character column of n characters shows as X(n).
  if (begins(upper, "CHAR")) {
    // CHAR(20) gives FORMAT "X(20)"; a CHAR without a length gets no FORMAT line.
    std::string width = datatype_argument(upper, false);
    if (!width.empty()) {
      text = SchemaAppendText(indent(text), "FORMAT ");
      text = line_break(quoted(text, ("X(" + width + ")").c_str()));
    }
  }
  ColDom* set = AttGetColDom(att);
  // The mask keeps bits 0, 1 and 3, and of these only bit 0 may be set. An option value of 5
  // passes, since 5 & 0x0B is 1, but 9 does not, since 9 & 0x0B is 9.
  if (set && (ColDomGetNullOptionForDBMS(set, kProgress) & 0x0B) == 1)
    text = line_break(SchemaAppendText(indent(text), "MANDATORY"));
  // Only the types that carry a scale in their text are looked at: DECIMAL(10,2) writes 2, and
  // NUMERIC(8) writes no line. FLOAT, REAL and DOUBLE PRECISION also become DEC but are not tested
  // here.
  if (begins(upper, "DEC") || begins(upper, "NUMERIC")) {
    std::string decimals = datatype_argument(upper, true);
    if (!decimals.empty()) {
      text = SchemaAppendText(indent(text), res_string(kResDecimals));
      text = line_break(SchemaAppendText(text, decimals.c_str()));
    }
  }
  // The field's last line is already ended, so this break leaves the blank line between blocks.
  return line_break(text);
}

// Chooses by the start of the index code. Primary and alternate keys follow the flags, and without
// flags both are wanted; IF and IE codes follow their options, and a code of another kind is
// wanted. A null code is refused here, and index_block relies on that.
bool index_wanted(UdsRow index, const SchemaGenFlags* flags) {
  const char* code = IndexCode(index);
  if (!code) return false;
  if (code[0] == 'P') return !flags || flags->pk_index;
  if (code[0] == 'A') return !flags || flags->ak_index;
  if (std::strncmp(code, "IF", 2) == 0) return on(SGO_FK_INDEX);
  if (std::strncmp(code, "IE", 2) == 0) return on(SGO_IE_INDEX);
  return true;
}

// The index's physical properties ACTIVE, WORD INDEX and ABBREVIATED.
// stand-in: dbms
bool index_property(UdsRow, const char*, bool fallback) { return fallback; }

// One index block.
hstring index_block(hstring text, UdsRow index, EntityRecord* table) {
  // Used below without a null check: the caller must have passed the index through index_wanted
  // first.
  const char* code = IndexCode(index);
  // Kept until the end because both ADD INDEX and UPDATE PRIMARY INDEX name the index; freed once
  // after the second use.
  hstring name = IndexDDLName(index, kProgress, table, true, code[0] == 'P');
  text = SchemaAppendText(text, "ADD INDEX ");
  text = quoted(text, name);
  text = SchemaAppendText(text, " ON ");
  text = table_name(text, table);
  // From here on each addition ends the line before it and leaves its own line open, so an
  // optional part can be left out without leaving an empty line.
  if (code[0] == 'P' || code[0] == 'A') text = SchemaAppendText(indent(line_break(text)), "UNIQUE");
  if (!index_property(index, "ACTIVE", true))
    text = SchemaAppendText(indent(line_break(text)), "INACTIVE");
  if (index_property(index, "WORD INDEX", false))
    text = SchemaAppendText(indent(line_break(text)), "WORD");
  // The member table serves all indexes of the table, so a member belongs to this index only when
  // its code is exactly the same; a prefix match would mix up codes such as IE1 and IE10.
  UdsTable* members = EntIndexMemberTable(table);
  int n = members ? uds_get_nslots(members) : 0;
  for (int i = 0; i < n; ++i) {
    UdsRow member = uds_row_by_index(members, i);
    const char* member_code = member ? uds_GetText(IM_CODE, member) : nullptr;
    if (!member_code || std::strcmp(member_code, code) != 0) continue;
    auto* column = reinterpret_cast<AttributeRecord*>(uds_row_val(IM_COLUMN, member));
    if (!column || !ColumnIsPhysical(column, table)) continue;
    text = SchemaAppendText(indent(line_break(text)), res_string(kResIndexField));
    text = quoted(text, uds_GetText(IM_NAME, member));
    text = SchemaAppendText(text, " ");
    text = SchemaAppendText(text, IndexSortKeyword(uds_GetText(IM_SORT, member)));
    // Joined without a blank, since the sort keyword and ENDING form one word, as ASC and ENDING
    // form ASCENDING.
    text = SchemaAppendText(text, "ENDING");
  }
  // Goes on the line still open, which is that of the last index field, so it must come after the
  // loop.
  if (index_property(index, "ABBREVIATED", false))
    text = SchemaAppendText(text, res_string(kResAbbreviated));
  // The first break ends the open line and the second leaves a blank line after the block.
  text = line_break(line_break(text));
  // Written after the index's own ADD INDEX block, so the statement names an index that the file
  // has already defined.
  if (IndexIsClustered(index)) {
    text = SchemaAppendText(text, "UPDATE PRIMARY INDEX ");
    text = quoted(text, name);
    text = SchemaAppendText(text, " ON ");
    text = line_break(line_break(table_name(text, table)));
  }
  mem_free(name);
  return text;
}

// Starts a new string, which the caller hands on as a command. The description line needs both the
// comments option and a definition that is not blank.
hstring table_header(EntityRecord* table) {
  hstring text = SchemaAppendText(nullptr, res_string(kResTableHeader));
  text = line_break(table_name(text, table));
  if (on(SGO_COMMENTS)) {
    const char* definition = GetTextParamsStringHandle(table->def_text);
    if (!kvostr_is_blank(definition)) {
      text = SchemaAppendText(indent(text), res_string(kResDescription));
      text = line_break(quoted(text, definition));
    }
  }
  return line_break(text);
}

}  // namespace

// CHARACTER(20) gives CHAR and DECIMAL(10,2) gives DEC, so length and scale are dropped and must
// come from the original text. DATE passes through unchanged, as does anything in lower case; null
// gives an empty string.
hstring Prog4GLMapDatatype(const char* datatype) {
  std::string type = datatype ? datatype : "";
  if (begins(type, "CHAR")) return kvostr_dup("CHAR");
  if (begins(type, "SMALLINT")) return kvostr_dup("INT");
  for (const char* decimal : {"FLOAT", "DOUBLE PRECISION", "REAL", "NUMERIC", "DEC"})
    if (begins(type, decimal)) return kvostr_dup("DEC");
  return kvostr_dup(type.c_str());
}

// Commands are added in the order drop, table header, fields, indexes. The index part does not
// depend on the create option, so indexes can be written for a table whose definition is not.
void Prog4GLTable(EntityRecord* table, SchemaCommands* commands, const SchemaGenFlags* flags) {
  if (!table || !commands) return;
  if (on(SGO_DROP_TABLE)) {
    hstring drop = table_name(SchemaAppendText(nullptr, "DROP TABLE "), table);
    SchemaCommandsAdd(commands, SCT_DROP_TABLE, line_break(line_break(drop)));
  }
  if (on(SGO_CREATE_TABLE)) {
    SchemaCommandsAdd(commands, SCT_PROGRESS_TABLE, table_header(table));
    // Starts as an empty string and not null, so the command is added with an empty text when no
    // column qualifies.
    hstring fields = kvostr_dup("");
    bool physical = TableIsPhysical(table);
    // A column is written only if it is physical in this table and no earlier column has its name,
    // which keeps a field from being added twice. A table that is not physical still gets its
    // header but no fields.
    for (AttributeRecord* att = EntFirstAtt(table); att; att = att->next)
      if (physical && ColumnIsPhysical(att, table) && !AttRepeatsEarlierName(table, att))
        fields = field_block(fields, att, table);
    SchemaCommandsAdd(commands, SCT_PROGRESS_FIELDS, fields);
  }
  // A table without indexes gets no index command at all; one whose indexes are all filtered out
  // below gets an empty one.
  if (!TableHasIndexes(table)) return;
  UdsTable* indexes = EntIndexTable(table);
  int n = indexes ? uds_get_nslots(indexes) : 0;
  hstring blocks = kvostr_dup("");
  for (int i = 0; i < n; ++i) {
    UdsRow index = uds_row_by_index(indexes, i);
    // The order matters: index_wanted rejects an index without a code before index_block reads the
    // code's first character.
    if (index && index_wanted(index, flags) && IndexIsGenerated(index, table))
      blocks = index_block(blocks, index, table);
  }
  SchemaCommandsAdd(commands, SCT_PROGRESS_INDEXES, blocks);
}
