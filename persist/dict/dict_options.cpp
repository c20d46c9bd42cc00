// The diagram options of the dictionary image: the DIAG_OPT writer and the reader's option
// step, both through one table of option codes with the window or Kelvo property each one
// names and the kind of value it holds.
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "connect/server.h"
#include "foundation/hstring.h"
#include "kelvo/dbms.h"
#include "kelvo/diagram_state.h"
#include "kelvo/foundation.h"
#include "kelvo/window_props.h"
#include "persist/dict/dict_build_steps.h"
#include "persist/dict/dict_read.h"
#include "persist/dict/dict_rows.h"
#include "persist/dict/dict_writers.h"

namespace {

enum : uint32_t {
  kWindowWord = 0,    // a window property's value
  kWindowString = 1,  // a window property holding a string
  kKelvoWord = 5,     // a Kelvo property's value
  kCounter = 8,       // an id counter: a window property (the target) ...
  kKelvoCounter = 9,  // ... or a Kelvo property
};
constexpr int kDbmsSlot = 98;
constexpr int kDefaultDatatypeSlot = 106;
constexpr int kKelvoTargetOverride = 18;
constexpr int kOptionTable = 8;

#pragma pack(push, 1)
struct DiagOptionRow {
  char code[7];
  uint32_t target;
  uint32_t kind;
  int32_t scope;  // 0 a diagram option; -1 ends the table
};
#pragma pack(pop)

// The diagram options of the window and Kelvo properties, in write order.
const DiagOptionRow DiagOptionTable[] = {
    {"DO_RV", 0, kWindowWord, 0},
    {"DO_RC", 2, kWindowWord, 0},
    {"DO_RI", 32, kWindowWord, 0},
    {"DO_NN", 10, kWindowWord, 0},
    {"DO_SD", 40, kWindowWord, 0},
    {"DO_ST", 42, kWindowWord, 0},
    {"DO_EE", 52, kWindowWord, 0},
    {"DO_RE", 54, kWindowWord, 0},
    {"DO_PG", 56, kWindowWord, 0},
    {"DO_EW", 64, kWindowWord, 0},
    {"DO_EH", 66, kWindowWord, 0},
    {"DO_AR", 68, kWindowWord, 0},
    {"DO_AK", 70, kWindowWord, 0},
    {"DO_DL", 76, kWindowWord, 0},
    {"DO_LG", 80, kWindowWord, 0},
    {"DO_XL", 82, kWindowWord, 0},
    {"DO_YL", 84, kWindowWord, 0},
    {"DO_FK", 90, kWindowWord, 0},
    {"DO_UN", 92, kWindowWord, 0},
    {"DO_TD", kDbmsSlot, kWindowWord, 0},
    {"DO_AI", 102, kWindowWord, 0},
    {"DO_DG", 108, kWindowWord, 0},
    {"DO_DN", 114, kWindowWord, 0},
    {"DO_PF", 116, kWindowWord, 0},
    {"DO_VW", 118, kWindowWord, 0},
    {"DO_DD", kDefaultDatatypeSlot, kWindowString, 0},
    {"DO_TV", 55, kKelvoWord, 0},
    {"DO_SR", 0, kKelvoWord, 0},
    {"DO_NTT", 58, kKelvoWord, 0},
    {"DO_TC", 30, kKelvoWord, 0},
    {"DO_VPS", 61, kKelvoWord, 0},
    {"DO_TM", 62, kKelvoWord, 0},
    {"DO_PUD", 69, kKelvoWord, 0},
    {"DO_VMN", 73, kKelvoWord, 0},
    {"DO_VEL", 74, kKelvoWord, 0},
    {"DO_MDW", 86, kKelvoWord, 0},
    {"DO_PNT", 75, kKelvoWord, 0},
    {"DO_WTE", 77, kKelvoWord, 0},
    {"DO_PF2", 140, kWindowWord, 0},
    {"DO_EID", 6, kCounter, 0},
    {"DO_AID", 112, kCounter, 0},
    {"DO_RID", 8, kCounter, 0},
    {"DO_PID", 44, kKelvoCounter, 0},
    {"DO_DID", 45, kKelvoCounter, 0},
    {"DO_TID", 51, kKelvoCounter, 0},
    {"DO_SID", 27, kKelvoCounter, 0},
    {"", 0, 0, -1},
};

// The stored id counters of the image read last, applied once the model is built.
std::vector<std::pair<const DiagOptionRow*, intptr_t>> g_counters;

const DiagOptionRow* DictOptionFind(const char* code) {
  for (const DiagOptionRow* r = DiagOptionTable; r->scope != -1; ++r)
    if (!std::strncmp(r->code, code, sizeof r->code)) return r;
  return nullptr;
}

std::string option_value(HWND window, const DiagOptionRow& r) {
  switch (r.kind) {
    case kWindowString: {
      const char* text = reinterpret_cast<const char*>(GetWindowProp(window, r.target));
      return text ? text : "";
    }
    case kKelvoWord:
    case kKelvoCounter:
      return std::to_string(static_cast<int32_t>(KelvoGetWindowProp(window, r.target)));
    default: {
      intptr_t value = GetWindowProp(window, r.target);
      if (r.target == kDbmsSlot) {
        intptr_t target = KelvoGetWindowProp(window, kKelvoTargetOverride);
        if (target) value = target;
      }
      return std::to_string(static_cast<int32_t>(value));
    }
  }
}

}  // namespace

