// Referential-integrity rules of relationships: the rule codes (10000 + 4 * group +
// action, 0 for no rule), the action table with display names and SQL keywords, the four
// default templates of a diagram (Kelvo properties 12 to 15) from which a new relationship
// takes its rules, the legality test of an action, the lookups between codes and texts,
// the stored forms of the templates and the defaults dialog.
#pragma once

#include <cstdint>

#include "foundation/hstring.h"
#include "kelvo/dbms.h"
#include "kelvo/model.h"
#include "kelvo/win_types.h"
#include "model/model_records.h"

// Rule groups: the positions of the rule fields in a relationship.
enum : int {
  RI_PARENT_UPDATE = 0,
  RI_PARENT_DELETE = 1,
  RI_CHILD_INSERT = 2,
  RI_CHILD_UPDATE = 3,
  RI_CHILD_DELETE = 4,
  RI_PARENT_INSERT = 5,
};

// Events, as the defaults, the legality test and the text lookup number the rules.
enum : int {
  RI_EVENT_CHILD_DELETE = 0,
  RI_EVENT_CHILD_INSERT = 1,
  RI_EVENT_CHILD_UPDATE = 2,
  RI_EVENT_PARENT_DELETE = 3,
  RI_EVENT_PARENT_INSERT = 4,
  RI_EVENT_PARENT_UPDATE = 5,
};

// Actions and the code range.
enum : int {
  RI_RESTRICT = 0,
  RI_CASCADE = 1,
  RI_SET_NULL = 2,
  RI_SET_DEFAULT = 3,
  RI_CODE_FIRST = 10000,
  RI_CODE_LAST = 10023,
};

// Action ids of the action table; 508 ends it.
enum : int {
  RI_ACTION_RESTRICT = 504,
  RI_ACTION_CASCADE = 505,
  RI_ACTION_SET_NULL = 506,
  RI_ACTION_SET_DEFAULT = 507,
  RI_ACTION_NONE = 508,
};

struct RefintegAction {
  int id;
  const char* display_name;
  const char* keyword;
};
// Restrict, cascade, set null, set default, then the end row "NONE".
extern const RefintegAction RefintegActions[];

// The mode in which the SQL keywords replace the display names (for the DBMSs that have
// them).
enum : int { RI_MODE_KEYWORDS = 5 };

// Template ids of the defaults dialog and its fallbacks; resource strings it uses.
enum : int {
  IDD_RI_DEFAULTS = 16070,
  IDD_RI_DEFAULTS_FALLBACK_1 = 23850,
  IDD_RI_DEFAULTS_FALLBACK_2 = 23860,
  IDC_RI_FIRST_COMBO = 16071,  // 16071 + 6 * template + column, 24 boxes
  IDC_RI_LAST_COMBO = 16094,
  IDC_RI_RESET = 16095,
  IDC_RI_APPLY_ALL = 16096,
  IDC_RI_LABEL = 16111,
  IDS_RI_DIALOG_NAME = 2708,
  IDS_RI_APPLY_ALL = 91,
  IDS_RI_LABEL_FIRST = 3133,  // 3133 to 3137
};

// The group of an event, and the code of (event, action); -1 and 0 for an unknown event.
int RefintegGroupOfEvent(int event);
uint16_t RefintegCodeOfEvent(int event, int action);
// 504 + action for the codes 10000-10023, 508 for any other value.
int RefintegActionOfCode(int code);
// The rule of an event in a relationship-shaped record; 0 for events above 5.
uint16_t RefintegRuleOfEvent(int event, const RelationshipRecord* record);
// The entity a rule acts on: the parent (the supertype of a subtype link) for the groups
// parent update, parent delete and parent insert, else the child.
EntityRecord* RefintegButtonEntity(const RelationshipRecord* rel, int code);
// Whether texts for (dbms, mode) are the SQL keywords rather than the display names.
bool RefintegUsesKeywords(DbmsId dbms, int mode);
// Appends the text of refinteg_button_to_string to string; returns the new string.
hstring RefintegAppendButtonString(hstring string, int code, DbmsId dbms, int mode);
// The code of the action named by text (keywords or display names as for dbms and mode),
// for the event; 0 for "NONE", an unknown text or an unknown event.
uint16_t RefintegRuleFromText(const char* text, int event, DbmsId dbms, int mode);

// The template record of the current diagram for a relationship kind and null option:
// kind 2 property 12, kind 9 property 15, otherwise 13 for null option 100 else 14. A
// diagram without templates is given the factory ones first; null only when the window
// cannot hold them.
RelationshipRecord* RefintegDefaultTemplate(int32_t kind, int32_t null_option);
// The factory rule of an event for a relationship kind and null option.
uint16_t RefintegFactoryRule(int32_t kind, int32_t null_option, int event);
// The rule of the event in the kind's template (the factory rule without a template).
uint16_t RefintegGetDefaultRule(int32_t kind, int32_t null_option, int event);
// Stores the kind, then the kind's default rules.
void RelSetDefaultRules(RelationshipRecord* rel, int32_t kind);
// The code when a relationship of that kind and null option may carry it, else the
// default rule of the event.
uint16_t RefintegLegalRule(int32_t kind, int32_t null_option, int code, int event);
// True when any of the six rules is set.
bool RelHasRIRules(const RelationshipRecord* rel);

// Stores four new templates with the factory rules in Kelvo properties 12 to 15.
void RefintegCreateFactoryTemplates(HWND window);
// Frees the four template records of the window; the properties keep their values.
void RefintegFreeTemplates(HWND window);
// The 14 stored bytes of the template in Kelvo property `property`: the six rules and the
// rule word, 16-bit little-endian. 1 on success, 0 when the file fails or the window has
// no such template (a read leaves the template unchanged unless all 14 bytes came in).
int KV1WriteRIDefaults(intptr_t file, int property);
int KV1ReadRIDefaults(intptr_t file, int property);
// Copies the four templates whole into static records, and back.
void RefintegSnapshotDefaults(HWND window);
void RefintegRestoreDefaults(HWND window);
// The 24 rules as 192 lowercase hexadecimal digits (a new heap string), and back.
hstring RefintegDefaultsToString(HWND window);
void RefintegDefaultsFromString(HWND window, const char* string);

// Runs the defaults dialog on the window; its result (IDOK, IDCANCEL or the runner's
// failure value).
int RefintegDefaultsDialog(HWND window);
INT_PTR RefintegDefaultsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
