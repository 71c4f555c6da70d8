// The settings menu and its dialogs beside a simulated camera printer: the advanced
// settings read, shown and written back, the preferences stored at once.
#include "core/memory_preferences.h"
#include "page/page_beside_camera_fixture.h"
#include "shell/dialog_tips.h"
#include "shell/overlay_controllers.h"
#include "shell/show_dialog_tips.h"
#include "shell/widgets/switch_widget.h"
#include "testing/saved_screens.h"
#include "visual_check/plc_service.h"
#include "visual_check/tests/vision_sim/vision_sim_fixture.h"
#include "visual_check_pages/settings_dialogs.h"
#include "visual_check_pages/settings_menu.h"
#include "visual_check_pages/visual_check_top_bar.h"
#include "visual_check_pages/visual_verification_page.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

namespace {

using Entries = QList<std::pair<QString, QString>>;

// Each test starts a TopbarState coroutine inside a RunningTask, pumps the event loop until a
// dialog or the task's end shows up, works the dialog's widgets, and then compares the simulated
// camera's requests and values with what was entered. The state's openDialog pointer is the one
// link to the dialog on screen, so it is looked up again after every opening. The task stays
// pending while its dialog is open and ends after it closes, so a test closes the dialog before it
// waits for the end. The parameter selects the plain or the aes channel.
class SettingsBesideCameraTest : public PageBesideCameraFixture {
 protected:
  void SetUp() override {
    PageBesideCameraFixture::SetUp();
    openPage({1000, 700});
    // The first refresh of the views has to end before a test starts, as the tests count requests
    // and replace answers of the same simulated camera.
    pumpUntil([this] { return !controller->_refreshViewsInFlight; }, 20000);
  }
  visual_check::TopbarState &state() { return page->topbar()->state(); }
  // Null both when no dialog is open and when the open one is of another type, so tests assert on
  // the result before using it.
  visual_check::AdvancedConfigDialog *advancedDialog() {
    return qobject_cast<visual_check::AdvancedConfigDialog *>(state().openDialog.data());
  }
  // Opens the advanced settings and waits until the dialog is there (or the read ended).
  RunningTask<void> openAdvanced() {
    RunningTask<void> opening(state()._showAdvancedConfigDialog());
    // A failed read ends the task without a dialog; waiting for the dialog alone would then run to
    // the limit.
    pumpUntil([&] { return opening.done() || advancedDialog() != nullptr; }, 20000);
    return opening;
  }
  // Needs an open dialog and its still pending task. The dialog closes before the task ends, so
  // callers must not touch the pointer afterwards. The tip comes up after the task, hence the
  // second wait.
  void saveAndWait(visual_check::AdvancedConfigDialog *dialog, RunningTask<void> &opening) {
    dialog->saveButton()->click();
    EXPECT_FALSE(dialog->saveButton()->isEnabled());  // one write sequence per dialog
    pumpUntil([&] { return opening.done(); }, 20000);
    opening.take();
    pumpUntil([] { return shell::ShowDialogTips::overlayControllers().entry() != nullptr; }, 5000);
  }
  shell::DialogTips *tip() {
    return qobject_cast<shell::DialogTips *>(shell::ShowDialogTips::overlayControllers().entry());
  }
  void saveScreen(const QString &name) {
    QApplication::processEvents();
    // Both channels would write a picture of the same name, so only the plain run saves one.
    if (!GetParam()) {
      EXPECT_TRUE(testing_support::saveScreenImage(window->grab().toImage(), name));
    }
  }
};

// Follows one full round: values read from the camera, edited in the dialog, written back by Save,
// and confirmed by a tip.
TEST_P(SettingsBesideCameraTest, TheDialogShowsWhatWasReadAndWritesItsOwnKeysBack) {
  RunningTask<void> opening = openAdvanced();
  auto *dialog = advancedDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->thresholdField()->text(), "20");
  EXPECT_FALSE(dialog->colorReverseSwitch()->value());
  EXPECT_EQ(dialog->form().level, 0);
  EXPECT_TRUE(dialog->form().levelRead);
  EXPECT_EQ(dialog->width(), window->width());
  EXPECT_EQ(dialog->card()->width(), 425);
  EXPECT_EQ(dialog->thresholdField()->width(), 120);
  saveScreen(QStringLiteral("visual_check_advanced_settings"));

