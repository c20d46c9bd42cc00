// The model Save As dialog (4010) answered as a user would: the model file form, the name
// (the std::string the context points to), then OK; a name the dialog refuses is given up
// with Cancel.
#pragma once

#include <string>

#include "kelvo/automation.h"
#include "kelvo/win_msgbox.h"

namespace kvo_test {

inline void AnswerSaveAsDialog(HWND dialog, int, void* context) {
  constexpr int kModelFileForm = 4012, kNameEdit = 1152, kSaveAsDialog = 4010;
  kvoAutoPress(dialog, kModelFileForm);
  kvoAutoTypeText(dialog, kNameEdit, static_cast<std::string*>(context)->c_str());
  kvoAutoPress(dialog, IDOK);
  if (kvoAutoFindDialog(kSaveAsDialog)) kvoAutoPress(dialog, IDCANCEL);
}

}  // namespace kvo_test
