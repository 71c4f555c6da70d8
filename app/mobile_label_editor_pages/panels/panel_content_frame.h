#pragma once

// What the phone's property panels share in their frame: the header's add button and
// dividers, a body that scrolls by touch under the fixed header, and the swap of the
// panel's content on a rebuild.

#include <QPointer>
#include <QString>

class QScrollArea;
class QToolButton;
class QWidget;

namespace panel_content_frame {

// The "+" at the head of a panel: a square of side px, white at fontPx on look (the
// style's background and border), rounded by radius px, never taking the focus.
QToolButton *addButton(const QString &objectName, int side, const QString &look, int radius, int fontPx);
// The thin upright line between the parts of a panel's header, height px tall.
QWidget *headerDivider(int height, const QString &objectName = QString());
// Gives a scroll area the panels' look: no frame and no bars (it scrolls by drag, as on
// the phone), its content as wide as itself, the panel's background showing through.
void makeTouchScroll(QScrollArea *scroll);
// A touch scroll area holding body.
QScrollArea *scrollBody(const QString &objectName, QWidget *body);
// Puts content at the top of the panel's column in place of current. The old content
// is deleted later: the control that was tapped may be in it. The new content shows
// where the old one was scrolled to, with the same field focused (keepView).
void replaceContent(QWidget *panel, QPointer<QWidget> &current, QWidget *content);

// Keeps a scroll area at the offset the user scrolled it to while its content is laid
// out again: a content that is shorter for a moment (a rebuild before its texts have
// their heights) clamps the offset, and the offset comes back when the content grows.
void anchorScroll(QScrollArea *scroll);
// A rebuild's new content shows as the old one did: every scroll area of fresh (fresh
// itself included) takes the offset of the one of old with the same name (unnamed ones
// by their order), and the field that had the focus in old, by its name, has it in fresh.
void keepView(QWidget *old, QWidget *fresh);

}  // namespace panel_content_frame
