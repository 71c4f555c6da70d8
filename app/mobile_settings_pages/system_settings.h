#pragma once

class QAbstractSocket;

#include "mobile_settings/feedback_submission_policy.h"

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class MobileUtilityController;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class ReportListener;
class SettingsLanguageRow;
class VersionController;

namespace ui_widgets {
class SwitchWidget;
}

// The phone's system settings on "/system": the language, the issue report, the app
// version with its update check, the firmware package on the phone with its check and
// progress, automatic download on Wi-Fi, two printer-connection preferences and the
// entry to compatibility mode. Ten quick taps on the logo open the log viewer.
class SystemSettings : public QWidget {
  Q_OBJECT

 public:
  explicit SystemSettings(QWidget *parent = nullptr);
  ~SystemSettings() override;

  // Seams: the permission asked before nearby-printer alerts go on, and what opens the
  // report dialog and the log viewer (tests record them). Empty restores the default.
  using PermissionCheck = std::function<QCoro::Task<bool>()>;
  using ReportOpener = std::function<QCoro::Task<std::optional<bool>>(QWidget *context)>;
  using ViewerOpener = std::function<void(QWidget *context)>;
  static void setDiscoveryPermission(PermissionCheck check);
  static void setReportOpener(ReportOpener opener);
  static void setViewerOpener(ViewerOpener opener);
  // What opens the compatibility Bluetooth dialog (tests answer in its place).
  using BluetoothOpener =
      std::function<QCoro::Task<std::optional<QVariantMap>>(QWidget *context, int dpiIndex)>;
  static void setBluetoothOpener(BluetoothOpener opener);

  const QStringList _languageOptions{QStringLiteral("English"), QStringLiteral("简体中文"),
                                     QStringLiteral("Čeština"), QStringLiteral("Español")};
  int _languageIndex = 0;
  QString _languageName = QStringLiteral("English");
  bool _autoConnectDefaultPrinter = true;
  bool _automaticDiscoveryEnabled = false;
  bool _isTogglingAutomaticDiscovery = false;
  bool _isReportDialogOpen = false;
  bool _isEnteringCompatEditor = false;
  int _logoTapCount = 0;
  std::optional<QDateTime> _lastLogoTapTime;
  QString _appVersion = QStringLiteral("1.0.0");

  QCoro::Task<> initShare();
  void onChange(const QString &name);
  QCoro::Task<> _toggleAutoConnectDefaultPrinter();
  QCoro::Task<> _toggleAutomaticDiscovery();
  void _handleLogoClick();
  void _showErrorLogViewer();
  QCoro::Task<> _openReportDialog();
  void _showCompatConnectTypeChooser();
  // Compatibility mode over the network: the chooser, the dialog and the entry.
  QCoro::Task<> _runCompatConnectTypeChooser();
  QCoro::Task<> _showCompatModeDialog();
  QCoro::Task<> _enterCompatEditor(QPointer<QWidget> dialog, QString typed, int dpiIndex);
  QCoro::Task<> _doEnterCompatEditor(QPointer<QWidget> dialog, QString typed, int dpiIndex);
  // Compatibility mode over Bluetooth: the dialog's answer handed to the dashboard.
  QCoro::Task<> _showCompatBluetoothDialog();
  // The probe's socket; tests hand in one that never answers.
  static void setCompatSocketFactory(std::function<std::unique_ptr<QAbstractSocket>()> factory);

  // Widgets the tests reach.
  QPushButton *logoButton() const { return _logo; }
  QPushButton *reportButton() const { return _reportButton; }
  QPushButton *updateButton() const { return _updateButton; }
  QPushButton *firmwareCheckButton() const { return _firmwareButton; }
  QPushButton *compatButton() const { return _compatButton; }
  SettingsLanguageRow *languageRow() const { return _languageRow; }
  QLabel *versionLabel() const { return _versionLabel; }
  QLabel *firmwarePackageLabel() const { return _packageLabel; }
  QWidget *printerProgressRow() const { return _printerProgress; }
  QWidget *transferProgressRow() const { return _transferProgress; }
  QWidget *autoDownloadRow() const { return _autoDownloadRow; }
  QWidget *autoConnectRow() const { return _autoConnectRow; }
  QWidget *discoveryRow() const { return _discoveryRow; }
  ui_widgets::SwitchWidget *autoDownloadSwitch() const { return _autoDownloadSwitch; }
  ui_widgets::SwitchWidget *autoConnectSwitch() const { return _autoConnectSwitch; }
  ui_widgets::SwitchWidget *discoverySwitch() const { return _discoverySwitch; }
  QScrollArea *scrollArea() const { return _scroll; }
  // The three lines of a progress row: title (and caption), text, value in thousandths.
  static QString progressTitle(QWidget *row);
  static QString progressText(QWidget *row);
  static int progressValue(QWidget *row);

  // Rebuilds what follows the controllers: the version, rows 8, 10, 12 and the switches.
  void build();

 protected:
  void mousePressEvent(QMouseEvent *event) override;
  void showEvent(QShowEvent *event) override;

 private:
  void initState();
  void buildWidgets();
  QWidget *_sectionHeader(const char *titleKey);
  QPushButton *actionButton(const char *textKey, const QString &labelColour, const QString &name);
  QWidget *_settingsSwitchTile(std::function<void()> onTap, const char *titleKey, bool value,
                               const char *subtitleKey, ui_widgets::SwitchWidget **switchOut,
                               const QString &name);
  // Shows the text of key through apply now and again after every change of language.
  void _translated(const char *key, std::function<void(const QString &)> apply);
  void _retranslate();
  QWidget *_progressBar(const QString &name);
  static void setProgress(QWidget *row, const QString &title, const QString &text, const QString &caption,
                          double value);

  QPointer<VersionController> _versionController;
  QPointer<MobileUtilityController> _utility;
  QPointer<ReportListener> _listener;
  // What shows a text of the language tables, by key: a language picked on the page
  // changes the whole page at once, not only what build() sets.
  std::vector<std::pair<QString, std::function<void(const QString &)>>> _texts;
  QScrollArea *_scroll = nullptr;
  QVBoxLayout *_column = nullptr;
  QPushButton *_logo = nullptr;
  SettingsLanguageRow *_languageRow = nullptr;
  QPushButton *_reportButton = nullptr;
  QPushButton *_updateButton = nullptr;
  QLabel *_versionLabel = nullptr;
  QWidget *_printerProgress = nullptr;
  QLabel *_packageLabel = nullptr;
  QPushButton *_firmwareButton = nullptr;
  QWidget *_transferProgress = nullptr;
  QWidget *_autoDownloadRow = nullptr;
  QWidget *_autoConnectRow = nullptr;
  QWidget *_discoveryRow = nullptr;
  ui_widgets::SwitchWidget *_autoDownloadSwitch = nullptr;
  ui_widgets::SwitchWidget *_autoConnectSwitch = nullptr;
  ui_widgets::SwitchWidget *_discoverySwitch = nullptr;
  QPushButton *_compatButton = nullptr;
  bool _built = false;
};
