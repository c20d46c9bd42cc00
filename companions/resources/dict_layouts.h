// The dictionary tables' column layouts as raw-data resources (resource kind 10).
#pragma once

// Registers the layouts with the resource lookup (once); true. Users of the layouts call
// it so that the registration is linked in wherever they are.
bool res_dict_layouts_registered();
