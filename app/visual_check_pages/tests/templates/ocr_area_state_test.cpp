// The editor's state: the list rules (ids, anchors and their compare boxes), drawing,
// zoom and pan, keys, the restore of the stored templates and their persistence, and
// the hidden image save.
#include "visual_check_pages/ocr_area_state.h"
#include "core/manual_clock.h"
#include "core/memory_preferences.h"
#include "shell/widgets/desktop_file_dialog.h"
#include "testing/task_wait.h"
#include "visual_check/visual_check_controller.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace ocr_area_dialog;

// Answers the save dialog with a path of the test's choice and remembers the question.
class AnsweringFileDialog : public ui_widgets::NativeFileDialog {
 public:
  // Left empty, this stands for a dialog the user cancelled.
  std::optional<QString> answer;
  QStringList suggested;
  QList<QList<ui_widgets::FileTypeGroup>> groups;
  QCoro::Task<std::optional<QStringList>> pickFiles(QList<ui_widgets::FileTypeGroup>, QString,
                                                    bool) override {
    co_return std::nullopt;
  }
  QCoro::Task<std::optional<QString>> pickSaveLocation(QString name,
                                                       QList<ui_widgets::FileTypeGroup> typeGroups) override {
    suggested << name;
    groups << typeGroups;
    co_return answer;
  }
};

// Each test gets its own clock, preferences, folder and controller. Tests put stored templates and
// the camera size into the controller first and call make() afterwards, because the restore reads
// them then.
class OcrAreaStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    controller.setDocumentsFolder(dir.path());
    files = std::make_shared<AnsweringFileDialog>();
    ui_widgets::DesktopFileDialog::setNativeFileDialog(files);
  }
  // The dialog is installed through a static setter, so it would outlive the test if it were not
  // taken out again.
  void TearDown() override { ui_widgets::DesktopFileDialog::setNativeFileDialog(nullptr); }

  // Builds a fresh editor on the same controller, so a loop can call it once per case. The 800 x
  // 800 canvas is what the expected coordinates in the tests are worked out from.
  OcrAreaDialogState &make() {
    state = std::make_unique<OcrAreaDialogState>(controller);
    state->canvasLaidOut({800, 800});
    QCoreApplication::processEvents();  // the restore lands after the layout
    return *state;
  }
  // Positions are viewport pixels, so at zoom 1 without a pan they equal content coordinates.
  // pointerUp takes no position: the drag ends where the last move put it.
  void drag(QPointF from, QPointF to) {
    state->pointerDown(from, Qt::LeftButton, true);
    state->pointerMove(to);
    state->pointerUp();
  }
  // Three boxes of 40 x 40 side by side.
  void drawThree() {
    // The boxes start at x = 100, 200 and 300 and do not overlap. In a list that has not been used
    // yet they get the ids 1, 2 and 3.
    for (int i = 0; i < 3; ++i)
      drag(QPointF(100 + i * 100, 300), QPointF(140 + i * 100, 340));
  }
  QList<int> ids() const {
    QList<int> out;
    for (const OcrBoxDraft &b : state->boxes())
      out << b.id;
    return out;
  }
  // Takes a position in the active mode's list, not an id. After box 2 of 1, 2, 3 is removed,
  // position 1 holds id 3.
  const OcrBoxDraft &box(int position) const { return state->boxes()[position]; }
  // The bytes are no real image. That is enough because the save is checked by comparing bytes.
  // The file is closed when f goes out of scope, so the caller finds it fully written.
  QString writeImage(const QString &name) {
    const QString path = QDir(dir.path()).filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("PNGBYTES");
    return path;
  }

  // The order of these members matters. They are destroyed from the bottom up, so the state goes
  // before the controller it refers to, and the controller goes before the scoped preferences and
  // clock, which were also in place before it was built.
  core::ManualClock clock;
  core::ScopedClock scopedClock{clock};
  core::MemoryPreferences prefs;
  core::ScopedPreferences scopedPrefs{prefs};
  QTemporaryDir dir;
  VisualCheckController controller;
  std::shared_ptr<AnsweringFileDialog> files;
  std::unique_ptr<OcrAreaDialogState> state;
};

