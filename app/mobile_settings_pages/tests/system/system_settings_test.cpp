#include "../report/report_fixture.h"

#include "mobile_settings_pages/settings_language_row.h"
#include "mobile_settings_pages/system_settings.h"

#include "core/completion.h"
#include "core/memory_preferences.h"
#include "core/preferences.h"
#include "i18n/language_tables.h"
#include "link/globals_compat.h"
#include "mobile/automatic_printer_discovery.h"
#include "mobile_settings/version_controller.h"
#include "shell/widgets/switch_widget.h"
#include "testing/saved_screens.h"
#include "testing/task_wait.h"
#include "transport/report_listener.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <QApplication>

#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <cmath>

namespace {

QString systemText(const char *key) {
  return report_test::tx(key);
}

QString englishOf(const char *key) {
  const nlohmann::ordered_json &english = i18n::languageTable(QStringLiteral("en"));
  return english.contains(key) ? QString::fromStdString(english.at(key).get<std::string>()) : QString();
}

void tap(QWidget *widget) {
  const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
  QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  QApplication::sendEvent(widget, &release);
}

// The page in a phone-sized window with the version controller registered, the log
// viewer and report dialog recorded, and the alerts permission answered by the test.
class SystemSettingsTest : public ::testing::Test {
 protected:
  explicit SystemSettingsTest(const char *locale = "en_US") : env(locale) {}
  void SetUp() override {
    globals::mobileAutoConnectDefaultPrinter = true;
    auto &locator = core::ServiceLocator::instance();
    locator.remove<VersionController>(QString(), true);
    locator.put(std::make_unique<VersionController>());
    listener = &locator.put<ReportListener>(std::make_unique<ReportListener>(ReportListenerTransport{}));
    SystemSettings::setViewerOpener([this](QWidget *) { ++viewerOpened; });
    SystemSettings::setDiscoveryPermission([this]() -> QCoro::Task<bool> {
      ++permissionAsked;
      co_await permissionGate;
      co_return permissionGranted;
    });
    SystemSettings::setReportOpener([this](QWidget *) -> QCoro::Task<std::optional<bool>> {
      ++reportsOpened;
      co_await reportClosed;
      co_return std::nullopt;
    });
  }
  void TearDown() override {
    window.reset();
    SystemSettings::setViewerOpener({});
    SystemSettings::setDiscoveryPermission({});
    SystemSettings::setReportOpener({});
    auto &locator = core::ServiceLocator::instance();
    locator.remove<ReportListener>(QString(), true);
    locator.remove<VersionController>(QString(), true);
  }
  SystemSettings *open() {
    window = std::make_unique<QWidget>();
    window->resize(390, 844);
    page = new SystemSettings(window.get());
    page->setGeometry(0, 0, 390, 844);
    window->show();
    QCoreApplication::processEvents();
    return page;
  }
  // Every text the page's labels show.
  QStringList labelTexts() const {
    QStringList texts;
    for (const QLabel *label : page->findChildren<QLabel *>()) {
      texts << label->text();
    }
    return texts;
  }
  VersionController &versions() { return core::ServiceLocator::instance().find<VersionController>(); }
  QImage grab() {
    QCoreApplication::processEvents();
    return window->grab().toImage();
  }