  // Digits only, typed with leading zeros.
  dialog->thresholdField()->setFocus();
  dialog->thresholdField()->clear();
  // The letter and the point are refused one by one while the digits around them stay: "0a4.5"
  // leaves 0, 4 and 5. The field keeps text, not a number, so the zero in front survives into the
  // write checked below.
  QTest::keyClicks(dialog->thresholdField(), QStringLiteral("0a4.5"));
  EXPECT_EQ(dialog->thresholdField()->text(), "045");
  dialog->colorReverseSwitch()->onTap();
  dialog->segment(1)->click();
  // Counted after opening and before Save, so the difference is exactly what Save sent.
  const int writesBefore = int(sim->visionPc().advancedConfigWrites().size());
  saveAndWait(dialog, opening);

  const auto writes = sim->visionPc().advancedConfigWrites();
  ASSERT_EQ(writes.size(), writesBefore + 1);
  // The list is compared in order: the colour key comes first, and binarize_block is not sent
  // along.
  EXPECT_EQ(writes.last(), (Entries{{"colorreverse", "true"}, {"stain_ignore_area_threshold", "045"}}));
  // The other key stays as the camera side had it.
  EXPECT_EQ(sim->visionPc().advancedConfig().at(2), (std::pair<QString, QString>{"binarize_block", "31"}));
  EXPECT_EQ(sim->visionPc().ocrMatchLevel(), 1);
  // The level goes out without a maximum of substitutions, so the camera side still has none.
  EXPECT_FALSE(sim->visionPc().ocrMatchMaxSubs().has_value());
  ASSERT_NE(tip(), nullptr);
  EXPECT_EQ(tip()->showMessage(), "Advanced settings sent to the IPC");
  EXPECT_TRUE(tip()->iconType());
  EXPECT_EQ(state().openDialog.data(), nullptr);  // closed before the tip
}

// With 0x501 answered by -3 the task ends by itself, which is the other way out of the wait in
// openAdvanced.
TEST_P(SettingsBesideCameraTest, AFailedReadOpensNoDialog) {
  sim->visionPc().overrideStatus(0x501, -3);
  RunningTask<void> opening = openAdvanced();
  pumpUntil([&] { return opening.done(); }, 20000);
  opening.take();
  EXPECT_EQ(advancedDialog(), nullptr);
  // Compared with zero rather than an earlier count, so this also relies on the page opening
  // without a 0x107 request.
  EXPECT_EQ(sim->visionPc().requestCount(0x107), 0);  // the level is not read either
}

// The form falls back to level 0 when the read fails, so segment 0 is already highlighted. Tapping
// it changes no value, yet Save must still send one 0x106 request.
TEST_P(SettingsBesideCameraTest, AFailedLevelReadStillWritesTheTappedHighlightedSegment) {
  sim->visionPc().overrideStatus(0x107, -3);
  // Taken before the dialog opens, so a level write made by merely opening it would be counted
  // too.
  const int levelWrites = sim->visionPc().requestCount(0x106);
  RunningTask<void> opening = openAdvanced();
  auto *dialog = advancedDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(dialog->form().levelRead);
  EXPECT_EQ(dialog->form().level, 0);
  dialog->segment(0)->click();
  saveAndWait(dialog, opening);
  EXPECT_EQ(sim->visionPc().requestCount(0x106), levelWrites + 1);
  EXPECT_EQ(sim->visionPc().ocrMatchLevel(), 0);
}

