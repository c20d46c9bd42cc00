// The system message box, headless: the automation handler answers, else the default
// button does. Every box is recorded with its owner, text, caption, style and answer, in
// the message-box list and in the record of everything shown.
#include <deque>
#include <mutex>

#include "kelvo/automation.h"
#include "kelvo/reset.h"
#include "kelvo/win_msgbox.h"
#include "platform/controls/internal.h"

namespace {

struct MessageBoxState {
  std::function<int(const ui::ShownMessage&)> handler;
  KvoMessageBoxHandler c_handler = nullptr;
  void* c_context = nullptr;
  std::deque<int> queued_answers;
  // A deque keeps element addresses stable, so the C view can hand out pointers.
  std::deque<ui::ShownMessage> shown;
  std::deque<KvoShownMessageBox> shown_c;
};

MessageBoxState& state() {
  static MessageBoxState s;
  return s;
}

void reset_message_boxes() { state() = MessageBoxState{}; }
const KvoResetRegistrar kReset(&reset_message_boxes);

// The buttons of a box in their order on screen.
int button_ids(UINT style, int* ids) {
  switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL:
      ids[0] = IDOK;
      ids[1] = IDCANCEL;
      return 2;
    case MB_ABORTRETRYIGNORE:
      ids[0] = IDABORT;
      ids[1] = IDRETRY;
      ids[2] = IDIGNORE;
      return 3;
    case MB_YESNOCANCEL:
      ids[0] = IDYES;
      ids[1] = IDNO;
      ids[2] = IDCANCEL;
      return 3;
    case MB_YESNO:
      ids[0] = IDYES;
      ids[1] = IDNO;
      return 2;
    case MB_RETRYCANCEL:
      ids[0] = IDRETRY;
      ids[1] = IDCANCEL;
      return 2;
    default:
      ids[0] = IDOK;
      return 1;
  }
}

int default_button(UINT style) {
  int ids[3];
  int n = button_ids(style, ids);
  int which = static_cast<int>((style & MB_DEFMASK) >> 8);
  return ids[which < n ? which : 0];
}

bool is_button_of(UINT style, int answer) {
  int ids[3];
  int n = button_ids(style, ids);
  for (int i = 0; i < n; ++i)
    if (ids[i] == answer) return true;
  return false;
}

}  // namespace

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  MessageBoxState& s = state();
  ui::ShownMessage shown{owner, text ? text : "", caption ? caption : "Error", type, 0};
  int answer = 0;
  if (!s.queued_answers.empty()) {
    answer = s.queued_answers.front();
    s.queued_answers.pop_front();
  } else if (s.handler) {
    answer = s.handler(shown);
  } else if (s.c_handler) {
    answer = s.c_handler(owner, text, caption, type, s.c_context);
  }
  // An answer that is not one of the box's buttons cannot be given by a user.
  if (!is_button_of(type, answer)) answer = default_button(type);
  shown.answer = answer;
  s.shown.push_back(shown);
  const ui::ShownMessage& kept = s.shown.back();
  s.shown_c.push_back({kept.owner, kept.text.c_str(), kept.caption.c_str(), kept.style, answer});
  kvo::ctl::auto_record(
      {KVO_SHOWN_MESSAGE_BOX, 0, owner, kept.caption, kept.text, type, answer, 0});
  return answer;
}

BOOL MessageBeep(UINT) { return TRUE; }

void kvoAutoOnMessageBox(KvoMessageBoxHandler handler, void* context) {
  state().c_handler = handler;
  state().c_context = context;
}

int kvoAutoMessageBoxCount(void) { return static_cast<int>(state().shown.size()); }

const KvoShownMessageBox* kvoAutoMessageBoxAt(int index) {
  auto& shown = state().shown_c;
  if (index < 0 || index >= static_cast<int>(shown.size())) return nullptr;
  return &shown[index];
}

namespace kvo::ctl {
void message_box_clear_record() {
  state().shown.clear();
  state().shown_c.clear();
}
}  // namespace kvo::ctl

namespace ui {
void on_message_box(std::function<int(const ShownMessage&)> handler) {
  state().handler = std::move(handler);
}
void answer_message_boxes(std::vector<int> answers) {
  state().queued_answers.assign(answers.begin(), answers.end());
}
std::vector<ShownMessage> shown_messages() { return {state().shown.begin(), state().shown.end()}; }
}  // namespace ui
