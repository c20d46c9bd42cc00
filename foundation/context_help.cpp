// Context help: the topic lookup with its state-dependent rules, and the call of the help
// engine with its failure message.
#include "foundation/context_help.h"

#include <cstring>
#include <string>

#include "companions/resources/help_topics.h"
#include "companions/resources/resources.h"
#include "dbms/choice_dialog.h"
#include "foundation/message_box_ex.h"
#include "kelvo/dbms.h"
#include "kelvo/diagram_state.h"
#include "kelvo/reset.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_help.h"
#include "kelvo/window_props.h"
#include "state/current_window.h"

namespace {

const char* g_help_file = nullptr;  // owned by the host

void reset_help_file(void) { g_help_file = nullptr; }
const KvoResetRegistrar kReset(&reset_help_file);

constexpr const char kDialogIdProp[] = "_KVODLGID";
constexpr int kPropClientTool = 30;  // K30

int32_t dialog_id_of(HWND window) {
  return window ? static_cast<int32_t>(reinterpret_cast<intptr_t>(GetProp(window, kDialogIdProp)))
                : 0;
}

// The entry of (kind, id) by binary search over the sorted rows; null when none.
const HelpTopicRow* find_row(int kind, int32_t id) {
  size_t n = 0;
  const HelpTopicRow* rows = help_topic_rows(&n);
  size_t lo = 0, hi = n;
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    const HelpTopicRow& r = rows[mid];
    if (r.kind < kind || (r.kind == kind && r.id < id))
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo < n && rows[lo].kind == kind && rows[lo].id == id ? &rows[lo] : nullptr;
}

// The topic of the id's family, or the kind's default: 1, no help for kind 2.
int32_t family_topic(int kind, int32_t id) {
  size_t n = 0;
  const HelpTopicRange* ranges = help_topic_ranges(&n);
  for (size_t i = 0; i < n; ++i) {
    const HelpTopicRange& r = ranges[i];
    if (r.kind == kind && id >= r.first_id && id <= r.last_id)
      return r.first_topic + (id - r.first_id);
  }
  return kind == 2 ? 0 : 1;
}

bool control_visible(HWND dialog, int32_t id) {
  HWND control = dialog ? GetDlgItem(dialog, id) : nullptr;
  return control && IsWindowVisible(control);
}

int32_t apply_rule(const HelpTopicRow& r, HWND dialog, int32_t parent) {
  HWND window = kvo_current_window();
  switch (r.rule) {
    case kHelpFixed:
      return r.a[0];
    case kHelpLevel:
      return KelvoIsDisplayingPhysicalLevel(window) ? r.a[1] : r.a[0];
    case kHelpClient: {
      auto client = static_cast<int32_t>(KelvoGetWindowProp(window, kPropClientTool));
      return client >= 0 && client <= 3 ? r.a[client] : 0;
    }
    case kHelpDbms:
      switch (KelvoGetDBMS(window)) {
        case 177:
          return 32030;
        case 180:
          return 32029;
        case 181:
          return 32028;
        case 182:
          return 32027;
        default:
          return 0;
      }
    case kHelpVisible:
      return control_visible(dialog, r.a[2]) || control_visible(dialog, r.a[3]) ? r.a[0] : r.a[1];
    case kHelpParent:
      if (parent && parent == r.a[2]) return r.a[0];
      if (parent && parent == r.a[3]) return r.a[1];
      return r.a[4];
    case kHelpListCaller:
      return dpo_editor_help_context();
    case kHelpReverseStep:
      // No reverse-engineering import runs while help is asked from its dialogs here.
      return 362;
  }
  return 1;
}

}  // namespace

int32_t KelvoHelpTopic(HWND window, int32_t id, int kind) {
  HWND dialog = nullptr;
  int32_t parent = 0;
  if (kind == 3 && id == 0) {
    // The dialog id comes from the window, or from its parent for the editor control of a
    // dialog and for the name prompt run over the object-name dialog.
    parent = dialog_id_of(window ? GetParent(window) : nullptr);
    id = dialog_id_of(window);
    dialog = window;
    if (!id && window) {
      char name[80] = {};
      GetClassName(window, name, sizeof name);
      if (!std::strcmp(name, "KelvoEditCtrl20") || !std::strcmp(name, "KelvoEditCtrl20Dlg")) {
        id = parent;
        dialog = GetParent(window);
      }
    }
    if ((id == 22790 || id == 22780) && (parent == 22790 || parent == 22791)) id = parent;
    if (!id) return 1;
  }
  if (kind < 0 || kind > 4) return 1;
  if (const HelpTopicRow* r = find_row(kind, id)) return apply_rule(*r, dialog, parent);
  return family_topic(kind, id);
}

int KelvoDisplayContextHelp(HWND window, int32_t id, int kind) {
  int32_t topic = KelvoHelpTopic(window, id, kind);
  if (topic == 0) return 0;
  return kvoWinHelp(window, g_help_file, HELP_CONTEXT, static_cast<uintptr_t>(topic));
}

int kvoWinHelp(HWND window, const char* help_file, UINT command, uintptr_t data) {
  if (WinHelp(window, help_file, command, data)) return 1;
  std::string text = res_string(102) ? res_string(102) : "";
  if (text.size() > 260) text.resize(260);
  KelvoMessageBox(window, text.c_str(), kKelvoAppName, 0);
  return 0;
}

void KelvoSetHelpFileName(const char* name) { g_help_file = name; }

const char* KelvoGetHelpFileName(void) { return g_help_file; }
