// The template setup beside a simulated camera printer: the menu entry fetches a fresh
// camera image and the three templates, the editor is drawn on with the mouse, and its
// result is cleared or sent, with the rotation question before a changed rotation.
#include "i18n/app_localization.h"
#include "page/page_beside_camera_fixture.h"
#include "shell/dialog_tips.h"
#include "shell/lower_dialog_tips.h"
#include "shell/widgets/buttons.h"
#include "testing/saved_screens.h"
#include "visual_check_pages/ocr_area_canvas.h"
#include "visual_check_pages/ocr_area_dialog.h"
#include "visual_check_pages/ocr_area_dropdown.h"
#include "visual_check_pages/ocr_area_state.h"
#include "visual_check_pages/settings_menu.h"
#include "visual_check_pages/settings_menu_entries.h"
#include "visual_check_pages/visual_check_top_bar.h"

#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <algorithm>

namespace {

using namespace ocr_area_dialog;

// Every test runs once per channel variant against the page opened here. The editor task stays
// suspended while its dialog is open, so a test holds the running task, works the dialog's widgets
// and then checks both ends: the notices on the window, and the requests and templates that
// reached the simulator. Request checks compare against a count taken earlier, so each test must
// take that count just before the step it examines.
class TemplateSetupTest : public PageBesideCameraFixture {
 protected:
  void SetUp() override {
    PageBesideCameraFixture::SetUp();
    openPage({1920, 1080});
    // The page's opening refresh and its queued commands must be over first. Otherwise their
    // requests would land behind a count taken by the test and look like the result of its own
    // step.
    pumpUntil([this] { return !controller->_refreshViewsInFlight && controller->pendingVisualCommands == 0; },
              20000);
  }
  void TearDown() override {
    // A test that stops at a failed ASSERT can leave the editor open. Finishing it without a
    // result lets the waiting task end before the base fixture takes the page down.
    if (OcrAreaDialog *d = openDialog())
      d->finish(std::nullopt);
    PageBesideCameraFixture::TearDown();
  }
  visual_check::TopbarState &state() { return page->topbar()->state(); }
  printer_sim::VisionPc &vision() { return sim->visionPc(); }
  // Queues one passing label and has it inspected, which is what gives the simulated camera an
  // image to send. It returns when the commands and the view refresh that follow have drained, so
  // request counts taken afterwards start clean.
  void printLabel() {
    sim->queueLabel(printer_sim::SimLabel::fromJson(nlohmann::ordered_json::parse(R"({"pass": true})")));
    sim->inspectLabel();
    pumpUntil([this] { return controller->pendingVisualCommands == 0 && !controller->_refreshViewsInFlight; },
              20000);
  }
  // Starts the menu entry and waits for the editor (or the end of the task).
  RunningTask<void> openEditor() {
    RunningTask<void> running(state()._onSettingsMenuSelected(visual_check::settings_menu::Advanced));
    // The task can stop in three ways: it ends early, it shows the editor, or it asks a question
    // first. Waiting for the editor alone would run into the time limit in the other two, so
    // callers check which one they got.
    pumpUntil([&] { return running.done() || openDialog() != nullptr || confirmDialog() != nullptr; }, 20000);
    QApplication::processEvents();
    return running;
  }
  // Takes an index from an earlier requests().size() and returns the codes from there on, oldest
  // first. With a count of 12 before and 16 requests now, it gives the codes of requests 12 to 15;
  // without new requests the list is empty.
  QList<quint32> codesSince(int from) {
    QList<quint32> codes;
    const auto requests = vision().requests();
    for (int i = from; i < requests.size(); ++i)
      codes << requests[i].code;
    return codes;
  }
  // A drag on the canvas with the mouse, in viewport pixels.
  static void drawBox(OcrAreaCanvas *canvas, QPoint from, QPoint to) {
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    // The stop halfway gives the canvas a move inside the drag before the end point arrives, as a
    // real mouse would.
    QTest::mouseMove(canvas, (from + to) / 2);
    QTest::mouseMove(canvas, to);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
  }
  // The camera rectangle a viewport drag gives at zoom 1.
  QRect camRectOf(OcrAreaCanvas *canvas, QPoint from, QPoint to) const {
    // The image is fitted whole into the canvas and centred by an offset, so the way back
    // subtracts the offset and divides by the scale. With offX 20 and scale 0.5, viewport x 120
    // becomes camera x 200.
    const ContainFit f = containFit(QSizeF(canvas->size()), QSizeF(controller->ccImageSize));
    const auto cam = [&](QPoint p) {
      return QPointF((p.x() - f.offX) / f.scale, (p.y() - f.offY) / f.scale);
    };
    // The two points are used as top left and bottom right, so a drag must run down and to the
    // right; the other way round would give a negative width or height.
    return QRectF(cam(from), cam(to)).toRect();
  }
  // Looks through all notice helpers under the window and returns the first message with this
  // beginning. Several notices can exist at once, so the prefix must be long enough to tell the
  // wanted one from those of earlier steps.
  std::optional<QString> noticeText(const QString &startsWith) {
    for (auto *helper : window->findChildren<shell::LowerDialogTipsHelper *>())
      if (helper->model() && helper->model()->message.startsWith(startsWith))
        return helper->model()->message;
    return std::nullopt;
  }
  QString waitForNotice(const QString &startsWith) {
    std::optional<QString> text;
    // The text is stored inside the condition, so the message that ended the wait is the one
    // returned, even if the notice goes away afterwards. If none appears, the empty string makes
    // the caller's comparison fail instead of reading an empty optional.
    pumpUntil([&] { return (text = noticeText(startsWith)).has_value(); }, 20000);
    return text.value_or(QString());
  }
  // Null both when no overlay is open and when the open one is of another kind, so it can serve as
  // the condition of a wait and as a check that no question was asked.
  shell::DialogTipsWithCancel *confirmDialog() {
    return qobject_cast<shell::DialogTipsWithCancel *>(shell::ShowDialogTips::overlayControllers().entry());
  }
  // The window, with an open popup drawn where it stands.
  void saveScreen(const QString &name, QWidget *popup = nullptr) {
    for (int i = 0; i < 3; ++i)  // the rebuilt list's layout settles
      QApplication::processEvents();
    // Both variants use the same picture names, so only the plain run writes them. The return
    // stands after the event turns, which keeps the timing of the two runs alike.
    if (GetParam())
      return;
    QImage shot = window->grab().toImage();
    if (popup) {
      QPainter p(&shot);
      // A popup is a window of its own and is missing from the grab of the main window. Its place
      // is carried over through global coordinates because the two have no common parent to
      // measure from.
      p.drawImage(window->mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))), popup->grab().toImage());
    }
    EXPECT_TRUE(testing_support::saveScreenImage(shot, name));
  }
  // Allows 3 camera pixels on each value, since mouse positions are whole viewport pixels: at a
  // scale of 0.5, one of them already covers 2 camera pixels.
  static void expectNear(const QRect &got, const QRect &want, const char *what) {
    EXPECT_NEAR(got.x(), want.x(), 3) << what;
    EXPECT_NEAR(got.y(), want.y(), 3) << what;
    EXPECT_NEAR(got.width(), want.width(), 3) << what;
    EXPECT_NEAR(got.height(), want.height(), 3) << what;
  }
};

