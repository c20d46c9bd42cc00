// Validation rules for hosts and outside callers: the diagram's rule table (a rule is a
// named free expression, a list of valid values, or bounds), the rules of tables as check
// constraints, and the texts a rule gives a column. A rule handle stays valid until the rule
// is deleted; texts handed in are copied, an empty text stores none.
#pragma once

#include <stdint.h>

#include "kelvo/api.h"
#include "kelvo/dbms.h"
#include "kelvo/foundation.h"
#include "kelvo/model.h"
#include "kelvo/table_runtime.h"

KVO_EXTERN_C_BEGIN
// Adds a rule without a name check and without sorting; imported non-zero marks it made by
// reverse engineering. The diagram's table is made when missing.
KVO_API UdsRow kvoValidRuleAdd(HWND window, const char* name, int32_t id, int imported);
// Removes the rule from every table, column and domain that refers to it, then deletes it.
KVO_API void kvoDeleteValidationRule(HWND window, UdsRow rule);
KVO_API void kvoValidRuleSetName(HWND window, UdsRow rule, const char* name);
KVO_API UdsRow kvoFindValidRuleByName(HWND window, const char* name);
KVO_API int32_t kvoValidationRulesGetCount(HWND window);
// Fills the caller's table (columns "Name", "KV1 Handle", "JTR Id", "Is Server", "Is Client",
// found by name) with one row per rule in table order; physical names each rule by its
// DBMS-legal name and leaves out the placeholder. The row count.
KVO_API int kvoGetValidRules(HWND window, KvoRtTable* table, int physical);
KVO_API void kvoValidRuleSetServerExpr(HWND window, UdsRow rule, const char* text);
// The stored server expression; with build, when none is stored, a new built one that the
// caller frees (kvoFreeMem) and *built 1.
KVO_API const char* kvoValidRuleGetServerExpr(HWND window, UdsRow rule, const char** dbms_name,
                                              int build, int* built);
KVO_API void kvoValidRuleSetMinValue(HWND window, UdsRow rule, const char* text);
KVO_API void kvoValidRuleSetMaxValue(HWND window, UdsRow rule, const char* text);
KVO_API UdsTable* kvoValidRuleGetValidValuesHandle(HWND window, UdsRow rule);
KVO_API void kvoValidRuleClearValidValues(HWND window, UdsRow rule);
KVO_API UdsRow kvoAddValidValue(HWND window, UdsTable* values, int32_t id);
KVO_API void kvoValidValueSetServer(HWND window, UdsRow value, const char* text);
KVO_API void kvoValidRuleSetNot(HWND window, UdsRow rule, int value);
KVO_API int kvoValidRuleGetNot(HWND window, UdsRow rule);
// Values written quoted (1) or bare (0) whatever they are; -1 from the getter while the
// values decide.
KVO_API void kvoValidRuleSetQuote(HWND window, UdsRow rule, int quote);
KVO_API int kvoValidRuleGetQuote(HWND window, UdsRow rule, int unused);
// generate 0: a CHECK constraint instead of the bound rule, integrity or procedure form.
KVO_API void kvoValidRuleSetGenAsSPBind(UdsRow rule, int generate);
KVO_API void kvoValidRuleSetSPBind(HWND window, UdsRow rule, int generate);
KVO_API void kvoValidRuleUpdateTypeClient(UdsRow rule, int is_client);
KVO_API void kvoValidRuleUpdateTypeServer(UdsRow rule, int is_server);
// The rule's type text (client, server, both); a new text, null for neither.
KVO_API char* kvoValidRuleGetTypeText(UdsRow rule);
// The text of a side (server non-zero) for the target: the stored expression or the built
// one (domain: for a datatype), expanded for the column of the table when one is given; a
// new text the caller frees, null when blank.
KVO_API char* DomainGetExpandedRule(UdsRow rule, int server, EntityRecord* table,
                                    AttributeRecord* column, DbmsId target, int domain);
// The warning message of a side (the client tool 1 gets the default message when the rule
// has none, in its own escapes), expanded likewise; a new text, null when none.
KVO_API char* DomainGetExpandedErrorMsg(UdsRow rule, int server, EntityRecord* table,
                                        AttributeRecord* column, DbmsId target);

// Who refers to the rule: the physical columns of real physical tables whose set yields it
// as server (server non-zero) or client validation, a reference list of {table, column};
// the diagram's sets that yield it, a handle list; the real physical tables whose check
// constraints hold it, a handle list sorted by name, each table once. New tables of the
// caller.
KVO_API UdsTable* ValidationGetColumnReferences(UdsRow rule, HWND window, int server);
KVO_API UdsTable* ValidationGetDomainReferences(UdsRow rule, HWND window, int server);
KVO_API UdsTable* ValidationGetTableReferences(UdsRow rule, HWND window);

