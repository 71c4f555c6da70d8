// The print preview overlay and its page changer, offscreen on the test clock.
#include "support/editor_fixture.h"

#include "label_editor/editor/print_and_preview_controller.h"
#include "label_editor/elements/element_factory.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/views/printing/change_page_num.h"
#include "label_editor/views/printing/preview_card_item.h"
#include "label_editor/views/printing/print_and_preview_overlay.h"
#include "label_editor/views/printing/print_sidebar.h"
#include "shell/overlay_controllers.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Checks the preview's fit, translation and capture formulas with plain numbers, then drives a
// real overlay in an offscreen window. The fixture opens the overlay, and time moves only when a
// test settles the clock, so fades, captures and recentring happen at known milliseconds. Tests
// act through the controller, the page bar or sent events, and read the result back from the
// viewports, their cards, grabbed images or a log of paint events. The constant is the number of
// scene units in a millimetre: a label 104 mm wide is 740 units.
constexpr double kOverlayK = 7.115384615384615;

TEST(PreviewFitScale, FitsEightyFivePercentOfTheViewport) {
  struct Case {
    QSizeF viewport;
    double hMm, wMm, fit;
  };
  // The smaller side ratio decides: 85 % of 900 x 600 is 765 x 510, the first label is 740 x
  // 533.65 units, so 510 / 533.65 gives 0.9557. The result stays within 0.2 and 1.0: 1000 mm would
  // need about 0.07 and gets 0.2, while 10 mm is not enlarged. Without a usable size the scale is
  // 1.0.
  const Case cases[] = {
      {{900, 600}, 75, 104, 0.9556756756756758},
      {{900, 600}, 0, 104, 1.0},  // a label without size
      {{0, 0}, 75, 104, 1.0},     // a viewport not laid out
      {{900, 600}, 1000, 1000, 0.2},
      {{900, 600}, 10, 10, 1.0},
  };
  for (const Case &c : cases)
    EXPECT_DOUBLE_EQ(computePreviewFitScale(c.viewport, c.hMm * kOverlayK, c.wMm * kOverlayK), c.fit)
        << c.wMm << " x " << c.hMm;
  // The translation is in scene units, applied before the scaling: half the viewport divided by
  // the zoom, less the card's centre. For x that is 450 / 0.95568 - 5000 = -4529.13, for y 300 /
  // 0.95568 - 4960 = -4646.09.
  const QPointF t = previewViewTranslation({900, 600}, 0.9556756756756758, 4960);
  EXPECT_DOUBLE_EQ(t.x(), -4529.128959276019);
  EXPECT_DOUBLE_EQ(t.y(), -4646.085972850678);
  // The card's centre (5000, 4960) lands in the middle of the viewport.
  const QPointF centre = previewViewMatrix({900, 600}, 0.9556756756756758, 4960).map(QPointF(5000, 4960));
  EXPECT_NEAR(centre.x(), 450, 1e-9);
  EXPECT_NEAR(centre.y(), 300, 1e-9);
}

TEST(PreviewCaptureRatio, StaysWithin8192PixelsOrIsSkipped) {
  struct Case {
    double dpr, sidePx, ratio;
  };
  // The unlimited rows fit 1.2 times the device ratio, held between 1.5 and 3.0: 1.2 becomes 1.5,
  // 2.4 stays, 3.6 becomes 3.0. The 5000 mm side is about 35577 units, so the pixel limit brings
  // its ratio down to about 0.23. For 100000 units the limit would ask for 0.08, and the result is
  // 0, which means no capture.
  const Case cases[] = {
      {1, 300, 1.5},
      {2, 300, 2.4},
      {3, 300, 3.0},
      {0, 300, 1.5},  // no media information counts as 1
      {1, 5000 * kOverlayK, 8192 / (5000 * kOverlayK)},
      {2, 100000, 0},  // even 0.1 would exceed the limit
  };
  for (const Case &c : cases) {
    const double ratio = previewCaptureRatio(c.dpr, c.sidePx, c.sidePx / 2);
    EXPECT_DOUBLE_EQ(ratio, c.ratio) << c.dpr << " " << c.sidePx;
    // The small allowance covers rounding when the ratio, itself a quotient of 8192 and the side,
    // is multiplied by the side again.
    EXPECT_LE(ratio * c.sidePx, 8192.0 + 1e-6);
  }
}

