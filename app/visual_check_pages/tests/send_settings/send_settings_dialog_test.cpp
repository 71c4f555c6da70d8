// The send settings dialog over the page and its button in the bar: the copy taken at
// opening, the master switch stored at once, the rows its switches show, Confirmed
// with its parse and clamp rules, and Cancel or a press outside discarding the form.
#include "visual_check_pages/send_settings_dialog.h"
#include "page/page_fixture.h"
#include "testing/task_wait.h"
#include "visual_check/tests/support/modbus_peer.h"
#include "visual_check/tests/support/plc_pump.h"
#include "visual_check_pages/send_settings_button.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace {

using visual_check::SendSettingsButton;
using visual_check::SendSettingsDialog;
using visual_check::TopbarState;

class SendSettingsDialogTest : public visual_check_page_test::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    QString error;
    ASSERT_TRUE(peer.start(&error)) << error.toStdString();
    plc = &core::ServiceLocator::instance().find<PlcService>();
    // The PLC is the test's own before sending can be switched on.
    prefs.setString(PlcService::PlcIpKey, peer.address());
    prefs.setInt(PlcService::PlcPortKey, peer.port());
    prefs.setBool(PlcService::HeartbeatEnabledKey, false);
  }
  void TearDown() override {
    opening.reset();
    PageTest::TearDown();
    peer.stop();
  }
  TopbarState &state() { return page->topbar()->state(); }
  void open(QSize windowSize = {1920, 1080}) {
    openPage(windowSize);
    plc_test::pumpUntil(
        clock, [this] { return plc->plcIp == peer.address(); }, 0);
  }
  SendSettingsDialog *showDialog() {
    opening = std::make_unique<RunningTask<void>>(state()._showSendSettingsDialog());
    QApplication::processEvents();
    return qobject_cast<SendSettingsDialog *>(state().sendSettingsDialog.data());
  }
  // Until the dialog has closed and the bar's work on it is done.
  void waitClosed() {
    plc_test::pumpUntil(
        clock, [this] { return opening->done() && !state()._sendSettingsDialogOpen; }, 1000);
    opening->take();
  }
  static void type(QLineEdit *field, const QString &text) { field->setText(text); }

  ModbusPeer peer{clock};
  PlcService *plc = nullptr;
  std::unique_ptr<RunningTask<void>> opening;
};

TEST_F(SendSettingsDialogTest, WithSendingOffOnlyTheHeaderShowsAndTheSwitchIsStoredAtOnce) {
  open();
  SendSettingsDialog *dialog = showDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(state()._sendSettingsDialogOpen);
  EXPECT_EQ(dialog->card()->width(), 425);
  EXPECT_FALSE(dialog->formArea()->isVisible());
  EXPECT_TRUE(dialog->headerCancel()->isVisible());
  EXPECT_EQ(dialog->masterText()->text(), "Off");
  saveScreen(QStringLiteral("visual_check_send_settings_off"));

  dialog->masterSwitch()->onTap();
  QApplication::processEvents();
  EXPECT_TRUE(dialog->formArea()->isVisible());
  EXPECT_FALSE(dialog->headerCancel()->isVisible());
  EXPECT_EQ(dialog->masterText()->text(), "On");
  EXPECT_EQ(dialog->printerIdField()->width(), SendSettingsDialog::FieldWidth);
  EXPECT_EQ(dialog->printerIdField()->height(), SendSettingsDialog::FieldHeight);
  plc_test::pumpUntil(
      clock, [this] { return prefs.getBool(PlcService::SendEnabledKey, false); }, 0);
  EXPECT_TRUE(plc->isSendEnabled());
  EXPECT_TRUE(page->topbar()->sendSettingsButton()->sendEnabled());

  // Edits, then Cancel: only the master switch stays.
  type(dialog->printerIdField(), QStringLiteral("P-9"));
  type(dialog->plcPortField(), QStringLiteral("9999"));
  dialog->continuousSwitch()->onTap();
  dialog->cancelButton()->click();
  waitClosed();
  EXPECT_EQ(state()._printerId, QString());
  EXPECT_EQ(plc->plcPort, peer.port());
  EXPECT_TRUE(state()._continuousNgEnabled);
  EXPECT_TRUE(plc->isSendEnabled());
  EXPECT_EQ(prefs.getString(TopbarState::PrinterIdKey), QString());

  // The next opening starts from the values held, not from the cancelled edits.
  dialog = showDialog();
  EXPECT_EQ(dialog->printerIdField()->text(), QString());
  EXPECT_EQ(dialog->plcPortField()->text(), QString::number(peer.port()));
  // A second press on the button closes the dialog.
  RunningTask<void> again(state()._showSendSettingsDialog());
  EXPECT_TRUE(again.done());
  waitClosed();
}

