// The KV1 model file: the operations of its framing, header and model-level sections,
// its entity and relationship records and its id counters.
#pragma once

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

// The header sequence, items 1 to 24 of the file order; the version written (241) or 0.
int32_t KV1WriteHeader(HWND window, intptr_t file);
// Reads items 1 to 24; the version, or 0 after a refusal or a failed read (the message
// shown). The window is changed only once the header has been accepted.
int32_t KV1ReadHeader(HWND window, Kv1In* in, UdsStream* s);

// The string properties and notes list a header read holds back until the load is
// complete: installed in the window, or dropped after a failure.
void KV1PendingApply(HWND window);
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

// Entities and relationships (sections 29 and 30).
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