TEST_P(TemplateSetupTest, DrawnBoxesReachTheCameraAsThreeTemplates) {
  printLabel();
  const int before = int(vision().requests().size());
  // Through the bar's settings menu, as the operator opens it.
  QTest::mouseClick(page->topbar()->settingsButton(), Qt::LeftButton);
  auto *settings = window->findChild<visual_check::SettingsMenu *>();
  ASSERT_NE(settings, nullptr);
  int row = -1;
  for (int i = 0; i < settings->entries().size(); ++i)
    if (settings->entries()[i].value == visual_check::settings_menu::Advanced)
      row = i;
  ASSERT_EQ(row, 0);
  QTest::mouseClick(settings, Qt::LeftButton, {}, settings->rowRect(row).center());
  pumpUntil([&] { return openDialog() != nullptr; }, 20000);
  QApplication::processEvents();
  OcrAreaDialog *dialog = openDialog();
  ASSERT_NE(dialog, nullptr);
  QList<quint32> fetched = codesSince(before);
  // Other requests may run in between, so only these four codes are kept. As their order and
  // repeats survive the filter, the comparison also fails if one is fetched twice or out of turn.
  fetched.removeIf([](quint32 c) { return c != 0x104 && c != 0x103 && c != 0x303 && c != 0x403; });
  EXPECT_EQ(fetched, (QList<quint32>{0x104, 0x103, 0x303, 0x403}));
  ASSERT_GT(controller->ccImageSize.width(), 0);
  EXPECT_EQ(dialog->panel()->width(), 1300);
  EXPECT_EQ(dialog->panel()->height(), 760);
  EXPECT_FALSE(dialog->canvas()->previewImage().isNull());

  OcrAreaCanvas *canvas = dialog->canvas();
  const QPoint c = canvas->rect().center();
  // The offsets keep the boxes apart (x from -200 to -100 and from 20 to 140 around the centre),
  // so the second press starts a new box and does not hit the first. The drawing order makes the
  // left one Box 1.
  const QPoint a1 = c + QPoint(-200, -60), a2 = c + QPoint(-100, -20);
  const QPoint b1 = c + QPoint(20, -60), b2 = c + QPoint(140, -20);
  drawBox(canvas, a1, a2);
  drawBox(canvas, b1, b2);
  ASSERT_EQ(dialog->state().boxes().size(), 2);
  // Box 1 becomes the anchor and box 2 compares with it, through their menus.
  QApplication::processEvents();
  dialog->cardMenu(0, QStringLiteral("role"))->openMenu()->findChildren<QPushButton *>()[1]->click();
  QApplication::processEvents();
  QApplication::processEvents();
  // The second box's menu is opened only now because its third entry exists for an anchor: it
  // names Box 1, which has to have that role already.
  QFrame *menu = dialog->cardMenu(1, QStringLiteral("role"))->openMenu();
  const QList<QPushButton *> entries = menu->findChildren<QPushButton *>();
  ASSERT_EQ(entries.size(), 3);
  EXPECT_EQ(entries[2]->text(), "Compare with Box 1");
  saveScreen(QStringLiteral("visual_check_template_editor_role_menu"), menu);
  entries[2]->click();
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(dialog->state().statusText(), "Boxes: 2; 1 anchor + 1 compare");
  // The hovered compare box shows its anchor.
  QEvent enter(QEvent::Enter);
  // The Enter event goes straight to the card, so the test does not depend on where the real
  // pointer is.
  QApplication::sendEvent(dialog->cards()[1], &enter);
  EXPECT_EQ(dialog->state().hoveredBaselineId(), 1);
  // The highlight grows over time. Waiting for full strength on both the hovered box and its
  // anchor makes the picture repeatable.
  pumpUntil([&] { return canvas->highlightOf(1) >= 1.0 && canvas->highlightOf(2) >= 1.0; }, 2000);
  saveScreen(QStringLiteral("visual_check_template_editor_ocr_hover"));

  dialog->tab(DrawMode::offset)->click();
  // In this mode the order of the drags decides the meaning: the first rectangle becomes the
  // anchor and the second the content, as the checks on the received template show.
  const QPoint o1 = c + QPoint(-240, 60), o2 = c + QPoint(-160, 120);
  const QPoint p1 = c + QPoint(-60, 60), p2 = c + QPoint(60, 140);
  drawBox(canvas, o1, o2);
  drawBox(canvas, p1, p2);
  saveScreen(QStringLiteral("visual_check_template_editor_offset"));
  dialog->tab(DrawMode::printCheck)->click();
  const QPoint q1 = c + QPoint(100, 40), q2 = c + QPoint(260, 160);
  drawBox(canvas, q1, q2);
  dialog->thresholdField()->setText(QStringLiteral("12.34"));
  saveScreen(QStringLiteral("visual_check_template_editor_print_check"));
  // The expected camera rectangles, while the canvas is there.
  const QRect ra = camRectOf(canvas, a1, a2);
  const QRect rb = camRectOf(canvas, b1, b2);
  const QRect ro = camRectOf(canvas, o1, o2);
  const QRect rp = camRectOf(canvas, p1, p2);
  const QRect rq = camRectOf(canvas, q1, q2);
  dialog->confirmButton()->click();

  // The menu click started the task, so there is no RunningTask to wait for here. The notice that
  // names all three parts is the sign that sending is over and the simulator's templates can be
  // read.
  const QString notice = waitForNotice(QStringLiteral("OCR: "));
  EXPECT_EQ(notice, "OCR: sent; Print Offset: sent; Content Check: sent");

  const auto ocr = vision().ocrTemplate();
  ASSERT_TRUE(ocr.has_value());
  EXPECT_EQ(ocr->width, controller->ccImageSize.width());
  ASSERT_EQ(ocr->regions.size(), 2);
  expectNear(QRect(ocr->regions[0].x, ocr->regions[0].y, ocr->regions[0].w, ocr->regions[0].h), ra, "anchor");
  expectNear(QRect(ocr->regions[1].x, ocr->regions[1].y, ocr->regions[1].w, ocr->regions[1].h), rb,
             "compare");
  EXPECT_EQ(ocr->regions[0].role, 1);
  EXPECT_EQ(ocr->regions[1].role, 2);
  // The link to the anchor is a region id, not a position in the list.
  EXPECT_EQ(ocr->regions[1].baseline, ocr->regions[0].id);
  const auto offset = vision().offsetTemplate();
  ASSERT_TRUE(offset.has_value());
  EXPECT_EQ(offset->id, "offset");
  expectNear(offset->anchor, ro, "offset anchor");
  expectNear(offset->content, rp, "offset content");
  EXPECT_EQ(offset->tolX, 6);
  const auto print = vision().printCheckTemplate();
  ASSERT_TRUE(print.has_value());
  ASSERT_EQ(print->regions.size(), 1);
  expectNear(print->regions[0], rq, "print check");
  // The typed 12.34 arrives as 1230 and not 1234: the value is sent in hundredths, but the second
  // decimal is not carried over.
  EXPECT_EQ(print->threshold, 1230);
}

