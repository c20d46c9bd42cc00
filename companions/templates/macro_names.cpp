// The template macros: names, picker scopes and help texts, one row per macro id, and
// their encoding into the record form the macro tables are read in. Every target DBMS
// reads the same names; its macro root resource names the shared table.
#include <cstring>
#include <string>
#include <vector>

#include "companions/templates/templates.h"

// Scope bits: 1 table triggers, 2 referential triggers, 4 stored procedures, 16 scripts,
// 32 names and physical objects.
const TmplMacroRow kTmplMacroRows[kTmplMacroCount] = {
    {0, "%", 31, "the percent sign itself"},
    {1, "Translate", 31, "(file, text): the text translated by the pairs of a translation file"},
    {2, "AttName", 31, "the attribute's name"},
    {3, "ParentAllCols", 2, "all columns of the parent table"},
    {4, "ParentAtt", 2, "(text): the text for the parent attribute of the attribute"},
    {5, "ParentPKDecl", 2, "declarations of the parent's primary-key columns"},
    {6, "ParentPKList", 2, "the parent's primary-key columns"},
    {7, "ParentNKDecl", 2, "declarations of the parent's non-key columns"},
    {8, "ParentNKList", 2, "the parent's non-key columns"},
    {9, "ChildPKDecl", 2, "declarations of the child's primary-key columns"},
    {10, "ChildPKList", 2, "the child's primary-key columns"},
    {11, "ChildFKDecl", 2, "declarations of the child's foreign-key columns"},
    {12, "ChildFKList", 2, "the child's foreign-key columns paired with the parent's key"},
    {13, "ChildNKDecl", 2, "declarations of the child's non-key columns"},
    {14, "ChildNKList", 2, "the child's non-key columns"},
    {15, "ChildFKNullTest", 2, "null tests of the child's foreign-key columns"},
    {16, "ChildPairDecl", 2, "declarations of the child's columns for old and new rows"},
    {17, "ParentPairDecl", 2, "declarations of the parent's columns for old and new rows"},
    {18, "ChildTable", 2, "the name of the relationship's child table"},
    {19, "FKJoin", 2, "join conditions between foreign-key and parent key columns"},
    {20, "PKJoin", 2, "join conditions over the primary-key columns"},
    {21, "FKSet", 2, "assignments of the child's foreign-key columns"},
    {22, "ParentPKSet", 2, "assignments of the parent's primary-key columns"},
    {23, "TableName", 31, "the table's name"},
    {24, "EventList", 1, "(separator): the trigger's events joined by the separator"},
    {25, "TriggerEvents", 1, "the trigger's events"},
    {26, "VerbPhrase", 2, "the relationship's verb phrase"},
    {27, "TablePKDecl", 1, "declarations of the table's primary-key columns"},
    {28, "TablePKList", 1, "the table's primary-key columns"},
    {29, "TableEventPairDecl", 1, "declarations of the columns the trigger's events touch"},
    {30, "TablePairDecl", 1, "declarations of the table's columns for old and new rows"},
    {31, "TriggerName", 1, "the trigger's name"},
    {32, "RIActions", 1, "the referential actions of the trigger's events"},
    {33, "TriggerPre", 1, "the template of the trigger's opening part"},
    {34, "TriggerPost", 1, "the template of the trigger's closing part"},
    {35, "FireTime", 1, "the trigger's fire-time clause"},
    {36, "Referencing", 1, "the trigger's REFERENCING clause"},
    {37, "TriggerScope", 1, "the trigger's scope clause"},
    {38, "ParentPKUpdated", 2, "update tests of the parent's primary-key columns"},
    {39, "ChildFKUpdated", 2, "update tests of the child's foreign-key columns"},
    {40, "TablePKUpdated", 1, "update tests of the table's primary-key columns"},
    {41, "TableAllCols", 1, "all columns of the table"},
    {42, "TableNKDecl", 1, "declarations of the table's non-key columns"},
    {43, "TableNKList", 1, "the table's non-key columns"},
    {44, "ForEachChildRel", 3,
     "(separator) {body}: each relationship in which the table is the parent"},
    {45, "ForEachParentRel", 3,
     "(separator) {body}: each relationship in which the table is the child"},
    {46, "ForEachEvent", 1, "the referential template of each of the trigger's events"},
    {47, "ForEachAtt", 7, "(side [, separator]) {body}: each attribute of a table"},
    {48, "ForEachFKAtt", 2, "(separator) {body}: each migrated key column of the child"},
    {49, "IsPK", 7, "1 when the attribute is in the primary key"},
    {50, "IsMigrated", 7, "1 when the attribute migrated through a relationship"},
    {51, "NullOption", 7, "the column's null option"},
    {52, "AttFieldName", 31, "the column's name"},
    {53, "ParentTable", 2, "the name of the relationship's parent table"},
    {54, "ColWidth", 7, "the width of the column's datatype"},
    {55, "Datatype", 7, "the column's datatype for DDL"},
    {56, "Equal", 31, "(a, b): 1 when the texts are equal"},
    {57, "Unequal", 31, "(a, b): 1 when the texts differ"},
    {58, "Differ", 31, "(a, b): 1 when the texts differ"},
    {59, "AtLeast", 31, "(a, b): 1 when a is greater than or equal to b"},
    {60, "AtMost", 31, "(a, b): 1 when a is less than or equal to b"},
    {61, "Greater", 31, "(a, b): 1 when a is greater than b"},
    {62, "Less", 31, "(a, b): 1 when a is less than b"},
    {63, "And", 31, "(a, b): 1 when both texts hold"},
    {64, "Or", 31, "(a, b): 1 when either text holds"},
    {65, "Not", 31, "(a): 1 when the text does not hold"},
    {66, "Declare", 31, "(name [, value]): declares a variable"},
    {67, "Get", 31, "the value of the variable whose name follows"},
    {68, "Set", 31, "(name, expression): sets a variable"},
    {69, "Plus", 31, "(a, b): a + b"},
    {70, "Minus", 31, "(a, b): a - b"},
    {71, "Times", 31, "(a, b): a times b"},
    {72, "Divide", 31, "(a, b): a / b"},
    {73, "Concat", 31, "(a, b): a followed by b"},
    {74, "If", 31, "(condition) {then} %else {else}: the then-part when the condition holds"},
    {75, "RuleIs", 1, "(event, side, action): 1 when the relationship has that rule"},
    {76, "ConstraintName", 2, "the relationship's constraint name"},
    {77, "Cardinality", 2, "the relationship's cardinality"},
    {78, "Substr", 31, "(text, start [, length]): a part of the text"},
    {79, "AttDatatype", 7, "the column's datatype text"},
    {80, "Now", 31, "the current date and time"},
    {81, "ColDefault", 7, "the name of the default bound to the column"},
    {82, "AttDef", 31, "the attribute's definition"},
    {83, "ColRule", 7, "the name of the validation rule bound to the column"},
    {84, "HasValidValues", 16, "(rule): 1 when the rule has a list of valid values"},
    {85, "ForEachValidValue", 16, "(rule [, separator]) {body}: each valid value of a rule"},
    {86, "ValueDef", 16, "the definition of the current valid value"},
    {87, "ValueServer", 16, "the server value of the current valid value"},
    {88, "Length", 31, "(text): its length"},
    {89, "Max", 31, "(a, b): the larger number"},
    {90, "Min", 31, "(a, b): the smaller number"},
    {91, "Replace", 31, "(text, pattern, replacement): the text with each pattern replaced"},
    {92, "RuleExpr", 16, "[(rule)]: the rule's server expression"},
    {93, "Include", 31, "(name): the template or file of that name"},
    {94, "EntityId", 31, "(side): the entity's id"},
    {95, "AttDictId", 7, "the id of the attribute's name-dictionary item"},
    {96, "EntityName", 31, "[(table name)]: the entity's name"},
    {97, "RelId", 2, "the relationship's id"},
    {98, "IsRoleNamed", 7, "1 when the attribute is role-named"},
    {99, "RelType", 2, "the dictionary code of the relationship's kind"},
    {100, "IsMandatoryRel", 2, "1 when the relationship's foreign key may not be null"},
    {101, "OldAlias", 1, "the alias of the old row"},
    {102, "NewAlias", 1, "the alias of the new row"},
    {103, "PhysClause", 32, "(group [, heading]): the physical-property clause of the object"},
    {104, "PropKeyword", 32, "the keyword of the current physical property"},
    {105, "PropValue", 32, "the value of the current physical property"},
    {106, "PropClause", 32, "(keyword): the clause of a physical property"},
    {107, "PhysName", 32, "the physical object's name"},
    {108, "ForEachProp", 32, "(separator) {body}: each property of the physical object"},
    {109, "ForEachGroupProp", 32, "(separator) {body}: each group property of the physical object"},
    {110, "TemplateName", 4, "the name of the template being expanded"},
    {111, "Upper", 31, "(text): the text in upper case"},
    {112, "Lower", 31, "(text): the text in lower case"},
    {113, "Terminator", 31, "the statement terminator"},
    {114, "TriggerTerminator", 1, "the trigger terminator"},
    {115, "DBMS", 31, "the name of the target DBMS"},
    {116, "ForEachTable", 20, "[(table name)] {body}: each table"},
    {117, "ForEachRule", 20, "(token) {body}: each validation rule"},
    {118, "RuleName", 16, "the name of the current validation rule"},
    {119, "ForEachDefault", 20, "(token) {body}: each named default"},
    {120, "DefaultName", 16, "the name of the current default"},
    {121, "DefaultValue", 16, "[(default)]: the default's server value"},
    {122, "ForEachDomain", 20, "(token) {body}: each domain generated as a user datatype"},
    {123, "DomainName", 16, "[(side)]: the domain's name"},
    {124, "DomainDatatype", 16, "[(domain)]: the domain's datatype"},
    {125, "DomainNull", 16, "[(domain)]: the domain's null option"},
    {126, "DomainServerRule", 16, "[(domain)]: the name of the domain's validation rule"},
    {127, "DomainServerDefault", 16, "[(domain)]: the name of the domain's default"},
    {128, "DomainDef", 16, "[(domain)]: the domain's definition"},
    {129, "AttDomain", 31, "the logical name of the attribute's domain"},
    {130, "Switch", 31,
     "(selector) { %choose(value){body} ... %default{body} }: the matching body"},
    {131, "TypeBase", 31, "(datatype): the datatype without its width"},
    {132, "TypeWidth", 31, "(datatype): its width"},
    {133, "TypeScale", 31, "(datatype): its number of decimals"},
    {134, "ForEachMember", 32, "[(position, separator)] {body}: each member of the current index"},
    {135, "ForEachIndex", 32, "[(table, kind, name, separator)] {body}: each index of the table"},
    {136, "KeyGroupName", 32, "the name of the key group"},
    {137, "ForEachPhysMember", 32,
     "[(position, separator)] {body}: each column of the current index"},
    {138, "ForEachPhysIndex", 32, "[(table, kind, name, separator)] {body}: each physical index"},
    {139, "IndexName", 32, "the index's name"},
    {140, "IndexKind", 32, "the index kind code"},
    {141, "RefAction", 2, "(event, side): the referential action"},
    {142, "WriteFile", 20, "(file) {body}: writes the body to a file"},
    {143, "UserName", 31, "the user of the model's connection"},
    {144, "DatabaseName", 31, "the database of the model's connection"},
    {145, "ServerName", 31, "the server of the model's connection"},
    {146, "ModelFile", 31, "the path of the model file"},
    {147, "KeyType", 32, "the index kind code"},
    {148, "EntityUdp", 31, "(key): the entity's user-defined property"},
    {149, "TableUdp", 31, "(key): the table's user-defined property"},
    {150, "AttUdp", 31, "(key): the attribute's user-defined property"},
    {151, "ColUdp", 31, "(key): the column's user-defined property"},
    {152, "IndexUdp", 32, "(key): the index's user-defined property"},
    {153, "ViewUdp", 31, "(key): the view's user-defined property"},
    {154, "TriggerUdp", 1, "(key): the trigger's user-defined property"},
    {155, "DomainUdp", 16, "(key): the domain's user-defined property"},
    {156, "RelUdp", 2, "(key): the relationship's user-defined property"},
    {157, "SubjectAreaUdp", 31, "(key): the subject area's user-defined property"},
    {158, "RelPhysUdp", 2, "(key): the relationship's physical user-defined property"},
    {159, "LogicalDomainUdp", 16, "(key): the domain's logical user-defined property"},
    {160, "ChildAllCols", 2, "all columns of the child table"},
    {161, "Owner", 31, "[(suffix)]: the table's owner"},
    {162, "TriggerSeq", 2, "the trigger sequence number"},
    {163, "AttPhysDomain", 31, "the physical name of the attribute's domain"},
    {164, "ColName", 31, "the column's name"},
};

