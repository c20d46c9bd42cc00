// Trigger templates: the diagram's template list, its name table of user templates, the
// built-in table of the target DBMS and the purpose table that assigns one template to
// each purpose; a relationship's own purpose table; the stored forms of all of them; and
// the resolution of the template that serves a purpose at generation.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/hstring.h"
#include "foundation/uds.h"
#include "kelvo/dbms.h"
#include "kelvo/win_types.h"
#include "model/model_records.h"

struct UdsStream;

// The columns of the four tables.
enum : int {
  kTmplName = 0,
  kTmplCode = 1,
  kTmplType = 2,
  kTmplJtrId = 3,
  kTmplUdps = 4,
  kTmplNameRef = 0,
  kTmplNameHandle = 1,
  kPurposeText = 0,
  kPurposeCode = 1,
  kPurposeHandle = 2,
};
// The window slots (second array) of the four tables.
enum : int { kTrgSlotList = 4, kTrgSlotNames = 5, kTrgSlotBuiltins = 6, kTrgSlotPurposes = 7 };
// Purpose codes beyond the referential actions.
enum : int32_t {
  kPurposeFirstAction = 10000,
  kPurposeLastAction = 10023,
  kPurposeUpdateHeader = 10024,
  kPurposeUpdateFooter = 10025,
  kPurposeDeleteHeader = 10026,
  kPurposeDeleteFooter = 10027,
  kPurposeInsertHeader = 10028,
  kPurposeInsertFooter = 10029,
  kPurposeTriggerHeader = 10030,
  kPurposeTriggerFooter = 10031,
  kPurposeBody = 10032,
  kPurposePrelude = 10033,
};
// The resource of the purposes in the resource library.
enum : int { kPurposeResourceId = 15190 };

// The short name of an action purpose (10000 to 10023), else null.
const char* TrgPurposeShortName(int32_t purpose);
// The purpose of a short name (PD:C) or a code in decimal; 0 when it names none.
int32_t TrgPurposeFromName(const char* name);

// The built-in template resource of that id: its name, code and purpose; false when the
// library has none (or its bytes are not a whole record).
bool TrgBuiltinResource(uint32_t id, std::string* name, std::string* code, int32_t* purpose);

UdsTable* TrgTmplsGet(HWND window);
UdsTable* TrgTmplNamesGet(HWND window);
UdsTable* TrgTmplPurposesGet(HWND window);
// The built-in table, rebuilt when it was made for another DBMS than the diagram's.
UdsTable* TrgTmplBuiltinsGet(HWND window);
UdsTable* RelTrgPurposesGet(HWND window, RelationshipRecord* rel);
UdsTable* TrgTmplsInit(HWND window);
void TrgTmplsFree(HWND window);
void TrgTmplsReloadBuiltins(HWND window);
// Frees a relationship's purpose table.
void RelTrgPurposesFree(RelationshipRecord* rel);

void TrgPurposeLink(UdsRow tmpl, int32_t purpose, UdsTable* purposes, bool keep_user);
const char* TrgPurposeTemplateCode(int32_t purpose);
const char* TrgTmplCodeByName(HWND window, const char* name);
// Both take over name and code, which they free when they refuse (a name that another
// template has, or no name).
UdsRow TrgTmplUserAdd(UdsTable* names, hstring name, hstring code, int32_t type);
int TrgTmplUserChange(UdsRow name_row, hstring name, hstring code);
int TrgTmplUserDelete(UdsTable* names, UdsRow name_row);
void TrgPurposesReset(HWND window);
void RelTrgPurposesReset(HWND window, RelationshipRecord* rel);
// The template row a purpose table's row assigns, or null.
UdsRow TrgPurposeRowTemplate(UdsRow purpose_row);
UdsRow TrgPurposeRowFind(UdsTable* purposes, int32_t purpose);
// The name-table row of a template row, or null when it is no user template.
UdsRow TrgTmplNameRowOf(HWND window, UdsRow tmpl);
// The template row of that name in the list, or null.
UdsRow TrgTmplFindByName(HWND window, const char* name);

hstring TrgTmplForPurpose(hstring result, RelationshipRecord* rel, int32_t purpose,
                          EntityRecord* table, UdsRow trigger, DbmsId dbms);
void TrgTmplsGeneratingBegin(void);
void TrgTmplsGeneratingEnd(void);
bool TrgTmplsGenerating(void);

int TrgTmplsWrite(HWND window, UdsStream* stream);
int TrgTmplsRead(HWND window, UdsStream* stream);
int TrgPurposeTableWrite(void* table, UdsStream* stream);
UdsTable* TrgPurposeTableRead(UdsStream* stream);
// Merges pasted user templates (name table and list, both taken over) into the diagram.
void TrgTmplsPasteMerge(HWND window, UdsTable* pasted_names, UdsTable* pasted_list);