  report_test::PhoneSettingsEnvironment env;
  ReportListener *listener = nullptr;
  std::unique_ptr<QWidget> window;
  SystemSettings *page = nullptr;
  int viewerOpened = 0;
  int permissionAsked = 0;
  bool permissionGranted = true;
  core::Completion permissionGate = core::Completion::completed();
  int reportsOpened = 0;
  core::Completion reportClosed;
};

TEST_F(SystemSettingsTest, TenQuickLogoTapsOpenTheViewerAndAPauseStartsAgain) {
  open();
  // Nine taps 3.9 s apart, then a pause of 4 s: the count starts again at 1.
  for (int i = 0; i < 9; ++i) {
    tap(page->logoButton());
    env.clock().advance(3900);
  }
  EXPECT_EQ(page->_logoTapCount, 9);
  env.clock().advance(100);
  tap(page->logoButton());
  EXPECT_EQ(page->_logoTapCount, 1);
  EXPECT_EQ(viewerOpened, 0);
  for (int i = 0; i < 9; ++i) {
    env.clock().advance(3999);
    tap(page->logoButton());
  }
  EXPECT_EQ(viewerOpened, 1);
  EXPECT_EQ(page->_logoTapCount, 0);
  for (int i = 0; i < 9; ++i) {
    env.clock().advance(500);
    tap(page->logoButton());
  }
  EXPECT_EQ(viewerOpened, 1);
  tap(page->logoButton());
  EXPECT_EQ(viewerOpened, 2);
}

TEST_F(SystemSettingsTest, FreshInstallShowsRestoreOnAndAlertsOff) {
  open();
  EXPECT_TRUE(page->autoConnectSwitch()->value());
  EXPECT_FALSE(page->discoverySwitch()->value());
  EXPECT_TRUE(page->autoDownloadSwitch()->value());
  EXPECT_EQ(page->languageRow()->value(), QStringLiteral("English"));
  EXPECT_FALSE(page->firmwarePackageLabel()->isVisibleTo(page));
  EXPECT_FALSE(page->transferProgressRow()->isVisibleTo(page));
  EXPECT_FALSE(page->printerProgressRow()->isVisibleTo(page));
  EXPECT_EQ(page->versionLabel()->text(),
            systemText("currentVersion") + QStringLiteral(": ") + page->_appVersion);
}

TEST_F(SystemSettingsTest, TheRestoreSwitchIsStoredAtOnce) {
  open();
  tap(page->autoConnectRow());
  EXPECT_FALSE(page->autoConnectSwitch()->value());
  EXPECT_FALSE(globals::readMobileAutoConnectDefaultPrinter());
  tap(page->autoConnectRow());
  EXPECT_TRUE(globals::readMobileAutoConnectDefaultPrinter());
}

TEST_F(SystemSettingsTest, AlertsNeedThePermissionAndEveryChangeMarksTheOnboarding) {
  open();
  permissionGranted = false;
  tap(page->discoveryRow());
  EXPECT_FALSE(page->discoverySwitch()->value());
  EXPECT_EQ(permissionAsked, 1);
  EXPECT_EQ(env.notices->shown.last(), QStringLiteral("error:") + systemText("permissionDenied"));
  EXPECT_TRUE(env.prefs.getBool(AutomaticPrinterDiscoveryStore::kOnboardingKey));
  EXPECT_FALSE(env.prefs.getBool(AutomaticPrinterDiscoveryStore::kEnabledKey, true));

  permissionGranted = true;
  tap(page->discoveryRow());
  EXPECT_TRUE(page->discoverySwitch()->value());
  EXPECT_TRUE(env.prefs.getBool(AutomaticPrinterDiscoveryStore::kEnabledKey));

  env.prefs.remove(AutomaticPrinterDiscoveryStore::kOnboardingKey);
  tap(page->discoveryRow());  // off: no permission asked
  EXPECT_EQ(permissionAsked, 2);
  EXPECT_FALSE(page->discoverySwitch()->value());
  EXPECT_TRUE(env.prefs.getBool(AutomaticPrinterDiscoveryStore::kOnboardingKey));
}

TEST_F(SystemSettingsTest, TapsWhileAnAlertsChangeIsSavedAreIgnored) {
  open();
  permissionGate = core::Completion();
  tap(page->discoveryRow());
  ASSERT_TRUE(page->_isTogglingAutomaticDiscovery);
  EXPECT_FALSE(page->discoverySwitch()->value());  // the old value meanwhile
  tap(page->discoveryRow());
  tap(page->discoveryRow());
  EXPECT_EQ(permissionAsked, 1);
  permissionGate.complete();
  EXPECT_FALSE(page->_isTogglingAutomaticDiscovery);
  EXPECT_TRUE(page->discoverySwitch()->value());
}

// A store that refuses to write the alerts switch.
class RefusingPreferences : public core::MemoryPreferences {
 protected:
  void write(const QString &key, const nlohmann::ordered_json &value) override {
    if (key == AutomaticPrinterDiscoveryStore::kEnabledKey) {
      throw core::PreferencesError("disk full");
    }
    MemoryPreferences::write(key, value);
  }
};

TEST_F(SystemSettingsTest, AnAlertsSwitchThatCannotBeStoredKeepsItsValueAndSaysSo) {
  RefusingPreferences refusing;
  core::ScopedPreferences scope(refusing);
  open();
  tap(page->discoveryRow());
  EXPECT_FALSE(page->discoverySwitch()->value());
  EXPECT_FALSE(page->_isTogglingAutomaticDiscovery);
  EXPECT_EQ(env.notices->shown.last(), QStringLiteral("error:") + systemText("configFail"));
  EXPECT_TRUE(
      env.log.text().contains(QStringLiteral("[SystemSettings.toggleAutomaticDiscovery] 保存开关失败: ")));
}

TEST_F(SystemSettingsTest, EveryLanguagePickIsAppliedAndStored) {
  open();
  ASSERT_FALSE(env.prefs.contains(QStringLiteral("language")));
  page->languageRow()->_openMenuFromRow();
  ASSERT_NE(page->languageRow()->menu(), nullptr);
  EXPECT_TRUE(page->languageRow()->_isMenuOpen);
  EXPECT_EQ(page->languageRow()->menu()->width(), page->languageRow()->width());
  EXPECT_EQ(page->languageRow()->menu()->currentItem()->text(), QStringLiteral("English"));
  // The same language again is still applied.
  const auto english = page->languageRow()->menu()->item(0);
  emit page->languageRow()->menu()->itemClicked(english);
  EXPECT_FALSE(page->languageRow()->_isMenuOpen);
  EXPECT_EQ(env.prefs.getInt(QStringLiteral("language"), -1), 0);
  page->languageRow()->_openMenuFromRow();
  emit page->languageRow()->menu()->itemClicked(page->languageRow()->menu()->item(2));
  EXPECT_EQ(env.prefs.getInt(QStringLiteral("language"), -1), 2);
  EXPECT_EQ(page->languageRow()->value(), QStringLiteral("Čeština"));
  EXPECT_EQ(page->_languageIndex, 2);
}

// A language picked on the open page changes all of it at once: title, section headers,
// the row titles, buttons and switch rows, not only the lines the page rebuilds.
TEST_F(SystemSettingsTest, APickedLanguageChangesTheWholeOpenPage) {
  open();
  const QStringList english = labelTexts();
  for (const char *key : {"system", "mobileSettingsGeneral", "mobileSettingsFirmware", "language",
                          "mobileAutoConnectDefaultPrinter", "automaticDiscoveryNotificationsDesc"}) {
    ASSERT_TRUE(english.contains(systemText(key))) << key;
  }
  page->languageRow()->_openMenuFromRow();
  emit page->languageRow()->menu()->itemClicked(page->languageRow()->menu()->item(1));
  QCoreApplication::processEvents();
  const QStringList chinese = labelTexts();
  for (const char *key :
       {"system", "mobileSettingsGeneral", "mobileSettingsSupport", "mobileSettingsFirmware",
        "mobileSettingsPrinterConnection", "language", "autoDownloadFirmwareUnderWiFi ",
        "mobileAutoConnectDefaultPrinter", "mobileAutoConnectDefaultPrinterDesc",
        "automaticDiscoveryNotifications", "automaticDiscoveryNotificationsDesc"}) {
    const QString text = systemText(key);
    EXPECT_NE(text, englishOf(key)) << key << ": the Chinese table has its own text";
    EXPECT_TRUE(chinese.contains(text)) << key << " shows " << text.toStdString();
  }
  for (QPushButton *button : {page->reportButton(), page->firmwareCheckButton()}) {
    EXPECT_FALSE(english.contains(button->text()));
  }
  EXPECT_EQ(page->reportButton()->text(), systemText("reportIssue"));
  EXPECT_EQ(page->firmwareCheckButton()->text(), systemText("checkFirmwareUpdate"));
  EXPECT_EQ(page->languageRow()->value(), QStringLiteral("简体中文"));
  testing_support::saveScreenImage(grab(), QStringLiteral("system_settings_switched_to_chinese"));
}

TEST_F(SystemSettingsTest, TheReportButtonIsDisabledWhileItsDialogIsOpen) {
  open();
  page->reportButton()->click();
  EXPECT_EQ(reportsOpened, 1);
  EXPECT_FALSE(page->reportButton()->isEnabled());
  page->reportButton()->click();
  EXPECT_EQ(reportsOpened, 1);
  reportClosed.complete();
  EXPECT_TRUE(page->reportButton()->isEnabled());
}

TEST_F(SystemSettingsTest, FirmwareRowsFollowTheController) {
  open();
  auto &controller = versions();
  controller.isDownloadingFirmware = true;
  controller.firmwareDownloadProgress = 0.456;
  controller.firmwareDownloadSpeed = QStringLiteral("1.2 MB/s");
  controller.notify();
  ASSERT_TRUE(page->transferProgressRow()->isVisibleTo(page));
  EXPECT_EQ(SystemSettings::progressTitle(page->transferProgressRow()),
            systemText("downloadUpdate") + QStringLiteral(" 1.2 MB/s    46%"));
  EXPECT_EQ(SystemSettings::progressValue(page->transferProgressRow()), 456);
  testing_support::saveScreenImage(grab(), QStringLiteral("system_settings_download"));

  controller.isDownloadingFirmware = false;
  controller.isSendingFirmware = true;
  controller.firmwareSendProgress = 0.5;
  controller.notify();
  EXPECT_EQ(SystemSettings::progressTitle(page->transferProgressRow()),
            systemText("firmwareSendingToPrinter") + QStringLiteral("    50%"));
  controller.isSendingFirmware = false;
  controller.notify();
  EXPECT_FALSE(page->transferProgressRow()->isVisibleTo(page));

  tap(page->autoDownloadRow());
  EXPECT_FALSE(controller.autoDownloadOnWifi);
  EXPECT_FALSE(page->autoDownloadSwitch()->value());
}

TEST_F(SystemSettingsTest, ThePrinterReportedUpdateShowsRowEight) {
  open();
  EXPECT_FALSE(page->printerProgressRow()->isVisibleTo(page));
  // The printer's status line "upgrade;50,2/4" as the report dispatch hands it over.
  listener->getGradeStep(QStringLiteral("50,2/4"));
  ASSERT_TRUE(listener->showUploadProgress);
  ASSERT_TRUE(page->printerProgressRow()->isVisibleTo(page));
  EXPECT_FALSE(listener->uploadProgressText.isEmpty());
  EXPECT_EQ(SystemSettings::progressTitle(page->printerProgressRow()),
            systemText("uploadProgress") + QStringLiteral("    ") + listener->uploadProgressText);
  EXPECT_EQ(SystemSettings::progressValue(page->printerProgressRow()),
            int(std::lround(listener->uploadProgress * 1000)));
  testing_support::saveScreenImage(grab(), QStringLiteral("system_settings_printer_update"));
  // The last package written: the row waits for the restart, in the page's language.
  listener->getGradeStep(QStringLiteral("100,4/4"));
  EXPECT_EQ(SystemSettings::progressTitle(page->printerProgressRow()),
            systemText("uploadProgress") + QStringLiteral("    Waiting for the printer to restart"));
  listener->showUploadProgress = false;
  emit listener->updated();
  EXPECT_FALSE(page->printerProgressRow()->isVisibleTo(page));
}

TEST_F(SystemSettingsTest, Screens) {
  open();
  testing_support::saveScreenImage(grab(), QStringLiteral("system_settings"));
  page->languageRow()->_openMenuFromRow();
  testing_support::saveScreenImage(grab(), QStringLiteral("system_settings_language_menu"));
  page->languageRow()->closeMenu();
  page->scrollArea()->verticalScrollBar()->setValue(page->scrollArea()->verticalScrollBar()->maximum());
  testing_support::saveScreenImage(grab(), QStringLiteral("system_settings_end"));
}

// The language shown before anything is stored follows the device.
class SystemSettingsLocaleTest : public SystemSettingsTest,
                                 public ::testing::WithParamInterface<const char *> {
 protected:
  SystemSettingsLocaleTest() : SystemSettingsTest(GetParam()) {}
};

TEST_P(SystemSettingsLocaleTest, TheDeviceLanguageIsShownWithoutAStoredChoice) {
  open();
  const QString expected =
      QString::fromLatin1(GetParam()) == QStringLiteral("cs_CZ")   ? QStringLiteral("Čeština")
      : QString::fromLatin1(GetParam()) == QStringLiteral("zh_CN") ? QStringLiteral("简体中文")
                                                                   : QStringLiteral("English");
  EXPECT_EQ(page->languageRow()->value(), expected);
  if (QString::fromLatin1(GetParam()) == QStringLiteral("zh_CN")) {
    testing_support::saveScreenImage(grab(), QStringLiteral("system_settings_chinese"));
  }
}

INSTANTIATE_TEST_SUITE_P(Locales, SystemSettingsLocaleTest, ::testing::Values("cs_CZ", "de_DE", "zh_CN"));

}  // namespace

