// The sections of a model file kept as read until their owners are built: stepped over by
// their own forms while the load window keeps their bytes, held per window (and per column
// and table), and written back as they were.
#include "persist/kv1_kept.h"

#include <map>
#include <memory>
#include <unordered_map>
#include <utility>

#include "domains/coldom.h"
#include "foundation/memory.h"
#include "foundation/uds.h"
#include "kelvo/reset.h"
#include "kelvo/win_window.h"
#include "model/lookups.h"
#include "persist/kv1_format.h"
#include "state/current_window.h"

namespace {

// First versions of the forms these readers take.
enum : int32_t {
  kFourByteIntegers = 178,  // client fields as 4-byte integers (2 before)
  kClientSizes = 177,       // height and width in the client record
};

struct KeptObject {
  const void* tag = nullptr;  // what else identifies the object it was read for
  std::vector<unsigned char> bytes;
};

struct Kept {
  int32_t version = 0;
  const void* model = nullptr;  // the entity root of the model read
  bool has[KV1_KEPT_SECTIONS] = {};
  std::vector<unsigned char> sections[KV1_KEPT_SECTIONS];
  std::unordered_map<const void*, KeptObject> columns;
};

// The window's record, valid while the window carries its token: a window made later with
// the same handle has none.
const char kToken[] = "KvoKeptSections";
std::map<HWND, std::unique_ptr<Kept>>& kept_by_window() {
  // Never destroyed: a host may free its models from its own static destructors.
  static auto& map = *new std::map<HWND, std::unique_ptr<Kept>>;
  return map;
}
std::unique_ptr<Kept>& pending() {
  static std::unique_ptr<Kept> record;
  return record;
}
// How many columns of every window keep a client block: while none does, a save asks no
// column for one.
size_t g_kept_columns = 0;
const KvoResetRegistrar kReset([] {
  kept_by_window().clear();
  pending().reset();
  g_kept_columns = 0;
});

// What the window keeps, when it is still the model it was read into.
Kept* kept_for_model(HWND window) {
  auto it = kept_by_window().find(window);
  if (it == kept_by_window().end() || GetProp(window, kToken) != it->second.get()) return nullptr;
  Kept* kept = it->second.get();
  return kept->model == DiagramEntityRoot(window) ? kept : nullptr;
}

// What the window being saved keeps.
Kept* saving() { return kept_for_model(kvo_current_window()); }

// Reads a section with keep set, its bytes into out when the load keeps them.
template <typename Step>
bool keep(Kv1In* in, std::vector<unsigned char>* out, Step step) {
  bool keeping = out && kv1_keep_begin(in);
  if (!step()) return false;
  if (keeping && !kv1_keep_end(in, out)) return false;
  return true;
}

bool skip_counted(Kv1In* in) {
  hstring text = nullptr;
  if (!kv1_counted(in, &text)) return false;
  mem_free(text);
  return true;
}

bool skip_integer(Kv1In* in) { return kv1_skip(in, in->version >= kFourByteIntegers ? 4 : 2); }

// One column-property record: its presence word, then the label, positions, header, display
// format, case, size, rule, bitmap flag, initial value, comment and edit style.
bool skip_column_record(Kv1In* in) {
  uint16_t present = 0;
  if (!kv1_u16(in, &present)) return false;
  if (!present) return true;
  bool ok = skip_counted(in) && skip_integer(in) && skip_counted(in) && skip_integer(in) &&
            skip_integer(in) && skip_counted(in) && skip_integer(in);
  if (ok && in->version >= kClientSizes) ok = skip_integer(in) && skip_integer(in);
  return ok && skip_counted(in) && kv1_skip(in, 1) && skip_counted(in) && skip_counted(in) &&
         skip_counted(in);
}

bool stream_ok(Kv1In* in, const UdsStream* s) {
  if (udsio_failed(s)) in->failed = true;
  return !in->failed;
}

Kept* loading() { return pending().get(); }

}  // namespace

