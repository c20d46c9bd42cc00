// The KV1 model file: the operations of its framing, header and model-level sections,
// its entity and relationship records and its id counters.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/counted_str.h"
#include "foundation/uds_stream.h"
#include "kelvo/win_types.h"
#include "persist/kv1_io.h"

constexpr int32_t KV1_VERSION = 241;
constexpr int32_t KV1_PREVIOUS_VERSION = 235;
constexpr uint32_t KV1_SAVE_PREVIOUS_BIT = 0x800000;     // W140: save as the previous version
constexpr uint32_t KV1_WRITTEN_PREVIOUS_BIT = 0x400000;  // W140 of a previous-version file

// The version a 10-byte header names: 76 .. 241, or -1 when it is refused.
int32_t KV1VersionFromHeader(const unsigned char header[10]);
// 1 for the versions the reader accepts.
int KV1VersionAccepted(int32_t version);
// Old menu-command ids of files below 82.
intptr_t KV1MapOldCommandId(intptr_t value, int32_t version);

// The window properties of the 16 positions of the window-property block.
extern const int KV1WindowPropBlock[16];
// The numeric model properties, in file order: id, and whether it is a Kelvo property.
struct Kv1NumericProp {
  uint16_t id;
  bool kelvo;
};
constexpr int KV1NumericPropCount = 21;
extern const Kv1NumericProp KV1NumericPropIds[KV1NumericPropCount];
// The string model properties, in file order (106 a window property, the rest Kelvo's).
constexpr int KV1StringPropCount = 11;
extern const uint16_t KV1StringPropIds[KV1StringPropCount];

// The DBMS a model stored with a DBMS it cannot keep is read with (a substitution records
// the stored one in K18 and sets bit 1 of K19 when the datatypes must be mapped), and the
// mapping of its datatypes after the load.
int32_t DbmsSubstituteOnLoad(HWND window, int32_t dbms);
void DbmsMapDatatypesAfterLoad(HWND window);

// The header sequence, items 1 to 24 of the file order; the version written (241) or 0.
int32_t KV1WriteHeader(HWND window, intptr_t file);
// Reads items 1 to 24; the version, or 0 after a refusal or a failed read (the message
// shown). The window is changed only once the header has been accepted.
int32_t KV1ReadHeader(HWND window, Kv1In* in, UdsStream* s);

// The string properties and notes list a header read holds back until the load is
// complete: installed in the window, or dropped after a failure.
void KV1PendingApply(HWND window);
// The notes list with its two columns (note number, note text); null stays null.
UdsTable* NotesListEnsureColumns(UdsTable* list);
void KV1PendingDrop(void);
// The diagram's property-set table of the load under way (null when the file has none).
struct ColDoms;
ColDoms* KV1PendingColDoms(void);
// The notes list read by the load in progress (null when none was read yet).
UdsTable* KV1PendingNotes(void);
// The attribute-domain table of a file of 175 or 177 to 186 under way (null otherwise):
// cell 2 of each row is the set of the attributes that name the row.
UdsTable* KV1PendingOldAttDomains(void);

int KV1WriteFileInfo(HWND window, intptr_t file, UdsStream* s);
bool KV1ReadFileInfo(HWND window, Kv1In* in);

// Entities and relationships (sections 29 and 30). The counts along a list, views and view
// relationships only when asked (the writer always asks).
struct EntityRecord;
struct RelationshipRecord;
int32_t KV1CountEntities(const EntityRecord* first, int include_views);
int32_t KV1CountRels(const RelationshipRecord* first, int include_view_rels);
// A repository word of a record (a persistent or repository id): read as a u32, and 0
// without an active repository session.
bool JtrReadFileBlock(Kv1In* in, int32_t* out);
// The fixed records of entities and relationships in the current layout: packed from an
// object for writing, applied to a new object after reading (the relationship's with the
// version it was read from).
constexpr size_t KV1_ENTITY_RECORD_SIZE = 32;
constexpr size_t KV1_REL_RECORD_SIZE = 126;
void KV1PackEntity(const EntityRecord* e, unsigned char record[KV1_ENTITY_RECORD_SIZE]);
void KV1ApplyEntityRecord(HWND window, const unsigned char record[KV1_ENTITY_RECORD_SIZE],
                          EntityRecord* e);
void KV1PackRel(const RelationshipRecord* r, unsigned char record[KV1_REL_RECORD_SIZE]);
void KV1UnpackRel(HWND window, const unsigned char record[KV1_REL_RECORD_SIZE],
                  RelationshipRecord* r, int32_t version);
// The rule an old column takes from its candidate rules (files of 168 to 174 and 176): none
// for none, the one of one, else the one the user picks from at most 20 (none on Cancel).
// The candidates' table is deleted.
struct AttributeRecord;
UdsRow AttChooseOldRule(HWND window, const EntityRecord* e, const AttributeRecord* att,
                        UdsTable* candidates);
int KV1WriteEntities(HWND window, intptr_t file, UdsStream* s);
int KV1WriteRels(HWND window, intptr_t file, UdsStream* s);
bool KV1ReadEntities(HWND window, Kv1In* in, UdsStream* s);
// The number of relationships dropped because an end is missing is added to *dropped.
bool KV1ReadRels(HWND window, Kv1In* in, UdsStream* s, int32_t* dropped);
// True when an attribute read by the last KV1ReadEntities needs ModelCheckAttOwnership's
// mending (the check can be left out when none does).
bool KV1ReadFoundOwnershipToMend(void);

// Id counters (section 31).
int ModelIdCountersWrite(intptr_t file, HWND window);
bool ModelIdCountersRead(Kv1In* in, HWND window);
// Raises the name-item, entity, relationship and physical-object counters to the highest
// ids in use.
void ModelIdCountersSync(HWND window);

// The repairs after a whole file has been read and installed (the installed model of a
// file of the version given; *changed set when they changed the model): migrated
// attributes linked to their relationships, the datatypes mapped after a DBMS substitution, the
// default domain made again, every table's derived indexes, the DBMS's datatype table,
// and before 232 the built-in domain kinds and datatypes and the associative tables.
void KV1PostLoadRepairs(HWND window, int32_t version, int* changed);
void ModelLinkMigratedAtts(HWND window);
// The name items no attribute of the model refers to are dropped.
void AttNameDictPostLoad(HWND window);
// Every attribute of every real entity is checked to hold a name item its entity owns, or
// one it migrated; those without are mended (check_all), or, when the reader found none
// to mend, only the attribute indexes are built again.
void EntAttsPostLoad(HWND window, bool check_all = true);
// Files before 228: the old null options of the property sets become their values.
void DomainPVPostLoad(HWND window);
void SubjectAreasPostLoad(HWND window);
struct ColDom;
void ColDomHiddenTemplateFixup(ColDom* set);
void ColDomsFinalFixup(HWND window);
void ColDomsCheckDbms(ColDoms* table, int32_t dbms, int32_t version);
void ColDomsBuiltinFixup(HWND window);

// The whole write sequence; 1 when every write succeeded.
int KV1WriteModel(HWND window, intptr_t file);
// Writes the window's model to the file named in its file record: a temporary file beside
// it, renamed over the target once complete. 1 on success; on failure the target is as it
// was.
int KV1SaveFile(HWND window);
// Reads the model file at path into the window; 1 on success. On failure the window's
// model and properties are as they were before (after one message). *changed is set when
// the load changed the model.
int KV1ReadModel(HWND window, const char* path, int* changed);
