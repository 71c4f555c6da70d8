/*
 * Builds the phone's system settings page and keeps it in step with the state behind it. The
 * constructor only connects signals and starts loading, the widgets are made on the first show,
 * and from then on build() copies the current fields and controller values into them. Handlers
 * change a field or a controller and call build() again, so it is the one place where switches,
 * progress rows and the version texts are refreshed. Fixed texts are registered with _translated()
 * and applied again when the language changes. Slow work runs in detached coroutines that hold a
 * QPointer to the page and test it after waiting, because the page may be destroyed meanwhile.
 */
#include "mobile_settings_pages/system_settings.h"

#include "core/exception_text.h"

#include "mobile_settings_pages/error_log_viewer_dialog.h"
#include "mobile_settings_pages/record_user_feedback.h"
#include "mobile_settings_pages/report_issue_dialog.h"
#include "mobile_settings_pages/settings_language_row.h"

#include "core/clock.h"
#include "core/preferences.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals_compat.h"
#include "mobile/automatic_printer_discovery.h"
#include "mobile/mobile_permission_manager.h"
#include "mobile/phone_notices.h"
#include "mobile_pages/phone_shell.h"
#include "mobile_settings/utility_controller.h"
#include "mobile_settings/version_controller.h"
#include "printers/printer_page_hooks.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/switch_widget.h"
#include "transport/report_listener.h"

#include <nlohmann/json.hpp>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The three seams are function-local statics returned by reference, so a setter assigns straight
// into them and they are shared by all pages. An empty function means that the built-in behaviour
// is used.
SystemSettings::PermissionCheck &permissionSeam() {
  static SystemSettings::PermissionCheck check;
  return check;
}
SystemSettings::ReportOpener &reportSeam() {
  static SystemSettings::ReportOpener opener;
  return opener;
}
SystemSettings::ViewerOpener &viewerSeam() {
  static SystemSettings::ViewerOpener opener;
  return opener;
}

QString systemTr(const char *key) {
  return i18n::tr(QString::fromLatin1(key));
}

QCoro::Task<std::optional<bool>> openReportDialog(QWidget *context) {
  ReportIssueDialog::OnSubmit submit = &mobile_settings::recordUserFeedback;
  auto showing = ReportIssueDialog::open(context, std::move(submit));
  co_return co_await std::move(showing);
}

// The app's mark: its name in a rounded badge.
QPixmap logoPixmap(QSize size, qreal dpr) {
  // The pixmap is allocated in device pixels but painted in logical ones. A size of 150 x 48 at a
  // ratio of 3 gives 450 x 144 real pixels, while the box below stays 150 x 48, which keeps the
  // badge sharp.
  QPixmap pixmap(size * dpr);
  pixmap.setDevicePixelRatio(dpr);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box(0, 0, size.width(), size.height());
  painter.setBrush(QColor(0x2F, 0x7C, 0xF6));
  painter.setPen(Qt::NoPen);
  painter.drawRoundedRect(box, size.height() * 0.25, size.height() * 0.25);
  QFont font = painter.font();
  font.setBold(true);
  // The letters scale with the badge: a height of 48 gives 20 pixels (48 * 0.42 = 20.16, cut to an
  // int).
  font.setPixelSize(int(size.height() * 0.42));
  font.setLetterSpacing(QFont::PercentageSpacing, 115);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(box, Qt::AlignCenter, QStringLiteral("ZANTOR"));
  return pixmap;
}

// A free function with both pointers taken by value, so the coroutine keeps its own copies and
// does not depend on the page's this. The page can go away during the wait and is tested before it
// is written to.
QCoro::Task<> showAppVersion(QPointer<SystemSettings> page, QPointer<VersionController> controller) {
  auto reading = controller->getCurrentAppVersion();
  const QString version = co_await std::move(reading);
  if (page) {
    page->_appVersion = version;
    page->build();
  }
}

// Object names by which setProgress() and the progress readers find the parts inside a row made by
// _progressBar().
constexpr const char *kProgressBarName = "progressBar";
constexpr const char *kProgressTitleName = "progressTitle";
constexpr const char *kProgressTextName = "progressText";

}  // namespace

void SystemSettings::setDiscoveryPermission(PermissionCheck check) {
  permissionSeam() = std::move(check);
}
void SystemSettings::setReportOpener(ReportOpener opener) {
  reportSeam() = std::move(opener);
}
void SystemSettings::setViewerOpener(ViewerOpener opener) {
  viewerSeam() = std::move(opener);
}