// Holds a 40 x 30 mm label with one box and an overlay built directly on the window, outside the
// overlay slot. Nothing sizes that overlay for the tests, so whoever resizes the window must
// resize the overlay too.
class PreviewOverlayTest : public EditorFixture {
 protected:
  PreviewOverlayTest() {
    window.resize(1200, 720);
    window.show();
    shell::overlay_host::setRoot(&window);
    LabelSettingsManager &s = *editor.settingsManager();
    s.labelWidth = 40;
    s.labelHeight = 30;
    // The label's top left corner is set so that the label's middle lies on the canvas centre; the
    // box below is then placed relative to this corner.
    s.laidOutLabelPosition =
        QPointF(canvas_units::centre - 40 * kOverlayK / 2, canvas_units::centre - 30 * kOverlayK / 2);
    auto box = ElementFactory::create(LabelWidgetType::unfilledBox, &editor, QStringLiteral("box"));
    WidgetSpecificController *added = editor.addLabelItem(box, box->returnCopyValues());
    const QPointF label = s.getLabelPosition();
    // The box covers 5 to 15 mm in both directions. It is off the label's centre, so a turned
    // label can be told from an unturned one.
    added->setXPos(label.x() + 5 * kOverlayK);
    added->setYPos(label.y() + 5 * kOverlayK);
    added->setWidthValue(10 * kOverlayK);
    added->setHeightValue(10 * kOverlayK);
  }
  ~PreviewOverlayTest() override {
    // The overlay refers to the editor, its preview and the slot controllers, so it goes first.
    // The root is cleared last, while the window it points to still exists.
    overlay.reset();
    overlays.hideOverlay1();
    shell::overlay_host::setRoot(nullptr);
  }

  // Amount and copies must be set before the preview is shown, since its pages are made from them.
  // The new overlay is constructed before the pointer lets go of an old one, so tests that open
  // again reset the overlay first. The 250 ms at the end outlast the 220 ms capture delay, so page
  // 1 already has its picture on return.
  void open(int amount, int copies = 1) {
    editor.settingsManager()->updatePrintAmount(amount);
    editor.settingsManager()->updatePrintCopies(copies);
    preview().showPrintAndPreview();
    overlay = std::make_unique<PrintAndPreviewOverlay>(overlays, preview(), editor, &window);
    overlay->resize(window.size());
    overlay->show();
    settle(250);
  }
  // Advances a millisecond at a time and handles events after each, so a timer started by an
  // earlier timer or event still runs at its proper time within the same call. One large step
  // could not show that order.
  void settle(qint64 ms) {
    for (qint64 t = 0; t < ms; ++t) {
      clock.advance(1);
      QCoreApplication::processEvents();
    }
  }
  // Waits only 1 ms: the page is shown, but its capture is still pending. A test that needs the
  // picture must settle for more than 220 ms afterwards.
  void goTo(int page) {
    [[maybe_unused]] auto moved = preview().goToPage(page);
    settle(1);
  }
  PrintAndPreviewController &preview() { return *editor.printAndPreview(); }
  ChangePageNum &changer() { return *overlay->pageChanger(); }

  QWidget window;
  shell::OverlayControllers overlays;
  // Declared after the window and the controllers and so destroyed before them. As a child of the
  // window it has to be gone first, or the window would delete it as well.
  std::unique_ptr<PrintAndPreviewOverlay> overlay;
};

TEST_F(PreviewOverlayTest, OpensInSinglePageFadedInAndBuildsTheFirstPage) {
  // Set beforehand to prove that opening goes back to single page instead of keeping the mode of
  // an earlier preview.
  preview().doublePage = true;
  open(3);
  EXPECT_TRUE(overlay->isShown());
  EXPECT_EQ(overlay->topOffset(), 125);
  EXPECT_FALSE(preview().doublePage);
  EXPECT_TRUE(preview().hasLiveForPage(1));
  EXPECT_EQ(overlay->leftViewport()->card()->content(), PreviewCardItem::Content::live);
  // The one live item is the fixture's box.
  EXPECT_EQ(overlay->leftViewport()->card()->liveItemCount(), 1);
  EXPECT_FALSE(overlay->leftViewport()->card()->isHighlighted());
  EXPECT_FALSE(overlay->rightViewport()->isVisible());
  // The opening zoom fits the label into the viewport.
  const QSizeF size = overlay->leftViewport()->viewport()->size();
  EXPECT_DOUBLE_EQ(preview().zoom, computePreviewFitScale(size, 30 * kOverlayK, 40 * kOverlayK));
  // The capture 220 ms after the page showed live content.
  EXPECT_TRUE(preview().getRasterForPage(1).has_value());
}

TEST_F(PreviewOverlayTest, DoublePageShowsThePairAndHighlightsTheCurrentPage) {
  // Five pages leave the last pair incomplete: 1-2, 3-4, then 5 alone. The left side takes the odd
  // page, so page 5 has the placeholder beside it, and page 4 appears on the right of page 3.
  open(5);
  goTo(5);
  [[maybe_unused]] auto doubled = preview().toggleDoublePage();
  // Outlasts the recentring that follows a change of mode after 50 ms.
  settle(60);
  EXPECT_EQ(overlay->leftViewport()->page(), 5);
  EXPECT_TRUE(overlay->leftViewport()->card()->isHighlighted());
  EXPECT_FALSE(overlay->rightViewport()->isVisible());
  EXPECT_TRUE(overlay->rightPlaceholder()->isVisible());
  goTo(4);
  EXPECT_EQ(overlay->leftViewport()->page(), 3);
  EXPECT_EQ(overlay->rightViewport()->page(), 4);
  EXPECT_FALSE(overlay->leftViewport()->card()->isHighlighted());
  EXPECT_TRUE(overlay->rightViewport()->card()->isHighlighted());
  EXPECT_TRUE(overlay->rightViewport()->isVisible());
  // Both viewports share one matrix.
  EXPECT_EQ(overlay->leftViewport()->transform(), overlay->rightViewport()->transform());
}