TEST_F(OcrAreaStateTest, ANewEditorWithoutTemplatesStartsEmptyWithTheDefaultTexts) {
  make();
  EXPECT_EQ(state->mode(), DrawMode::ocr);
  for (DrawMode m : {DrawMode::ocr, DrawMode::offset, DrawMode::printCheck})
    EXPECT_TRUE(state->boxesOf(m).isEmpty());
  EXPECT_EQ(state->tolXText, "0.5");
  EXPECT_EQ(state->tolYText, "0.5");
  EXPECT_EQ(state->thresholdText, "50");
  EXPECT_EQ(state->statusText(), "Boxes: 0; 0 anchor + 0 compare");
  state->switchMode(DrawMode::offset);
  EXPECT_EQ(state->statusText(), "Boxes: 0");
}

// No camera size is set here, so the texts are filled even when the boxes cannot be placed. 6 px
// shows as 0.54 mm and 1230 as 12.3 percent.
TEST_F(OcrAreaStateTest, StoredTolerancesAndThresholdFillTheFields) {
  controller.currentOffsetTemplate = OffsetTemplate{QStringLiteral("offset"), {}, {}, 6, 0};
  controller.currentPrintCheckTemplate = PrintCheckTemplate{QStringLiteral("printcheck"), {}, 1230};
  make();
  EXPECT_EQ(state->tolXText, "0.54");
  EXPECT_EQ(state->tolYText, "0.5");  // 0 px reads as the default, stored as 6 px on confirm
  EXPECT_EQ(state->thresholdText, "12.3");
}

// New ids come from a counter, not from the list size, which would give the box drawn after the
// removal a second id 3. A hover on the removed box has to go with it, or it would name a box that
// no longer exists.
TEST_F(OcrAreaStateTest, RemovingABoxClosesTheNumbersButKeepsTheIds) {
  make();
  drawThree();
  ASSERT_EQ(ids(), (QList<int>{1, 2, 3}));
  state->setHoveredId(2);
  state->removeBox(2);
  EXPECT_EQ(ids(), (QList<int>{1, 3}));
  EXPECT_EQ(state->hoveredId(), std::nullopt);
  drag({500, 500}, {560, 560});
  EXPECT_EQ(ids(), (QList<int>{1, 3, 4}));
}

// A compare box must never point at a box that is not an anchor. All three ways of losing the role
// are tried on box 1, with box 2 comparing against it. Box 3 is a second anchor so that box 1 has
// something to compare with in the last case.
TEST_F(OcrAreaStateTest, AnAnchorThatStopsBeingOneFreesItsCompareBoxes) {
  const struct {
    const char *name;
    std::function<void(OcrAreaDialogState &)> act;
  } cases[] = {
      {"removed", [](OcrAreaDialogState &s) { s.removeBox(1); }},
      {"recognize only",
       [](OcrAreaDialogState &s) {
         s.applyRoleChoice(1, {OcrBoxRole::standalone, {}});
       }},
      {"compare with another",
       [](OcrAreaDialogState &s) {
         s.applyRoleChoice(1, {OcrBoxRole::compare, 3});
       }},
  };
  for (const auto &c : cases) {
    make();
    drawThree();
    state->applyRoleChoice(1, {OcrBoxRole::baseline, {}});
    state->applyRoleChoice(3, {OcrBoxRole::baseline, {}});
    state->applyRoleChoice(2, {OcrBoxRole::compare, 1});
    ASSERT_EQ(state->statusText(), "Boxes: 3; 2 anchor + 1 compare");
    c.act(*state);
    const OcrBoxDraft *freed = nullptr;
    // Looked up by id, because removing box 1 moves box 2 to another position.
    for (const OcrBoxDraft &b : state->boxes())
      if (b.id == 2)
        freed = &b;
    ASSERT_NE(freed, nullptr) << c.name;
    EXPECT_EQ(freed->role, OcrBoxRole::standalone) << c.name;
    EXPECT_EQ(freed->baselineId, std::nullopt) << c.name;
  }
}

// The choice is checked when it is applied, not when the menu was built. A compare role without a
// valid anchor is refused as a whole, so the box keeps its old role.
TEST_F(OcrAreaStateTest, ACompareChoiceNamingNoLongerAnAnchorChangesNothing) {
  make();
  drawThree();
  state->applyRoleChoice(1, {OcrBoxRole::baseline, {}});
  state->applyRoleChoice(1, {OcrBoxRole::standalone, {}});
  state->applyRoleChoice(2, {OcrBoxRole::compare, 1});  // a menu built while 1 was an anchor
  state->applyRoleChoice(3, {OcrBoxRole::compare, std::nullopt});
  EXPECT_EQ(box(1).role, OcrBoxRole::standalone);
  EXPECT_EQ(box(2).role, OcrBoxRole::standalone);
}