// Creates no widgets. Signals that arrive before the first show still call build(), which returns
// at once until the widgets exist.
SystemSettings::SystemSettings(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("systemSettings"));
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(
      QStringLiteral("#systemSettings, #systemSettingsContent { background: #17171C; }"
                     "QLabel { background: transparent; }"));
  auto &locator = core::ServiceLocator::instance();
  _versionController = &VersionController::registerOnce();
  // Both lookups can come back empty, so the listener is tested before each use and the page works
  // without the rows it feeds.
  _utility = locator.tryFind<MobileUtilityController>();
  _listener = locator.tryFind<ReportListener>();
  if (_versionController) {
    connect(_versionController, &VersionController::changed, this, [this] { build(); });
  }
  if (_listener) {
    connect(_listener, &ReportListener::updated, this, [this] { build(); });
    connect(_listener, &ReportListener::refreshed, this, [this] { build(); });
  }
  // A language picked on this page (or anywhere) changes every text of the page at once.
  if (auto *localization = i18n::registeredLocalization()) {
    connect(localization, &i18n::AppLocalization::changed, this, [this] { _retranslate(); });
  }
  initState();
}

// Applies the text now and stores the function for later language changes. Entries are not removed
// here, so a widget captured by apply has to live as long as the page.
void SystemSettings::_translated(const char *key, std::function<void(const QString &)> apply) {
  const QString k = QString::fromLatin1(key);
  apply(i18n::tr(k));
  _texts.emplace_back(k, std::move(apply));
}

void SystemSettings::_retranslate() {
  for (const auto &[key, apply] : _texts) {
    apply(i18n::tr(key));
  }
  // The version, package and progress texts are put together in build() from translated parts and
  // are not in _texts, so they need this call to change language.
  build();
}

void SystemSettings::showEvent(QShowEvent *event) {
  // Built once the page sits in the phone window, so its sizes follow that window.
  if (!_built) {
    // Set before build(), which does nothing while the flag is false. buildWidgets() has to come
    // first, because build() uses the labels and switches without testing them for null.
    _built = true;
    buildWidgets();
    build();
  }
  QWidget::showEvent(event);
}

