// Changing a diagram's target: the question whether to convert the datatypes, the choice of
// the source target when a model still waits for a conversion, the conversion itself and the
// new target, version and minor version with what follows a new target.
#include <cstdio>
#include <string>

#include "companions/resources/resources.h"
#include "dbms/choice_dialog.h"
#include "dbms/dbms_descriptor.h"
#include "dbms/dbms_menus.h"
#include "kelvo/connect.h"
#include "kelvo/dbms.h"
#include "kelvo/dialogs.h"
#include "kelvo/synchronise.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/win_window.h"
#include "kelvo/window_props.h"
#include "reverse/sync.h"
#include "state/current_window.h"
#include "state/diagram_services.h"
#include "state/window_props.h"
#include "templates/templates.h"

namespace {

enum : int { kPropPendingDbms = 18, kPropConvertFlags = 19, kPropQuestionState = 118 };
// kPending marks a model that still waits for its datatype conversion, and kDomainsToo keeps the
// state of the check box. Both bits share the word in kPropConvertFlags.
enum : uint16_t { kPending = 0x1, kDomainsToo = 0x2 };
enum : int {
  kQuestionTemplate = 1650,
  kQuestionText = 1651,
  kQuestionDomains = 1652,
  kQuestionIcon = 1654,
};
// The first three equal IDCANCEL, IDYES and IDNO, so dialog answers pass through unchanged.
// kNothingAsked equals IDOK, which is why DBChoiceSetNewDBMS turns IDOK into kAnswerConvert.
enum : int { kAnswerCancel = 2, kAnswerConvert = 6, kAnswerKeep = 7, kNothingAsked = 1 };
const char kCaption[] = "Torvane Kelvo/KVX";

// Lives on the stack of DTMapAskDialog while the dialog runs. check and second must not be null,
// since question_proc uses them without a test; message may be.
struct Question {
  const char* message;
  int16_t* check;
  int16_t* second;
};

INT_PTR question_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* q = reinterpret_cast<Question*>(GetWindowLongPtr(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      q = reinterpret_cast<Question*>(lparam);
      SetWindowLongPtr(dialog, DWLP_USER, lparam);
      SetWindowText(dialog, kCaption);
      std::string text = q->message ? q->message : "";
      // Shows the first line of the message; without a line break find gives npos and substr keeps
      // the whole text.
      text = text.substr(0, text.find('\n'));
      SetDlgItemText(dialog, kQuestionText, text.c_str());
      SendDlgItemMessage(dialog, kQuestionIcon, STM_SETICON,
                         reinterpret_cast<WPARAM>(LoadIcon(nullptr, IDI_QUESTION)), 0);
      CheckDlgButton(dialog, kQuestionDomains, *q->check ? BST_CHECKED : BST_UNCHECKED);
      return TRUE;
    }
    case WM_COMMAND: {
      int id = LOWORD(wparam);
      // A confirming answer writes back; No and Cancel leave both values as DTMapAskDialog set
      // them.
      if (id == IDOK || id == IDYES) {
        *q->check = IsDlgButtonChecked(dialog, kQuestionDomains) == BST_CHECKED ? 1 : 0;
        *q->second = 0;
        EndDialog(dialog, id);
        return TRUE;
      }
      if (id == IDCANCEL || id == IDNO) {
        EndDialog(dialog, id);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

// The source target of a conversion while the model still waits for one: the waiting
// target or the old one, as the user picks; -1 when the choice is cancelled.
int32_t choose_source(HWND window, DbmsId pending, DbmsId old_dbms) {
  ChoiceDialogRecord record;
  ChoiceDialogInit(&record, kChoiceRadio, kCaption, res_string(2461), res_string(2462), -1);
  ChoiceDialogAdd(&record, get_dbms_name(pending), pending);
  ChoiceDialogAdd(&record, get_dbms_name(old_dbms), old_dbms);
  return dpo_editor_run(window, &record, 0);
}

}  // namespace

int DTMapAskDialog(HWND window, const char* message, int16_t* check, int16_t* second) {
  // Local copies let the caller pass null for either pointer; a null check starts with the box
  // ticked.
  int16_t check_value = check ? *check : 1;
  int16_t second_value =
      static_cast<int16_t>(GetWindowProp(window, kPropQuestionState) & 0x1 ? 1 : 0);
  Question question{message, &check_value, &second_value};
  int answer = KelvoRunDialogParam(window, question_proc, kQuestionTemplate, "convert datatypes",
                                   reinterpret_cast<LPARAM>(&question));
  auto state = static_cast<uint32_t>(GetWindowProp(window, kPropQuestionState));
  state = second_value ? (state | 0x10u) : (state & ~0x10u);
  SetWindowProp(window, kPropQuestionState, static_cast<intptr_t>(state));
  if (check) *check = check_value;
  if (second) *second = second_value;
  // A dialog that could not be shown changes nothing.
  return answer == IDYES || answer == IDNO || answer == IDOK ? answer : kAnswerCancel;
}

// Returns kNothingAsked, kAnswerConvert, kAnswerKeep or kAnswerCancel. Keep changes the target and
// leaves the datatypes unconverted; cancel returns before the target or its version is touched.
int DBChoiceSetNewDBMS(HWND window, int ask, DbmsId new_dbms, int32_t new_version,
                       int32_t new_minor, DbmsId old_dbms, int32_t old_version) {
  int answer = kNothingAsked;
  DbmsId source = old_dbms;
  if (old_dbms != new_dbms && ask) {
    char message[512];
    const char* format = res_string(43);
    std::snprintf(message, sizeof message, format ? format : "%s %s", get_dbms_name(old_dbms),
                  get_dbms_name(new_dbms));
    int16_t check = 1, second = 0;
    answer = DTMapAskDialog(window, message, &check, &second);
    if (answer == IDOK) answer = kAnswerConvert;
    auto pending = static_cast<DbmsId>(KelvoGetWindowProp(window, kPropPendingDbms));
    // A nonzero pending target means the datatypes may still belong to a target other than
    // old_dbms, so the user names the one to map from.
    if (answer == kAnswerConvert && pending) {
      int32_t chosen = choose_source(window, pending, old_dbms);
      if (chosen == -1)
        answer = kAnswerCancel;
      else
        source = static_cast<DbmsId>(chosen);
    }
    if (answer == kAnswerConvert) {
      auto flags = static_cast<uint16_t>(KelvoGetWindowProp(window, kPropConvertFlags));
      flags = check ? (flags | kDomainsToo) : (flags & ~kDomainsToo);
      KelvoSetWindowProp(window, kPropConvertFlags, flags);
      // Runs before KelvoSetDBMS below, while the window still has its old target.
      DTMap_MapDatatypes(window, source, old_version, new_dbms, new_version, second, 1, 1);
    }
  }
  if (answer == kAnswerCancel) return answer;
  bool changed = false;
  // The source may be the pending target and equal new_dbms while the window still has the old
  // one, so the window's target is compared too.
  if (source != new_dbms || KelvoGetDBMS(window) != new_dbms) {
    DBMSUpdateMenus(new_dbms);
    KelvoSetDBMS(window, new_dbms);
    changed = true;
  }
  // A new target resets the version to its default: the chosen one goes on top.
  if (changed || new_version != old_version) KelvoSetDBMSVersion(window, new_version);
  KelvoSetDBMSMinorVersion(window, new_minor);
  if (changed) {
    TrgTmplsReloadBuiltins(window);
    kvoResetSynchTypeUds(1);
  }
  return answer;
}

DbmsId DBMSConfirmModelTarget(DbmsId file_dbms) {
  HWND window = kvo_current_window();
  // Stays set whatever the answer is; DBChoiceSetNewDBMS reads it later to offer this target as a
  // conversion source.
  KelvoSetWindowProp(window, kPropPendingDbms, file_dbms);
  char message[1024];
  const char* format = res_string(80);
  const char* file = KelvoGetFileName(window);
  std::snprintf(message, sizeof message, format ? format : "%s", file ? file : "");
  int16_t domains = 0;
  int answer =
      KelvoMessageBoxCheck(window, message, MB_YESNO | MB_ICONQUESTION, res_string(2460), &domains);
  // The result starts as the file's target, gives way to a connected server's when that is
  // nonzero, and last to the one picked in the dialog.
  DbmsId result = dbms_for_repository(file_dbms);
  if (ServerRecord* connection = KelvoGetSQLHandle(window))
    if (DbmsId connected = serverGetDBMS(connection)) result = connected;
  DBMSUpdateMenus(result);
  // Read before the dialog and written back after it. The dialog runs with ask 0, so
  // DBChoiceSetNewDBMS skips the branch that writes the same property.
  auto flags = static_cast<uint16_t>(KelvoGetWindowProp(window, kPropConvertFlags));
  if (answer == IDYES) {
    // With flags 0 and the box ticked this gives 0x2; a target picked afterwards adds kPending for
    // 0x3, while a cancelled dialog leaves 0x2.
    flags = domains ? (flags | kDomainsToo) : (flags & ~kDomainsToo);
    int end =
        DBChoiceFunction(window, 1, 1, 1, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr);
    // A dialog that could not be shown counts as cancelled.
    if (end > 0 && end != kAnswerCancel) {
      // The null outputs above make the dialog apply the choice to the window instead of reporting
      // it, so it is read back from there.
      result = KelvoGetDBMS(window);
      flags |= kPending;
    }
  }
  KelvoSetWindowProp(window, kPropConvertFlags, flags);
  return result;
}
