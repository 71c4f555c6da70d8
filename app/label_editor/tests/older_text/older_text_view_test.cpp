// The older text on the canvas: measured 10 ms after its view is made, inside the
// general drag area; a corner drag sets the font size from the new width.
#include "canvas/canvas_support.h"

#include "label_editor/canvas/deprecated/editor_widgets/text_widget_view.h"
#include "label_editor/deprecated/editor_widgets/text_widget.h"
#include "label_editor/models/data_link/const_data_link_information.h"

namespace {

using OlderText = deprecated::TextWidgetController;

// Elements are put on the canvas with a deliberate box of 300 by 200, and the tests watch that box
// being replaced by the measured text size. Time moves by hand through the fixture's clock, and
// events are processed after each advance so that the view can react. The drag test has to pass
// the first measurement before it reads any size, because its expected values start from the
// fitted width.
class OlderTextViewTest : public CanvasFixture {
 protected:
  OlderText *addOlder(const QString &id, QPointF offset, const QString &content) {
    auto text = std::make_shared<OlderText>(&editor, id);
    editor.addLabelItem(text, storedEntry(id));
    editor.dataLinker()->addLinker(text.get(), std::make_shared<ConstDataLinkInformation>(content));
    place(text.get(), offset, 300, 200, 0);
    return text.get();
  }
  deprecated::TextWidget *viewOf(OlderText *text) { return itemOf<deprecated::TextWidget>(text); }
};

TEST_F(OlderTextViewTest, ItMeasuresItsTextTenMillisecondsAfterItsViewIsMade) {
  OlderText *text = addOlder("t", QPointF(40, 40), "Older");
  ASSERT_NE(viewOf(text), nullptr);
  EXPECT_EQ(text->width(), 300);
  // One millisecond short of the delay the placed width must still be there; the next millisecond
  // brings the fit. The pair pins the delay from both sides.
  clock.advance(deprecated::TextWidget::kFirstFitMs - 1);
  QApplication::processEvents();
  EXPECT_EQ(text->width(), 300);
  clock.advance(1);
  QApplication::processEvents();
  EXPECT_EQ(QSizeF(text->width(), text->height()), text->getTextSize());
  EXPECT_GT(text->leastOffsetX(), 0);
}

TEST_F(OlderTextViewTest, ACornerDragSetsTheFontSizeFromTheWidthAndKeepsTheAnchor) {
  OlderText *text = addOlder("t", QPointF(40, 40), "Older");
  clock.advance(deprecated::TextWidget::kFirstFitMs);
  QApplication::processEvents();
  text->requestFocus();
  QApplication::processEvents();
  // Position, step and width are read after the fit and before the drag, as the drag changes the
  // width.
  const QPointF anchor(text->xPos(), text->yPos());
  const double lx = text->leastOffsetX();
  const double w0 = text->width();
  deprecated::TextWidget *view = viewOf(text);
  // Far enough for four whole steps across and down.
  const QPoint corner = at(view->_calculateCornerPosition(2) + QPointF(4, 4));
  // The extra 0.3 of a step keeps the drag clear of the boundary: with a step of 10 it is 43
  // pixels, which holds four whole steps and not five.
  dragFrom(corner, QPoint(int(std::ceil(lx * 4.3)), int(std::ceil(text->leastOffsetY() * 4.3))));
  // Four steps add 4 to the size: a width of 120 with a step of 10 gives (120 + 40) / 10 = 16,
  // where the width alone gives 12.
  const double size = (w0 + 4 * lx) / lx;
  EXPECT_EQ(text->fontSize(), ::TextWidgetController::fontSizeText(size));
  EXPECT_EQ(QSizeF(text->width(), text->height()), text->getTextSize());
  EXPECT_GT(text->width(), w0);
  EXPECT_EQ(QPointF(text->xPos(), text->yPos()), anchor);
  grabScreen("older_text_selected");
}

}  // namespace