void SystemSettings::buildWidgets() {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);

  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto *bar = new QWidget;
  bar->setObjectName(QStringLiteral("systemSettingsBar"));
  bar->setMinimumHeight(int(units.h(48)));
  auto *barRow = new QHBoxLayout(bar);
  barRow->setContentsMargins(int(units.w(8)), 0, int(units.w(16)), 0);
  auto *back = new QPushButton(QStringLiteral("‹"));
  back->setObjectName(QStringLiteral("systemSettingsBack"));
  back->setFlat(true);
  back->setCursor(Qt::PointingHandCursor);
  back->setStyleSheet(
      QStringLiteral("QPushButton { color: #FFFFFF; font-size: %1px; border: none; padding: 0 8px; }")
          .arg(int(units.sp(28))));
  connect(back, &QPushButton::clicked, this, [this] {
    // Looks for the nearest PhoneShell among the ancestors. If the page sits in none, the back
    // button does nothing.
    for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
      if (auto *shell = qobject_cast<PhoneShell *>(up)) {
        shell->pop();
        return;
      }
    }
  });
  barRow->addWidget(back);
  auto *title = new QLabel;
  _translated("system", [title](const QString &text) { title->setText(text); });
  title->setStyleSheet(
      QStringLiteral("color: #FFFFFF; font-size: %1px; font-weight: 600;").arg(int(units.sp(17))));
  barRow->addWidget(title, 1);
  outer->addWidget(bar);

  _scroll = new QScrollArea;
  _scroll->setObjectName(QStringLiteral("systemSettingsScroll"));
  _scroll->setWidgetResizable(true);
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scroll->setStyleSheet(QStringLiteral(
      "QScrollBar:vertical { background: transparent; width: 6px; }"
      "QScrollBar::handle:vertical { background: #3A3A44; border-radius: 3px; min-height: 24px; }"
      "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"));
  outer->addWidget(_scroll, 1);
  auto *content = new QWidget;
  content->setObjectName(QStringLiteral("systemSettingsContent"));
  _scroll->setWidget(content);
  _column = new QVBoxLayout(content);
  _column->setContentsMargins(0, int(units.h(12)), 0, int(units.h(24)));
  _column->setSpacing(int(units.h(10)));
  const int rowWidth = int(units.w(368));
  // Fixes a row's width and centres it, and the layout takes ownership of it. The width is the
  // scaled 368 but at least 8 less than the root: with a scale of 1 and a root 360 wide, a row
  // gets 352.
  auto add = [this, rowWidth](QWidget *row) {
    row->setFixedWidth(std::min(rowWidth, int(ui_widgets::DesignUnits::of(this).root().width()) - 8));
    _column->addWidget(row, 0, Qt::AlignHCenter);
  };

  // 1: the logo.
  _logo = new QPushButton;
  _logo->setObjectName(QStringLiteral("systemSettingsLogo"));
  _logo->setFlat(true);
  _logo->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
  const QSize logoSize(int(units.w(150)), int(units.h(48)));
  _logo->setIcon(QIcon(logoPixmap(logoSize, devicePixelRatioF())));
  _logo->setIconSize(logoSize);
  _logo->setFixedHeight(logoSize.height() + int(units.h(16)));
  connect(_logo, &QPushButton::clicked, this, [this] { _handleLogoClick(); });
  add(_logo);

  // 2-3: General.
  add(_sectionHeader("mobileSettingsGeneral"));
  // The title starts empty because the _translated() call below fills it and keeps it in the
  // current language.
  _languageRow = new SettingsLanguageRow(
      QString(), _languageOptions, _languageName,
      [this](const QString &name) {
        // The row does not change its own value on a pick, so the name is stored and shown here
        // before the language is switched.
        _languageName = name;
        _languageRow->setValue(name);
        onChange(name);
      },
      content);
  _languageRow->setValue(_languageName);
  _translated("language", [row = _languageRow](const QString &text) { row->setTitle(text); });
  add(_languageRow);

  // 4-8: Support & Updates.
  add(_sectionHeader("mobileSettingsSupport"));
  _reportButton = actionButton("reportIssue", QStringLiteral("#FF5A5A"), QStringLiteral("systemReportIssue"));
  connect(_reportButton, &QPushButton::clicked, this, [this] {
    // A click handler cannot wait, so the coroutine is started detached; the name given with it
    // identifies the operation.
    printer_hooks::runDetached(_openReportDialog(), QStringLiteral("SystemSettings/report"));
  });
  add(_reportButton);
  _updateButton = actionButton("updateTips", QStringLiteral("#FFA53A"), QStringLiteral("systemCheckUpdate"));
  connect(_updateButton, &QPushButton::clicked, this, [this] {
    if (_versionController) {
      printer_hooks::runDetached(_versionController->checkForUpdate(),
                                 QStringLiteral("SystemSettings/checkForUpdate"));
    }
  });
  add(_updateButton);
  _versionLabel = new QLabel;
  _versionLabel->setObjectName(QStringLiteral("systemVersion"));
  _versionLabel->setAlignment(Qt::AlignCenter);
  _versionLabel->setStyleSheet(QStringLiteral("color: #C8C8D0; font-size: %1px;").arg(int(units.sp(13))));
  add(_versionLabel);
  _printerProgress = _progressBar(QStringLiteral("systemPrinterProgress"));
  add(_printerProgress);

  // 9-13: Firmware.
  add(_sectionHeader("mobileSettingsFirmware"));
  _packageLabel = new QLabel;
  _packageLabel->setObjectName(QStringLiteral("systemFirmwarePackage"));
  _packageLabel->setAlignment(Qt::AlignCenter);
  _packageLabel->setStyleSheet(QStringLiteral("color: #C8C8D0; font-size: %1px;").arg(int(units.sp(13))));
  add(_packageLabel);
  _firmwareButton =
      actionButton("checkFirmwareUpdate", QStringLiteral("#FFA53A"), QStringLiteral("systemCheckFirmware"));
  connect(_firmwareButton, &QPushButton::clicked, this, [this] {
    if (_versionController) {
      printer_hooks::runDetached(_versionController->checkFirmwareUpdates(),
                                 QStringLiteral("SystemSettings/checkFirmwareUpdates"));
    }
  });
  add(_firmwareButton);
  _transferProgress = _progressBar(QStringLiteral("systemTransferProgress"));
  add(_transferProgress);
  // The true passed below is only a starting position; build() replaces it with the controller's
  // value when there is a controller.
  _autoDownloadRow = _settingsSwitchTile(
      [this] {
        if (!_versionController) {
          return;
        }
        // The flag is flipped and drawn first and then handed to the controller's setter, so the
        // switch moves without waiting for that task.
        _versionController->autoDownloadOnWifi = !_versionController->autoDownloadOnWifi;
        build();
        printer_hooks::runDetached(
            _versionController->setAutoDownloadSetting(_versionController->autoDownloadOnWifi),
            QStringLiteral("SystemSettings/setAutoDownloadSetting"));
      },
      "autoDownloadFirmwareUnderWiFi ", true, nullptr, &_autoDownloadSwitch,
      QStringLiteral("systemAutoDownload"));
  add(_autoDownloadRow);

  // 14-17: Printer Connection.
  add(_sectionHeader("mobileSettingsPrinterConnection"));
  _autoConnectRow = _settingsSwitchTile(
      [this] {
        printer_hooks::runDetached(_toggleAutoConnectDefaultPrinter(),
                                   QStringLiteral("SystemSettings/autoConnect"));
      },
      "mobileAutoConnectDefaultPrinter", _autoConnectDefaultPrinter, "mobileAutoConnectDefaultPrinterDesc",
      &_autoConnectSwitch, QStringLiteral("systemAutoConnect"));
  add(_autoConnectRow);
  _discoveryRow = _settingsSwitchTile(
      [this] {
        printer_hooks::runDetached(_toggleAutomaticDiscovery(), QStringLiteral("SystemSettings/discovery"));
      },
      "automaticDiscoveryNotifications", _automaticDiscoveryEnabled, "automaticDiscoveryNotificationsDesc",
      &_discoverySwitch, QStringLiteral("systemDiscovery"));
  add(_discoveryRow);
  _compatButton =
      actionButton("compatibilityMode", QStringLiteral("#A0A0AA"), QStringLiteral("systemCompatibility"));
  connect(_compatButton, &QPushButton::clicked, this, [this] { _showCompatConnectTypeChooser(); });
  add(_compatButton);

  // 18: the maker's notice.
  auto *footer = new QLabel(QStringLiteral("Zantor label printing software\n© Zantor. All rights reserved."));
  footer->setObjectName(QStringLiteral("systemFooter"));
  footer->setAlignment(Qt::AlignCenter);
  footer->setStyleSheet(QStringLiteral("color: #7A7A84; font-size: %1px;").arg(int(units.sp(11))));
  add(footer);
  // Takes up the spare height, so the rows stay together at the top of a tall window.
  _column->addStretch(1);
}

