#pragma once

#include "printers_page/report_issue.h"
#include "shell/account_window_hooks.h"
#include "shell/printer_overlay_frame.h"

#include <qcoro/qcorotask.h>

#include <QPointer>

#include <functional>

class AboutFooterButton;
class AuthController;
class QLabel;
class VersionController;
namespace i18n {
class AppLocalization;
}
namespace ui_widgets {
class Button;
class WidgetButtonClose;
class WidgetList;
}  // namespace ui_widgets

// Sends an issue report: the log and attachments to the object storage, then the
// feedback record to the cloud. False (with a console line) on any failure.
namespace about_software {
QCoro::Task<bool> recordUserFeedback(report_issue::IssueReport report);
// The user_input text: the chosen type in brackets ahead of the description.
QString userInputFor(const report_issue::IssueReport &report);
}  // namespace about_software

// The about window: language, cloud account, issue report, version, the update check
// and the operating system's name.
class AboutSoftware : public shell::PrinterOverlayFrame {
  Q_OBJECT

 public:
  static constexpr int CardWidth = 367;
  static constexpr int CardHeight = 520;

  explicit AboutSoftware(shell::OverlayControllers &slot, QWidget *parent = nullptr);
  ~AboutSoftware() override;

  // Opens the window in a slot of its own.
  static void open();

  QCoro::Task<> updateApp();
  QCoro::Task<> getSystemInformation();
  QCoro::Task<> reportIssue();
  void login();
  void showMyProfile();
  void onChange(int index, const QString &value);

  bool isUpdateChecking() const { return _updateBusy; }
  bool isReadingSystemInformation() const { return _systemBusy; }
  ui_widgets::WidgetList *languageList() const { return _languages; }
  ui_widgets::Button *accountButton() const { return _account; }
  ui_widgets::Button *reportButton() const { return _report; }
  ui_widgets::WidgetButtonClose *closeButton() const { return _close; }
  AboutFooterButton *updateButton() const { return _updateButton; }
  AboutFooterButton *systemButton() const { return _systemButton; }
  QLabel *titleLabel() const { return _title; }
  QLabel *versionLabel() const { return _version; }
  QLabel *rightsLabel() const { return _rights; }

 protected:
  void backdropPressed() override;
  void layoutCard(const QRectF &card) override;
  void paintCard(QPainter &painter, const QRectF &card) override;
  void showEvent(QShowEvent *event) override;

 private:
  void rebuild();
  void clearChildren();

  AuthController &_auth;
  VersionController &_versionController;
  i18n::AppLocalization *_localization = nullptr;
  bool _updateBusy = false;
  bool _systemBusy = false;
  bool _started = false;
  ui_widgets::WidgetButtonClose *_close = nullptr;
  QLabel *_title = nullptr;
  ui_widgets::WidgetList *_languages = nullptr;
  ui_widgets::Button *_account = nullptr;
  ui_widgets::Button *_report = nullptr;
  QLabel *_version = nullptr;
  AboutFooterButton *_updateButton = nullptr;
  AboutFooterButton *_systemButton = nullptr;
  QLabel *_rights = nullptr;
};