// A table's check constraints: rules of the rule table. Low 16 bits of append 0: the list
// is emptied first.
KVO_API void kvoAddTableConstraint(HWND window, EntityRecord* entity, int append, UdsRow rule);
KVO_API void kvoAddNewTableConstraint(HWND window, EntityRecord* entity, int spare, UdsRow rule);
// Deletes the first row holding the rule.
KVO_API void kvoClearTableConstraint(HWND window, EntityRecord* entity, UdsRow rule);
KVO_API void kvoClearTableConstraints(HWND window, EntityRecord* entity);
// Adds to the caller's table one row per check constraint of the entity: "Name" "Table
// Constraint", "System Name" 0, "String" "Validation Rule" and the rule as "Value Object"
// (columns found by name; "Number" and "Copy" stay unset). The entity's list is made when
// missing. 1 when it holds none (nothing added), else 0.
KVO_API int kvoGetTableConstraints(HWND window, EntityRecord* entity, KvoRtTable* table, int spare);
// The table's check text for the DBMS, as CREATE TABLE gets it; a new text, null when none.
KVO_API char* kvoGetTableChecksText(HWND window, EntityRecord* entity, DbmsId dbms);

// Accessors of a rule's columns; *dbms_name (may be null) gets the diagram's DBMS display
// name, *client_name the client tool's name. Texts are the rule's own.
KVO_API void kvoSetValidRuleId(HWND window, UdsRow rule, int32_t id);
// 1 when the rule is written in the binding form (or no rule is given).
KVO_API int kvoValidRuleGetSPBind(HWND window, UdsRow rule, const char** dbms_name);
KVO_API const char* kvoValidRuleGetClientExpr(HWND window, UdsRow rule, const char** client_name);
KVO_API const char* kvoValidRuleGetClientWarning(HWND window, UdsRow rule, const char** dbms_name);
KVO_API const char* kvoValidRuleGetServerWarning(HWND window, UdsRow rule, const char** dbms_name);
KVO_API const char* kvoValidRuleGetMinValue(HWND window, UdsRow rule, const char** dbms_name);
KVO_API const char* kvoValidRuleGetMaxValue(HWND window, UdsRow rule, const char** dbms_name);
KVO_API void kvoValidRuleSetClientExpr(HWND window, UdsRow rule, const char* text);
KVO_API void kvoValidRuleSetClientWarning(HWND window, UdsRow rule, const char* text);
KVO_API void kvoValidRuleSetServerWarning(HWND window, UdsRow rule, const char* text);
KVO_API void kvoValidRuleSetNot4Rep(HWND window, UdsRow rule, int value);
KVO_API int kvoValidRuleGetNot4Rep(HWND window, UdsRow rule);
// The client type (the front-end tool's validation types 80 to 84; 0 for none).
KVO_API int32_t kvoValidGetClientType(HWND window, UdsRow rule);
KVO_API void kvoValidSetClientType(HWND window, UdsRow rule, int32_t type);
// Fills the caller's table ("Name", "KV1 Handle", "JTR Id", "Definition", found by name)
// with one row per valid value; its row count, 0 when the rule has no valid values.
KVO_API int kvoValidRuleGetValidValues(HWND window, UdsRow rule, KvoRtTable* table);
KVO_API void kvoSetValidValueId(HWND window, UdsRow value, int32_t id);
KVO_API void kvoValidValueSetDef(HWND window, UdsRow value, const char* text);
KVO_API void kvoValidValueSetClient(HWND window, UdsRow value, const char* text);
KVO_API const char* kvoValidValueGetServer(HWND window, UdsRow value, const char** dbms_name);
KVO_API const char* kvoValidValueGetClient(HWND window, UdsRow value, const char** client_name);
// The client expression, client warning and server warning of a rule; null for none.
KVO_API const char* DomainGetClientRule(UdsRow rule);
KVO_API const char* DomainGetClientWarn(UdsRow rule);
KVO_API const char* DomainGetServerErrorMsg(UdsRow rule);
// 1 when the diagram holds a rule and some rule holds no bounds (one the valid-value dialog
// can open), else 0: the state of the valid-value menu command.
KVO_API int DomainElemEnableMenuOption(HWND window);
KVO_EXTERN_C_END
