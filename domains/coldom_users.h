// Which property sets the attributes of a model are based on: the test of one domain, and
// one walk that names the domain of every attribute, for a caller that asks about all the
// domains at once (a question per domain would walk the model once per domain).
#pragma once

#include "foundation/hstring.h"
#include "kelvo/domains.h"
#include "kelvo/win_types.h"

// Calls visit (domain, attribute, entity) for every attribute of every real entity of the
// window's model whose domain (AttGetDomainColDom without the default) is a set; visit
// returns false to stop the walk.
typedef bool (*ColDomUserVisit)(ColDom* domain, void* attribute, void* entity, void* data);
void ColDomsVisitAttributeDomains(HWND window, ColDomUserVisit visit, void* data);

// True when some attribute of a real entity of the current diagram has the set as its
// domain; *text (when given) receives a new string naming the first one as
// "ENTITY.ATTRIBUTE", else null.
int ColDomIsUsedByAttribute(ColDom* set, hstring* text);
