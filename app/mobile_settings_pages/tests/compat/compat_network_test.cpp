#include "../report/report_fixture.h"

#include "mobile_settings_pages/compat_ip_input_field.h"
#include "mobile_settings_pages/compat_network_dialog.h"
#include "mobile_settings_pages/system_settings.h"

#include "link/globals_compat.h"
#include "mobile_pages/mobile_functional_dialog.h"
#include "mobile_pages/show_mobile_dialog_tips.h"
#include "mobile_pages/toast_manager.h"
#include "shell/overlay_controllers.h"
#include "testing/clock_steps.h"
#include "testing/saved_screens.h"
#include "testing/task_wait.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {

// A socket whose connection never answers, as a host that drops the packets would.
class SilentSocket : public QTcpSocket {
 public:
  void connectToHost(const QString &, quint16, OpenMode = ReadWrite,
                     NetworkLayerProtocol = AnyIPProtocol) override {}
};

struct Confirmed {
  QString typed;
  int index = -1;
};

// The dialog and the system page's entry in a phone-sized window.
class CompatNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<QMainWindow>();
    window->setStyleSheet(QStringLiteral("QMainWindow { background: #1E1E1E; }"));
    window->resize(390, 844);
    window->show();
    shell::overlay_host::setRoot(window.get());
  }
  void TearDown() override {
    MobileFunctionalDialog::closeTopmost();
    ToastManager::instance().dismiss();
    SystemSettings::setCompatSocketFactory({});
    shell::overlay_host::setRoot(nullptr);
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void open(int index, const QString &address = {}) {
    dialogTask.emplace(compat_network_dialog::showCompatNetworkDialog(
        window.get(), index, address, [this](QWidget *dialog, QString typed, int i) {
          confirmed << Confirmed{typed, i};
          lastDialog = dialog;
        }));
    QCoreApplication::processEvents();
    ASSERT_NE(MobileFunctionalDialog::shown(), nullptr);
  }
  template <class T>
  T *part(const QString &name) {
    auto *dialog = MobileFunctionalDialog::shown();
    return dialog ? dialog->findChild<T *>(name) : nullptr;
  }
  int checkedSegment() {
    for (int i = 0; i < 3; ++i)
      if (part<QPushButton>(QStringLiteral("compatDpiSegment%1").arg(i))->isChecked())
        return i;
    return -1;
  }
  void pumpUntil(const std::function<bool()> &done) {
    QElapsedTimer guard;
    guard.start();
    while (!done() && guard.elapsed() < 5000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  void save(const char *name) {
    QCoreApplication::processEvents();
    EXPECT_TRUE(testing_support::saveScreenImage(window->grab().toImage(), QString::fromLatin1(name)));
  }

  report_test::PhoneSettingsEnvironment env;
  std::unique_ptr<QMainWindow> window;
  std::optional<RunningTask<void>> dialogTask;
  QList<Confirmed> confirmed;
  QPointer<QWidget> lastDialog;
};

TEST_F(CompatNetworkTest, StoredIndexPicksTheSegmentClamped) {
  const std::pair<int, int> cases[] = {{2, 2}, {5, 2}, {-1, 0}, {1, 1}};
  for (const auto &[stored, shown] : cases) {
    open(stored);
    EXPECT_EQ(checkedSegment(), shown) << stored;
    EXPECT_EQ(part<QPushButton>(QStringLiteral("compatDpiSegment%1").arg(shown))->text(),
              QStringList({"203", "300", "600"})[shown]);
    part<QPushButton>("compatNetworkCancel")->click();
    for (int round = 0; round < 100 && !dialogTask->done(); ++round) {
      testing_support::stepClock(env.clock(), 50);  // the dialog's way out
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(dialogTask->done()) << stored;
  }
}

TEST_F(CompatNetworkTest, TheFieldTakesDigitsAndDotsUpTo15AndConfirmKeepsTheDialog) {
  open(1, QStringLiteral("10.0.0.1"));
  auto *field = part<CompatIpInputField>("compatIpInputField");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->text(), "10.0.0.1");
  EXPECT_EQ(field->placeholderText(), report_test::tx("compatIpPlaceholder"));
  field->clear();
  QTest::keyClicks(field, QStringLiteral("19a2 .168.-1.100.123456"));
  EXPECT_EQ(field->text(), "192.168.1.100.1");  // letters, blanks and the 16th character refused
  field->clear();
  QTest::keyClicks(field, QStringLiteral("192.168.001.010"));
  part<QPushButton>("compatDpiSegment2")->click();
  save("compat_network_dialog");
  part<QPushButton>("compatNetworkConfirm")->click();
  ASSERT_EQ(confirmed.size(), 1);
  EXPECT_EQ(confirmed[0].typed, "192.168.001.010");  // as typed; the entry normalises
  EXPECT_EQ(confirmed[0].index, 2);
  EXPECT_EQ(lastDialog.data(), MobileFunctionalDialog::shown());
  EXPECT_FALSE(dialogTask->done());
  EXPECT_TRUE(
      part<QLabel>("compatOldPrinterWarning")->text().contains(report_test::tx("compatOldPrinterWarning")));
}

TEST_F(CompatNetworkTest, OpenedAgainTheLastAddressIsSelectedWholeAndTypingReplacesIt) {
  const struct {
    const char *name;
    bool tapFirst;  // the user taps the field before typing
  } cases[] = {{"typed straight away", false}, {"typed after a tap", true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    open(1, QStringLiteral("10.245.45.210"));
    auto *field = part<CompatIpInputField>("compatIpInputField");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->selectedText(), "10.245.45.210");
    if (!c.tapFirst) {
      save("compat_network_dialog_reopened");
    }
    if (c.tapFirst) {
      field->clearFocus();
      QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(field->width() - 4, field->height() / 2));
      EXPECT_EQ(field->selectedText(), "10.245.45.210");
    }
    QTest::keyClicks(field, QStringLiteral("10.0.0.2"));
    EXPECT_EQ(field->text(), "10.0.0.2");
    part<QPushButton>("compatNetworkCancel")->click();
    for (int round = 0; round < 100 && !dialogTask->done(); ++round) {
      testing_support::stepClock(env.clock(), 50);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ASSERT_TRUE(dialogTask->done());
  }
}

// The system page's entry, up to the print-port test.
class CompatEntryTest : public CompatNetworkTest {
 protected:
  void SetUp() override {
    CompatNetworkTest::SetUp();
    page = new SystemSettings(window.get());
    window->setCentralWidget(page);
    QCoreApplication::processEvents();
  }
  QString toast() const { return ToastManager::instance().text(); }
  SystemSettings *page = nullptr;
};

TEST_F(CompatEntryTest, TheChooserOffersNetworkAndBluetoothAndCancelDoesNothing) {
  RunningTask<void> choosing(page->_runCompatConnectTypeChooser());
  for (int i = 0; i < 20 && !ShowMobileDialogTips::shownDialog(); ++i)
    testing_support::stepClock(env.clock(), 50);
  QWidget *chooser = ShowMobileDialogTips::shownDialog();
  ASSERT_NE(chooser, nullptr);
  QStringList texts;
  for (auto *label : chooser->findChildren<QLabel *>())
    texts << label->text();
  for (auto *button : chooser->findChildren<QPushButton *>())
    texts << button->text();
  // The title and the question are drawn by the dialog (see the PNG); the buttons are widgets.
  for (const char *key : {"compatTransportNetwork", "compatTransportBluetooth", "DEF_LANG_CANCEL_2"})
    EXPECT_TRUE(texts.contains(report_test::tx(key))) << key << ": " << texts.join(" | ").toStdString();
  testing_support::stepClock(env.clock(), 500);
  save("compat_chooser");
  ShowMobileDialogTips::dismissCurrentDialog(MobileDialogResult::cancel);
  for (int i = 0; i < 20 && !choosing.done(); ++i)
    testing_support::stepClock(env.clock(), 50);
  EXPECT_TRUE(choosing.done());
  EXPECT_EQ(MobileFunctionalDialog::shown(), nullptr);  // no network dialog
}

TEST_F(CompatEntryTest, ABrokenAddressIsRefusedWithoutAProbe) {
  int sockets = 0;
  SystemSettings::setCompatSocketFactory([&] {
    ++sockets;
    return std::make_unique<SilentSocket>();
  });
  for (const char *typed : {"192.168.1", "192.168.1.256", "192.168..1", "1.2.3.4.5", "1234.1.1.1", ""}) {
    RunningTask<void> entry(page->_enterCompatEditor(window.get(), QString::fromLatin1(typed), 1));
    pumpUntil([&] { return entry.done(); });
    EXPECT_EQ(toast(), report_test::tx("compatInvalidIpv4")) << typed;
    EXPECT_EQ(ToastManager::instance().currentType(), ToastType::error) << typed;
  }
  EXPECT_EQ(sockets, 0);
}

TEST_F(CompatEntryTest, TwoQuickConfirmsProbeOnceAndASilentPortFailsAfter3s) {
  int sockets = 0;
  SystemSettings::setCompatSocketFactory([&] {
    ++sockets;
    return std::make_unique<SilentSocket>();
  });
  RunningTask<void> first(page->_enterCompatEditor(window.get(), QStringLiteral(" 192.168.001.010 "), 1));
  RunningTask<void> second(page->_enterCompatEditor(window.get(), QStringLiteral("192.168.1.10"), 1));
  QCoreApplication::processEvents();
  EXPECT_TRUE(second.done());
  EXPECT_EQ(sockets, 1);
  EXPECT_EQ(toast(), QStringLiteral("Connecting to 192.168.1.10 ..."));
  EXPECT_EQ(ToastManager::instance().currentType(), ToastType::progress);
  testing_support::stepClock(env.clock(), 2999);
  EXPECT_FALSE(first.done());
  testing_support::stepClock(env.clock(), 1);
  pumpUntil([&] { return first.done(); });
  ASSERT_TRUE(first.done());
  EXPECT_EQ(toast(), report_test::tx("compatConnectFailed").replace("@target", "192.168.1.10:9100"));
  EXPECT_FALSE(page->_isEnteringCompatEditor);
  EXPECT_TRUE(globals::mobileCompatPrinterIps.isEmpty() ||
              !globals::mobileCompatPrinterIps.contains("192.168.1.10"));
}

TEST_F(CompatEntryTest, AClosedPortNamesTheAddressInDecimal) {
  const int y = int(QRandomGenerator::global()->bounded(1, 250));
  const int z = int(QRandomGenerator::global()->bounded(10, 99));
  {
    QTcpServer claim;  // the address is ours and its print port closed
    ASSERT_TRUE(claim.listen(QHostAddress(QStringLiteral("127.0.%1.%2").arg(y).arg(z)), 0));
  }
  const QString typed =
      QStringLiteral("127.000.%1.%2").arg(y, 3, 10, QLatin1Char('0')).arg(z, 3, 10, QLatin1Char('0'));
  RunningTask<void> entry(page->_enterCompatEditor(window.get(), typed, 0));
  pumpUntil([&] { return entry.done(); });
  ASSERT_TRUE(entry.done());
  EXPECT_EQ(toast(), report_test::tx("compatConnectFailed")
                         .replace("@target", QStringLiteral("127.0.%1.%2:9100").arg(y).arg(z)));
}

}  // namespace

namespace {
TEST_F(CompatEntryTest, ConfirmWithAnAddressThatCannotBeUsedSaysWhyOverTheDialog) {
  int sockets = 0;
  SystemSettings::setCompatSocketFactory([&] {
    ++sockets;
    return std::make_unique<SilentSocket>();
  });
  RunningTask<void> showing(page->_showCompatModeDialog());
  pumpUntil([&] { return MobileFunctionalDialog::shown() != nullptr; });
  auto *field = part<CompatIpInputField>("compatIpInputField");
  ASSERT_NE(field, nullptr);
  QTest::keyClicks(field, QStringLiteral("10.245.45.210.2"));
  part<QPushButton>("compatNetworkConfirm")->click();
  pumpUntil([&] { return ToastManager::instance().isShown(); });
  EXPECT_EQ(toast(), report_test::tx("compatInvalidIpv4"));
  QWidget *card = ToastManager::instance().view();
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->isVisible());
  // What the user sees at the toast's middle is the toast, not the dialog over it.
  const QPoint middle = card->mapTo(window.get(), card->rect().center());
  QWidget *seen = window->childAt(middle);
  EXPECT_TRUE(seen == card || card->isAncestorOf(seen))
      << (seen ? seen->metaObject()->className() : "nothing") << " "
      << (seen ? seen->objectName().toStdString() : "");
  testing_support::stepClock(env.clock(), 400);  // the toast fades in
  save("compat_network_invalid_address");
  EXPECT_EQ(sockets, 0);
}
}  // namespace
