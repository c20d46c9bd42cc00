// Finding model records: entities by id, name or table name, relationships by id, the
// record before another in its list, and the largest ids. Every lookup answers as a walk of
// the lists of the window it is given from the head would, with the first match; those a
// user repeats object by object read the indexes kept beside the lists (model_indexes.h).
#pragma once

#include <vector>

#include "kelvo/model.h"
#include "model/model_records.h"
#include "state/window_props.h"

// The list headers the window's property array names (through its kept arrays).
inline EntityRecord* DiagramEntityRoot(HWND window) {
  return reinterpret_cast<EntityRecord*>(DiagramProp(window, WP_ENTITY_ROOT));
}
inline RelationshipRecord* DiagramRelRoot(HWND window) {
  return reinterpret_cast<RelationshipRecord*>(DiagramProp(window, WP_REL_ROOT));
}
// The first entity of the window's list (newest), null when the list is empty.
EntityRecord* DiagramFirstEntity(HWND window);
RelationshipRecord* DiagramFirstRel(HWND window);
// The entities that have a name, by name (the order listings print, however the list was
// read).
std::vector<EntityRecord*> DiagramNamedEntitiesByName(HWND window);

// The first record with a name text, an id other than except_id and a name equal to name.
EntityRecord* EntFindByName(HWND window, const char* name, int except_id);
// The record before entity (the root when it is first); null when it is not in the list.
EntityRecord* EntFindPrev(HWND window, const EntityRecord* entity);
// The largest entity id, the root's 0 included.
int EntMaxId(HWND window);

RelationshipRecord* RelFindById(HWND window, int id);
// The record before rel (the root when it is first); null when it is not in the list.
RelationshipRecord* RelFindPrev(HWND window, const RelationshipRecord* rel);
// The last relationship of the list, or the root when the list is empty.
RelationshipRecord* RelLast(HWND window);
// The largest relationship id, the root's -1 included.
int RelMaxId(HWND window);
// The relationship with id among the nodes of one of an entity's lists.
RelationshipRecord* RelListFindById(const RelListHeader* list, int id);

// The first record, in list order, that is not hidden and whose box holds the point (left
// and top edges inside, right and bottom outside); the newest box wins where boxes overlap.
EntityRecord* EntFindAtPoint(HWND window, int x, int y);
// True when the point lies in the rectangle spanned by the two points, widened by width / 2
// on every side.
bool RelHitTestSegment(int x, int y, int x1, int y1, int x2, int y2, HWND window, int width);
// The union FindDiagramExtent returns, of the boxes and labels as they were last
// computed (without updating the diagram first).
int DiagramExtentAsComputed(HWND window, RECT* out);
// Adds every non-hidden record whose box lies wholly inside rect to the selection.
void DiagramSelectEntitiesInRect(HWND window, HDC dc, const RECT* rect);

// The go-to-entity dialog (template 1500): picks an entity by name and brings it into view.
INT_PTR GoToEntityDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