// The controllers belong to the service locator; nothing of theirs is released here.
SystemSettings::~SystemSettings() = default;

// Runs from the constructor, when no widget exists yet. What it loads goes into fields, which
// buildWidgets() and build() read later.
void SystemSettings::initState() {
  QPointer<SystemSettings> self(this);
  if (_versionController) {
    printer_hooks::runDetached(showAppVersion(self, _versionController),
                               QStringLiteral("SystemSettings/version"));
  }
  printer_hooks::runDetached(initShare(), QStringLiteral("SystemSettings/initShare"));
  globals::loadMobileCompatPrinters();
  globals::loadMobileCompatBlePrinters();
  globals::loadMobileCompatDpi();
}

// Fills the fields for the language and the two connection switches. Everything up to the co_await
// is done without a pause, so the page needs testing only after it.
QCoro::Task<> SystemSettings::initShare() {
  QPointer<SystemSettings> self(this);
  core::Preferences &prefs = core::preferences();
  int index = 0;
  // A stored choice wins. Only without one is the index derived from the device's locale.
  if (prefs.contains(QStringLiteral("language"))) {
    index = int(prefs.getInt(QStringLiteral("language")));
  } else {
    const auto *localization = i18n::registeredLocalization();
    const QLocale device = localization ? localization->deviceLocale() : QLocale::system();
    index = i18n::AppLocalization::resolveDefaultLanguageIndex(device);
  }
  // A value this system never writes shows as English, as the language fallback does.
  if (index < 0 || index >= _languageOptions.size()) {
    index = 0;
  }
  _languageIndex = index;
  _languageName = _languageOptions.at(index);
  _autoConnectDefaultPrinter = globals::readMobileAutoConnectDefaultPrinter();
  auto loading = AutomaticPrinterDiscoveryStore::load();
  AutomaticPrinterDiscoveryStore store = co_await std::move(loading);
  const bool enabled = store.enabled();
  // The store was read into a local first; from here on members are touched, which is allowed only
  // while the page exists.
  if (!self) {
    co_return;
  }
  _automaticDiscoveryEnabled = enabled;
  // Loading can finish before the first show, when there is no row yet. In that case
  // buildWidgets() picks up _languageName on its own.
  if (_languageRow) {
    _languageRow->setValue(_languageName);
  }
  build();
}

