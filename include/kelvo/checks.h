// Model checks for outside callers: lists of the relationships, entities, subtype symbols,
// attributes, domains and indexes of a diagram's model that break a modelling rule.
//
// The first argument is the diagram window. A null window, a destroyed one or a window
// that is no diagram window gets a null result (0 from DiagramHasSubtypes). Every other
// result is a new UDS table that belongs to the caller, who deletes it with kvoUdsDelete;
// its rows point into the model and stay valid until the model changes. A check that finds
// nothing returns an empty table.
//
// Levels: logical non-zero is the logical level (entities, attributes, logical names), 0
// the physical level (tables, columns, names for the DBMS of the current diagram window).
// Handle lists have one column (the relationship, entity or property set); reference lists
// two (column 0 the attribute or index row, column 1 the entity or table that owns it).
//
// The header is also C: a C caller gets the few types the checks name.
#pragma once

#ifdef __cplusplus
#include "kelvo/dbms.h"
#include "kelvo/foundation.h"
#include "kelvo/model.h"
#else
#include <stdint.h>

#include "kelvo/api.h"
struct HWND__;
typedef struct HWND__* HWND;
typedef struct UdsTable UdsTable;
typedef int32_t DbmsId;
KVO_API void kvoUdsDelete(UdsTable* t);
#endif

KVO_EXTERN_C_BEGIN
// ---- Relationships (handle lists) ----
// Sort keys: 0 list order, 1 relationship name (logical: verb phrase; physical: constraint
// name), 2 second name (logical: child-to-parent verb phrase), 3 parent name, 4 child name.
KVO_API UdsTable* DiagramGetRelationshipList(HWND window, int logical, int sort_key,
                                             int with_subtypes, int only_subtypes);
// The relationships whose constraint name repeats one listed before it (ignoring case),
// the first of each run left out.
KVO_API UdsTable* DiagramGetDuplicateFKNameList(HWND window, int logical, int sort_key,
                                                int with_subtypes, int only_subtypes);
KVO_API UdsTable* DiagramGetRelsWithoutDefinition(HWND window, int logical, DbmsId dbms);
// The relationships whose child holds another number of foreign-key attributes from them
// than the parent has primary-key attributes.
KVO_API UdsTable* DiagramGetRelsWithDifferentNumberOfFKs(HWND window, int logical, DbmsId dbms);

// ---- Subtypes and entities (handle lists) ----
KVO_API int DiagramHasSubtypes(HWND window);
KVO_API UdsTable* DiagramGetSubcats(HWND window, int selected_only);
// The supertype of each subtype symbol with exactly one subtype (once per such symbol).
KVO_API UdsTable* DiagramGetSupertypesWithOnlyOneSubtype(HWND window);
KVO_API UdsTable* GetEntitiesWithNoAttributes(HWND window, int logical);
KVO_API UdsTable* GetEntitiesWithNoPK(HWND window, int logical);
// The entities whose name equals the one sorted before it (ignoring case; at the physical
// level the owner is part of the name), the first of each run left out.
KVO_API UdsTable* GetEntitiesWithDuplicateNames(HWND window, int logical);
KVO_API UdsTable* DiagramGetEntitiesWithoutDefinition(HWND window, int logical, int ignored);

// ---- Attributes (reference lists) ----
KVO_API UdsTable* DiagramGetAttributes(HWND window, int logical, int include_own,
                                       int include_migrated, int include_role_named);
KVO_API UdsTable* GetAttsWithConflictingDefs(HWND window, int logical, int ignored);
KVO_API UdsTable* DiagramGetAttsWithSameNameInEntity(HWND window, int logical, DbmsId dbms);
KVO_API UdsTable* GetMigratedColsWithDiffDataType(HWND window, int logical, DbmsId dbms);
KVO_API UdsTable* GetColsWithDefaultDataType(HWND window, int logical, DbmsId dbms);
KVO_API UdsTable* DiagramGetAttsAttachedToBuiltinDomain(HWND window, int logical, DbmsId dbms);
KVO_API UdsTable* DiagramGetPKColumnsThatAllowNULL(HWND window, int logical, DbmsId dbms);
KVO_API UdsTable* DiagramGetAttributesWithoutDefinition(HWND window, int logical, DbmsId dbms);

// ---- Domains (handle lists of property sets; null without a property-set table) ----
KVO_API UdsTable* DiagramGetUnusedDomains(HWND window, int logical, int ignored);
KVO_API UdsTable* DiagramGetDomainsWithoutDefinitions(HWND window, int logical, DbmsId dbms);

// ---- Indexes (reference lists of index rows; null when the DBMS has no such limit) ----
KVO_API UdsTable* DiagramGetIndexesWithTooManyCols(HWND window, DbmsId dbms, int include_pk,
                                                   int include_ak, int include_ie, int include_if);
KVO_API UdsTable* DiagramGetIndexesThatExceedMaxLength(HWND window, DbmsId dbms, int include_pk,
                                                       int include_ak, int include_ie,
                                                       int include_if);
KVO_EXTERN_C_END