// Each mode has its own list and its own id counter, and clearing resets neither counter. The
// print check box after the clear is therefore 2, not 1, and the next OCR box is 4 after 1, 2 and
// 3.
TEST_F(OcrAreaStateTest, ClearAllEmptiesOneModeAndItsIdsContinue) {
  make();
  drawThree();
  state->switchMode(DrawMode::printCheck);
  drag({100, 100}, {200, 200});
  state->clearAllBoxes();
  EXPECT_TRUE(state->boxes().isEmpty());
  EXPECT_EQ(state->boxesOf(DrawMode::ocr).size(), 3);
  drag({100, 100}, {200, 200});
  EXPECT_EQ(ids(), QList<int>{2});
  state->switchMode(DrawMode::ocr);
  state->clearAllBoxes();
  drag({100, 100}, {200, 200});
  EXPECT_EQ(ids(), QList<int>{4});
}

// Both sides of a drag must reach 12 viewport pixels: 11 and 11.9 fail, 12 passes. The box from
// (700, 700) to (900, 950) is cut at the canvas edge, 800, on both axes.
TEST_F(OcrAreaStateTest, SmallDragsAddNothingAndBoxesAreClippedToTheCanvas) {
  make();
  drag({100, 100}, {111, 200});  // 11 wide
  drag({100, 100}, {200, 111.9});
  EXPECT_TRUE(state->boxes().isEmpty());
  drag({100, 100}, {112, 112});
  ASSERT_EQ(state->boxes().size(), 1);
  drag({700, 700}, {900, 950});
  ASSERT_EQ(state->boxes().size(), 2);
  EXPECT_EQ(box(1).rect, QRectF(QPointF(700, 700), QPointF(800, 800)));
  // At zoom 4, 12 viewport pixels are 3 content units.
  for (int i = 0; i < 6; ++i)
    state->zoomBy(1.25);
  // A negative delta zooms in by one step of 1.15 whatever its size: -1 here has the same effect
  // as -120 elsewhere. Six steps of 1.25 give about 3.81, and this one takes it to about 4.39.
  state->handleScroll({400, 400}, -1);
  ASSERT_DOUBLE_EQ(state->zoom(), 1.25 * 1.25 * 1.25 * 1.25 * 1.25 * 1.25 * 1.15);
  state->resetZoom();
  state->zoomBy(4.0);
  ASSERT_DOUBLE_EQ(state->zoom(), 4.0);
  drag({400, 400}, {412, 412});
  ASSERT_EQ(state->boxes().size(), 3);
  EXPECT_DOUBLE_EQ(box(2).rect.width(), 3.0);
  // 11 viewport pixels are too few at zoom 4 as well, so the minimum is measured on the screen and
  // not in content units.
  drag({400, 400}, {411, 420});
  EXPECT_EQ(state->boxes().size(), 3);
}

// The role is decided when a box is drawn: it becomes the anchor if the list has none at that
// moment. Removing or demoting the anchor promotes none of the remaining boxes, so the next drawn
// box, 4 and then 5, takes the role.
TEST_F(OcrAreaStateTest, TheFirstContentShiftBoxWithoutAnAnchorBecomesTheAnchor) {
  make();
  state->switchMode(DrawMode::offset);
  drawThree();
  EXPECT_EQ(box(0).offsetRole, OffsetRole::baseline);
  EXPECT_EQ(box(1).offsetRole, OffsetRole::checkOffset);
  EXPECT_EQ(box(2).offsetRole, OffsetRole::checkOffset);
  state->removeBox(1);
  drag({600, 600}, {700, 700});
  EXPECT_EQ(state->boxes().last().offsetRole, OffsetRole::baseline);
  state->setOffsetRole(4, OffsetRole::checkOffset);
  drag({600, 100}, {700, 200});
  EXPECT_EQ(state->boxes().last().offsetRole, OffsetRole::baseline);
  // The OCR list knows no anchors of the content shift.
  state->switchMode(DrawMode::ocr);
  drag({100, 100}, {200, 200});
  EXPECT_EQ(box(0).offsetRole, OffsetRole::checkOffset);
}