// Turns the picked name into its position in _languageOptions, which is the number the
// localization works with. A name that is not in the list gives -1 and switches nothing. The
// page's texts are not touched here; they follow through the localization's changed signal.
void SystemSettings::onChange(const QString &name) {
  _languageIndex = int(_languageOptions.indexOf(name));
  if (_languageIndex < 0) {
    return;
  }
  if (auto *localization = i18n::registeredLocalization()) {
    printer_hooks::runDetached(localization->setLanguage(_languageIndex),
                               QStringLiteral("SystemSettings/onChange"));
  }
}

// Contains no wait, so the switch is flipped, drawn and saved in one go. The co_return is what
// makes it a coroutine that can be started like the other handlers.
QCoro::Task<> SystemSettings::_toggleAutoConnectDefaultPrinter() {
  _autoConnectDefaultPrinter = !_autoConnectDefaultPrinter;
  build();
  globals::saveMobileAutoConnectDefaultPrinter(_autoConnectDefaultPrinter);
  co_return;
}

// Turns discovery on or off. Switching on asks for permission first and the answer decides the new
// state; switching off asks nothing. The switch is moved only after the store has been updated.
QCoro::Task<> SystemSettings::_toggleAutomaticDiscovery() {
  // Loading and the permission prompt can take a while, and a second tap in that time would start
  // a competing change, so it is dropped.
  if (_isTogglingAutomaticDiscovery) {
    co_return;
  }
  QPointer<SystemSettings> self(this);
  // The goal is fixed before the first wait, so later changes to the field cannot reverse it
  // halfway.
  const bool wanted = !_automaticDiscoveryEnabled;
  _isTogglingAutomaticDiscovery = true;
  build();
  try {
    auto loading = AutomaticPrinterDiscoveryStore::load();
    AutomaticPrinterDiscoveryStore store = co_await std::move(loading);
    // Recorded for either direction and before permission is asked, so a refusal counts as a
    // decision too.
    store.markOnboardingDecided();
    // Stays false when switching off. When switching on it becomes the permission's answer, so a
    // refusal stores false as well.
    bool stored = false;
    if (wanted) {
      // A local copy of the function, which stays alive in the coroutine while its task is
      // awaited, even if the seam is replaced in the meantime.
      const PermissionCheck check =
          permissionSeam() ? permissionSeam()
                           : PermissionCheck(&MobilePermissionManager::ensureMediaPickerPermission);
      auto asking = check();
      stored = co_await std::move(asking);
    }
    // Comes before the test of self on purpose: the store is a local object, so the user's choice
    // is written even if the page was closed during the prompt.
    store.setEnabled(stored);
    if (self) {
      _automaticDiscoveryEnabled = stored;
      build();
      // A false result has two causes. Only wanted true with stored false is a refusal; with
      // wanted false it is the expected outcome and no notice appears.
      if (wanted && !stored) {
        phoneNotices().showError(systemTr("permissionDenied"));
      }
    }
  } catch (...) {
    sdk_func::error(QStringLiteral("[SystemSettings.toggleAutomaticDiscovery] 保存开关失败: ") +
                    core::exceptionText(std::current_exception()) + QLatin1Char('\n'));
    // The failure is logged in either case, but the notice appears only while the page still
    // exists.
    if (self) {
      phoneNotices().showError(systemTr("configFail"));
    }
  }
  // Placed after the try block so that success and failure both reach it. If the flag stayed set,
  // each later tap would be ignored.
  if (self) {
    _isTogglingAutomaticDiscovery = false;
    build();
  }
}

// Ten taps in a row open the log viewer. The limit applies to the gap between two taps and not to
// the whole series, so ten taps spaced 3 seconds apart, 27 seconds in all, still count.
void SystemSettings::_handleLogoClick() {
  const QDateTime now = core::clock().now();
  // secsTo() gives whole seconds, so a gap of 3.9 seconds counts as 3 and continues the series,
  // while one of 4 seconds starts again at 1.
  if (!_lastLogoTapTime || _lastLogoTapTime->secsTo(now) > 3) {
    _logoTapCount = 1;
  } else {
    ++_logoTapCount;
  }
  _lastLogoTapTime = now;
  if (_logoTapCount >= 10) {
    // Reset before opening, so the next viewer needs ten new taps.
    _logoTapCount = 0;
    _showErrorLogViewer();
  }
}

