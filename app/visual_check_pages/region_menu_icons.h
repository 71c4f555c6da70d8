#pragma once

#include "visual_check_pages/settings_menu_entries.h"

class QPainter;
class QRectF;

namespace visual_check {

// The region menu's glyphs (a bin, arrows into and out of a tray, a checked list),
// drawn in the pen the menu has set, inside box.
void paintRegionMenuIcon(QPainter &painter, MenuIcon icon, const QRectF &box);

}  // namespace visual_check