// Zoom 1 is the lower limit, and the pan range there is 800 * (1 - 1) = 0, so neither a right drag
// nor a positive wheel delta can move anything.
TEST_F(OcrAreaStateTest, AtZoomOneTheRightButtonAndWheelDownDoNothing) {
  make();
  state->pointerDown({100, 100}, Qt::RightButton, true);
  state->pointerMove({300, 300});
  state->pointerUp();
  state->handleScroll({100, 100}, 120);
  EXPECT_EQ(state->zoom(), 1.0);
  EXPECT_EQ(state->pan(), QPointF(0, 0));
  EXPECT_TRUE(state->boxes().isEmpty());
  // Touch or another button draws nothing either.
  state->pointerDown({100, 100}, Qt::LeftButton, false);
  state->pointerMove({300, 300});
  state->pointerUp();
  // Both buttons held at once count as neither a draw nor a pan.
  state->pointerDown({100, 100}, Qt::LeftButton | Qt::RightButton, true);
  state->pointerMove({300, 300});
  state->pointerUp();
  EXPECT_TRUE(state->boxes().isEmpty());
}

// The pan has to change together with the zoom. Content point (200, 300) would move to (230, 345)
// at zoom 1.15, so the pan becomes (-30, -45) to hold it under the pointer.
TEST_F(OcrAreaStateTest, WheelUpKeepsTheContentPointUnderThePointerUpToEight) {
  make();
  const QPointF pointer(200, 300);
  const QPointF content = state->toContent(pointer);
  state->handleScroll(pointer, -120);
  EXPECT_DOUBLE_EQ(state->zoom(), 1.15);
  EXPECT_NEAR(state->toContent(pointer).x(), content.x(), 1e-9);
  EXPECT_NEAR(state->toContent(pointer).y(), content.y(), 1e-9);
  // Fifteen steps of 1.15 already exceed 8, so these forty run well into the upper limit.
  for (int i = 0; i < 40; ++i)
    state->handleScroll(pointer, -120);
  EXPECT_DOUBLE_EQ(state->zoom(), 8.0);
  // At the limit a zoom step must leave the pan alone too. Otherwise the picture would slide
  // towards the pointer, now at (700, 700), without getting any larger.
  const QPointF pan = state->pan();
  state->zoomBy(1.25);
  state->handleScroll({700, 700}, -120);
  EXPECT_EQ(state->pan(), pan);
  // The pan keeps the enlarged content over the canvas.
  EXPECT_LE(state->pan().x(), 0);
  EXPECT_GE(state->pan().x(), 800 * (1 - 8.0));
}

// zoomBy keeps the canvas centre in place: 400 - 400 * 2 = -400 on each axis. The right drag by
// (50, -20) then gives (-350, -420).
TEST_F(OcrAreaStateTest, RightDragAndHandModePanWithinTheLimitsAndDrawNothing) {
  make();
  state->zoomBy(2.0);
  ASSERT_EQ(state->pan(), QPointF(-400, -400));
  state->pointerDown({400, 400}, Qt::RightButton, true);
  state->pointerMove({450, 380});
  state->pointerUp();
  EXPECT_EQ(state->pan(), QPointF(-350, -420));
  QKeyEvent h(QEvent::KeyPress, Qt::Key_H, Qt::NoModifier, QStringLiteral("h"));
  EXPECT_TRUE(state->handleKey(h));
  ASSERT_TRUE(state->handMode());
  state->pointerDown({400, 400}, Qt::LeftButton, true);
  // Moving by 1000 would bring the pan to 650, which is cut to 0, the value at which the content's
  // left edge meets the canvas edge.
  state->pointerMove({1400, 400});
  state->pointerUp();
  EXPECT_EQ(state->pan(), QPointF(0, -420));
  EXPECT_TRUE(state->boxes().isEmpty());
  EXPECT_TRUE(state->handleKey(h));
  EXPECT_FALSE(state->handMode());
  drag({400, 400}, {500, 500});
  EXPECT_EQ(state->boxes().size(), 1);
}