TEST_F(SendSettingsDialogTest, ConfirmedParsesEachNumberOrKeepsItAndClamps) {
  struct NumberCase {
    const char *name;
    std::function<QLineEdit *(SendSettingsDialog *)> field;
    QString text;
    std::function<int(TopbarState &, PlcService &)> value;
    int expected;
  };
  const auto interval = [](SendSettingsDialog *d) { return d->heartbeatField(); };
  const auto threshold = [](SendSettingsDialog *d) { return d->continuousThresholdField(); };
  const auto minutes = [](SendSettingsDialog *d) { return d->windowMinutesField(); };
  const auto count = [](SendSettingsDialog *d) { return d->windowCountField(); };
  const auto intervalValue = [](TopbarState &, PlcService &p) { return p.plcHeartbeatIntervalMs; };
  const auto thresholdValue = [](TopbarState &s, PlcService &) { return s._continuousNgThreshold; };
  const auto minutesValue = [](TopbarState &s, PlcService &) { return s._windowMinutes; };
  const auto countValue = [](TopbarState &s, PlcService &) { return s._windowFailThreshold; };
  const NumberCase cases[] = {
      {"interval 50", interval, "50", intervalValue, 100},
      {"interval 700000", interval, "700000", intervalValue, 600000},
      {"interval not a number", interval, "12.5", intervalValue, 600000},
      {"interval 2500", interval, "2500", intervalValue, 2500},
      {"threshold 0", threshold, "0", thresholdValue, 1},
      {"threshold 12000", threshold, "12000", thresholdValue, 9999},
      {"threshold empty", threshold, "", thresholdValue, 9999},
      {"window minutes -5", minutes, "-5", minutesValue, 1},
      {"window minutes 15", minutes, "15", minutesValue, 15},
      {"window count text", count, "seven", countValue, 3},
      {"window count 7", count, "7", countValue, 7},
  };
  open();
  plc->setSendEnabled(true);
  for (const NumberCase &c : cases) {
    SCOPED_TRACE(c.name);
    SendSettingsDialog *dialog = showDialog();
    ASSERT_NE(dialog, nullptr);
    type(c.field(dialog), c.text);
    dialog->confirmButton()->click();
    waitClosed();
    EXPECT_EQ(c.value(state(), *plc), c.expected);
  }
  // Stored as applied.
  EXPECT_EQ(prefs.getInt(PlcService::HeartbeatIntervalKey), 2500);
  EXPECT_EQ(prefs.getInt(TopbarState::ContinuousNgThresholdKey), 9999);
  EXPECT_EQ(prefs.getInt(TopbarState::WindowMinutesKey), 15);
  EXPECT_EQ(prefs.getInt(TopbarState::WindowFailThresholdKey), 7);
}

TEST_F(SendSettingsDialogTest, OnlyANewPlcHostOrPortClearsTheFunctionCodeLatch) {
  struct LinkCase {
    const char *name;
    std::function<void(SendSettingsDialog *)> edit;
    bool latchCleared;
  };
  const LinkCase cases[] = {
      {"port only", [](SendSettingsDialog *d) { d->plcPortField()->setText(QStringLiteral("70000")); }, true},
      {"data type only",
       [](SendSettingsDialog *d) {
         d->valueTypeBox()->setCurrentIndex(1);
         emit d->valueTypeBox()->activated(1);
       },
       false},
      {"host with blanks around",
       [this](SendSettingsDialog *d) {
         d->plcIpField()->setText(QStringLiteral("  ") + peer.address() + " ");
       },
       false},
  };
  open();
  plc->setSendEnabled(true);
  for (const LinkCase &c : cases) {
    SCOPED_TRACE(c.name);
    plc->plcPort = peer.port();
    plc->fc10Unsupported = true;
    SendSettingsDialog *dialog = showDialog();
    ASSERT_NE(dialog, nullptr);
    c.edit(dialog);
    dialog->confirmButton()->click();
    waitClosed();
    EXPECT_EQ(plc->fc10Unsupported, !c.latchCleared);
    EXPECT_EQ(plc->plcIp, peer.address());
  }
  // The port is stored as typed; the PLC link refuses it when it writes.
  EXPECT_EQ(prefs.getInt(PlcService::PlcPortKey), peer.port());
  EXPECT_EQ(plc->plcValueType, PlcValueType::int32);
  EXPECT_EQ(prefs.getString(PlcService::ValueTypeKey), "int");
}