TEST_F(PreviewOverlayTest, TheWheelZoomsWithinItsLimits) {
  open(2);
  // Starts at the upper limit, so the scroll upwards has nowhere to go. Then 100 downwards takes
  // off one step of 0.1.
  overlay->_zoomToCenter(1.2);
  overlay->_handleScrollZoom(-100);  // upwards
  EXPECT_DOUBLE_EQ(preview().zoom, 1.2);
  overlay->_handleScrollZoom(100);
  EXPECT_NEAR(preview().zoom, 1.1, 1e-12);
  EXPECT_NEAR(overlay->currentScale(), 1.1, 1e-12);
  // One notch of a wheel without pixel deltas is 100.
  QWheelEvent notch(QPointF(50, 50), overlay->leftViewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
                    QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  // Qt reports a turn towards the user as a negative angle, while the overlay's scroll distance is
  // positive downwards; the -120 therefore zooms out from 1.1 to 1.0.
  QApplication::sendEvent(overlay->leftViewport()->viewport(), &notch);
  EXPECT_NEAR(preview().zoom, 1.0, 1e-12);
  // Requests outside 0.1 .. 1.2 are ignored.
  overlay->_zoomInOut(1.25);
  overlay->_zoomInOut(0.05);
  EXPECT_NEAR(preview().zoom, 1.0, 1e-12);
}

TEST_F(PreviewOverlayTest, EscapeClosesUnlessPrintingOrTheInputDialogIsOpen) {
  open(2);
  // Sends the key straight to the overlay, so the outcome does not depend on which widget has the
  // keyboard focus.
  const auto pressEscape = [&] {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(overlay.get(), &press);
  };
  preview().processing = true;
  pressEscape();
  EXPECT_TRUE(overlay->isShown());
  preview().processing = false;
  // Any widget in this slot stands for the input dialog here; Escape must then leave the preview
  // open.
  overlays.showOverlay1(std::make_unique<QWidget>());
  pressEscape();
  EXPECT_TRUE(overlay->isShown());
  overlays.hideOverlay1();
  pressEscape();
  EXPECT_FALSE(overlay->isShown());
  // Read without settling: the closing state, the offset back at 145 and the dropped live pages
  // take effect with the key press, not at the end of the fade.
  EXPECT_TRUE(preview().isClosing());
  EXPECT_EQ(overlay->topOffset(), 145);
  EXPECT_FALSE(preview().hasLiveForPage(1));
}

TEST_F(PreviewOverlayTest, ClosingBeforeTheCaptureCachesNothing) {
  open(3);
  // Page 2 is used because opening has already captured page 1. After 1 ms on the page its capture
  // is still waiting.
  goTo(2);
  EXPECT_TRUE(overlay->captureScheduled());
  overlay.reset();
  // Runs past the moment the capture was due, which must not reach the destroyed overlay or store
  // a picture.
  settle(300);
  EXPECT_FALSE(preview().getRasterForPage(2).has_value());
}

TEST_F(PreviewOverlayTest, AReversedLabelTurnsItsContentButNotTheSpinner) {
  editor.setPrintDirection(1);
  open(2);
  PreviewCardItem *card = overlay->leftViewport()->card();
  EXPECT_TRUE(card->isReversed());
  const QList<QGraphicsItem *> children = card->childItems();
  ASSERT_EQ(children.size(), 1);
  // A half turn has -1 as its first matrix element, the cosine of 180 degrees.
  EXPECT_DOUBLE_EQ(children[0]->transform().m11(), -1);
  // The picture of a reversed page is captured unturned.
  const QImage raster = *preview().getRasterForPage(1);
  const QSize size = raster.size();
  // Picture pixels per scene unit, so that positions in millimetres can be looked up in the
  // picture whatever capture ratio was used.
  const double ratio = size.width() / (40 * kOverlayK);
  // The point 6 mm across and 5 mm down lies on the box's top line and must be dark. Had the
  // picture been turned, the box would cover 25 to 35 mm by 15 to 25 mm and this point would be
  // bare paper.
  EXPECT_LT(raster.pixelColor(int(6 * kOverlayK * ratio), int(5 * kOverlayK * ratio)).lightness(), 200);
  preview().clearPreviewControllers();
  preview().loading = true;
  // The fields were changed from outside, so the signal is sent by hand to make the overlay take
  // them in.
  emit preview().changed();
  EXPECT_EQ(card->content(), PreviewCardItem::Content::spinner);
}

TEST_F(PreviewOverlayTest, PagesSeenComeBackFromTheirPicturesWithoutNewViews) {
  open(8);
  for (int page = 2; page <= 8; ++page) {
    goTo(page);
    // Longer than the 220 ms capture delay, so that each page leaves a picture behind before the
    // next one is shown.
    settle(230);
  }
  // The counter belongs to the class and not to one card, so only its difference across the way
  // back counts, not its value.
  const long long made = PreviewCardItem::elementViewsMade();
  for (int page = 4; page >= 1; --page) {
    goTo(page);
    settle(5);
    // Without this check a page still held live would make the unchanged counter meaningless.
    ASSERT_FALSE(preview().hasLiveForPage(page)) << page;
    EXPECT_EQ(overlay->leftViewport()->card()->content(), PreviewCardItem::Content::raster) << page;
  }
  EXPECT_EQ(PreviewCardItem::elementViewsMade(), made);
}

TEST_F(PreviewOverlayTest, ThePageChangerWithOnePage) {
  open(1);
  for (QToolButton *button : {changer().firstButton(), changer().previousButton(), changer().nextButton(),
                              changer().lastButton()}) {
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(ChangePageNum::isDimmed(button));
  }
  // Dimming is a matter of looks and separate from being enabled: with one page the zoom buttons
  // are dimmed but still work, as the click further down shows.
  for (QToolButton *button : {changer().zoomInButton(), changer().zoomOutButton(), changer().fitButton()}) {
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(ChangePageNum::isDimmed(button));
  }
  EXPECT_FALSE(ChangePageNum::isDimmed(changer().doublePageButton()));
  overlay->_zoomToCenter(1.0);
  changer().zoomInButton()->click();
  EXPECT_NEAR(preview().zoom, 1.1, 1e-12);
  // The reverse case: the button is not dimmed, yet with one page its click leaves the mode alone.
  // Its tip names the mode a click would lead to, so it goes on offering double page.
  changer().doublePageButton()->click();
  EXPECT_FALSE(preview().doublePage);
  EXPECT_EQ(ChangePageNum::tipOf(changer().doublePageButton()), QStringLiteral("切换到双页模式"));
  QTest::keyClicks(changer().pageField(), "1");
  EXPECT_EQ(preview().currentPage, 1);
  EXPECT_EQ(changer().totalLabel()->text(), "of  1");
}

// The bar's buttons draw from pictures of themselves: every change of their look
// (the switch's glyph, the dimming below two pages) must still show.
TEST_F(PreviewOverlayTest, TheLabelFitsAboveThePageBarAtEveryWindowSize) {
  for (const QSize size : {QSize(1280, 720), QSize(1024, 640), QSize(1440, 900), QSize(1920, 1080)}) {
    // One wide, one tall and one square label. At 150 mm the tall one is about 1067 units high and
    // must be scaled down to fit these windows, while the 40 x 30 mm one is only about 285 x 213
    // units.
    for (const QSizeF label : {QSizeF(40, 30), QSizeF(100, 150), QSizeF(60, 60)}) {
      SCOPED_TRACE(QStringLiteral("%1 x %2, label %3 x %4 mm")
                       .arg(size.width())
                       .arg(size.height())
                       .arg(label.width())
                       .arg(label.height())
                       .toStdString());
      // The old overlay goes before window and label change, so it never lays itself out for a mix
      // of old and new sizes.
      overlay.reset();
      window.resize(size);
      editor.settingsManager()->labelWidth = label.width();
      editor.settingsManager()->labelHeight = label.height();
      open(1);
      PreviewPageViewport *page = overlay->leftViewport();
      const QRectF shown = page->mapFromScene(page->card()->sceneBoundingRect()).boundingRect();
      const QWidget *bar = overlay->pageChanger();
      // The bar and the page have different parents. The bar's corner is taken in its parent's
      // coordinates and mapped down into the viewport, the same coordinates in which the card's
      // rectangle was worked out.
      const QRect barOnPage(page->viewport()->mapFrom(bar->parentWidget(), bar->geometry().topLeft()),
                            bar->size());
      EXPECT_LE(shown.bottom(), barOnPage.top()) << "the bar covers the label";
      EXPECT_GE(shown.top(), 0);
    }
  }
}

TEST_F(PreviewOverlayTest, BarButtonsShowEveryChangeOfTheirLook) {
  open(4);
  QToolButton *toggle = changer().doublePageButton();
  QToolButton *zoomIn = changer().zoomInButton();
  const QImage toggleBefore = toggle->grab().toImage();
  const QImage zoomBefore = zoomIn->grab().toImage();
  toggle->click();
  settle(60);
  EXPECT_NE(toggle->grab().toImage(), toggleBefore);
  toggle->click();
  settle(60);
  // Back in single page the picture must equal the first one pixel for pixel, so a cached look may
  // not keep traces of the other state.
  EXPECT_EQ(toggle->grab().toImage(), toggleBefore);
  EXPECT_EQ(zoomIn->grab().toImage(), zoomBefore);

  editor.settingsManager()->updatePrintAmount(1);
  // The new amount reaches the bar only when the pages are made again; with one page left the zoom
  // button becomes dimmed.
  [[maybe_unused]] auto rebuilt = preview().createPreviewControllers();
  settle(5);
  ASSERT_TRUE(ChangePageNum::isDimmed(zoomIn));
  EXPECT_NE(zoomIn->grab().toImage(), zoomBefore);
}

TEST_F(PreviewOverlayTest, ThePageFieldMovesOnEveryWholeNumberInRange) {
  open(20);
  goTo(5);
  EXPECT_EQ(changer().pageField()->text(), "5");
  changer().pageField()->clear();
  QTest::keyClicks(changer().pageField(), "1");
  EXPECT_EQ(preview().currentPage, 1);
  // The key is added to the 1 already there, so the field reads 12. The preview moves at every
  // key, without waiting for Enter.
  QTest::keyClicks(changer().pageField(), "2");
  EXPECT_EQ(preview().currentPage, 12);
  // 0, and a number beyond the total, do not move.
  changer().pageField()->clear();
  QTest::keyClicks(changer().pageField(), "0");
  EXPECT_EQ(preview().currentPage, 12);
  changer().pageField()->clear();
  QTest::keyClicks(changer().pageField(), "3");
  EXPECT_EQ(preview().currentPage, 3);
  // The field now reads 30, beyond the 20 pages, so the preview stays on page 3.
  QTest::keyClicks(changer().pageField(), "0");
  EXPECT_EQ(preview().currentPage, 3);
  // The current page again reloads nothing.
  changer().pageField()->clear();
  // The element copies of page 3 are kept for comparison; making the page again would replace
  // them.
  const auto before = preview().getPreviewWidgets(3);
  QTest::keyClicks(changer().pageField(), "3");
  EXPECT_EQ(preview().getPreviewWidgets(3), before);
  changer().lastButton()->click();
  EXPECT_EQ(preview().currentPage, 20);
  EXPECT_EQ(changer().pageField()->text(), "20");
  changer().nextButton()->click();
  EXPECT_EQ(preview().currentPage, 20);
}

TEST_F(PreviewOverlayTest, ZoomStepsAndTheDoublePageRecentring) {
  open(4);
  overlay->_zoomToCenter(1.0);
  changer().zoomInButton()->click();
  EXPECT_NEAR(preview().zoom, 1.1, 1e-12);
  // 1.1 + 0.1 is 1.2000000000000002, which the overlay refuses.
  changer().zoomInButton()->click();
  EXPECT_NEAR(preview().zoom, 1.1, 1e-12);
  changer().fitButton()->click();
  EXPECT_DOUBLE_EQ(preview().zoom, 1.0);
  // The first eight clicks go from 1.0 down to 0.2, with the rounding error of repeated
  // subtraction. The other twelve change nothing: the button stops there, although the overlay
  // itself accepts zooms down to 0.1.
  for (int i = 0; i < 20; ++i)
    changer().zoomOutButton()->click();
  EXPECT_DOUBLE_EQ(preview().zoom, 0.20000000000000015);
  // Double page: the view is centred again 50 ms later at the zoom it has.
  overlay->_zoomToCenter(0.5);
  const QTransform before = overlay->viewMatrix();
  changer().doublePageButton()->click();
  EXPECT_TRUE(preview().doublePage);
  EXPECT_EQ(ChangePageNum::tipOf(changer().doublePageButton()), QStringLiteral("切换到单页模式"));
  // One millisecond short of the recentring the matrix must be untouched; the 2 ms that follow
  // carry the clock past it.
  settle(49);
  EXPECT_EQ(overlay->viewMatrix(), before);
  settle(2);
  // The last argument is the scene height brought to the viewport's middle, and double page uses
  // 5000 for it.
  EXPECT_EQ(overlay->viewMatrix(), previewViewMatrix(overlay->leftViewport()->viewport()->size(), 0.5, 5000));
}

TEST_F(PreviewOverlayTest, TheSidebarShowsTheJobsProgressAndTheFailureText) {
  open(3);
  PrintSidebar *sidebar = overlay->sidebar();
  EXPECT_FALSE(sidebar->isShowingProgress());
  EXPECT_EQ(sidebar->amountField()->text(), "3");
  EXPECT_EQ(PrintSidebar::sendFailureText(3, 9), "Sending failed, please check the connection (3 / 9)");
}

// Every paint event a widget gets while the log is installed, with its region.
class PaintLog : public QObject {
 public:
  // A filter on the application sees the events of every widget, so the log needs no list of
  // widgets in advance. It records from construction to destruction, and its scope in a test
  // decides which paints count.
  PaintLog() { qApp->installEventFilter(this); }
  ~PaintLog() override { qApp->removeEventFilter(this); }
  // Joins the regions of all recorded paints of this widget, in the widget's own coordinates. The
  // result is empty if it was not painted.
  QRegion paintedIn(const QWidget *widget) const {
    QRegion painted;
    for (const auto &[target, region] : _paints)
      if (target == widget)
        painted += region;
    return painted;
  }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    // Checking for a widget first is what makes the cast of the target valid.
    if (event->type() == QEvent::Paint && watched->isWidgetType())
      _paints.emplace_back(static_cast<QWidget *>(watched), static_cast<QPaintEvent *>(event)->region());
    // False lets the event go on to its widget, so logging does not alter what is drawn.
    return false;
  }

 private:
  // The pointers are only compared, never followed, so an entry may outlive its widget.
  std::vector<std::pair<const QWidget *, QRegion>> _paints;
};