// One press multiplies or divides by 1.25: 2.0 becomes 2.5 or 1.6. The equals key counts as plus,
// since many layouts put both on one key. The return value says whether the editor used the key,
// so false leaves it to others.
TEST_F(OcrAreaStateTest, KeysZoomAndTheRestAreLeftAlone) {
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    const char *text;
    double zoom;  // after one press from 2.0
    bool taken;
  } cases[] = {
      {Qt::Key_Plus, Qt::NoModifier, "+", 2.5, true},      {Qt::Key_Equal, Qt::NoModifier, "=", 2.5, true},
      {Qt::Key_Plus, Qt::KeypadModifier, "+", 2.5, true},  {Qt::Key_Minus, Qt::NoModifier, "-", 1.6, true},
      {Qt::Key_Minus, Qt::KeypadModifier, "-", 1.6, true}, {Qt::Key_A, Qt::NoModifier, "a", 2.0, false},
      {Qt::Key_Return, Qt::NoModifier, "\r", 2.0, false},
  };
  for (const auto &c : cases) {
    make();
    state->zoomBy(2.0);
    QKeyEvent press(QEvent::KeyPress, c.key, c.mods, QString::fromLatin1(c.text));
    EXPECT_EQ(state->handleKey(press), c.taken) << c.text;
    EXPECT_DOUBLE_EQ(state->zoom(), c.zoom) << c.text;
    // The release must not count, or one keystroke would zoom twice.
    QKeyEvent release(QEvent::KeyRelease, c.key, c.mods, QString::fromLatin1(c.text));
    EXPECT_FALSE(state->handleKey(release));
  }
}

// Built without make(), because make() lays the canvas out.
TEST_F(OcrAreaStateTest, AZoomBeforeTheCanvasHasASizeIsIgnored) {
  state = std::make_unique<OcrAreaDialogState>(controller);
  state->zoomBy(2.0);
  EXPECT_EQ(state->zoom(), 1.0);
}

// Stored regions are in camera pixels and pass through the same fit as drawing: scale 0.4 and 200
// rows above the image. OCR boxes keep their stored ids, so the next one is 9 + 1 = 10. The other
// two modes store no ids and number their boxes from 1, which makes 3 the next id after two boxes.
TEST_F(OcrAreaStateTest, TheStoredTemplatesAreRestoredOnceWithTheNextIds) {
  controller.ccImageSize = QSize(2000, 1000);
  OcrTemplateConfig templ{QStringLiteral("t"), QSizeF(2000, 1000), {}};
  for (int id : {3, 7, 9})
    templ.regions << OcrRegionConfig{id,
                                     QRectF(QPointF(100, 100), QPointF(300, 200)),
                                     OcrBoxType::barcode,
                                     id == 3 ? OcrBoxRole::baseline : OcrBoxRole::compare,
                                     id == 3 ? std::nullopt : std::optional<int>(3),
                                     id == 9 ? 90 : 0};
  controller.currentOcrTemplate = templ;
  controller.currentOffsetTemplate =
      OffsetTemplate{QStringLiteral("offset"), QRectF(0, 0, 100, 50), QRectF(500, 500, 100, 100), 6, 6};
  controller.currentPrintCheckTemplate =
      PrintCheckTemplate{QStringLiteral("printcheck"), {QRectF(0, 0, 10, 10), QRectF(20, 20, 10, 10)}, 500};
  QStringList console;
  // Set before make(), because the restore writes its console line while make() runs. The start
  // and end of that line are compared as text, so changing its wording breaks this test.
  controller.consoleListener = [&](const QString &line) { console << line; };
  make();
  ASSERT_EQ(ids(), (QList<int>{3, 7, 9}));
  EXPECT_EQ(box(0).rect, QRectF(QPointF(40, 240), QPointF(120, 280)));
  EXPECT_EQ(box(1).baselineId, 3);
  EXPECT_EQ(box(2).rotation, 90);
  EXPECT_EQ(box(0).type, OcrBoxType::barcode);
  EXPECT_EQ(state->nextIdOf(DrawMode::ocr), 10);
  EXPECT_EQ(state->nextIdOf(DrawMode::offset), 3);
  EXPECT_EQ(state->nextIdOf(DrawMode::printCheck), 3);
  EXPECT_EQ(state->boxesOf(DrawMode::offset)[0].offsetRole, OffsetRole::baseline);
  EXPECT_EQ(state->boxesOf(DrawMode::offset)[1].offsetRole, OffsetRole::checkOffset);
  ASSERT_EQ(console.size(), 1);
  EXPECT_TRUE(
      console[0].startsWith(QStringLiteral("[偏移回显] canvas=Size(800, 800) ccSize分母=Size(2000, 1000)")))
      << console[0].toStdString();
  EXPECT_TRUE(console[0].endsWith(QStringLiteral(" tol=(6,6)")));
  // A second layout restores nothing again.
  state->clearAllBoxes();
  // The lists were cleared first, so a second restore would show up as boxes coming back.
  state->canvasLaidOut({600, 600});
  QCoreApplication::processEvents();
  EXPECT_TRUE(state->boxes().isEmpty());
}

