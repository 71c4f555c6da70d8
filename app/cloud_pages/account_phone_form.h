#pragma once

#include <QSize>

class QKeyEvent;
class QWidget;

namespace cloud_pages {

// In the phone layout the account screens are phone screens: none is larger than the
// window it stands in (the account window takes all of it), each takes the keyboard
// focus when it shows, and the back keys (Escape, and the phone's back keys, which the
// phone shell hands on as Escape) close the one on top instead of the page under it.
namespace account_phone_form {

bool active();
// The card of a screen drawn for designed in a window of that size.
QSize fitted(QSize designed, QSize window);
// The screen takes the focus unless something inside it has it already.
void takeFocus(QWidget *screen);
// Whether the key closes the screen it reached.
bool isBack(const QKeyEvent &event);

}  // namespace account_phone_form

}  // namespace cloud_pages
