// The subject-area entity selection as the command table reaches it. Until the
// entity-selection module is present the host is not asked and nothing is selected.
#pragma once

#include "kelvo/win_types.h"

// Re-applies the hidden-object rule (bits 2 and 4 of window property 118) to every box and
// takes the boxes it hides out of the selection.
void EselApplyHiddenRule(HWND window);

// Fills the selection record and sends message 1035 to the current diagram window; the
// host's answer.
// stand-in: diagram
inline LRESULT ButtonToESelDlg(HWND dialog, int notify, int physical, int include_views,
                               int only_views, int include_not_generated, int fifth) {
  (void)dialog;
  (void)notify;
  (void)physical;
  (void)include_views;
  (void)only_views;
  (void)include_not_generated;
  (void)fifth;
  return 0;
}