TEST_P(TemplateSetupTest, AChangedRotationAsksAndCancellingSendsNothingAtAll) {
  printLabel();
  controller->ccImageSize.isValid();
  // The printer holds one region at 0°.
  RunningTask<void> running = openEditor();
  ASSERT_NE(openDialog(), nullptr);
  OcrAreaCanvas *canvas = openDialog()->canvas();
  drawBox(canvas, canvas->rect().center(), canvas->rect().center() + QPoint(80, 40));
  // A complete offset pair is drawn as well, so that cancelling the question can be seen to hold
  // back this part too and not just the OCR template.
  openDialog()->tab(DrawMode::offset)->click();
  drawBox(canvas, {100, 100}, {200, 160});
  drawBox(canvas, {300, 100}, {400, 160});
  openDialog()->tab(DrawMode::ocr)->click();
  QApplication::processEvents();
  openDialog()
      ->cardMenu(0, QStringLiteral("rotation"))
      ->openMenu()
      ->findChildren<QPushButton *>()[1]
      ->click();
  QApplication::processEvents();
  EXPECT_EQ(openDialog()->state().boxes()[0].rotation, 90);
  // Opening the editor has already sent its reads; counting from here leaves just what follows the
  // confirm button.
  const int before = int(vision().requests().size());
  openDialog()->confirmButton()->click();
  pumpUntil([&] { return confirmDialog() != nullptr; }, 5000);
  ASSERT_NE(confirmDialog(), nullptr);
  EXPECT_EQ(confirmDialog()->showMessage(), i18n::tr(QStringLiteral("visualCheckRotationGoldenWarn")));
  saveScreen(QStringLiteral("visual_check_template_rotation_prompt"));
  QTest::mouseClick(confirmDialog()->cancelButton(), Qt::LeftButton);
  pumpUntil([&] { return running.done(); }, 20000);
  running.take();
  const QList<quint32> sent = codesSince(before);
  EXPECT_FALSE(sent.contains(0x101));
  EXPECT_FALSE(sent.contains(0x301));
  EXPECT_FALSE(sent.contains(0x401));
  EXPECT_FALSE(vision().offsetTemplate().has_value());
}

