// The diagram's validation rules: one rule table per diagram (window property 122) whose
// rows are named rules (a free expression per side, a list of valid values, or bounds).
// Property sets refer to a rule as their server validation (property 3) or client
// validation (1011), a table through its check-constraint list; the model file refers to
// a rule by its slot index. The built expressions, the DDL forms of a rule and the
// table-constraint lists live here too.
#pragma once

#include <cstdint>

#include "foundation/hstring.h"
#include "foundation/uds.h"
#include "kelvo/dbms.h"
#include "kelvo/rules.h"
#include "kelvo/win_types.h"

struct UdsStream;
struct SchemaCommands;
struct EntityRecord;
struct AttributeRecord;
struct ClientRuleRecord;

// Columns of a rule row.
enum : int {
  VR_NAME = 0,       // owned text; null only in the placeholder row
  VR_SERVER = 1,     // owned text; null: built from the values or bounds
  VR_VALUES = 2,     // owned valid-value table or none
  VR_COUNTER = 3,    // the number last used to name a CHECK constraint after the rule
  VR_FLAGS = 4,      // the flags below
  VR_CLIENT = 5,     // owned client rule record or none
  VR_EDIT_LINK = 6,  // an editor session's counterpart; not stored
  VR_JTR = 7,        // repository id
  VR_MIN = 8,        // owned text
  VR_MAX = 9,        // owned text
  VR_WARNING = 10,   // owned text: the server warning message
  VR_UDPS = 11,      // owned user-defined property list
  VR_COLUMNS = 12,
};

// Flags of a rule row.
enum : int32_t {
  VRF_NOT_CLIENT = 1,
  VRF_NOT_SERVER = 2,
  VRF_NOT_BOUND = 4,  // a CHECK constraint instead of the binding, integrity or procedure form
  VRF_NOT = 8,
  VRF_NOT_FOR_REPLICATION = 16,
  VRF_QUOTE_GIVEN = 32,
  VRF_QUOTE = 64,
  VRF_REVERSED = 128,
  VRF_PLACEHOLDER = 0x8000,
};

// Columns of a valid-value row.
enum : int { VV_SERVER = 0, VV_DEF = 1, VV_CLIENT = 2, VV_JTR = 3, VV_UDPS = 4, VV_COLUMNS = 5 };

enum : int { kPropValidRules = 122 };

// ---- The rule table ----
UdsTable* ValidRulesNew(void);
UdsTable* ValidRulesGet(HWND window);
UdsTable* ValidRulesGetOrMake(HWND window);
void ValidRulesFree(HWND window);
// Makes incoming the window's table after a model was read.
void ValidRulesAdopt(HWND window, UdsTable* incoming);
// Takes the name over. With check a rule of that name (letter case ignored) is answered and
// the name freed; *added (may be null) tells which. A null name gives none.
UdsRow ValidRulesAdd(UdsTable* table, hstring name, uint16_t* added, int sort, int check);
int ValidRulesFindByName(UdsTable* table, const char* name, int* ordinal, UdsRow* row);
void ValidRulesSort(UdsTable* table);
// Removes every reference to the rule (table check constraints, property sets 3 and 1011),
// then deletes the row without compacting.
void ValidRuleDelete(UdsTable* table, UdsRow rule);
// Whether a table, column or domain refers to the rule; *text (may be null) names the first.
int ValidRuleIsUsed(UdsRow rule, hstring* text);
UdsRow ValidRulesAddPlaceholder(UdsTable* table);
void ValidRulesRemovePlaceholder(UdsTable* table);

inline int32_t ValidRuleFlags(UdsRow rule) {
  return rule ? static_cast<int32_t>(rule[VR_FLAGS]) : 0;
}
inline int ValidRuleIsPlaceholder(UdsRow rule) {
  return (ValidRuleFlags(rule) & VRF_PLACEHOLDER) != 0;
}
inline int ValidRuleIsServer(UdsRow rule) {
  return rule && !(ValidRuleFlags(rule) & VRF_NOT_SERVER);
}
inline int ValidRuleIsClient(UdsRow rule) {
  return rule && !(ValidRuleFlags(rule) & VRF_NOT_CLIENT);
}
inline const char* ValidRuleText(UdsRow rule, int col) {
  return rule ? reinterpret_cast<const char*>(rule[col]) : nullptr;
}
inline UdsTable* ValidRuleValues(UdsRow rule) {
  return rule ? reinterpret_cast<UdsTable*>(rule[VR_VALUES]) : nullptr;
}
void ValidRuleSetFlag(UdsRow rule, int on, int32_t bit);
// Replaces a text column (taking the text over; an empty text stores none).
void ValidRuleSetText(UdsRow rule, int col, hstring text);
// The rule's client record; with make one is made when missing.
ClientRuleRecord* ValidRuleClientRecord(UdsRow rule, int make);
// The rule's valid-value table, made when missing.
UdsTable* ValidRuleGetValidValues(UdsRow rule);
void ValidRuleClearValidValues(UdsRow rule);
// A new name made legal for the DBMS; none for a nameless rule.
hstring ValidRuleGetPhysicalName(UdsRow rule, DbmsId dbms);
// The type text: client, server, both or none.
hstring domain_type_str(UdsRow rule);

