#pragma once

#include <QString>

class QScrollArea;
class QWidget;

// The frame every editor dialog shown over the window shares: the rounded dark panel
// over the backdrop, the surface of its content, its scroll area and its title bar.
namespace overlay_dialog {

// The panel, a child of the dialog: dark with corners of radius 8.
QWidget *roundedPanel(QWidget &dialog, const QString &objectName);
// A surface of the panel's colour for the content inside the scroll area.
QWidget *surface(const QString &objectName);
// A frameless scroll area with no horizontal bar that fits its content's width;
// moreStyle adds to its style sheet (the lists' scroll bars inside it).
QScrollArea *scrollArea(const QString &moreStyle = {});
// The title bar: the title at the left, the close button at the right.
QWidget *titleBar(int height, QWidget *title, QWidget *close);

}  // namespace overlay_dialog