// Each id listed here receives its own copy of the same root record when the installer below runs.
// Supporting a further root means adding its id to this list; no other table in the file changes.
const uint32_t kTmplMacroRoots[] = {100,  300,  500,  600,  700,  1000,
                                    1400, 1600, 1700, 1800, 2200, 2300};
// Computed where the array's bound is visible, so it follows the list when ids are added or
// removed.
const size_t kTmplMacroRootCount = sizeof kTmplMacroRoots / sizeof kTmplMacroRoots[0];

namespace {

// Appends the text together with its closing zero byte, which is why one is added to the length.
// The records carry no length fields, so that zero is the only mark of where a text ends. "If"
// becomes the bytes 49 66 00. The text must not be null, since strlen reads it at once.
void put_text(std::vector<uint8_t>& out, const char* text) {
  out.insert(out.end(), text, text + std::strlen(text) + 1);
}

// Writes the low byte first whatever the byte order of the machine, so the encoded tables are the
// same everywhere. For example 300, which is 0x012C, becomes 2C 01. The parameter holds 16 bits,
// so a larger number would lose its upper part before it got here.
void put_u16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

// The scope texts shown under a macro's description, by bit.
const struct {
  // One single bit of a macro's scope mask. It must not be 0, because a zero in this position ends
  // the encoded list. Masks are sums of bits: 20 is 4 + 16, so such a macro belongs to stored
  // procedures and to scripts. Mask 31 also contains bit 8, which has no text in this list.
  uint16_t bit;
  // Shown text for the bit, stored behind it in the encoded list with its closing zero.
  const char* text;
} kScopeTexts[] = {
    {1, "Table triggers"},       {2, "Referential-integrity triggers"}, {4, "Stored procedures"},
    {16, "Scripts and domains"}, {32, "Names and physical objects"},
};

// Turns the readable rows above into byte tables and registers them, all from its constructor, so
// that defining one object is enough to do the work. It keeps no data of its own: the buffers live
// only while the constructor runs. Three tables are built (names, scopes and scope texts), and
// then a short root record that leads to the names table is registered under every root id.
struct MacroTableInstaller {
  MacroTableInstaller() {
    // Names and scopes are filled in the same pass and so list the macros in the same order. The
    // scope texts are independent of the rows and are filled afterwards.
    std::vector<uint8_t> names, scopes, texts;
    // The loop covers the whole declared array. If kTmplMacroCount were raised without adding
    // rows, the array would end in zero-filled entries and the loop would try to encode those too,
    // so the count and the rows have to change together.
    for (const TmplMacroRow& row : kTmplMacroRows) {
      // Starts one names record: name, id, name again, description and paste text, with nothing
      // between them but the closing zeros. A reader can find a field only by walking over the
      // ones before it, so the order of these calls is the format. Macro 2 takes 48 bytes: 8 for
      // "AttName", 2 for the id, 8 for the name again, 21 for the description and 9 for
      // "%AttName".
      put_text(names, row.name);
      put_u16(names, static_cast<uint16_t>(row.id));
      // The second copy of the name is a field of its own. Leaving it out as a repetition would
      // shift the description and the paste text for everything that reads the record.
      put_text(names, row.name);
      put_text(names, row.description);
      // The paste text is the name with a percent sign in front: "TableName" gives "%TableName",
      // and macro 0, whose name is itself a percent sign, gives "%%". The rows therefore hold
      // their names without the sign.
      std::string paste = std::string("%") + row.name;
      put_text(names, paste.c_str());
      // A scopes record has a fixed size of four bytes, the id and then the mask, both low byte
      // first. Macro 84 with scope 16 becomes 54 00 10 00.
      put_u16(scopes, static_cast<uint16_t>(row.id));
      put_u16(scopes, row.scope);
    }
    // A single zero byte stands where the next record's name would begin, so it reads as an empty
    // name and ends the table. For the same reason no macro may have an empty name: the list would
    // appear to stop there.
    names.push_back(0);
    // This table can't end with id 0, because 0 is the id of the percent macro. It ends with the
    // macro count instead, which lies above the highest id in use, 164, followed by an empty mask.
    // With 165 macros the closing bytes are A5 00 00 00. Ids must stay below the count for this to
    // work.
    put_u16(scopes, kTmplMacroCount);
    put_u16(scopes, 0);
    // Each entry is the bit in two bytes and then its text, in the order of kScopeTexts.
    for (const auto& scope : kScopeTexts) {
      put_u16(texts, scope.bit);
      put_text(texts, scope.text);
    }
    // Two zero bytes close the list in the place of a bit. Zero is free for this because every
    // scope is a nonzero bit.
    put_u16(texts, 0);
    // Registration comes after the last append, since growing a vector can move its bytes and make
    // an earlier data() pointer stale. The buffers are locals and are gone when the constructor
    // returns, so whatever is needed later has to be copied during these calls.
    tmpl_register_resource(kTmplMacroNamesId, names.data(), names.size());
    tmpl_register_resource(kTmplMacroScopesId, scopes.data(), scopes.size());
    tmpl_register_resource(kTmplScopeTextsId, texts.data(), texts.size());
    // The root record is just the id of the names table in two bytes, so that id has to fit in 16
    // bits. The ids of the scopes and the scope texts are not part of it.
    std::vector<uint8_t> root;
    put_u16(root, kTmplMacroNamesId);
    // All twelve roots get identical bytes, so a lookup that starts from any of them arrives at
    // the same names table. Names for one target alone would need a names table of their own and a
    // root record that holds its id.
    for (uint32_t id : kTmplMacroRoots) tmpl_register_resource(id, root.data(), root.size());
  }
};
// Constructing this object during static initialisation is what registers the tables; without it
// the installer would never run. The order of such initialisation between source files is not
// fixed by the language, so the registry must be able to accept calls before main starts, and
// another file's static initialiser can't count on finding the macro tables already there.
const MacroTableInstaller kInstaller;

}  // namespace
