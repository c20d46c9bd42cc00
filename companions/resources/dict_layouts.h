// The dictionary tables' column layouts as raw-data resources (resource kind 10).
#pragma once

#include <cstddef>

// The bytes of the layout with that resource id and their number; null when there is none.
const void* res_dict_layout(int id, size_t* size);

// Makes sure the raw-data resources (the layouts among them) are registered with the
// resource lookup; true. Users of the layouts call it so that the registration is linked
// in wherever they are.
bool res_dict_layouts_registered();