// Removes a row of a table that nothing refers to (an edit copy's), compacting when asked.
void ValidRulesDeleteRow(UdsTable* table, UdsRow rule, int compact);
// Deletes a table made with ValidRulesNew or ValidRulesCopy.
void ValidRulesDelete(UdsTable* table);
// Takes the table over as the rule's valid values, deleting the ones it held.
void ValidRuleSetValidValues(UdsRow rule, UdsTable* values);

// ---- Editor sessions ----
// Copies name, counter, server expression, bounds, server warning, flags, valid values,
// client record and repository id, and links the destination to the source.
void ValidRuleCopyContent(UdsRow destination, UdsRow source);
// The edit copy: every rule copied in order, each linked to its diagram rule.
UdsTable* ValidRulesCopy(UdsTable* table);
// Writes an edit copy back: each copy's content moves into its diagram rule (a new rule for
// a copy made in the editor), the diagram rules no copy links to are deleted with their
// references. *current (may be null) turns from a copy into its diagram rule.
void ValidRulesCommitEdit(UdsTable* copy, UdsTable* diagram, UdsRow* current);
// The first rule that is not the placeholder and holds no bounds (a rule the valid-value
// dialog can open); none when there is none.
UdsRow ValidRulesFirstPlain(UdsTable* rules);
// The rows the rule lists and combos show: with bound_free the rules without bounds;
// otherwise server rules on the server side, client rules (every rule with all) on the
// client side.
int ValidRuleListFilter(UdsRow rule, int client_side, int all, int bound_free);

// ---- Valid values ----
UdsTable* ValidValuesNew(void);
UdsTable* ValidValuesCopy(UdsTable* values);
UdsRow ValidValuesAdd(UdsTable* values, const char* server);
// The server values joined: each after the prefix, quoted when asked (a value already in
// apostrophes kept, embedded apostrophes doubled); none for no rows.
hstring ValidValuesJoin(UdsTable* values, const char* separator, int quote, const char* prefix);
int ValidValuesNeedQuotes(UdsTable* values);

void ValidValueSetServer(UdsRow value, hstring text);
void ValidValueSetDef(UdsRow value, hstring text);
void ValidValueSetClient(UdsRow value, hstring text);
void ValidValueSetId(UdsRow value, int32_t id);
// The server value, with ": " and the definition when there is one; a new text.
hstring ValidValueText(UdsRow value);
// Equal as sets: the same number of values, each with a value of the other of the same server
// value and definition (and client value when asked), letter case ignored. Two absent
// tables are equal, an absent and a present one are not.
int ValidValuesEqualUnordered(UdsTable* a, UdsTable* b, int client);
// The first position where the lists differ (exact comparison): -(position + 1) where a has
// a value b lacks or differs, position + 1 where only b has one; 0 when none.
int ValidValuesFirstDifference(UdsTable* a, UdsTable* b, int client);
int ValidValuesEqualOrdered(UdsTable* a, UdsTable* b, int client);
// The texts of every value joined by the separator: 15091 server value, 15092 definition,
// 15093 the value's text, 15094 client value; none for no values.
hstring ValidValuesReportValue(UdsTable* values, const char* separator, int item);

// ---- Rules compared and found ----
// Same server expression, client expression and warning, bounds, and valid values as sets
// (and name when asked).
int ValidRuleEquals(UdsRow a, UdsRow b, int compare_names);
// The first rule of the table equal to the given one, else a copy of it added.
UdsRow ValidRulesFindOrAdd(UdsTable* table, UdsRow rule, int compare_names);
// The first rule whose values equal the list in order.
UdsRow ValidRulesFindByValidValues(UdsTable* table, UdsTable* values, int client);
// Whether the rule has a client expression, valid values or bounds.
int ValidRuleHasClientContent(UdsRow rule);
// The rules with valid values, and the placeholder.
int ValidRuleHasValuesFilter(UdsRow rule);
// For the rules reverse engineering made that hold values or bounds: the stored server
// expression goes, so that the built one applies.
void ValidRulesClearImportedExprs(UdsTable* table);
// The text of one display item of a rule: 15051 the physical name (after the prefix),
// 15052 the server text for the column, 15053 the type text, 15054 the client expression,
// 15055 the client type, 15056 the client warning, 15091-15094 the joined values.
hstring ValidRuleReportValue(UdsRow rule, int item, DbmsId dbms, EntityRecord* table,
                             AttributeRecord* column, const char* prefix);
