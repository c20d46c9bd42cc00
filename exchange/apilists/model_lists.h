// The list builders for outside callers, on resolved objects. Each returns 0 when done, 1
// when an item could not be allocated (the list keeps what was built), 2 when an object or
// window is no longer there, 3 for an argument that does not fit.
#pragma once

#include "exchange/apilists/list_objects.h"

int ApiBuildRelationList(ApiDiagramItem* diagram, ApiPtrArray* list);
int ApiBuildEntityList(ApiDiagramItem* diagram, ApiPtrArray* list);
int ApiBuildAttributeList(HWND window, ApiEntityItem* entity, ApiPtrArray* list);
int ApiAddAttributeProps(HWND window, ApiEntityItem* entity, ApiAttributeItem* attribute);
int ApiBuildAttributePropList(ApiEntityItem* entity, ApiAttributeItem* attribute, int rebuild);