// The page bar's box in a page's own coordinates.
QRect barBoxIn(const QWidget &page, const ChangePageNum &bar) {
  // The two widgets are on different branches of the widget tree, so the position goes up from the
  // bar to the window and from there down into the page.
  return QRect(page.mapFrom(page.window(), bar.mapTo(bar.window(), QPoint(0, 0))), bar.size());
}

// A page shown from its picture looks as it did live: the card around the picture, the
// picture over the whole paper, nothing of an earlier page left showing through.
TEST_F(PreviewOverlayTest, APageFromItsPictureLooksAsItDidLive) {
  for (const bool highlighted : {false, true}) {
    SCOPED_TRACE(highlighted ? "double page" : "single page");
    overlay.reset();
    preview().doublePage = false;
    open(8);
    if (highlighted) {
      [[maybe_unused]] auto doubled = preview().toggleDoublePage();
      settle(60);
    }
    settle(300);  // faded in, captured
    QWidget *page = overlay->leftViewport()->viewport();
    ASSERT_EQ(overlay->leftViewport()->card()->content(), PreviewCardItem::Content::live);
    const QImage live = page->grab().toImage();
    // Going on to page 8 pushes page 1 out of the live pages, so the return to it has to use the
    // picture. The check after the return makes sure of that.
    for (int next = 2; next <= 8; ++next) {
      goTo(next);
      settle(230);
    }
    goTo(1);
    settle(5);
    ASSERT_EQ(overlay->leftViewport()->card()->content(), PreviewCardItem::Content::raster);
    const QImage shown = page->grab().toImage();
    ASSERT_EQ(live.size(), shown.size());
    // Compared away from the bar's box (a grab of the page alone leaves it out) and from
    // the paper's edge and rounded corners, which a picture drawn over the whole paper
    // covers square: inside, the picture shows the page; outside, the card's shadow or
    // glow and the panel stay as they were.
    PreviewCardItem *card = overlay->leftViewport()->card();
    // The paper's rectangle in viewport pixels, rounded outwards to whole ones so that it can be
    // used to build regions.
    const QRect paper = overlay->leftViewport()
                            ->viewportTransform()
                            .mapRect(card->mapRectToScene(QRectF(QPointF(0, 0), card->cardSize())))
                            .toAlignedRect();
    // The corner radius in pixels: scaled by the view and by the card's own scale, rounded up,
    // with 2 pixels to spare for smoothed edges.
    const int corner =
        int(std::ceil(PreviewCardItem::kCornerRadius * overlay->currentScale() * card->cardScale())) + 2;
    QRegion compared = QRegion(page->rect()).subtracted(barBoxIn(*page, changer()));
    // Takes out a frame 6 pixels wide, 3 on either side of the paper's edge, and leaves the inside
    // of the paper in the comparison.
    compared -= QRegion(paper.adjusted(-3, -3, 3, 3)).subtracted(paper.adjusted(3, 3, -3, -3));
    for (const QPoint at : {paper.topLeft(), paper.topRight(), paper.bottomLeft(), paper.bottomRight()})
      compared -= QRect(at - QPoint(corner, corner), QSize(2 * corner, 2 * corner));
    int differing = 0;
    for (const QRect &part : compared)
      for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x) {
          const QColor a = live.pixelColor(x, y), b = shown.pixelColor(x, y);
          // A pixel counts as different when its worst colour channel is off by more than 48 of
          // 255, which lets slight smoothing pass.
          if (std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                        std::abs(a.blue() - b.blue())}) > 48)
            ++differing;
        }
    // Only the edges of the box's lines, drawn from a picture, may differ.
    EXPECT_LT(differing, 100);
  }
}