void SystemSettings::_showErrorLogViewer() {
  if (viewerSeam()) {
    viewerSeam()(this);
    return;
  }
  ErrorLogViewerDialog::open(this);
}

// Holds _isReportDialogOpen for as long as the opener's task runs. The flag rejects a second call,
// and build() disables the button from it.
QCoro::Task<> SystemSettings::_openReportDialog() {
  if (_isReportDialogOpen) {
    co_return;
  }
  QPointer<SystemSettings> self(this);
  _isReportDialogOpen = true;
  build();
  // Copied into the coroutine, so the opener outlives the wait even if the seam is set again.
  const ReportOpener opener = reportSeam() ? reportSeam() : ReportOpener(&openReportDialog);
  try {
    auto showing = opener(this);
    co_await std::move(showing);
  } catch (...) {
    if (self) {
      // The flag is cleared on failure too, or the button would stay disabled. The exception is
      // then passed on to whoever runs the task.
      _isReportDialogOpen = false;
      build();
    }
    throw;
  }
  if (self) {
    _isReportDialogOpen = false;
    build();
  }
}

void SystemSettings::_showCompatConnectTypeChooser() {
  // The chooser is a coroutine as well and is started detached, so the click returns at once.
  printer_hooks::runDetached(_runCompatConnectTypeChooser(),
                             QStringLiteral("SystemSettings/compatibilityMode"));
}

// Copies the current state into the existing widgets and creates none, so it may be called as
// often as state changes. It changes no state of the page itself, which keeps calls from signals
// and handlers independent of each other.
void SystemSettings::build() {
  if (!_built) {
    return;
  }
  _versionLabel->setText(systemTr("currentVersion") + QStringLiteral(": ") + _appVersion);
  _reportButton->setEnabled(!_isReportDialogOpen);

  // Row 8: the printer's own report of an update in progress.
  if (_listener && _listener->showUploadProgress) {
    setProgress(_printerProgress, systemTr("uploadProgress"), _listener->uploadProgressText, QString(),
                _listener->uploadProgress);
    _printerProgress->show();
  } else {
    _printerProgress->hide();
  }

  // Row 10: the main package kept on the phone.
  QString package;
  if (_versionController) {
    const auto &versions = _versionController->localFirmwareVersions();
    // The order of the tests matters: contains() comes before the lookup because operator[] on a
    // const JSON object requires the key to exist. A missing or null entry leaves the package text
    // empty.
    if (versions.is_object() && versions.contains("QvVersion") && !versions["QvVersion"].is_null()) {
      // A string is taken without its JSON quotes and other values in their JSON form: "1.2" shows
      // as 1.2 and the number 3 as 3.
      const auto &value = versions["QvVersion"];
      package = value.is_string() ? QString::fromStdString(value.get<std::string>())
                                  : QString::fromStdString(value.dump());
    }
  }
  _packageLabel->setText(systemTr("currentFirmwarePackageVersion") + QStringLiteral(": ") + package);
  // Without a version the whole line is hidden, so no bare caption is left behind.
  _packageLabel->setVisible(!package.isEmpty());

  // Row 12: download or transfer.
  if (_versionController &&
      (_versionController->isDownloadingFirmware || _versionController->isSendingFirmware)) {
    // Sending takes precedence for the title and the value if both flags are set.
    const bool sending = _versionController->isSendingFirmware;
    const double value =
        sending ? _versionController->firmwareSendProgress : _versionController->firmwareDownloadProgress;
    const QString caption =
        _versionController->isDownloadingFirmware ? _versionController->firmwareDownloadSpeed : QString();
    // Progress is a fraction from 0 to 1: 0.426 becomes 43% in the text, while the bar gets the
    // unrounded fraction.
    setProgress(_transferProgress,
                sending ? systemTr("firmwareSendingToPrinter") : systemTr("downloadUpdate"),
                QString::number(std::lround(value * 100)) + QLatin1Char('%'), caption, value);
    _transferProgress->show();
  } else {
    _transferProgress->hide();
  }

  // Without a controller the switch keeps the position it was created with.
  if (_versionController) {
    _autoDownloadSwitch->setValue(_versionController->autoDownloadOnWifi);
  }
  _autoConnectSwitch->setValue(_autoConnectDefaultPrinter);
  _discoverySwitch->setValue(_automaticDiscoveryEnabled);
}

