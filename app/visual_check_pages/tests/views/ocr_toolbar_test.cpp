// The toolbar outside the standard view: the view-mode selector with its unseen-error
// dot, the OCR row's category chips and its zoom, and the placeholder rows' titles.
#include "page/page_fixture.h"

#include "visual_check_pages/visual_area_toolbar.h"

#include <QPushButton>

namespace visual_check_page_test {
namespace {

// Builds a region whose id also sets its place: id 2 starts at x 80 and is 30 wide, which leaves a
// gap of 10 to the next. Compare regions are all tied to region 1, so a template using them needs
// a baseline with that id.
OcrRegionConfig ocrToolbarRegion(int id, OcrBoxRole role) {
  OcrRegionConfig r;
  r.regionId = id;
  r.rect = QRectF(40 * id, 20, 30, 20);
  r.role = role;
  if (role == OcrBoxRole::compare)
    r.baselineRegionId = 1;
  return r;
}

// Drives the toolbar on a full page. Tests change the controller, give the event loop a turn so
// the row can be rebuilt, and then look the widgets up again by name; a button pointer should not
// be kept across such a turn.
class OcrToolbarTest : public PageTest {
 protected:
  TopToolbar &toolbar() { return *area().toolbar(); }
  QPushButton *visibleButton(const QString &name) {
    for (QPushButton *b : toolbar().band()->findChildren<QPushButton *>(name))
      if (b->isVisibleTo(toolbar().band()))
        return b;
    return nullptr;
  }
  QString titleText() {
    for (QLabel *l : toolbar().band()->findChildren<QLabel *>(QStringLiteral("toolbarTitle")))
      if (l->isVisibleTo(toolbar().band()))
        return l->text();
    return {};
  }
  // Sets up one baseline, two compare regions and one standalone region, with a failed result for
  // region 3 alone. The fields are written directly, so the change signal has to be sent by hand
  // for the toolbar to notice.
  void holdTemplateWithResult() {
    OcrTemplateConfig templ;
    templ.templateId = QStringLiteral("T");
    templ.regions = {ocrToolbarRegion(1, OcrBoxRole::baseline), ocrToolbarRegion(2, OcrBoxRole::compare),
                     ocrToolbarRegion(3, OcrBoxRole::compare), ocrToolbarRegion(4, OcrBoxRole::standalone)};
    controller->currentOcrTemplate = templ;
    OcrInspectionResult result;
    result.templateId = QStringLiteral("T");
    OcrRegionResult fail;
    fail.regionId = 3;
    fail.passed = false;
    result.regions << fail;
    controller->latestOcrResult = result;
    controller->ocrErrorUnseen = true;
    emit controller->changed();
    QApplication::processEvents();
  }
};

TEST_F(OcrToolbarTest, TheSelectorOffersFourNumberedViewsAndFitsItsTexts) {
  EXPECT_EQ(top_toolbar::viewModeMenuTexts(),
            (QStringList{"1   Standard", "2   OCR", "3   Print Offset", "4   Content Check"}));
  struct Case {
    int window;
    int base;
  };
  // A single short text leaves the base width of each window class in force: 110, 130 and 150.
  // Longer texts may only widen the button, as the last check requires.
  for (const Case &c : {Case{850, 110}, Case{1000, 130}, Case{1920, 150}})
    EXPECT_EQ(top_toolbar::calcWidth({QStringLiteral("x")}, top_toolbar::WidthClass::of(c.window)), c.base);
  EXPECT_GE(top_toolbar::calcWidth(top_toolbar::viewModeMenuTexts(), top_toolbar::WidthClass::of(1920)), 150);
}

TEST_F(OcrToolbarTest, AnUnseenOcrErrorDotsTheSelectorUntilTheOcrViewIsChosen) {
  openPage();
  fillResult();
  holdTemplateWithResult();
  EXPECT_TRUE(toolbar().viewModeDotShown());
  EXPECT_NE(toolbar().band()->findChild<QWidget *>(QStringLiteral("viewModeDot")), nullptr);
  saveScreen(QStringLiteral("visual_check_toolbar_unseen_ocr_error"));
  // The argument is a position counted from 0, so 1 is the entry shown as "2   OCR".
  toolbar().chooseViewMode(1);
  QApplication::processEvents();
  EXPECT_EQ(controller->viewMode, InspectionViewMode::ocr);
  EXPECT_FALSE(toolbar().viewModeDotShown());
  ASSERT_NE(visibleButton(QStringLiteral("viewModeButton")), nullptr);
  EXPECT_TRUE(visibleButton(QStringLiteral("viewModeButton"))->text().startsWith(QStringLiteral("OCR")));
  toolbar().chooseViewMode(9);  // outside the list
  EXPECT_EQ(controller->viewMode, InspectionViewMode::ocr);
}

TEST_F(OcrToolbarTest, TheOcrRowCountsCategoriesAndItsChipsJump) {
  openPage();
  fillResult();
  holdTemplateWithResult();
  controller->setViewMode(InspectionViewMode::ocr);
  QApplication::processEvents();
  // Each of the four regions counts once: 1 is the baseline, 3 has failed, and 2 and 4 have no
  // result and count as recognized.
  const std::pair<const char *, const char *> expected[] = {
      {"ocrChip_baseline", "Baseline (1)"},
      {"ocrChip_recognize", "Recognized (2)"},
      {"ocrChip_pass", "Pass (0)"},
      {"ocrChip_fail", "Fail (1)"},
  };
  for (const auto &[name, text] : expected) {
    QPushButton *chip = visibleButton(QString::fromLatin1(name));
    ASSERT_NE(chip, nullptr) << name;
    EXPECT_EQ(chip->text(), QString::fromUtf8(text));
  }
  EXPECT_EQ(titleText(), QStringLiteral("OCR Results"));
  EXPECT_EQ(visibleButton(QStringLiteral("chip_all")), nullptr);  // no region filters here
  saveScreen(QStringLiteral("visual_check_toolbar_ocr_row"));
  visibleButton(QStringLiteral("ocrChip_recognize"))->click();
  EXPECT_EQ(controller->ocrSelectedRegionId, 2);
  QApplication::processEvents();
  // A further click moves on within the category, from region 2 to 4, and passes over the failed
  // region 3.
  visibleButton(QStringLiteral("ocrChip_recognize"))->click();
  EXPECT_EQ(controller->ocrSelectedRegionId, 4);
  QApplication::processEvents();  // the rebuilt row shows on the next turn

  // The OCR zoom: 1.15 a step, shown as it changes.
  controller->ocrViewportSize = QSizeF(800, 600);
  visibleButton(QStringLiteral("ocrZoomIn"))->click();
  // Read without an event turn after the click, so the text must be up to date as soon as the
  // click returns. A click on the value itself goes back to 100%.
  EXPECT_EQ(visibleButton(QStringLiteral("ocrZoomValue"))->text(), QStringLiteral("115%"));
  visibleButton(QStringLiteral("ocrZoomValue"))->click();
  EXPECT_EQ(visibleButton(QStringLiteral("ocrZoomValue"))->text(), QStringLiteral("100%"));

  // Without a template the chips count 0 and stay inactive.
  controller->currentOcrTemplate.reset();
  emit controller->changed();
  QApplication::processEvents();
  EXPECT_EQ(visibleButton(QStringLiteral("ocrChip_baseline"))->text(), QStringLiteral("Baseline (0)"));
}

TEST_F(OcrToolbarTest, ThePlaceholderRowsTitleTheirViewExceptOnCompactWindows) {
  openPage();
  fillResult();
  controller->setViewMode(InspectionViewMode::offset);
  QApplication::processEvents();
  EXPECT_EQ(titleText(), QStringLiteral("Print Offset Result"));
  EXPECT_NE(visibleButton(QStringLiteral("ocrRotateButton")), nullptr);
  EXPECT_EQ(visibleButton(QStringLiteral("mouseModeButton")), nullptr);
  controller->setViewMode(InspectionViewMode::printCheck);
  QApplication::processEvents();
  EXPECT_EQ(titleText(), QStringLiteral("Content Check Result"));
  resizeWindow({1000, 700});
  QApplication::processEvents();
  // An empty text means that no title label is visible in the band, whether it is hidden or was
  // not built.
  EXPECT_TRUE(titleText().isEmpty());
}

}  // namespace
}  // namespace visual_check_page_test
