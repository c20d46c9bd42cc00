// The subject-area entity selection: a dialog that moves entities (and, in one template,
// text blocks) between a pool list and a subject-area list by their display membership, the
// routines other dialogs of the same layout reuse, and the hidden-object rule re-applied
// after the members changed.
#pragma once

#include <cstdint>

#include "kelvo/win_types.h"

// The dialog's parameter record: physical (1 tables, 0 entities), the filters of the entity
// lists (views, only views, objects not generated), a fifth word for the count, and whether
// owners are shown and left out where they are the connected user.
struct EselParams {
  int32_t physical;
  int32_t include_views;
  int32_t only_views;
  int32_t include_not_generated;
  int32_t fifth;
  int32_t with_owner;
  int32_t check_user;
};

// The message that asks the host to run the dialog with the record as lParam.
enum : UINT { kEselHostMessage = 1035 };
// The dialog templates: without and with the text-block lists.
enum : int { kEselTemplate = 2500, kEselTextBlockTemplate = 2501 };

// Re-applies the hidden-object rule (bits 2 and 4 of window property 118) to every box and
// takes the boxes it hides out of the selection.
void EselApplyHiddenRule(HWND window);

KVO_EXTERN_C_BEGIN
// The dialog procedure; lParam of WM_INITDIALOG is the parameter record.
KVO_API INT_PTR OPTIONESELDlgWndProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// Fills the record (the owner bits from window property 116) and sends message 1035 to the
// current diagram window; the host's answer. With notify set, the count text of control
// notify in dialog is written again.
KVO_API LRESULT ButtonToESelDlg(HWND dialog, int notify, int physical, int include_views,
                                int only_views, int include_not_generated, int fifth);
// The count text: the label, the matching records of the display and all of them.
KVO_API void update_eselcnt_static(HWND dialog, int control, int physical, int include_views,
                                   int only_views, int include_not_generated, int fifth);
// Moves the selected items of one list to the other, flipping their entities' membership.
KVO_API void MoveSelection(HWND dialog, int from_list, int to_list, int physical, int dbms,
                           int with_owner, int check_user);
// Selects every item of a list.
KVO_API void ESEL_Select_All(HWND dialog, int list);
// Fills the lists again and writes the count.
KVO_API void kvoUpdateEntView(HWND dialog);
// The number of entity records of the current window.
KVO_API int GetTotalEntityCount(void);
// Deletes the dialog's entity list.
KVO_API void kvo_reset_ent_array(void);
KVO_EXTERN_C_END