// Hands finished results to the top bar without the editor. The cases share one controller and one
// simulator and build on each other, so their order matters: each starts with the templates the
// previous one left.
TEST_P(TemplateSetupTest, ResultsAreAppliedByKind) {
  printLabel();
  const QSizeF cam(controller->ccImageSize);
  const auto boxAt = [](int id, int rotation) {
    OcrBoxDraft b;
    b.id = id;
    // The id also sets the place: ids 4 and 5 start at x 300 and 350 and are 40 wide, so they do
    // not overlap.
    b.rect = QRectF(100 + id * 50, 100, 40, 30);
    b.rotation = rotation;
    return b;
  };
  // Only a content-shift template: one part.
  controller->currentOffsetTemplate =
      OffsetTemplate{QStringLiteral("offset"), QRectF(10, 10, 30, 30), QRectF(100, 100, 40, 40), 6, 6};
  controller->currentPrintCheckTemplate.reset();
  OcrAreaDialogResult offsetOnly;
  offsetOnly.canvasSize = {800, 600};
  run(state()._applyOcrAreaResult(*controller, offsetOnly), 20000);
  EXPECT_EQ(waitForNotice(QStringLiteral("Print Offset")), "Print Offset: sent");
  ASSERT_TRUE(vision().offsetTemplate().has_value());
  EXPECT_FALSE(vision().ocrTemplate().has_value());

  // Two new boxes at 0° go without a question.
  controller->currentOffsetTemplate.reset();
  OcrAreaDialogResult fresh = offsetOnly;
  fresh.boxes = {boxAt(4, 0), boxAt(5, 0)};
  EXPECT_FALSE(visual_check::TopbarState::_ocrRotationChanged(fresh.boxes, controller->currentOcrTemplate));
  run(state()._applyOcrAreaResult(*controller, fresh), 20000);
  EXPECT_EQ(confirmDialog(), nullptr);
  EXPECT_EQ(waitForNotice(QStringLiteral("OCR")), "OCR: sent");
  ASSERT_TRUE(vision().ocrTemplate().has_value());
  EXPECT_EQ(vision().ocrTemplate()->regions.size(), 2);
  // The width comes from the camera image and not from the result's canvasSize of 800.
  EXPECT_EQ(vision().ocrTemplate()->width, int(cam.width()));

  // A compare box without its anchor is refused before anything is sent.
  OcrAreaDialogResult invalid = offsetOnly;
  invalid.boxes = {boxAt(1, 0)};
  invalid.boxes[0].role = OcrBoxRole::compare;
  // No box in the list has id 9, so the template fails its check. The notice then lists OCR as
  // failed although no request went out for it.
  invalid.boxes[0].baselineId = 9;
  const int before = int(vision().requests().size());
  run(state()._applyOcrAreaResult(*controller, invalid), 20000);
  EXPECT_EQ(
      waitForNotice(QStringLiteral("Some sends failed")),
      "Some sends failed (printer did not confirm; check connection/firmware): OCR: invalid template (check "
      "anchor/content config)");
  EXPECT_FALSE(codesSince(before).contains(0x101));

  // A clear request without a mode clears the OCR template.
  OcrAreaDialogResult clear;
  clear.clearRequested = true;
  run(state()._applyOcrAreaResult(*controller, clear), 20000);
  // The longer prefix is needed because "OCR: sent" from the earlier case would also match a plain
  // "OCR".
  EXPECT_EQ(waitForNotice(QStringLiteral("OCR template")), "OCR template cleared");
  EXPECT_FALSE(vision().ocrTemplate().has_value());
  EXPECT_FALSE(controller->currentOcrTemplate.has_value());

  // Nothing drawn: the tip, nothing sent.
  OcrAreaDialogResult nothing;
  const int beforeNothing = int(vision().requests().size());
  // All three of the controller's templates are empty by now, which is what makes this result one
  // with nothing to send. The answer is an overlay tip rather than a notice.
  run(state()._applyOcrAreaResult(*controller, nothing), 20000);
  auto *tip = qobject_cast<shell::DialogTips *>(shell::ShowDialogTips::overlayControllers().entry());
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->showMessage(), "No regions drawn; nothing to send");
  EXPECT_FALSE(tip->iconType());
  EXPECT_EQ(int(vision().requests().size()), beforeNothing);
}

