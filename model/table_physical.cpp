// Physical properties, client table properties, storage clauses and the logical icon.
#include "model/table_physical.h"

#include <cstring>
#include <string>
#include <vector>

#include "dbms/epp.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "foundation/uds.h"
#include "foundation/uds_stream.h"
#include "kelvo/dbms.h"
#include "kelvo/diagram_state.h"
#include "model/model_hooks.h"
#include "model/neighbour_hooks.h"
#include "state/current_window.h"

namespace {

constexpr int kPartitionProperty = 72;
constexpr int kSybaseWithProperty = 9;
constexpr int kSegmentProperty = 10;

bool has_clause(int dbms) {
  static const int kWith[] = {170, 172, 173, 174, 178, 179, 183, 185, 186, 188, 190, 191, 192};
  for (int d : kWith)
    if (d == dbms) return true;
  return false;
}

// The clause appended to text: after a line break, or directly and then a line break for
// TERADATA.
hstring append_clause(hstring text, const char* clause, int dbms) {
  // The text comes back unchanged when there is no clause, so callers can pass a null or empty
  // clause without adding a stray line break.
  if (!text || !clause || !*clause) return text;
  if (dbms == 190) {
    text = kvostr_append(text, clause);
    return kvostr_append_newline(text, " ");
  }
  text = kvostr_append_newline(text, " ");
  return kvostr_append(text, clause);
}

}  // namespace

// With create false a table without properties yields null and stays as it was, which lets the
// clause functions below look without changing the model.
UdsTable* TableGetEpps(EntityRecord* table, bool create) {
  if (!table) return nullptr;
  if (!table->epps && create) table->epps = epp_uds_create();
  return static_cast<UdsTable*>(table->epps);
}

void TableSetEpps(EntityRecord* table, UdsTable* epps) {
  if (!table) return;
  // Setting the table that is already there must not delete it, or the entity would be left with a
  // freed pointer.
  if (table->epps != epps) uds_delete(static_cast<UdsTable*>(table->epps));
  table->epps = epps;
}

// Asking for a slot creates both the holder and the object, so code that only wants to look should
// use TableGetClientExtIfAny. A table that gained a holder this way is written as present by
// TableWriteClientExt.
void* TableGetClientExt(EntityRecord* table, int slot) {
  if (!table || slot < 0 || slot > 2) return nullptr;
  if (!table->client_ext) table->client_ext = PBCatTblHolderNew();
  return table->client_ext ? PBCatTblHolderGetOrCreate(table->client_ext, slot) : nullptr;
}

void* TableGetClientExtIfAny(const EntityRecord* table, int slot) {
  if (!table || !table->client_ext || slot < 0 || slot > 2) return nullptr;
  return PBCatTblHolderGet(table->client_ext, slot);
}

// The holder is created even when object is null; a slot outside 0 to 2 is ignored.
void TableSetClientExt(EntityRecord* table, int slot, void* object) {
  if (!table || slot < 0 || slot > 2) return;
  if (!table->client_ext) table->client_ext = PBCatTblHolderNew();
  if (table->client_ext) PBCatTblHolderSet(table->client_ext, slot, object);
}

// A table without a holder writes the single word 0. With an object in slot 1 only, it writes 1,
// then 0 for slot 2, then 1 and the object. Slot 0 is not stored.
int TableWriteClientExt(const EntityRecord* table, UdsStream* stream) {
  bool present = table && table->client_ext;
  if (!udsio_write_u16(stream, present ? 1 : 0)) return 0;
  if (!present) return 1;
  for (int slot : {2, 1}) {
    void* object = PBCatTblHolderGet(table->client_ext, slot);
    if (!udsio_write_u16(stream, object ? 1 : 0)) return 0;
    if (object && !PBCatTblWrite(object, stream)) return 0;
  }
  return 1;
}

