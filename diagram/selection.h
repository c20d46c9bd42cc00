// The selection of a diagram window: the selected object (W20) and its kind (W22; -1 for
// the marked attributes of the entity in W20), and the list of selected boxes (W104), a
// singly linked list of {object, next} nodes, newest at the head. Only entity-like boxes
// (kinds 1, 3, 5, 6, 8, 17, 18, 19) enter the list. Attribute marks are bit 2 of an
// attribute's flag word; the entity whose attributes were last marked and the anchor of a
// Shift range are library-wide.
#pragma once

#include <cstdint>

#include "kelvo/diagram.h"
#include "kelvo/win_types.h"
#include "state/diagram_services.h"

struct EntityRecord;
struct AttributeRecord;

enum : uint16_t { ATTF_MARKED = 2 };

// True for the kinds that enter the selection list.
bool SelKindIsBox(int32_t kind);

// Links a new node for object at the head; W20 = object, W22 = its kind word.
void SelListPush(HWND window, void* object);
// Calls fn for each node from the head until it returns 0; the number of calls. With an
// empty list and an object in W20 calls fn once with a node holding that object.
typedef int (*SelListFn)(SelListNode* node, void* arg);
int SelListForEach(HWND window, SelListFn fn, void* arg);
// 1 when the list holds two or more nodes.
int SelListHasSeveral(HWND window);

// Attribute marks.
void AttMarksClear(HWND window);
void AttMarkRange(EntityRecord* entity, AttributeRecord* from, AttributeRecord* to, int set);
int AttIsMarked(const AttributeRecord* att);
void AttMarkClick(HWND window, EntityRecord* entity, AttributeRecord* att, int set, int shift,
                  int ctrl);
void EntInvalidateAttAreas(HWND window, EntityRecord* entity);
// The library-wide marked-attributes entity and the anchor.
EntityRecord* AttMarkedEntity(void);
AttributeRecord* AttMarkAnchor(void);