// The name of a client validation type (80 to 84); none for others.
const char* ValidRuleClientTypeText(int32_t type);
hstring DomainClientTypeStr(UdsRow rule);
// Sets a window's text to the side's stored or built expression on one line (every run of
// white space one blank); empty for no rule or the placeholder.
void ValidRuleShowExpr(UdsRow rule, HWND window, int client, int domain);
void ValidRuleShowExprInDlg(UdsRow rule, HWND dialog, int control, int client, int domain);
// The catalogue exchange's client expressions: the built one stored when none is, and a
// stored one equal to the built one dropped.
void ValidRuleClientExprDefault(UdsRow rule);
void ValidRuleClientExprDrop(UdsRow rule);

// ---- Expressions ----
// The placeholder that names the column: "@col", "VALUE" or "%AttFieldName".
const char* ValidRuleColumnPlaceholder(UdsRow rule, DbmsId dbms, int32_t version, int domain);
// The server expression built from values or bounds for the current diagram's DBMS; a new
// text or none.
hstring ValidRuleBuildServerExpr(UdsRow rule, int* quote, int domain);
// The client expression built from values or bounds ("@col" for PowerBuilder, else
// "%AttFieldName" in the bounds form); a new text or none.
hstring ValidRuleBuildClientExpr(UdsRow rule, int* quote);
hstring ValidRuleBuiltExpr(UdsRow rule, int* quote, int server, int domain);
// The stored expression of a side (server: column 1, else the client record's).
const char* ValidRuleGetSideExpr(UdsRow rule, int server);
// Stores a side's expression, taking the text over (empty or null: none).
void ValidRuleSetSideExpr(UdsRow rule, hstring text, int server);
// A copy of the stored server expression, else the built one; with a column name given its
// placeholder expanded for the column.
hstring ValidRuleGetServerText(UdsRow rule, EntityRecord* table, AttributeRecord* column,
                               DbmsId dbms);
// DomainGetExpandedRule (kelvo/rules.h) gives a side's text for outside callers.

// ---- Stored forms ----
int ValidRulesWrite(UdsTable* table, UdsStream* s);
// A table read with its layout; none for an absent table, a table of another shape or a
// failed stream.
UdsTable* ValidRulesRead(UdsStream* s);
// The table references are written against and resolved in while a model file is written
// or read (none: the current diagram's).
void ValidRulesSetStreamTable(UdsTable* table);
// The reference form: the rule's slot as a signed 16-bit number, -1 for none. A slot past
// the table, -1 and an empty slot read as no rule.
int ValidRuleWriteRef(UdsRow rule, UdsStream* s);
UdsRow ValidRuleReadRef(UdsStream* s);
UdsRow ValidRuleResolveRef(int32_t index);

// ---- Table check constraints ----
UdsTable* TableConstraintsNew(void);
void TableConstraintsAdd(UdsTable* list, UdsRow rule);
int TableConstraintsFind(UdsTable* list, UdsRow rule, int* ordinal, UdsRow* row);
// Deletes the first row holding the rule; an emptied list is deleted and the field cleared.
void TableConstraintsRemoveRule(void** field, UdsRow rule);
int TableConstraintsWrite(UdsTable* list, UdsStream* s);
UdsTable* TableConstraintsRead(UdsStream* s);

// ---- DDL ----
// The rule text of one place: a column (column given, column_level 1), a user datatype
// (datatype 1, its name as name) or a table (column_level 0). Returns the extended text.
hstring ValidRuleAppendColumnCheck(UdsRow rule, hstring text, const char* name, EntityRecord* table,
                                   AttributeRecord* column, DbmsId dbms, int column_level,
                                   int datatype);
int ValidRuleNeedsCreateRule(UdsRow rule, DbmsId dbms);
// Whether the CHECK constraints named after a rule are numbered (R, R2, R3...) for the DBMS
// at the diagram's version.
int ValidRuleCountsNames(DbmsId dbms);
int kvoDomainAppendCreateRuleTo(UdsRow rule, DbmsId dbms, SchemaCommands* list);
void ValidRuleAppendCreateRules(UdsTable* rules, DbmsId dbms, SchemaCommands* list);
// The table checks inside CREATE TABLE, DB2's clause after the body, and the separate
// statements after the tables.
hstring TableConstraintsAppendInline(UdsTable* list, hstring text, const char* table_name,
                                     EntityRecord* table, DbmsId dbms);
hstring TableConstraintsAppendDB2(UdsTable* list, hstring text, const char* table_name,
                                  EntityRecord* table, DbmsId dbms);
void TableConstraintsAddStatements(UdsTable* list, const char* table_name, EntityRecord* table,
                                   DbmsId dbms, SchemaCommands* commands);
