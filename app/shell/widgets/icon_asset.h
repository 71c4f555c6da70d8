#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>
#include <QString>

class QPainter;

// SVG icons named by asset path ("assets/sidebar/arrow.svg"): looked up under the
// asset folder when one is set, else among the controls' built-in icons.
namespace ui_widgets {

// Folder that holds the application's "assets/..." tree; empty: built-in icons only.
void setAssetRoot(const QString &dir);
// The file that an asset path names, or the empty text when there is none.
QString resolveAsset(const QString &asset);

// Draws the icon into box, tinted with tint (an invalid colour keeps the icon's own
// colours). With keepAspect the icon keeps its proportions and is centred in box.
// Returns false when the asset cannot be found or read.
bool paintIcon(QPainter &painter, const QString &asset, const QRectF &box, const QColor &tint,
               bool keepAspect = true);
// The icon side logical pixels square, tinted, drawn at twice the resolution for sharp
// edges on scaled screens.
QIcon tintedIcon(const QString &asset, int side, const QColor &tint);

}  // namespace ui_widgets
