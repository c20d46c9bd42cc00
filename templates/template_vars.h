// Template variables: the table of names, values and declaration generations that an
// expansion declares and sets, copied for every nested expansion and merged back.
#pragma once

#include "foundation/hstring.h"
#include "foundation/uds.h"

typedef UdsTable TmplVars;

enum : int { kTmplVarName = 0, kTmplVarValue = 1, kTmplVarId = 2 };

TmplVars* TmplVarsNew(void);
// A copy with its own strings; a new empty table for null.
TmplVars* TmplVarsCopy(TmplVars* vars);
// An existing variable gets its generation raised by 1 and its value cleared; otherwise a
// row with the name, no value and generation 0 is added.
void TmplVarDeclare(TmplVars* vars, const char* name);
// The value (borrowed), or null.
const char* TmplVarGet(TmplVars* vars, const char* name);
// Gives an existing variable the value (ownership passes); otherwise frees the value.
void TmplVarSet(TmplVars* vars, const char* name, hstring value);
// Every inner variable whose name exists in outer with the same generation gives outer a
// copy of its value.
void TmplVarsMerge(TmplVars* outer, TmplVars* inner);
