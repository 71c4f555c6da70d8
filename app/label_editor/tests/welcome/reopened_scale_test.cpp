// A document opened after the welcome screen came back, or beside an open tab, is drawn
// at the zoom the editor holds: the canvas's scale, the view's zoom and the pointer's
// moves agree, and a tab switch brings the same view back.
#include "topbar/chrome_fixture.h"

#include "label_editor/canvas/element_item.h"
#include "label_editor/canvas/label_canvas_view.h"
#include "label_editor/editor/tab_manager.h"
#include "label_editor/label_editor_page.h"
#include "label_editor/views/design_area/design_area.h"
#include "label_editor/views/welcome_screen.h"

#include <QMouseEvent>

#include <cmath>

namespace {

class ReopenedScale : public ChromeFixture {
 protected:
  ~ReopenedScale() override { page.reset(); }

  void showPage() {
    page = std::make_unique<LabelEditor>(&editor);
    page->resize(LabelEditor::pageWidthFor(1280), 720);
    page->show();
    settle(50);
  }
  // Steps the clock until the condition holds (at most limitMs).
  bool settleUntil(const std::function<bool()> &done, qint64 limitMs = 3000) {
    for (qint64 spent = 0; spent < limitMs && !done(); spent += 50)
      settle(50);
    return done();
  }
  // A file with one text at the canvas point, stored at the zoom.
  QString writeZoomed(const QString &name, double zoom, double x, double y) {
    const QString file = path(name);
    writeDocument(file, document({{"labelWidth", 70.0}, {"labelHeight", 30.0}, {"tphDpi", 0}, {"zoom", zoom}},
                                 {textEntry(QStringLiteral("t1"), x, y)}));
    return file;
  }
  EditableArea *area() const { return page->designArea(); }
  LabelCanvasView *canvas() const { return area()->canvasView(); }

  // The scale the canvas draws at, the view's zoom and the editor's zoom are one.
  void expectOneZoom(const char *where) {
    SCOPED_TRACE(where);
    const double zoom = editor.zoom();
    EXPECT_NEAR(area()->viewTransform().zoom(), zoom, 1e-9);
    EXPECT_NEAR(canvas()->transform().m11(), zoom, 1e-9);
  }

  // Drags the element by dx viewport pixels; answers how far it moved on screen and in
  // canvas units.
  std::pair<double, double> dragBy(WidgetSpecificController *element, int dx) {
    ElementItem *item = canvas()->itemFor(element);
    EXPECT_NE(item, nullptr);
    if (!item)
      return {0, 0};
    QWidget *port = canvas()->viewport();
    const QPointF shownBefore = canvas()->mapFromScene(item->sceneBoundingRect().center());
    const double xBefore = element->xPos();
    const QPoint from = shownBefore.toPoint();
    QTest::mousePress(port, Qt::LeftButton, {}, from);
    for (int i = 1; i <= 4; ++i) {
      const QPointF at(from.x() + dx * i / 4.0, from.y());
      QMouseEvent move(QEvent::MouseMove, at, port->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
      QApplication::sendEvent(port, &move);
    }
    QTest::mouseRelease(port, Qt::LeftButton, {}, QPoint(from.x() + dx, from.y()));
    settle(50);
    const QPointF shownAfter =
        canvas()->mapFromScene(canvas()->itemFor(element)->sceneBoundingRect().center());
    return {shownAfter.x() - shownBefore.x(), element->xPos() - xBefore};
  }

  std::unique_ptr<LabelEditor> page;
};

TEST_F(ReopenedScale, AFileOpenedFromTheWelcomeScreenAfterTheLastTabClosedIsDrawnAtItsZoom) {
  showPage();
  ASSERT_TRUE(page->showsWelcome());
  click(page->welcomeScreen()->cards()[0]);
  ASSERT_TRUE(settleUntil([&] { return !page->showsWelcome(); }));
  settle(100);
  ASSERT_TRUE(run(tabs()->closeTab(0)));
  ASSERT_TRUE(settleUntil([&] { return page->showsWelcome(); }));

  dialogs->openAnswer = {writeZoomed(QStringLiteral("zoomed.znte"), 0.6, 4820, 4950)};
  click(page->welcomeScreen()->cards()[1]);
  ASSERT_TRUE(settleUntil([&] { return editor.widgetManager()->element(QStringLiteral("t1")) != nullptr; }));
  settle(200);
  ASSERT_FALSE(page->showsWelcome());
  expectOneZoom("opened");
  saveScreen(QStringLiteral("reopened_after_welcome"), page.get());

  // The element follows the pointer on screen, and moves as far as the rulers say.
  const auto [shown, moved] = dragBy(editor.widgetManager()->element(QStringLiteral("t1")), 60);
  EXPECT_NEAR(shown, 60, 1.5);
  EXPECT_NEAR(moved, 60 / editor.zoom(), 1.5 / editor.zoom());
}

TEST_F(ReopenedScale, AFileOfAnotherZoomOpenedBesideATabKeepsOneZoomAcrossTabSwitches) {
  showPage();
  click(page->welcomeScreen()->cards()[0]);
  ASSERT_TRUE(settleUntil([&] { return !page->showsWelcome(); }));
  settle(100);
  const double firstZoom = editor.zoom();
  expectOneZoom("the first tab");

  // The stored zoom differs from the one the first tab shows.
  const double stored = std::abs(firstZoom - 0.6) < 0.05 ? 0.9 : 0.6;
  dialogs->openAnswer = {writeZoomed(QStringLiteral("other.znte"), stored, 4820, 4950)};
  label_editor::editor_file_commands::importFile(editor);
  ASSERT_TRUE(settleUntil([&] { return editor.widgetManager()->element(QStringLiteral("t1")) != nullptr; }));
  settle(200);
  ASSERT_EQ(tabs()->tabs().size(), 2);
  EXPECT_NEAR(editor.zoom(), stored, 1e-9);
  expectOneZoom("opened beside");
  const auto [shown, moved] = dragBy(editor.widgetManager()->element(QStringLiteral("t1")), 60);
  EXPECT_NEAR(shown, 60, 1.5);
  EXPECT_NEAR(moved, 60 / editor.zoom(), 1.5 / editor.zoom());

  run(tabs()->switchTab(0));
  settle(200);
  expectOneZoom("back on the first tab");
  run(tabs()->switchTab(1));
  settle(200);
  EXPECT_NEAR(editor.zoom(), stored, 1e-9);
  expectOneZoom("on the opened file again");
  saveScreen(QStringLiteral("reopened_after_tab_switch"), page.get());
}

}  // namespace