void Kv1KeptLoadBegin(void) { pending() = std::make_unique<Kept>(); }

void Kv1KeptLoadEnd(HWND window, bool ok) {
  std::unique_ptr<Kept> kept = std::move(pending());
  if (!ok || !kept || !window) return;
  kept->model = DiagramEntityRoot(window);
  SetProp(window, kToken, kept.get());
  kept_by_window()[window] = std::move(kept);
}

// The display-format and edit-style lists of the client tool.
// stand-in: clienttools
bool Kv1KeptReadTable(Kv1In* in, UdsStream* s, Kv1KeptSection section) {
  Kept* kept = loading();
  std::vector<unsigned char>* out = kept ? &kept->sections[section] : nullptr;
  bool ok = keep(in, out, [&] {
    uds_delete(uds_read(s, nullptr));
    return stream_ok(in, s);
  });
  // A table of a form older than the one written is read over, not kept.
  if (ok && kept) {
    kept->version = in->version;
    kept->has[section] = in->version >= kFourByteIntegers;
  }
  return ok;
}

// stand-in: clienttools
int Kv1KeptWriteTable(intptr_t file, UdsStream* s, Kv1KeptSection section) {
  Kept* kept = saving();
  if (kept && kept->has[section])
    return kv1_put_bytes(file, kept->sections[section].data(), kept->sections[section].size());
  return uds_write(nullptr, s, nullptr);
}

// The column's client holder of the client tools.
// stand-in: clienttools
bool Kv1KeptReadClientBlock(Kv1In* in, bool present, std::vector<unsigned char>* bytes) {
  bytes->clear();
  if (!present) return true;
  std::vector<unsigned char> slots;
  bool keeping = loading() && in->version >= kFourByteIntegers;
  if (!keep(in, keeping ? &slots : nullptr,
            [&] { return skip_column_record(in) && skip_column_record(in); }))
    return false;
  if (keeping) {
    bytes->assign({1, 0});
    bytes->insert(bytes->end(), slots.begin(), slots.end());
  }
  return true;
}

// stand-in: clienttools
void Kv1KeptAttachColumn(const AttributeRecord* att, std::vector<unsigned char>* bytes) {
  Kept* kept = loading();
  if (!kept || !att || bytes->empty()) return;
  KeptObject& object = kept->columns[att];
  ++g_kept_columns;
  object.tag = att->name_item;
  object.bytes = std::move(*bytes);
}

bool Kv1KeptColumnHasBlock(const AttributeRecord* att) {
  if (g_kept_columns == 0) return false;
  Kept* kept = saving();
  return kept && kept->columns.count(att) != 0;
}

// stand-in: clienttools
int Kv1KeptWriteClientBlock(intptr_t file, const AttributeRecord* att) {
  Kept* kept = saving();
  if (kept) {
    auto it = kept->columns.find(att);
    if (it != kept->columns.end() && it->second.tag == att->name_item)
      return kv1_put_bytes(file, it->second.bytes.data(), it->second.bytes.size());
  }
  return kv1_put_u16(file, 0);
}

namespace {

Kept* kept_for_setting(HWND window) {
  auto& slot = kept_by_window()[window];
  if (!slot || GetProp(window, kToken) != slot.get()) {
    slot = std::make_unique<Kept>();
    slot->version = KV1_VERSION;
    SetProp(window, kToken, slot.get());
  }
  slot->model = DiagramEntityRoot(window);
  return slot.get();
}

}  // namespace

void Kv1KeptSetSection(HWND window, Kv1KeptSection section, std::vector<unsigned char> bytes) {
  Kept* kept = kept_for_setting(window);
  kept->sections[section] = std::move(bytes);
  kept->has[section] = true;
}

void Kv1KeptSetColumn(HWND window, const AttributeRecord* att, std::vector<unsigned char> bytes) {
  KeptObject& object = kept_for_setting(window)->columns[att];
  ++g_kept_columns;
  object.tag = att->name_item;
  object.bytes = std::move(bytes);
}
