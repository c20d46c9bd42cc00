// The steps of the dictionary model build that live apart from its driver.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "foundation/uds.h"
#include "kelvo/view_manager.h"
#include "kelvo/win_types.h"
#include "persist/dict/dict_build.h"

struct EntityRecord;
struct ColDom;
struct DictStagingTable;
struct DictStagingRow;

// The kind code of a stored index reference: "PK", "AK", "IE" or "IF" and the number when
// it is not 0; *known is false (and the code empty) for a type code without a prefix.
std::string DictIndexKindPrefix(const std::string& type, int32_t number, bool* known);
// The index step, for every table built.
void DictBuildIndexes(HWND window, DictBuildReport* report,
                      const std::unordered_map<int32_t, EntityRecord*>& entities);
// The text of a stored text id during the build (null for 0 or an unknown id).
const char* DictBuildText(int32_t id);
// The staging table of a table number, null when it was not read.
const DictStagingTable* DictStagedTable(uint32_t number);
// The attribute-name dictionary in ascending id order with every id once: an item that
// shares its id with the one before it gets the next free id.
void DictNameDictFixIds(HWND window);
// Names a row the build leaves out for a value it cannot take (table, row, source line,
// column and its text) and counts it.
void DictBuildSkip(DictBuildReport* report, const DictStagingTable* t, const DictStagingRow& row,
                   size_t ordinal, int column, const char* why);

// Whether a KVO_DVO object kind is a relationship's; the display record of a relationship's
// KVO_DVO row (its label point through label, the bend offsets of a user-shaped path taken
// from the path's points); the diagram's own line of a relationship from its row.
bool DictIsRelKind(int32_t kind);
RelViewRec DictRelViewFromRow(const DictStagingTable* t, const DictStagingRow& row, bool loop,
                              POINT* label);
void DictRelGeometry(RelationshipRecord* r, const DictStagingTable* t, const DictStagingRow& row);

// The diagram options: each stored option of the diagram (not of a stored display) into
// the property it names; an unknown option is passed over.
void DictApplyOptionRow(HWND window, const DictStagingTable* t, const DictStagingRow& row);
void DictBuildOptions(HWND window);

// The rules with their valid values and the defaults, before the sets that refer to them;
// the rule or default built from the row of a stored position (null for none), until
// DictBuildRulesDone.
void DictBuildRulesAndDefaults(HWND window);
UdsRow DictBuiltRule(int32_t position);
UdsRow DictBuiltDefault(int32_t position);
void DictBuildRulesDone(void);
// The tables' check constraints, each naming a rule built.
void DictBuildTableChecks(const std::unordered_map<int32_t, EntityRecord*>& entities);

// The data rules, before the tables whose slots name them: the kind of a stored kind code
// (0 for one of no kind), the rule built from a stored position (null for none), until
// DictBuildDataRulesDone.
int32_t DictDataRuleKind(const std::string& code);
void DictBuildDataRules(HWND window);
UdsRow DictBuiltDataRule(int32_t position);
void DictBuildDataRulesDone(void);

// The pictures, before the tables whose icons name them: a picture's bytes from the text
// of its hexadecimal digit pairs (false for a text too short or holding another
// character); the picture built from a stored position (null for none), until
// DictBuildBitmapsDone. A picture whose data is damaged is left out and told in the notes.
bool DictHexToBytes(const std::string& text, uint32_t size, std::string* bytes);
void DictBuildBitmaps(HWND window, DictBuildReport* report);
UdsRow DictBuiltBitmap(int32_t position);
void DictBuildBitmapsDone(void);

// The physical objects with their properties, before anything that refers to them: each
// under its stored id (the built object of a stored id, null for none, until
// DictBuildPhysObjectsDone). A row of no number, DBMS or class known is skipped and named.
void DictBuildPhysObjects(HWND window, DictBuildReport* report);
UdsRow DictBuiltPhysObject(int32_t id);
void DictBuildPhysObjectsDone(void);
// Stores a property read back into props: a reference to the object built from the stored
// id word when the keyword names an object property of the DBMS, else the text; resolved
// against what the DBMS defines (a property it does not define is dropped).
enum class DictPhysPropPut { kStored, kNoObject, kUndefined };
DictPhysPropPut DictPutPhysProp(UdsTable* props, int32_t dbms, const char* keyword, int32_t word,
                                const char* text);
// The data sources, before the property sets whose column-source lists refer into them:
// tables and columns in the order of their stored positions; a table or column whose
// owner the image does not hold is skipped and named.
void DictBuildVksSources(HWND window, DictBuildReport* report);
// The source column built from a stored id (null for none), until DictBuildVksSourcesDone.
UdsRow DictBuiltVksColumn(int32_t id);
void DictBuildVksSourcesDone(void);
// The report definitions, after every object: each list the image holds a report for
// replaces the window's list of its kind; a row of an unknown list is skipped and named.
void DictBuildReports(HWND window, DictBuildReport* report);

// The tables' triggers with their update columns.
void DictBuildTriggers(const std::unordered_map<int32_t, EntityRecord*>& entities);
// The trigger templates with the purposes they serve and the procedure and script
// templates, before any table; then the tables' attachments and the relationships' choices.
void DictBuildTemplates(HWND window, DictBuildReport* report);
void DictBuildTemplateRefs(HWND window, const std::unordered_map<int32_t, EntityRecord*>& entities);

// The tables' texts (physical name, owner, query, sample data, view clauses, comment).
void DictBuildEntityProps(HWND window, const std::unordered_map<int32_t, EntityRecord*>& entities);
// The tables' synonyms; the user-defined property keys (before any value is built) and the
// values of the diagram, the tables, relationships and property sets built.
void DictBuildSynonyms(const std::unordered_map<int32_t, EntityRecord*>& entities);
void DictBuildUdpKeys(HWND window, DictBuildReport* report);
void DictBuildUdpValues(HWND window, DictBuildReport* report,
                        const std::unordered_map<int32_t, EntityRecord*>& entities,
                        const std::unordered_map<int32_t, ColDom*>& sets);
// The fonts and colours, each into the slot of the window's table it was stored from.
void DictBuildFonts(HWND window, DictBuildReport* report);
// The stored id counters, each raised to where the model built has brought it.
void DictApplyStoredCounters(HWND window);
// The subject areas with their stored displays, members, boxes and options, through the
// window's view manager, once every entity exists; an image without subject areas shows
// every entity.
void DictBuildSubjectAreas(HWND window, DictBuildReport* report,
                           const std::unordered_map<int32_t, EntityRecord*>& entities);
// The user-defined property values of the diagram (class 5), of a subject area built
// (11, by its stored id) and of a stored display built (10, by its stored id).
void DictDiagramUdps(HWND window);
void DictSubjectAreaUdps(HWND window, intptr_t area, int32_t stored_id);
void DictDisplayUdps(HWND window, int display, int32_t stored_id);
// The values of the tables' indexes and key groups (classes 6 and 7). A row names its
// index by kind and number only: it is applied when exactly one table built has an index
// of that reference; the rows of a reference several tables have are not applied, and
// each such reference is told once with the number of tables.
void DictIndexUdps(HWND window, DictBuildReport* report,
                   const std::unordered_map<int32_t, EntityRecord*>& entities);