void SystemSettings::mousePressEvent(QMouseEvent *event) {
  // A tap on an empty part of the page hides the keyboard.
  if (QWidget *focused = QApplication::focusWidget()) {
    focused->clearFocus();
  }
  QWidget::mousePressEvent(event);
}

// Returned without a parent; the column layout takes it over when the caller adds it.
QWidget *SystemSettings::_sectionHeader(const char *titleKey) {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  auto *label = new QLabel;
  _translated(titleKey, [label](const QString &text) { label->setText(text); });
  label->setObjectName(QStringLiteral("systemSectionHeader"));
  label->setContentsMargins(int(units.w(6)), int(units.h(10)), 0, 0);
  label->setStyleSheet(QStringLiteral("color: #8A8A94; font-size: %1px;").arg(int(units.sp(12))));
  return label;
}

QPushButton *SystemSettings::actionButton(const char *textKey, const QString &labelColour,
                                          const QString &name) {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  auto *button = new QPushButton;
  button->setObjectName(name);
  button->setCursor(Qt::PointingHandCursor);
  button->setFixedHeight(int(units.h(59)));
  button->setStyleSheet(
      QStringLiteral("QPushButton { color: %1; background: #2A2A32; border: none; border-radius: %2px;"
                     " font-size: %3px; font-weight: 600; }"
                     "QPushButton:disabled { color: #5A5A66; }")
          .arg(labelColour)
          .arg(int(units.r(12)))
          .arg(int(units.sp(15))));
  // The function is stored in _texts and runs again long after this method has returned, so units
  // is captured by value.
  _translated(textKey, [button, units](const QString &text) {
    button->setText(text);
    // The label shrinks to fit the row.
    QFont font = button->font();
    font.setPixelSize(int(units.sp(15)));
    const int room = int(units.w(368)) - int(units.w(24));
    while (QFontMetrics(font).horizontalAdvance(text) > room && font.pixelSize() > 8) {
      font.setPixelSize(font.pixelSize() - 1);
    }
    button->setFont(font);
  });
  return button;
}

namespace {
// A switch row: the whole row is the tap target.
class SwitchTile : public QWidget {
 public:
  std::function<void()> onTap;

 protected:
  // Acts on release and only inside the tile, so a finger that slides off cancels the tap. An
  // empty onTap is tested for because calling an empty std::function throws.
  void mouseReleaseEvent(QMouseEvent *event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap) {
      onTap();
    }
  }
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x2A, 0x2A, 0x32));
    const qreal radius = ui_widgets::DesignUnits::of(this).r(12);
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
  }
};
}  // namespace

// Makes a row with a title, an optional second line and a switch. The switch is handed back
// through switchOut, which must not be null, so that build() can set it later. A tap only calls
// onTap; the position changes when the handler's new state reaches build().
QWidget *SystemSettings::_settingsSwitchTile(std::function<void()> onTap, const char *titleKey, bool value,
                                             const char *subtitleKey, ui_widgets::SwitchWidget **switchOut,
                                             const QString &name) {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  auto *tile = new SwitchTile;
  tile->setObjectName(name);
  tile->onTap = std::move(onTap);
  tile->setCursor(Qt::PointingHandCursor);
  auto *row = new QHBoxLayout(tile);
  row->setContentsMargins(int(units.w(16)), int(units.h(10)), int(units.w(14)), int(units.h(10)));
  auto *texts = new QVBoxLayout;
  texts->setSpacing(int(units.h(3)));
  auto *titleLabel = new QLabel;
  _translated(titleKey, [titleLabel](const QString &text) { titleLabel->setText(text); });
  titleLabel->setWordWrap(true);
  titleLabel->setStyleSheet(QStringLiteral("color: #FFFFFF; font-size: %1px;").arg(int(units.sp(15))));
  texts->addWidget(titleLabel);
  // A null key means a row with the title alone.
  if (subtitleKey) {
    auto *sub = new QLabel;
    _translated(subtitleKey, [sub](const QString &text) { sub->setText(text); });
    sub->setObjectName(QStringLiteral("systemSwitchSubtitle"));
    sub->setWordWrap(true);
    sub->setStyleSheet(QStringLiteral("color: #8A8A94; font-size: %1px;").arg(int(units.sp(12))));
    texts->addWidget(sub);
  }
  row->addLayout(texts, 1);
  auto *toggle = new ui_widgets::SwitchWidget(ui_widgets::SwitchWidget::phoneGeometry(units), value);
  // The switch takes no touches of its own: a tap on it is the row's.
  toggle->setAttribute(Qt::WA_TransparentForMouseEvents);
  row->addWidget(toggle, 0, Qt::AlignVCenter);
  tile->setMinimumHeight(int(units.h(59)));
  *switchOut = toggle;
  return tile;
}

