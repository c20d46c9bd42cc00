// Drawing a diagram window's model, as the paint and erase handlers and the redraw
// commands ask for it: the paint driver, the styles and caches, and the diagram update.
#pragma once

#include "kelvo/win_gdi.h"
#include "kelvo/win_window.h"
#include "render/draw_styles.h"
#include "render/gdi_caches.h"
#include "render/geometry.h"
#include "render/paint.h"