int DictWriteOptions(ServerRecord* c) {
  DictSaveState& s = DictCurrentSave();
  for (const DiagOptionRow* r = DiagOptionTable; r->scope != -1; ++r) {
    if (r->scope != 0) continue;
    std::string value = option_value(s.window, *r);
    DictRowReset(c);
    DictAddString(c, r->code);
    DictAddLong(c, DictDiagId(c));
    DictAddLong(c, 0);
    DictAddLong(c, 0);
    DictAddString(c, value.c_str());
    if (int rc = DictFlushCounted(c)) return rc;
  }
  // Then the options of each stored display, under its subject area and display ids.
  return DictWriteDisplayOptions(c);
}

void DictApplyOptionRow(HWND window, const DictStagingTable* t, const DictStagingRow& row) {
  if (!t->present(row, 0) || !t->present(row, 4)) return;
  const DiagOptionRow* r = DictOptionFind(t->text(row, 0).c_str());
  if (!r) return;  // an option this model does not know
  const std::string& text = t->text(row, 4);
  intptr_t number = std::strtol(text.c_str(), nullptr, 10);
  switch (r->kind) {
    case kWindowString:
      if (r->target == kDefaultDatatypeSlot) {
        const char* now = reinterpret_cast<const char*>(GetWindowProp(window, r->target));
        if (!now || text != now) KelvoSetDefaultDatatype(window, text.c_str());
      }
      break;
    case kKelvoWord:
      KelvoSetWindowProp(window, static_cast<int>(r->target), number);
      break;
    case kCounter:
    case kKelvoCounter:
      g_counters.emplace_back(r, number);
      break;
    default:
      if (r->target == kDbmsSlot)
        KelvoSetDBMS(window, static_cast<DbmsId>(number));
      else
        SetWindowProp(window, static_cast<int>(r->target), number);
      break;
  }
}

void DictApplyStoredCounters(HWND window) {
  for (const auto& [r, stored] : g_counters) {
    int slot = static_cast<int>(r->target);
    bool kelvo = r->kind == kKelvoCounter;
    intptr_t now = kelvo ? KelvoGetWindowProp(window, slot) : GetWindowProp(window, slot);
    if (stored <= now) continue;  // a counter never falls below the highest id built
    if (kelvo)
      KelvoSetWindowProp(window, slot, stored);
    else
      SetWindowProp(window, slot, stored);
  }
  g_counters.clear();
}

void DictBuildOptions(HWND window) {
  g_counters.clear();
  const DictStagingTable* t = DictStaging(kOptionTable);
  if (!t) return;
  for (const DictStagingRow& row : t->rows)
    if (t->number(row, 2) == 0 && t->number(row, 3) == 0) DictApplyOptionRow(window, t, row);
}