// The bar floats over the pages: a new page, or a page's new picture, repaints the page
// and of the bar at most the page field, and that only when the number changes.
TEST_F(PreviewOverlayTest, PagingRepaintsThePageAndOnlyTheChangedPartsOfTheBar) {
  struct Case {
    const char *name;
    bool doublePage;
    std::function<void()> change;
    bool newNumber;
  };
  // The flag at the end says whether the current page number changes. The last two cases keep the
  // number: one swaps the content for the spinner, the other changes nothing and relies on the
  // forced repaint alone.
  const Case cases[] = {
      {"to the previous pictured page", false, [&] { goTo(7); }, true},
      {"to the first page", false, [&] { changer().firstButton()->click(); }, true},
      {"to the previous pair", true, [&] { goTo(5); }, true},
      {"the page's content alone", false,
       [&] {
         preview().loading = true;
         preview().clearPreviewControllers();
         emit preview().changed();
       },
       false},
      {"a repaint of the page alone", false, [] {}, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    overlay.reset();
    preview().doublePage = false;
    open(8);
    // Visits every page long enough to be captured and ends on page 8, so the cases start from
    // there, or from the pair 7-8 in double page.
    for (int page = 2; page <= 8; ++page) {
      goTo(page);
      settle(230);
    }
    if (c.doublePage) {
      [[maybe_unused]] auto doubled = preview().toggleDoublePage();
      settle(230);
    }
    // Lets paints still waiting happen before the log exists; otherwise they would be blamed on
    // the change under test.
    QCoreApplication::processEvents();
    std::vector<PreviewPageViewport *> pages{overlay->leftViewport()};
    if (c.doublePage)
      pages.push_back(overlay->rightViewport());
    PaintLog log;
    c.change();
    QCoreApplication::processEvents();
    // An immediate repaint makes sure that the pages are painted in every case, also where the
    // change itself asked for none.
    for (PreviewPageViewport *page : pages)
      page->viewport()->repaint();
    for (PreviewPageViewport *page : pages)
      EXPECT_FALSE(log.paintedIn(page->viewport()).isEmpty()) << page->objectName().toStdString();
    const QWidget *field = changer().pageField();
    EXPECT_EQ(!log.paintedIn(field).isEmpty(), c.newNumber);
    // Under the field the bar lays its own background again, nowhere else.
    EXPECT_TRUE(log.paintedIn(&changer()).subtracted(field->geometry()).isEmpty())
        << log.paintedIn(&changer()).boundingRect().x();
    if (!c.newNumber) {
      EXPECT_TRUE(log.paintedIn(&changer()).isEmpty());
    }
    for (const QWidget *part : changer().findChildren<QWidget *>()) {
      // The field and the widgets inside it may repaint with a new number; every other part of the
      // bar must stay untouched.
      if (part != field && !field->isAncestorOf(part)) {
        EXPECT_TRUE(log.paintedIn(part).isEmpty()) << part->metaObject()->className();
      }
    }
  }
}

// A page leaves out exactly the bar's box, wherever a new size or mode puts the two:
// a box left over from an old layout would leave a hole in the page or repaint the bar.
TEST_F(PreviewOverlayTest, APageLeavesOutTheBarsBoxAfterEveryLayoutChange) {
  open(6);
  settle(250);  // faded in: while the panel fades, it repaints as a whole
  // Flushes waiting paints, then repaints each visible page under a log of its own. The painted
  // region must equal the page less the bar's box exactly: a larger one would reach under the bar,
  // a smaller one would leave a hole.
  const auto check = [&](const char *step) {
    SCOPED_TRACE(step);
    QCoreApplication::processEvents();
    for (PreviewPageViewport *page : {overlay->leftViewport(), overlay->rightViewport()}) {
      if (!page->isVisible())
        continue;
      PaintLog log;
      page->viewport()->repaint();
      const QRect box = barBoxIn(*page->viewport(), changer());
      EXPECT_EQ(log.paintedIn(page->viewport()), QRegion(page->viewport()->rect()).subtracted(box))
          << page->objectName().toStdString();
      EXPECT_TRUE(log.paintedIn(&changer()).isEmpty());
    }
  };
  // The overlay is not in a slot here and does not follow the window, so both are resized.
  const auto resizeTo = [&](QSize size) {
    window.resize(size);
    overlay->resize(size);
    settle(5);
  };
  const auto toggle = [&] {
    [[maybe_unused]] auto toggled = preview().toggleDoublePage();
    settle(60);
  };
  check("opened");
  resizeTo({900, 600});
  check("smaller window");
  toggle();
  // Without the right page visible, the next check would skip it and pass on the left one alone.
  ASSERT_TRUE(overlay->rightViewport()->isVisible());
  check("double page");
  resizeTo({1400, 800});
  check("larger window, double page");
  toggle();
  check("single page again");
}

// The bar covers its box whole: where its rounded corners leave the box, the panel's
// colour shows, as around the card on the page.
TEST_F(PreviewOverlayTest, TheBarsCornersShowThePanelColour) {
  open(3);
  const QImage bar = changer().grab().toImage();
  const QColor panel = overlay->leftViewport()->backgroundBrush().color();
  for (const QPoint corner : {QPoint(0, 0), QPoint(bar.width() - 1, 0), QPoint(0, bar.height() - 1),
                              QPoint(bar.width() - 1, bar.height() - 1)})
    EXPECT_EQ(bar.pixelColor(corner).rgb(), panel.rgb()) << corner.x() << "," << corner.y();
  EXPECT_EQ(bar.pixelColor(bar.width() / 2, bar.height() / 2).alpha(), 255);
  // With this attribute Qt does not clear the background before painting, so the bar has to fill
  // its whole rectangle itself, corners included.
  EXPECT_TRUE(changer().testAttribute(Qt::WA_OpaquePaintEvent));
}

// Shown in the editor's slot: the backdrop and the panel follow the fade, and the slot
// is hidden once the closing fade has run out, never a view that replaced it meanwhile.
class PreviewOverlayInSlotTest : public PreviewOverlayTest {
 protected:
  // Gives the overlay to the slot, which owns it from then on, and returns a borrowed reference.
  // It does not settle, so the caller starts at the very beginning of the fade.
  PrintAndPreviewOverlay &show(int amount) {
    editor.settingsManager()->updatePrintAmount(amount);
    preview().showPrintAndPreview();
    [[maybe_unused]] auto shown =
        overlays.showOverlay(std::make_unique<PrintAndPreviewOverlay>(overlays, preview(), editor));
    auto *view = qobject_cast<PrintAndPreviewOverlay *>(overlays.entry());
    EXPECT_NE(view, nullptr);
    return *view;
  }
  void pressEscape(QWidget &target) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&target, &press);
  }
  // The window's colour in a corner outside the panel.
  QColor corner() { return window.grab(QRect(2, 2, 1, 1)).toImage().pixelColor(0, 0); }
  // Runs before the base destructor, so the slot is emptied while the window is still the overlay
  // root.
  ~PreviewOverlayInSlotTest() override { overlays.hideOverlay(); }
};