// Without the camera size there is no way to convert between canvas and camera pixels. Persisting
// then has to leave the controller as it is: the stored content shift template stays although its
// list is empty, and the drawn print check box is not stored.
TEST_F(OcrAreaStateTest, WithoutACameraSizeNothingIsRestoredOrPersisted) {
  controller.currentOffsetTemplate =
      OffsetTemplate{QStringLiteral("offset"), QRectF(0, 0, 9, 9), QRectF(), 6, 6};
  make();
  EXPECT_TRUE(state->boxesOf(DrawMode::offset).isEmpty());
  state->switchMode(DrawMode::printCheck);
  drag({100, 100}, {200, 200});
  state->persistExtraTemplates();
  EXPECT_TRUE(controller.currentOffsetTemplate.has_value());
  EXPECT_FALSE(controller.currentPrintCheckTemplate.has_value());
}

// Undoing the fit gives the expected numbers: the content box starts at 400 / 0.4 = 1000 and (300
// - 200) / 0.4 = 250. The print check box covers the fitted image exactly, so it becomes the whole
// 2000 x 1000 frame.
TEST_F(OcrAreaStateTest, PersistenceWritesTheFirstAnchorAndTheThresholdInCameraPixels) {
  controller.ccImageSize = QSize(2000, 1000);
  controller.ccImagePath = writeImage(QStringLiteral("ocr_cc_1.png"));
  make();
  state->switchMode(DrawMode::offset);
  drag({40, 240}, {120, 280});                    // anchor
  drag({400, 300}, {480, 340});                   // content
  drag({200, 300}, {280, 340});                   // a second content box
  // With two anchors in the list, the earlier one, box 1, is the one stored.
  state->setOffsetRole(3, OffsetRole::baseline);  // a second anchor
  state->tolXText = QStringLiteral("0.5");
  // Unreadable text is stored as 0 px, not as the default 6.
  state->tolYText = QStringLiteral("abc");
  state->switchMode(DrawMode::printCheck);
  drag({0, 200}, {800, 600});
  state->thresholdText = QStringLiteral("12.34");
  state->persistExtraTemplates();
  ASSERT_TRUE(controller.currentOffsetTemplate.has_value());
  EXPECT_EQ(controller.currentOffsetTemplate->templateId, "offset");
  EXPECT_EQ(controller.currentOffsetTemplate->anchor, QRectF(QPointF(100, 100), QPointF(300, 200)));
  EXPECT_EQ(controller.currentOffsetTemplate->content, QRectF(QPointF(1000, 250), QPointF(1200, 350)));
  EXPECT_EQ(controller.currentOffsetTemplate->tolXPx, 6);
  EXPECT_EQ(controller.currentOffsetTemplate->tolYPx, 0);
  ASSERT_TRUE(controller.currentPrintCheckTemplate.has_value());
  EXPECT_EQ(controller.currentPrintCheckTemplate->templateId, "printcheck");
  EXPECT_EQ(controller.currentPrintCheckTemplate->regions, QList<QRectF>{QRectF(0, 0, 2000, 1000)});
  EXPECT_EQ(controller.currentPrintCheckTemplate->diffThreshX10000, 1230);
  // No golden copy was held: the camera image became one.
  ASSERT_TRUE(controller.offsetGoldenPath.has_value());
  EXPECT_TRUE(QFile::exists(*controller.offsetGoldenPath));
}

