// The automation interface of the Windows-service layer: how a test or the command-line
// host plays the user. Handlers answer message boxes (and, in the dialog layer, dialogs,
// menus and common dialogs); everything shown is recorded in order.
#pragma once

#include "kelvo/win_types.h"

KVO_EXTERN_C_BEGIN
// A message-box handler returns the button id to answer with, or 0 to take the default.
typedef int (*KvoMessageBoxHandler)(HWND owner, LPCSTR text, LPCSTR caption, UINT style,
                                    void* context);
// Installs the handler for every following message box (null removes it).
KVO_API void kvoAutoOnMessageBox(KvoMessageBoxHandler handler, void* context);

// One shown message box as recorded.
typedef struct KvoShownMessageBox {
  HWND owner;
  const char* text;     // valid until the record is cleared
  const char* caption;  // valid until the record is cleared
  UINT style;
  int answer;
} KvoShownMessageBox;
KVO_API int kvoAutoMessageBoxCount(void);
// The index-th recorded box (0 = first); null when index is out of range.
KVO_API const KvoShownMessageBox* kvoAutoMessageBoxAt(int index);
// Forgets the record of everything shown.
KVO_API void kvoAutoClearRecord(void);
KVO_EXTERN_C_END

#ifdef __cplusplus
#include <functional>
#include <string>
#include <vector>

namespace ui {
struct ShownMessage {
  HWND owner;
  std::string text;
  std::string caption;
  UINT style;
  int answer;
};
// Answers every following message box with the handler's result (0 = default button).
void on_message_box(std::function<int(const ShownMessage&)> handler);
// Answers the next message boxes, in order, with the given buttons; then defaults.
void answer_message_boxes(std::vector<int> answers);
std::vector<ShownMessage> shown_messages();
}  // namespace ui
#endif