// Slots are read in the writer's order, 2 before 1, since the words carry no slot number. A
// presence word of 0 succeeds and leaves the table untouched. After a failure in slot 1, an object
// already read into slot 2 stays in the table.
int TableReadClientExt(EntityRecord* table, UdsStream* stream) {
  uint16_t present = 0;
  if (!udsio_read_u16(stream, &present)) return 0;
  if (!present) return 1;
  for (int slot : {2, 1}) {
    uint16_t has_object = 0;
    if (!udsio_read_u16(stream, &has_object)) return 0;
    if (!has_object) continue;
    void* object = PBCatTblRead(stream);
    // An object that nothing here can read leaves the rest of the section unreadable.
    if (!object) return udsio_fail(stream), 0;
    TableSetClientExt(table, slot, object);
  }
  return 1;
}

// The caller owns the returned string. The DBMSs 172 and 173 build their clause from two single
// properties; the others leave it to epp_clause_text, with a list of properties to leave out.
hstring TableGetStorageClause(EntityRecord* table, int dbms) {
  UdsTable* epps = TableGetEpps(table, false);
  // 178 and 186 pass has_clause but get no storage clause here.
  if (!epps || !has_clause(dbms) || dbms == 178 || dbms == 186) return nullptr;
  int version = KelvoGetDBMSVersion(kvo_current_window());
  hstring text = kvostr_dup("");
  if (dbms == 172 || dbms == 173) {
    auto* name = reinterpret_cast<const char*>(epp_get_prop_by_id(epps, dbms, kSybaseWithProperty));
    bool with = false;
    // Only 173 with a version above 10 gets the WITH part; version 10 itself doesn't.
    if (dbms == 173 && version > 10 && name && !kvostr_is_blank(name)) {
      // The property's text holds "name = value" parts as the physical-property module
      // keeps them.
      text = kvostr_append(text, "WITH ");
      text = kvostr_append(text, name);
      with = true;
    }
    // The lead-in has a space in front only after a WITH part, so the clause never starts with a
    // blank when the segment stands alone.
    text = EppAppendObjectClause(epps, text, dbms, kSegmentProperty, with ? " ON " : "ON ");
  } else {
    std::vector<int32_t> excluded;
    epp_version_excluded_ids(static_cast<DbmsId>(dbms), excluded);
    // From version 8 on, the partition property is kept out of this clause;
    // TableAppendPartitionClause adds it, and a statement using both would otherwise hold it
    // twice.
    if (dbms == 174 && version >= 8) excluded.push_back(kPartitionProperty);
    hstring indent = kvostr_append_indent(kvostr_dup(""), 1);
    int closed = 0;
    text = epp_clause_text(text, indent, epps, dbms, nullptr, nullptr, 0, excluded.data(),
                           static_cast<int>(excluded.size()), &closed);
    mem_free(indent);
  }
  // An empty result is turned into null so that callers have one form of "no clause" to test.
  if (text && !*text) {
    mem_free(text);
    return nullptr;
  }
  return text;
}

hstring TableAppendStorageClause(EntityRecord* table, int dbms, hstring text) {
  hstring clause = TableGetStorageClause(table, dbms);
  text = append_clause(text, clause, dbms);
  // The clause was a new string made for this call, and its text has been appended by now.
  mem_free(clause);
  return text;
}

// Without a physical-property table the clause is null and text comes back unchanged. The
// property's text is not freed here, unlike the string in TableAppendStorageClause.
hstring TableAppendPartitionClause(EntityRecord* table, int dbms, hstring text) {
  UdsTable* epps = TableGetEpps(table, false);
  auto* clause = reinterpret_cast<const char*>(
      epps ? epp_get_prop_by_id(epps, ModelCurrentDbms(), kPartitionProperty) : 0);
  return append_clause(text, clause, dbms);
}

HBITMAP EntGetLogicalIcon(const EntityRecord* entity) {
  // An icon reference can exist without yielding a bitmap; that case also falls back to the
  // default icon. The result may therefore be shared, and a caller must not destroy it as its own.
  HBITMAP own = entity && entity->logical_icon ? BitmapRefGetBitmap(entity->logical_icon) : nullptr;
  return own ? own : KelvoGetIcon(1);
}
