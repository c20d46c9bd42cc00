// The row writers of the dictionary tables beyond the logical skeleton, and the row flush
// that counts what a save wrote.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/uds.h"
#include "kelvo/view_manager.h"
#include "kelvo/win_types.h"
#include "persist/dict/dict_tables.h"

struct ServerRecord;
struct EntityRecord;
struct ColDom;

// The entities as the writers walk them: in list order, or by ascending id while a text
// file is written.
std::vector<EntityRecord*> DictEntityOrder(HWND window);

// serverFlushRow, counting the row when it was written.
int DictFlushCounted(ServerRecord* c);

// Every property set in image order (the diagram's domains in table order, then each
// attribute's own set); the visitor returns non-zero to stop, which is then the result.
int DictForEachSet(HWND window, const std::function<int(ColDom*)>& f);
int DictWriteDomains(ServerRecord* c);
int DictWriteDomainValues(ServerRecord* c);
// Gives the long texts the property sets hold their text ids.
void DictCollectDomainTexts(DictSaveState* state);

int DictWriteIndexes(ServerRecord* c);
int DictWriteIndexMembers(ServerRecord* c);
int DictWriteIndexMemberProps(ServerRecord* c);
int DictWriteIndexProps(ServerRecord* c);
// Gives the indexes' descriptive texts and names their text ids.
void DictCollectIndexTexts(DictSaveState* state);

int DictWriteOptions(ServerRecord* c);

int DictWriteRules(ServerRecord* c);
int DictWriteRuleValues(ServerRecord* c);
int DictWriteDefaults(ServerRecord* c);
int DictWriteTableChecks(ServerRecord* c);
// Gives the rules' and defaults' texts their text ids and numbers the rules and defaults
// the save writes.
void DictCollectRuleTexts(DictSaveState* state);
// The position a rule or default is written at, -1 for one the save does not write.
int32_t DictRulePosition(UdsRow rule);
int32_t DictDefaultPosition(UdsRow row);

int DictWriteTriggers(ServerRecord* c);
int DictWriteTriggerColumns(ServerRecord* c);
// Gives the triggers' bodies their text ids.
void DictCollectTriggerTexts(DictSaveState* state);

// The trigger templates and the relationships' and diagram's choices of them, the
// procedure and script templates with the schema's and the tables' attachments.
int DictWriteRelTemplates(ServerRecord* c);
int DictWriteTemplates(ServerRecord* c);
int DictWriteGlobalTemplates(ServerRecord* c);
int DictWriteTableTemplates(ServerRecord* c);
// Gives the templates' codes their text ids.
void DictCollectTemplateTexts(DictSaveState* state);

int DictWriteEntityProps(ServerRecord* c);
// Gives the tables' texts their text ids.
void DictCollectEntityPropTexts(DictSaveState* state);

// The diagram's data rules; the position a table's rule slot names (-1 for none).
int DictWriteDataRules(ServerRecord* c);
void DictCollectDataRuleTexts(DictSaveState* state);
int32_t DictDataRulePosition(HWND window, UdsRow rule);

// The model's picture library; the position a table's icon names (-1 for none).
int DictWriteBitmaps(ServerRecord* c);
void DictCollectBitmapTexts(DictSaveState* state);
int32_t DictBitmapPosition(HWND window, UdsRow row);

// The model's physical objects with their properties. A property row of a table, index,
// synonym or object is held when its keyword has a code and it is a text, a flag or a
// reference to an object written (code set); its value word is the text's id or the id of
// the object it names.
int DictWritePhysObjects(ServerRecord* c);
int DictWritePhysObjectProps(ServerRecord* c);
void DictCollectPhysObjectTexts(DictSaveState* state);
bool DictPhysPropHeld(HWND window, UdsRow prop, const char** code);
int32_t DictPhysPropWord(DictSaveState* state, UdsRow prop);
// The diagram's data sources with their tables and columns.
int DictWriteVksSources(ServerRecord* c);
int DictWriteVksTables(ServerRecord* c);
int DictWriteVksColumns(ServerRecord* c);
// Gives the sources' and columns' texts their text ids and numbers the tables and columns;
// the id a source column is written under (0 for one the save does not write).
void DictCollectVksTexts(DictSaveState* state);
int32_t DictVksColumnId(UdsRow column);

// The report definitions of the schema-generation and synchronisation lists.
int DictWriteReports(ServerRecord* c);
int DictWriteReportOptions(ServerRecord* c);
void DictCollectReportTexts(DictSaveState* state);

// The diagram's fonts and colours in use.
int DictWriteFonts(ServerRecord* c);
int DictWriteColors(ServerRecord* c);

// The tables' synonyms and their physical properties.
int DictWriteSynonyms(ServerRecord* c);
int DictWriteSynonymProps(ServerRecord* c);
// The user-defined property keys of every class, and every value the diagram, its tables,
// relationships and property sets hold.
int DictWriteUdpKeys(ServerRecord* c);
int DictWriteUdpValues(ServerRecord* c);
// Gives the keys' texts and the values their text ids.
void DictCollectUdpTexts(DictSaveState* state);

// The subject areas and stored displays of the window's view manager as the save found
// them (taken by DictCollectSubjectTexts, the current display first taking the window's
// arrangement): areas numbered from 1 in the view manager's order, displays by number.
struct DictSavedOwner {
  std::string name, author, definition;
  int32_t created = 0, modified = 0;
};
struct DictSavedDisplay {
  int16_t number = 0;
  DictSavedOwner owner;
  DisplayOptions options{};
};
struct DictSavedArea {
  intptr_t handle = 0;
  int32_t id = 0;
  DictSavedOwner owner;
  uint32_t flags = 0;
  int32_t activity = 0;
  std::vector<DictSavedDisplay> displays;
};
const std::vector<DictSavedArea>& DictSavedAreas();
void DictCollectSubjectTexts(DictSaveState* state);
int DictWriteSubjects(ServerRecord* c);
int DictWriteDisplays(ServerRecord* c);
// The DIAG_OPT rows of every stored display, and the KVO_DVO rows of the entities each
// display holds.
int DictWriteDisplayOptions(ServerRecord* c);
int DictWriteDisplayPlacements(ServerRecord* c);
// One KVO_DVO row of an entity at a box of a subject area's display (0, 0: the diagram's
// own placement).
int DictWritePlacementRow(ServerRecord* c, const EntityRecord* e, int32_t area, int32_t display,
                          const RECT& box);
// One KVO_DVO row of a relationship's line as a display record holds it (0, 0: the
// diagram's own line), and the rows of every line each stored display holds.
int DictWriteRelPlacementRow(ServerRecord* c, const RelationshipRecord* r, int32_t area,
                             int32_t display, const RelViewRec& view);
int DictWriteDisplayRelPlacements(ServerRecord* c);