TEST_P(SettingsBesideCameraTest, AFailedAdvancedWriteReportsFailureThoughTheLevelWasWritten) {
  RunningTask<void> opening = openAdvanced();
  auto *dialog = advancedDialog();
  ASSERT_NE(dialog, nullptr);
  dialog->segment(2)->click();
  // Set only once the dialog is open; from here on 0x502, the write of the entries, is refused
  // while the level write still succeeds. The level is not rolled back, and the tip reports the
  // whole save as failed.
  sim->visionPc().overrideStatus(0x502, -3);
  saveAndWait(dialog, opening);
  EXPECT_EQ(sim->visionPc().ocrMatchLevel(), 2);
  ASSERT_NE(tip(), nullptr);
  EXPECT_EQ(tip()->showMessage(), "Failed to send advanced settings (check the connection or IPC support)");
  EXPECT_FALSE(tip()->iconType());
}

TEST_P(SettingsBesideCameraTest, CloseAndATapOutsideSendNothing) {
  for (bool outside : {false, true}) {
    // Counted anew in each round, so the second way of closing is measured on its own.
    const int writes = sim->visionPc().requestCount(0x502);
    RunningTask<void> opening = openAdvanced();
    auto *dialog = advancedDialog();
    ASSERT_NE(dialog, nullptr);
    if (outside) {
      // The dialog is as wide as the window and its card only 425 of 1000, so a point 5 pixels
      // from the corner lies beside the card.
      QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
    } else {
      dialog->findChild<QPushButton *>(QStringLiteral("settingsClose"))->click();
    }
    pumpUntil([&] { return opening.done(); }, 5000);
    opening.take();
    EXPECT_EQ(sim->visionPc().requestCount(0x502), writes);
  }
}

TEST_P(SettingsBesideCameraTest, ThePreferencesSwitchIsStoredAtOnce) {
  RunningTask<void> opening(state()._onSettingsMenuSelected(QStringLiteral("preferences")));
  // This dialog reads nothing from the camera, so one pass of the event loop is enough for it to
  // appear.
  QApplication::processEvents();
  auto *dialog = qobject_cast<visual_check::PreferencesDialog *>(state().openDialog.data());
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(dialog->confirmSwitch()->value());
  dialog->confirmSwitch()->onTap();
  // The fallback is false, so a key not stored yet keeps the wait going. Nothing has been
  // confirmed or closed at this point: the tap alone must store the value.
  pumpUntil([&] { return prefs.getBool(visual_check::TopbarState::SecondaryConfirmEnabledKey, false); },
            2000);
  EXPECT_TRUE(state()._secondaryConfirmEnabled);
  EXPECT_TRUE(controller->secondaryConfirmEnabled);
  EXPECT_TRUE(dialog->confirmSwitch()->value());
  stepClockSettled(300);  // the knob has slid over
  saveScreen(QStringLiteral("visual_check_preferences"));
  dialog->findChild<QPushButton *>(QStringLiteral("settingsClose"))->click();
  pumpUntil([&] { return opening.done(); }, 5000);
  opening.take();
  EXPECT_TRUE(prefs.getBool(visual_check::TopbarState::SecondaryConfirmEnabledKey, false));
}

