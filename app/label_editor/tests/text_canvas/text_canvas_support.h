#pragma once

#include "canvas/canvas_support.h"
#include "label_editor/canvas/elements/text_widget_view.h"
#include "label_editor/elements/non_code/text_widget.h"
#include "label_editor/models/data_link/const_data_link_information.h"

#include <QGraphicsTextItem>
#include <QTextCursor>

// A canvas with text elements: each made as the editor makes them (one constant link),
// given its text and place, fitted after its first frame.
class TextCanvasFixture : public CanvasFixture {
 protected:
  TextCanvasFixture() { QApplication::setActiveWindow(view.get()); }

  TextWidgetController *addText(const QString &id, QPointF offset, const QString &content,
                                bool multiLine = false) {
    auto text = std::make_shared<TextWidgetController>(&editor, id);
    editor.addLabelItem(text, storedEntry(id));
    text->setXPos(origin.x() + offset.x());
    text->setYPos(origin.y() + offset.y());
    constantOf(text.get())->updateConstData(content);
    if (multiLine)
      text->setIsMultiLine(true);
    text->updateData(false);
    QApplication::processEvents();
    return text.get();
  }

  static ConstDataLinkInformation *constantOf(TextWidgetController *text) {
    return qobject_cast<ConstDataLinkInformation *>(text->dataLinkers().front().get());
  }

  TextWidget *viewOf(TextWidgetController *text) { return itemOf<TextWidget>(text); }

  // The centre of corner i (0 top-left .. 3 bottom-left) and of side s (left, right,
  // top, bottom) on the screen.
  QPoint cornerAt(TextWidgetController *text, int i) {
    return at(viewOf(text)->_calculateCornerPosition(i) + QPointF(4, 4));
  }
  QPoint sideAt(TextWidgetController *text, int side) {
    return at(viewOf(text)->_calculateBorderInfo(StatefulDragArea::borderName(side)).position);
  }
  QPoint middleOf(TextWidgetController *text) {
    return at(QPointF(text->xPos() + text->width() / 2, text->yPos() + text->height() / 2));
  }

  // Double-clicks the text as the window system delivers it (press, release, double
  // click, release) and lets the field take the focus. QTest's double click on a
  // widget is the double-click event alone.
  void openEditor(TextWidgetController *text) {
    const QPoint p = middleOf(text);
    click(p);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, p);
    QApplication::processEvents();
  }
  void typeKeys(const QString &keys) { QTest::keyClicks(view->viewport(), keys); }
  void pressKey(Qt::Key key, Qt::KeyboardModifiers mods = {}) {
    QTest::keyClick(view->viewport(), key, mods);
  }
};