TEST_P(TemplateSetupTest, TheRotationCheckComparesDrawnBoxesWithTheirRegions) {
  OcrTemplateConfig templ{QStringLiteral("t"), QSizeF(100, 100), {}};
  templ.regions << OcrRegionConfig{1, QRectF(0, 0, 9, 9), OcrBoxType::text, OcrBoxRole::standalone, {}, 0}
                << OcrRegionConfig{2, QRectF(0, 0, 9, 9), OcrBoxType::text, OcrBoxRole::standalone, {}, 180};
  const auto box = [](int id, int rotation) {
    OcrBoxDraft b;
    b.id = id;
    b.rotation = rotation;
    return b;
  };
  const struct {
    QList<OcrBoxDraft> boxes;
    bool withTemplate;
    bool changed;
  } cases[] = {
      {{box(1, 90)}, true, true},  {{box(1, 0), box(2, 180)}, true, false},
      {{box(2, 0)}, true, true},   {{box(3, 0)}, true, false},
      {{box(3, 270)}, true, true}, {{box(1, 0)}, false, false},
      {{box(1, 90)}, false, true}, {{}, true, false},
  };
  // Boxes are matched to regions by id, and a box without a region is measured against 0°. So box
  // 2 at 0° differs from its 180°, box 3 at 0° does not count as changed, and box 3 at 270° does.
  // An empty list is no change, even though the template has regions.
  for (const auto &c : cases)
    EXPECT_EQ(visual_check::TopbarState::_ocrRotationChanged(
                  c.boxes, c.withTemplate ? std::optional<OcrTemplateConfig>(templ) : std::nullopt),
              c.changed);
}

