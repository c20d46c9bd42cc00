// The validation-rule editor for hosts: the library asks the host with message 1028 to
// build a property sheet from the request below: the main dialog (its template and
// procedure) and one or two pages (the server side, and the client side while the diagram
// has a client tool), each a child dialog of the main dialog placed over its page frame.
// The host tells a page that it is shown or hidden with message 2024 (wParam 1 or 0) and
// hands the main dialog's message 2025 on to the page it shows; the sheet's result is the
// main dialog's (1 for OK).
#pragma once

#include <stdint.h>

#include "kelvo/api.h"
#include "kelvo/domain_editor.h"
#include "kelvo/win_types.h"

#define KVO_RULE_EDITOR_MESSAGE 1028
// Templates: the main dialog, the server and client pages, the valid-value dialog.
#define KVO_RULE_EDITOR_DIALOG 15050
#define KVO_RULE_SERVER_PAGE 21970
#define KVO_RULE_CLIENT_PAGE 21980
#define KVO_VALID_VALUES_DIALOG 15090
// The group box of the main dialog that the pages cover.
#define KVO_RULE_PAGE_FRAME 15101

// One page: its tab title (the DBMS's or the client tool's name), template and procedure.
typedef struct ValidRuleEditorPage {
  const char* title;
  uint16_t template_id;
  DLGPROC proc;
} ValidRuleEditorPage;

// The request of message 1028. main_template is the main dialog's template; frame, and
// again frame_id, the control of the main dialog that the pages cover.
typedef struct ValidRuleEditorRequest {
  uint16_t main_template;  // 15050
  uint16_t frame;          // 15101
  uint16_t frame_again;    // 15101
  ColDomParm* parm;        // word 0: the rule shown first; after OK the rule chosen
  DLGPROC main_proc;
  uint16_t page_count;  // 1 or 2
  HWND owner;
  uint16_t start_page;  // 0 the server page, 1 the client page
  intptr_t frame_id;    // 15101
  const ValidRuleEditorPage* pages;
} ValidRuleEditorRequest;

// Controls of the main dialog.
#define KVO_RULE_LIST 15067
#define KVO_RULE_NEW 15061
#define KVO_RULE_RENAME 15062
#define KVO_RULE_DELETE 15063
#define KVO_RULE_COPY_VALUES 15071
#define KVO_RULE_IS_CLIENT 15078
#define KVO_RULE_IS_SERVER 15079
#define KVO_RULE_SORT_BY_TYPE 15082
#define KVO_RULE_MIN 15099
#define KVO_RULE_MAX 15100
#define KVO_RULE_VALUES 15064
#define KVO_RULE_VALUES_EDIT 15065
#define KVO_RULE_RESET_EXPR 15066
#define KVO_RULE_QUOTE 15070
#define KVO_RULE_NOT 15072
// Controls of the server page.
#define KVO_RULE_SERVER_EXPR 15060
#define KVO_RULE_BIND_GROUP 15085
#define KVO_RULE_BOUND 15086
#define KVO_RULE_CHECK 15087
#define KVO_RULE_REPLICATION_GROUP 15088
#define KVO_RULE_NOT_FOR_REPLICATION 15107
#define KVO_RULE_SERVER_WARNING 15098
#define KVO_RULE_COUNTER 15109
#define KVO_RULE_RESET_COUNTERS 15110
// Controls of the client page.
#define KVO_RULE_CLIENT_EXPR 15073
#define KVO_RULE_CLIENT_WARNING 15074
#define KVO_RULE_CLIENT_TYPE 15075
#define KVO_RULE_CATALOGUE 15084
// Controls of the valid-value dialog.
#define KVO_VV_LIST 15101
#define KVO_VV_ADD 15102
#define KVO_VV_RENAME 15103
#define KVO_VV_DELETE 15104
#define KVO_VV_DEFINITION 15105
#define KVO_VV_RULE 15106
#define KVO_VV_SORT 15107
#define KVO_VV_CLIENT 15108
#define KVO_VV_INSERT 15109
#define KVO_VV_COUNT 15110
