// Entity lists: one-column tables of entity records that pass a filter, in creation order,
// sorted by name, parents before children or children before parents; the neighbourhood
// walks; list and combo-box filling; and the arrays handed to outside callers. A list is
// owned by its caller (uds_delete); deleting it never deletes an entity.
#pragma once

#include <vector>

#include "foundation/uds.h"
#include "kelvo/model.h"
#include "model/model_records.h"

// List modes.
enum : int {
  ENTLIST_UNSORTED = 0,
  ENTLIST_PHYSICAL = 1,
  ENTLIST_LOGICAL = 2,
  ENTLIST_PARENTS_FIRST = 3,
  ENTLIST_CHILDREN_FIRST = 4,
};

UdsTable* EntListNew(void);
bool EntIsSelectableForList(const EntityRecord* entity, bool include_views, bool only_views,
                            bool include_not_generated, bool physical, bool include_auxiliary);
int EntCountMatching(HWND window, int mode, bool physical, bool include_views, bool only_views,
                     bool include_not_generated, bool display_only, bool include_auxiliary);
UdsTable* EntListCreate(bool display_only, bool include_views, bool only_views,
                        const EntityRecord* except, EntityRecord* related_to,
                        bool include_not_generated, int level, bool include_auxiliary);
// The entities that pass, parents before children (or children before parents), into *out
// (emptied first): the order EntListCreateOrdered gives for those two modes, without a row
// per entity.
void EntListCollectOrdered(std::vector<EntityRecord*>* out, bool parents_first, bool include_views,
                           bool only_views, bool include_not_generated, bool physical);
// Null (the empty list deleted) when nothing passes.
UdsTable* EntListCreateOrdered(int* out_count, int mode, bool display_only, bool include_views,
                               bool only_views, const EntityRecord* except,
                               EntityRecord* related_to, bool include_not_generated,
                               bool include_auxiliary, bool physical);
// Relatives are collected while depth is at least 1 (or always when not limited); an entity
// already on the current path is not entered again, so cycles end.
void EntCollectAncestors(EntityRecord* entity, UdsTable* list, bool include_views, bool only_views,
                         bool include_not_generated, bool physical, bool limited, int depth);
void EntCollectDescendants(EntityRecord* entity, UdsTable* list, bool include_views,
                           bool only_views, bool include_not_generated, bool physical, bool limited,
                           int depth);
UdsTable* EntListCreateFromSelections(HWND window, bool logical);
UdsTable* EntListAddMissing(UdsTable* list, UdsTable* target);
// Re-links the window's entity list in ascending id order; returns the count.
int EntListSortById(HWND window, int* out_count);

int EntListNumEnts(const UdsTable* list);
EntityRecord* EntListGetEnt(UdsTable* list, int index);
EntityRecord* EntListRowGetEnt(UdsRow row);
void EntListSetEnt(UdsTable* list, int index, EntityRecord* entity);
void EntListAppend(UdsTable* list, EntityRecord* entity);
bool EntListContainsEnt(UdsTable* list, const EntityRecord* entity, int* out_index,
                        UdsRow* out_row);
void EntListRemoveEnt(UdsTable* list, const EntityRecord* entity);