TEST_P(TemplateSetupTest, WithoutACameraImageTheEditorDoesNotOpen) {
  // No label printed yet: the camera sends no image.
  RunningTask<void> running = openEditor();
  pumpUntil([&] { return running.done(); }, 20000);
  running.take();
  EXPECT_EQ(openDialog(), nullptr);
  EXPECT_EQ(waitForNotice(QStringLiteral("Could not get camera image")),
            "Could not get camera image: check the printer connection and confirm a label has been printed");
}

TEST_P(TemplateSetupTest, AFailedOcrReadAsksFirstAndABusyBarDoesNothing) {
  printLabel();
  // The failure is set after the label is printed, so the camera image is available and the OCR
  // read is the step that goes wrong.
  vision().overrideStatus(0x103, -3);
  RunningTask<void> running = openEditor();
  ASSERT_FALSE(running.done());
  pumpUntil([&] { return confirmDialog() != nullptr; }, 20000);
  ASSERT_NE(confirmDialog(), nullptr);
  EXPECT_EQ(confirmDialog()->showMessage(),
            i18n::tr(QStringLiteral("visualCheckOcrTemplateReadFailedConfirm")));
  EXPECT_EQ(openDialog(), nullptr);
  QTest::mouseClick(confirmDialog()->cancelButton(), Qt::LeftButton);
  pumpUntil([&] { return running.done(); }, 20000);
  running.take();
  EXPECT_EQ(openDialog(), nullptr);

  // Sets the busy flag by hand. The entry must then return before its first request and before the
  // fetching notice; the flag is put back so the teardown finds an idle bar.
  state()._isOperating = true;
  const int before = int(vision().requests().size());
  run(state()._openAdvancedSettings(), 2000);
  EXPECT_EQ(int(vision().requests().size()), before);
  EXPECT_FALSE(noticeText(QStringLiteral("Fetching camera image")).has_value());
  state()._isOperating = false;
}

INSTANTIATE_TEST_SUITE_P(Channels, TemplateSetupTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "aes" : "plain"; });

}  // namespace
