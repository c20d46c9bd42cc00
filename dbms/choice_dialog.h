// The choice dialog (template 15020): a few options built at run time, shown as radio
// buttons, a list box or check boxes under a caption, an optional message and a prompt;
// the dialog sizes itself to its texts.
#pragma once

#include <cstdint>

#include "kelvo/win_types.h"

enum : int { kChoiceMaxOptions = 21 };
enum : int {
  kChoiceTemplate = 15020,
  kChoiceGroupBox = 15021,
  kChoiceList = 15022,
  kChoiceMessage = 15023,
  kChoiceListLabel = 15024,
  kChoiceFirstOption = 15100,  // the option buttons of modes 0 and 2, in option order
};
enum : int32_t { kChoiceRadio = 0, kChoiceListBox = 1, kChoiceCheckBoxes = 2 };

struct ChoiceOption {
  const char* text;
  int32_t value;
  uint32_t spare;  // not read by the dialog
  int16_t state;   // mode 2: check state in and out
};

struct ChoiceDialogRecord {
  int32_t mode;
  const char* caption;
  const char* message;  // null: none
  const char* prompt;
  int32_t defaultResult;
  int32_t count;
  ChoiceOption options[kChoiceMaxOptions];
  uint16_t noCancel;    // set: Cancel removed, OK centred
  int32_t preselected;  // the option checked or selected at the start (0: the first)
};

// Clears the record and fills its head.
void ChoiceDialogInit(ChoiceDialogRecord* record, int32_t mode, const char* caption,
                      const char* message, const char* prompt, int32_t default_result);
// Appends an option; false when the record is full.
bool ChoiceDialogAdd(ChoiceDialogRecord* record, const char* text, int32_t value,
                     int16_t state = 0);
// Runs the dialog; its result (low 16 bits).
int dpo_editor_run(HWND parent, ChoiceDialogRecord* record, int32_t help_context);
// The help context of the running dialog.
int32_t dpo_editor_help_context(void);