TEST_F(SendSettingsDialogTest, AlarmSwitchesShowTheirRowsAndConfirmedStoresTheFormTrimmed) {
  open();
  plc->setSendEnabled(true);
  SendSettingsDialog *dialog = showDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->continuousThresholdRow()->isVisible());
  EXPECT_TRUE(dialog->windowMinutesRow()->isVisible());
  EXPECT_TRUE(dialog->windowCountRow()->isVisible());
  saveScreen(QStringLiteral("visual_check_send_settings_on"));
  type(dialog->continuousThresholdField(), QStringLiteral("5"));
  dialog->continuousSwitch()->onTap();
  QApplication::processEvents();
  EXPECT_FALSE(dialog->continuousThresholdRow()->isVisible());
  EXPECT_TRUE(dialog->windowMinutesRow()->isVisible());
  clock.advance(ui_widgets::SwitchWidget::KnobMs);  // the knob at its end
  saveScreen(QStringLiteral("visual_check_send_settings_one_alarm_off"));
  dialog->windowSwitch()->onTap();
  QApplication::processEvents();
  EXPECT_FALSE(dialog->windowMinutesRow()->isVisible());
  EXPECT_FALSE(dialog->windowCountRow()->isVisible());
  type(dialog->printerIdField(), QStringLiteral("  P-01 "));
  type(dialog->eqIdField(), QStringLiteral(" EQ 7 "));
  type(dialog->sendAddressField(), QStringLiteral(" http://127.0.0.1:1/report "));
  dialog->heartbeatSwitch()->onTap();
  dialog->confirmButton()->click();
  waitClosed();
  EXPECT_FALSE(state()._continuousNgEnabled);
  EXPECT_EQ(state()._continuousNgThreshold, 5);
  EXPECT_FALSE(state()._windowNgEnabled);
  EXPECT_TRUE(plc->plcHeartbeatEnabled);  // the fixture starts with it off
  EXPECT_EQ(state()._printerId, "P-01");
  EXPECT_EQ(state()._eqId, "EQ 7");
  EXPECT_EQ(prefs.getString(TopbarState::SendAddressKey), "http://127.0.0.1:1/report");
  EXPECT_FALSE(prefs.getBool(TopbarState::ContinuousNgEnabledKey, true));
  EXPECT_EQ(prefs.getInt(TopbarState::ContinuousNgThresholdKey), 5);
  EXPECT_TRUE(prefs.getBool(PlcService::HeartbeatEnabledKey, false));
}

TEST_F(SendSettingsDialogTest, APressOutsideTheCardClosesWithoutApplying) {
  open();
  plc->setSendEnabled(true);
  SendSettingsDialog *dialog = showDialog();
  ASSERT_NE(dialog, nullptr);
  type(dialog->eqIdField(), QStringLiteral("E-2"));
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), dialog->mapToGlobal(QPointF(5, 5)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(dialog, &press);
  waitClosed();
  EXPECT_EQ(state()._eqId, QString());
  EXPECT_EQ(state().sendSettingsDialog, nullptr);
}

TEST_F(SendSettingsDialogTest, TheButtonShowsTheSwitchAndOpensTheDialog) {
  struct ButtonCase {
    const char *name;
    QSize window;
    bool compact;
  };
  const ButtonCase cases[] = {{"full", {1920, 1080}, false}, {"compact", {1000, 700}, true}};
  for (const ButtonCase &c : cases) {
    SCOPED_TRACE(c.name);
    plc->setSendEnabled(false);
    open(c.window);
    SendSettingsButton *button = page->topbar()->sendSettingsButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->isCompact(), c.compact);
    EXPECT_EQ(button->height(), SendSettingsButton::Height);
    EXPECT_EQ(button->toolTip(), "Send Settings");
    EXPECT_FALSE(button->sendEnabled());
    EXPECT_EQ(button->knobLeft(), 2);
    const QString suffix = c.compact ? QStringLiteral("_compact") : QStringLiteral("_full");
    saveScreen(QStringLiteral("visual_check_send_button_off") + suffix);
    // The service's change reaches the pill, whose knob slides over in 150 ms.
    plc->setSendEnabled(true);
    EXPECT_TRUE(button->sendEnabled());
    clock.advance(75);
    EXPECT_GT(button->knobLeft(), 2);
    EXPECT_LT(button->knobLeft(), 16);
    clock.advance(80);
    EXPECT_EQ(button->knobLeft(), 16);
    saveScreen(QStringLiteral("visual_check_send_button_on") + suffix);
    // A press anywhere on the box opens the dialog.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(4, 4), button->mapToGlobal(QPointF(4, 4)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &press);
    QApplication::processEvents();
    ASSERT_TRUE(state()._sendSettingsDialogOpen);
    if (!c.compact)
      saveScreen(QStringLiteral("visual_check_send_settings_on_wide"));
    QApplication::sendEvent(button, &press);  // and closes it again
    plc_test::pumpUntil(
        clock, [this] { return !state()._sendSettingsDialogOpen; }, 0);
    page = nullptr;
    window.reset();
    QApplication::processEvents();
  }
}

}  // namespace