TEST_P(SettingsBesideCameraTest, TheMenuOpensBelowItsButtonAndDispatchesOnlyEnabledEntries) {
  auto *button = page->topbar()->settingsButton();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->height(), 28);
  EXPECT_EQ(button->toolTip(), "Settings");
  QTest::mouseClick(button, Qt::LeftButton);
  auto *menu = window->findChild<visual_check::SettingsMenu *>();
  ASSERT_NE(menu, nullptr);
  // The 36 count from the button's top edge; with its height of 28 that leaves a gap of 8 pixels.
  EXPECT_EQ(menu->listRect().top(), button->mapTo(window.get(), QPoint(0, 0)).y() + 36);
  EXPECT_EQ(menu->rowRect(0).height(), 38);
  saveScreen(QStringLiteral("visual_check_settings_menu"));
  menu->close();
  QApplication::processEvents();

  // No operation really runs: the two fields are set by hand before the menu opens, so that its
  // entries are built as disabled. They must be reset before the dispatch checks at the end.
  state()._isOperating = true;
  state()._operationMessage = QStringLiteral("更新配置");
  menu = page->topbar()->openSettingsMenu();
  saveScreen(QStringLiteral("visual_check_settings_menu_operating"));
  bool picked = false;
  // Replaces the menu's own handler, so a pick would only be noted here and open no dialog.
  menu->onPicked = [&](const QString &) { picked = true; };
  int advancedRow = -1;
  // The row is found by its value, so the test does not depend on the order of the entries.
  for (int i = 0; i < menu->entries().size(); ++i)
    if (menu->entries()[i].value == QStringLiteral("advanced_config"))
      advancedRow = i;
  ASSERT_GE(advancedRow, 0);
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->rowRect(advancedRow).center());
  EXPECT_FALSE(picked);  // disabled: the menu stays open
  // A press beside the list closes it.
  QPointer<visual_check::SettingsMenu> open(menu);
  QTest::mouseClick(menu, Qt::LeftButton, {}, QPoint(3, 600));
  QApplication::processEvents();
  // Closing may delete the menu or just hide it; the QPointer turns null on deletion, so both
  // count as closed.
  EXPECT_TRUE(open.isNull() || !open->isVisible());
  state()._isOperating = false;

  // Values the dispatch does not know do nothing.
  for (const QString &value : {QStringLiteral("bogus"), QString(), QStringLiteral("Preferences")}) {
    // Matching is exact: "Preferences" with a capital P is as unknown as an empty value, and the
    // task ends without opening anything.
    RunningTask<void> task(state()._onSettingsMenuSelected(value));
    QApplication::processEvents();
    EXPECT_TRUE(task.done());
    EXPECT_EQ(state().openDialog.data(), nullptr);
  }
}

// A camera side that keeps neither of the dialog's two keys.
class SettingsBesideBareCameraTest : public SettingsBesideCameraTest {
 protected:
  // Replaces the whole configuration by a single entry, so the read succeeds but brings neither
  // the threshold nor the colour key.
  printer_sim::Persona cameraPrinter() override {
    printer_sim::Persona persona = vision_sim::cameraPersona(GetParam());
    persona.camera["config"] = printer_sim::Json{{"binarize_block", "31"}};
    return persona;
  }
};

// An empty field adds no threshold entry, and an untouched switch whose key was never read adds no
// colour entry. The request still goes out with an empty list, leaves the camera's configuration
// as it was, and counts as a success.
TEST_P(SettingsBesideBareCameraTest, AnEmptyFieldAndNoColourKeyStillSendAWriteOfNoEntries) {
  RunningTask<void> opening = openAdvanced();
  auto *dialog = advancedDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->thresholdField()->text().isEmpty());
  EXPECT_FALSE(dialog->colorReverseSwitch()->value());
  const int writes = sim->visionPc().requestCount(0x502);
  saveAndWait(dialog, opening);
  ASSERT_EQ(sim->visionPc().requestCount(0x502), writes + 1);
  EXPECT_EQ(sim->visionPc().advancedConfigWrites().last(), Entries{});
  EXPECT_EQ(sim->visionPc().advancedConfig(), (Entries{{"binarize_block", "31"}}));
  ASSERT_NE(tip(), nullptr);
  EXPECT_EQ(tip()->showMessage(), "Advanced settings sent to the IPC");
}

INSTANTIATE_TEST_SUITE_P(Channels, SettingsBesideBareCameraTest, ::testing::Values(false),
                         [](const auto &) { return "plain"; });

// The names become part of the test names, so each value needs its own.
INSTANTIATE_TEST_SUITE_P(Channels, SettingsBesideCameraTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "aes" : "plain"; });

}  // namespace
