// The row writers of the dictionary tables beyond the logical skeleton, and the row flush
// that counts what a save wrote.
#pragma once

#include <functional>
#include <vector>

#include "foundation/uds.h"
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
