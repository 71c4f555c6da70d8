#pragma once

#include <QString>

class QWidget;

// The hover tip of an option the printer does not support: one box at a time under
// the element it explains.
namespace showTips {

// Shows text in a box 40 high whose left edge is the element's and whose top is 5
// below the element's bottom; a tip already shown is removed first.
void showOverlay(QWidget *element, const QString &text);
// Removes the tip; nothing happens when none is shown.
void hideOverlay();
// The tip box shown now (null when none).
QWidget *shownBox();

}  // namespace showTips