// A camera size is set here, so persisting does replace what was stored. A content shift template
// needs both an anchor and a content box, and one box cannot be both, so the old template is
// removed. An empty print check list removes its template too, and no golden copy is made.
TEST_F(OcrAreaStateTest, AnIncompletePairOrAnEmptyListPersistsNoTemplate) {
  controller.ccImageSize = QSize(2000, 1000);
  controller.currentOffsetTemplate =
      OffsetTemplate{QStringLiteral("offset"), QRectF(0, 0, 9, 9), QRectF(), 6, 6};
  controller.currentPrintCheckTemplate =
      PrintCheckTemplate{QStringLiteral("printcheck"), {QRectF(0, 0, 9, 9)}, 10};
  make();
  state->switchMode(DrawMode::offset);
  state->clearAllBoxes();
  drag({100, 100}, {200, 200});
  state->setOffsetRole(1, OffsetRole::checkOffset);  // only content
  state->switchMode(DrawMode::printCheck);
  state->clearAllBoxes();
  state->persistExtraTemplates();
  EXPECT_FALSE(controller.currentOffsetTemplate.has_value());
  EXPECT_FALSE(controller.currentPrintCheckTemplate.has_value());
  EXPECT_FALSE(controller.offsetGoldenPath.has_value());
}

// The pause is measured from the previous tap, not from the first one. The three gaps of 449 ms
// add up to 1347 ms and still count as one series, while a single gap of 451 ms drops the count to
// 0.
TEST_F(OcrAreaStateTest, FourQuickTapsSaveTheImageAndAPauseRestartsTheCount) {
  controller.ccImagePath = writeImage(QStringLiteral("ocr_cc_5.PNG"));
  make();
  for (int i = 0; i < 3; ++i) {
    state->registerPreviewClick();
    clock.advance(400);
  }
  EXPECT_TRUE(files->suggested.isEmpty());
  clock.advance(51);  // 451 ms after the third
  EXPECT_EQ(state->previewClickCount(), 0);
  // This tap is the first of a new series, so three more are needed. If the old count had
  // survived, it would have been the fourth and opened the dialog.
  state->registerPreviewClick();
  EXPECT_TRUE(files->suggested.isEmpty());
  const QString target = QDir(dir.path()).filePath(QStringLiteral("saved.png"));
  files->answer = target;
  for (int i = 0; i < 3; ++i) {
    clock.advance(449);
    state->registerPreviewClick();
  }
  // The tap only starts the save, so the event loop has to run before its result can be checked.
  QCoreApplication::processEvents();
  ASSERT_EQ(files->suggested.size(), 1);
  // The manual clock has not moved since the last tap, so the time in the name can be compared
  // exactly. The extension is taken from ocr_cc_5.PNG in lower case.
  EXPECT_EQ(files->suggested[0], QStringLiteral("cc_image_%1.png").arg(clock.nowMs()));
  ASSERT_EQ(files->groups[0].size(), 1);
  EXPECT_EQ(files->groups[0][0].extensions, QStringList{QStringLiteral("png")});
  QFile saved(target);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), "PNGBYTES");
  EXPECT_EQ(state->saveHint(), "Image saved");
  EXPECT_FALSE(state->saveHintIsError());
  // The hint lasts 3000 ms: it is still there at 2999 and gone one millisecond later.
  clock.advance(2999);
  EXPECT_TRUE(state->saveHint().has_value());
  clock.advance(1);
  EXPECT_FALSE(state->saveHint().has_value());
}

// The missing image is noticed before the dialog opens, so the user is not asked for a name in
// vain. A failed write is only noticed after the answer, here because the target folder does not
// exist.
TEST_F(OcrAreaStateTest, SavingWithoutAnImageOrToAnUnwritablePlaceShowsAnError) {
  make();
  finish(state->savePreviewImage());
  EXPECT_EQ(state->saveHint(), "No preview image to save");
  EXPECT_TRUE(state->saveHintIsError());
  EXPECT_TRUE(files->suggested.isEmpty());

  // Set after make(): the image path is read when the save runs, not when the editor is built.
  controller.ccImagePath = writeImage(QStringLiteral("frame"));
  files->answer = QDir(dir.path()).filePath(QStringLiteral("missing/folder/x.png"));
  finish(state->savePreviewImage());
  EXPECT_EQ(state->saveHint(), "Save failed");
  EXPECT_TRUE(state->saveHintIsError());

  // A cancelled dialog shows nothing new.
  clock.advance(3000);
  files->answer.reset();
  finish(state->savePreviewImage());
  EXPECT_FALSE(state->saveHint().has_value());
  // Once disposed, a hint changes nothing.
  state->dispose();
  state->showSaveHint(QStringLiteral("late"));
  EXPECT_FALSE(state->saveHint().has_value());
}

}  // namespace