QWidget *SystemSettings::_progressBar(const QString &name) {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  auto *row = new QWidget;
  row->setObjectName(name);
  auto *column = new QVBoxLayout(row);
  column->setContentsMargins(int(units.w(6)), int(units.h(4)), int(units.w(6)), int(units.h(4)));
  column->setSpacing(int(units.h(6)));
  auto *line = new QHBoxLayout;
  auto *bar = new QProgressBar;
  bar->setObjectName(QString::fromLatin1(kProgressBarName));
  // A thousand steps let the bar move by a tenth of a percent.
  bar->setRange(0, 1000);
  bar->setTextVisible(false);
  bar->setFixedHeight(int(units.h(6)));
  bar->setStyleSheet(
      QStringLiteral("QProgressBar { background: #2A2A32; border: none; border-radius: 3px; }"
                     "QProgressBar::chunk { background: #2F7CF6; border-radius: 3px; }"));
  line->addWidget(bar, 1);
  auto *spinner = new QProgressBar;  // busy: the small indicator at its right
  // An equal minimum and maximum of 0 puts a QProgressBar into its busy state, which shows
  // activity without a value.
  spinner->setRange(0, 0);
  spinner->setTextVisible(false);
  spinner->setFixedSize(int(units.w(16)), int(units.h(6)));
  line->addWidget(spinner);
  // Adding the line to the row's layout also makes both bars children of the row, which
  // findChild() depends on. As there are two QProgressBar children, the search needs the object
  // name to get the right one.
  column->addLayout(line);
  auto *title = new QLabel;
  title->setObjectName(QString::fromLatin1(kProgressTitleName));
  title->setAlignment(Qt::AlignCenter);
  title->setStyleSheet(QStringLiteral("color: #C8C8D0; font-size: %1px;").arg(int(units.sp(13))));
  column->addWidget(title);
  // Parented to the row directly because it is in no layout; otherwise findChild() would not see
  // it and nothing would delete it.
  auto *text = new QLabel(row);
  text->setObjectName(QString::fromLatin1(kProgressTextName));
  text->hide();  // the text is part of the title line; kept apart for reading
  // Starts hidden; build() shows it while there is progress to report.
  row->hide();
  return row;
}

// The row has to come from _progressBar(), as the children found by name are used without a null
// test. Title "Download", caption "2 MB/s" and text "43%" give the line "Download 2 MB/s    43%";
// an empty caption is left out together with its space.
void SystemSettings::setProgress(QWidget *row, const QString &title, const QString &text,
                                 const QString &caption, double value) {
  QString line = title;
  if (!caption.isEmpty()) {
    line += QLatin1Char(' ') + caption;
  }
  line += QStringLiteral("    ") + text;
  row->findChild<QLabel *>(QString::fromLatin1(kProgressTitleName))->setText(line);
  row->findChild<QLabel *>(QString::fromLatin1(kProgressTextName))->setText(text);
  // The fraction is limited to 0 to 1 before scaling, so 0.426 sets 426 and 1.2 sets 1000.
  // QProgressBar ignores values outside its range, which would leave the old position standing.
  row->findChild<QProgressBar *>(QString::fromLatin1(kProgressBarName))
      ->setValue(int(std::lround(std::clamp(value, 0.0, 1.0) * 1000)));
}

// Gives the whole visible line, caption and text included, and not just the title passed to
// setProgress().
QString SystemSettings::progressTitle(QWidget *row) {
  return row->findChild<QLabel *>(QString::fromLatin1(kProgressTitleName))->text();
}
// Reads the hidden label, which holds the text alone and saves taking the visible line apart.
QString SystemSettings::progressText(QWidget *row) {
  return row->findChild<QLabel *>(QString::fromLatin1(kProgressTextName))->text();
}
// In thousandths, so 426 stands for 42.6 percent.
int SystemSettings::progressValue(QWidget *row) {
  return row->findChild<QProgressBar *>(QString::fromLatin1(kProgressBarName))->value();
}