namespace {

// The phone connects to the last printer when it comes back to the foreground, never
// when it starts: the switch's texts say so in every language.
TEST(SystemSettingsTexts, TheRestoreSwitchPromisesNoConnectAtStart) {
  struct Case {
    const char *language;
    QStringList start;  // words for opening or starting the app
    QString comeBack;   // the words for coming back to it
  };
  const Case cases[] = {
      {"en", {QStringLiteral("opens"), QStringLiteral("startup")}, QStringLiteral("foreground")},
      {"es", {QStringLiteral("abrirse"), QStringLiteral("al iniciar")}, QStringLiteral("primer plano")},
      {"cs", {QStringLiteral("otevření"), QStringLiteral("při spuštění")}, QStringLiteral("popředí")},
      {"zh", {QStringLiteral("打开"), QStringLiteral("启动")}, QStringLiteral("前台")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.language);
    const nlohmann::ordered_json &table = i18n::languageTable(QString::fromLatin1(c.language));
    const QString title =
        QString::fromStdString(table.value("mobileAutoConnectDefaultPrinter", std::string()));
    const QString description =
        QString::fromStdString(table.value("mobileAutoConnectDefaultPrinterDesc", std::string()));
    ASSERT_FALSE(title.isEmpty());
    for (const QString &word : c.start) {
      EXPECT_FALSE(title.contains(word, Qt::CaseInsensitive)) << title.toStdString();
      EXPECT_FALSE(description.contains(word, Qt::CaseInsensitive)) << description.toStdString();
    }
    EXPECT_TRUE(description.contains(c.comeBack)) << description.toStdString();
  }
}

}  // namespace