TEST_F(PreviewOverlayInSlotTest, TheFadeDimsTheWindowAndClosingHidesTheSlotAfterIt) {
  PrintAndPreviewOverlay &view = show(2);
  QPointer<PrintAndPreviewOverlay> alive(&view);
  // Looked up anew at each call, because the effect is removed once the panel is shown and another
  // one is set for closing; a stored pointer would be left dangling.
  const auto effect = [&] { return qobject_cast<QGraphicsOpacityEffect *>(view.panel()->graphicsEffect()); };
  ASSERT_NE(effect(), nullptr);
  const QColor bare = window.palette().color(QPalette::Window);
  // The share of the bare window's lightness that is lost: 0 without a backdrop, 0.45 under black
  // at 45 %.
  const auto darkness = [&] { return double(bare.lightness() - corner().lightness()) / bare.lightness(); };
  settle(120);
  ASSERT_NE(effect(), nullptr);
  EXPECT_TRUE(effect()->isEnabled());
  EXPECT_GT(effect()->opacity(), 0.0);
  EXPECT_LT(effect()->opacity(), 1.0);
  const double halfway = darkness();
  EXPECT_GT(halfway, 0.05);
  EXPECT_LT(halfway, 0.44);
  settle(400);
  // Shown, the panel draws directly: no effect is left above the sidebar's widgets.
  EXPECT_EQ(effect(), nullptr);
  // Black at 45 % over the window.
  EXPECT_NEAR(darkness(), 0.45, 0.01);

  pressEscape(view);
  EXPECT_FALSE(view.isShown());
  settle(200);
  // The closing fade has the panel under an effect again.
  ASSERT_NE(effect(), nullptr);
  EXPECT_TRUE(effect()->isEnabled());
  EXPECT_LT(effect()->opacity(), 1.0);
  // 449 ms after Escape the backdrop is already gone but the slot is still taken. The 2 ms that
  // follow pass the 450 ms at which it is hidden.
  settle(249);
  EXPECT_TRUE(overlays.shown());
  EXPECT_NEAR(darkness(), 0.0, 0.01);
  settle(2);
  EXPECT_FALSE(overlays.shown());
  // Qt keeps deferred deletions back during a plain event pass, so they are delivered explicitly
  // before the guarded pointer is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(alive);
}

TEST_F(PreviewOverlayInSlotTest, ALateHideLeavesTheViewThatReplacedThePreview) {
  PrintAndPreviewOverlay &view = show(2);
  settle(600);
  pressEscape(view);
  // In the middle of the closing fade, before the slot would be hidden.
  settle(200);
  auto next = std::make_unique<QWidget>();
  // Taken before the widget is moved into the slot, since the owning pointer is empty afterwards.
  QPointer<QWidget> replacement(next.get());
  [[maybe_unused]] auto shown = overlays.showOverlay(std::move(next));
  // Brings the time since Escape to 600 ms, well past the 450 ms at which the preview's own hide
  // was due.
  settle(400);
  EXPECT_TRUE(overlays.shown());
  EXPECT_EQ(overlays.entry(), replacement.data());
}

}  // namespace
