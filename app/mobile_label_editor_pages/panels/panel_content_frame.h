#pragma once

// What the phone's property panels share in their frame: a body that scrolls by touch
// under the fixed header, and the swap of the panel's content on a rebuild.

#include <QPointer>
#include <QString>

class QScrollArea;
class QWidget;

namespace panel_content_frame {

// A borderless, transparent scroll area without bars holding body.
QScrollArea *scrollBody(const QString &objectName, QWidget *body);
// Puts content at the top of the panel's column in place of current. The old content
// is deleted later: the control that was tapped may be in it.
void replaceContent(QWidget *panel, QPointer<QWidget> &current, QWidget *content);

}  // namespace panel_content_frame
