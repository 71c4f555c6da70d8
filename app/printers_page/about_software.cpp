/*
 * Shows the about card with language list, account, feedback, version and system information, and
 * sends user feedback. The card keeps no text up to date piece by piece: a change of login,
 * version or language calls rebuild, which discards all child widgets, creates them anew and lays
 * them out. Slow work runs as detached coroutines that may outlast the window, so they either
 * avoid its members after a wait or check a QPointer first. Feedback does not depend on the window
 * at all once it has been handed over.
 */
#include "printers_page/about_software.h"

#include "printers_page/about_footer_button.h"
#include "printers_page/plain_label.h"
#include "printers_page/printers_page_tips.h"
#include "printers_page/system_information.h"

#include "assistant/doubao_client.h"
#include "assistant/upload_oss.h"
#include "cloud/auth_controller.h"
#include "core/clock.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "mobile_settings/version_controller.h"
#include "printers/printer_page_hooks.h"
#include "shell/desktop_runner_link.h"
#include "shell/widgets/button_custom.h"
#include "shell/widgets/buttons_close.h"
#include "shell/widgets/ui_style.h"
#include "shell/widgets/widget_list.h"

#include <QDate>
#include <QLabel>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryFile>

namespace about_software {

QString userInputFor(const report_issue::IssueReport &report) {
  // Type "Print" with description "No ink" gives "[Print] No ink"; without a type the description
  // goes out unchanged.
  if (report.issueType.isEmpty()) {
    return report.description;
  }
  return QLatin1Char('[') + report.issueType + QStringLiteral("] ") + report.description;
}

// Taking the report by value keeps its log file and attachments in the coroutine frame for as long
// as the uploads need them. Uploads run one after another, and a std::exception from any of them
// ends the whole submission with false.
QCoro::Task<bool> recordUserFeedback(report_issue::IssueReport report) {
  try {
    DoubaoClient &client = DoubaoClient::registerOnce();
    QString logAddress;
    if (report.logFile) {
      auto uploading = UploadOss::upload(report.logFile->fileName(), QStringLiteral("user_submit/error_log"));
      logAddress = co_await std::move(uploading);
    }
    QString mediaAddresses;
    for (const QString &file : report.attachments) {
      auto uploading = UploadOss::upload(file, QStringLiteral("user_submit/media"));
      // Every address is followed by a comma and a line break, the last one too: two files give
      // "a,\nb,\n".
      mediaAddresses += co_await std::move(uploading) + QStringLiteral(",\n");
    }
    // The log copy is no longer needed once it is stored.
    report.logFile.reset();
    auto sending = client.saveUserSubmitInfo(QStringLiteral("non OMI Question feedback"), QString(),
                                             logAddress, mediaAddresses, QString(), report.contactInfo,
                                             QString(), QStringLiteral("app"), userInputFor(report));
    const bool accepted = co_await std::move(sending);
    co_return accepted;
  } catch (const std::exception &e) {
    // The caller learns of the failure through the false below; the reason itself goes to the log
    // alone.
    sdk_func::printConsole(QStringLiteral("Error recording user feedback: ") + QString::fromUtf8(e.what()));
  }
  co_return false;
}

}  // namespace about_software

namespace {

i18n::AppLocalization *aboutLocalization() {
  auto &locator = core::ServiceLocator::instance();
  if (!locator.isRegistered<Localization>()) {
    locator.put<Localization>(std::make_unique<i18n::AppLocalization>());
  }
  // Gives null when the registered Localization is of another type, which is why users of
  // _localization check it first.
  return dynamic_cast<i18n::AppLocalization *>(locator.tryFind<Localization>());
}

AuthController &aboutAuth() {
  // Registration has to come first, since the next line dereferences the registered controller.
  AuthController::registerOnce();
  return *AuthController::registered();
}

// Measured from the card's top left corner; paintCard moves it to where the card is.
constexpr QRectF kLogoRect(67, 50, 233, 40);

}  // namespace

AboutSoftware::AboutSoftware(shell::OverlayControllers &slot, QWidget *parent)
    : PrinterOverlayFrame(slot, QSize(CardWidth, CardHeight), parent),
      _auth(aboutAuth()),
      _versionController(VersionController::registerOnce()),
      _localization(aboutLocalization()) {
  // Passing this as the context ends the connection with the window, so a later signal can't
  // rebuild a destroyed card.
  connect(&_auth, &AuthController::loginStatusChanged, this, [this] { rebuild(); });
  connect(&_versionController, &VersionController::changed, this, [this] { rebuild(); });
  if (_localization) {
    connect(_localization, &i18n::AppLocalization::changed, this, [this] { rebuild(); });
  }
  rebuild();
  // Started last, when the listener is connected and the card exists, so a version that arrives
  // later shows up through a rebuild.
  printer_hooks::runDetached(_versionController.initVersion(), QStringLiteral("AboutSoftware.initVersion"));
}

AboutSoftware::~AboutSoftware() = default;

void AboutSoftware::open() {
  shell::showInOwnSlot(
      [](shell::OverlayControllers &controllers) { return std::make_unique<AboutSoftware>(controllers); });
}

void AboutSoftware::clearChildren() {
  for (QWidget *child : std::initializer_list<QWidget *>{_close, _title, _languages, _account, _report,
                                                         _version, _updateButton, _systemButton, _rights}) {
    // A rebuild may run inside a child's own callback (a language pick): the old
    // children go once it has returned.
    if (child) {
      // Hidden at once because deletion waits for the event loop, and the old widgets would
      // otherwise show together with the new ones.
      child->hide();
      child->deleteLater();
    }
  }
}

void AboutSoftware::rebuild() {
  clearChildren();
  _close = new ui_widgets::WidgetButtonClose({.onPressed = [this] { hideSelfAfter(FadeMs); }}, this);
  _close->resize(30, 30);
  _title = printers_page::plainLabel(this, 16, 700, 0xFFFFFFFF, Qt::AlignHCenter | Qt::AlignVCenter);
  _title->setText(i18n::tr(QStringLiteral("DEF_LANG_LANGUAGES")));
  // Without a localization the list offers English alone, and onChange ignores what is picked.
  _languages = new ui_widgets::WidgetList(
      {.items = _localization ? _localization->languageNames : QStringList{QStringLiteral("English")},
       .onChanged = [this](int index, const QString &value,
                           const std::optional<QString> &) { onChange(index, value); },
       .active = true,
       .selectedIndex = _localization ? _localization->languageIndex() : 0,
       .width = 206},
      this);
  const bool loggedIn = _auth.isLoggedIn();
  _account = new ui_widgets::Button(
      {.onPressed =
           [this] {
             // Asks again at the click rather than using loggedIn, which holds the state at the
             // time of the rebuild.
             if (_auth.isLoggedIn()) {
               showMyProfile();
             } else {
               login();
             }
           },
       .width = 206,
       .height = 30,
       .label = i18n::tr(loggedIn ? QStringLiteral("myProfile") : QStringLiteral("login")),
       .enabled = true},
      this);
  _report = new ui_widgets::Button(
      {.onPressed =
           [this] { printer_hooks::runDetached(reportIssue(), QStringLiteral("AboutSoftware.reportIssue")); },
       .width = 206,
       .height = 30,
       .label = i18n::tr(QStringLiteral("reportIssue")),
       .color = QColor::fromRgba(ui_widgets::colors::functionBlue),
       .enabled = true},
      this);
  _version = printers_page::plainLabel(this, 12, 400, 0xFFC8C8C8, Qt::AlignHCenter | Qt::AlignVCenter);
  const QString versionText = i18n::tr(QStringLiteral("appVersion")) + _versionController.versionText();
  // Shortened to the width that layoutCard gives the label, so a long version ends in an ellipsis;
  // the tooltip keeps the whole text.
  _version->setText(QFontMetrics(_version->font()).elidedText(versionText, Qt::ElideRight, CardWidth - 40));
  _version->setToolTip(versionText);
  _updateButton = new AboutFooterButton(
      i18n::tr(QStringLiteral("CheckForAPPUpdate")),
      [this] { printer_hooks::runDetached(updateApp(), QStringLiteral("AboutSoftware.updateApp")); }, this);
  _systemButton = new AboutFooterButton(
      i18n::tr(QStringLiteral("systemInformation")),
      [this] {
        printer_hooks::runDetached(getSystemInformation(),
                                   QStringLiteral("AboutSoftware.getSystemInformation"));
      },
      this);
  _rights = printers_page::plainLabel(this, 10, 400, 0xFF8E8E8E, Qt::AlignHCenter | Qt::AlignVCenter);
  // Uses the local date, so around New Year the line changes with the user's calendar and not with
  // UTC.
  const QString year = QString::number(core::clock().now().toLocalTime().date().year());
  _rights->setText(i18n::tr(QStringLiteral("aboutCopyrightLine"), {{QStringLiteral("year"), year}}) +
                   QLatin1Char('\n') + i18n::tr(QStringLiteral("aboutRightsReserved")));
  for (QWidget *child : std::initializer_list<QWidget *>{_close, _title, _languages, _account, _report,
                                                         _version, _updateButton, _systemButton, _rights}) {
    // Children added to a parent that is already visible stay hidden until shown, which is the
    // case in every rebuild after the window has opened.
    child->show();
  }
  // Comes after all children exist, since centring reads their widths.
  layoutCard(cardRect());
  update();
}

void AboutSoftware::layoutCard(const QRectF &card) {
  // The children are created together in rebuild, so _close stands for all of them. A layout
  // requested before the first rebuild does nothing.
  if (!_close) {
    return;
  }
  const int left = int(card.left());
  const int top = int(card.top());
  const int centre = int(card.center().x());
  // The button is 30 wide and keeps 10 pixels to the card's edge, so it starts 40 left of it.
  _close->move(int(card.right()) - 30 - 10, top + 10);
  _title->setGeometry(left, top + 110, CardWidth, 24);
  _languages->move(centre - _languages->width() / 2, top + 146);
  _account->move(centre - _account->width() / 2, top + 196);
  _report->move(centre - _report->width() / 2, top + 240);
  _version->setGeometry(left + 20, top + 352, CardWidth - 40, 20);
  _updateButton->move(centre - _updateButton->width() / 2, top + 382);
  _systemButton->move(centre - _systemButton->width() / 2, top + 418);
  _rights->setGeometry(left + 10, top + 462, CardWidth - 20, 40);
}

void AboutSoftware::paintCard(QPainter &painter, const QRectF &card) {
  // Static, so the logo is loaded at the first paint and reused by later paints and windows.
  static QSvgRenderer logo(QStringLiteral(":/assets/about/logo.svg"));
  logo.render(&painter, kLogoRect.translated(card.topLeft()));
}

void AboutSoftware::showEvent(QShowEvent *event) {
  PrinterOverlayFrame::showEvent(event);
  // A widget can receive more than one show event; the visible flag is raised here for the first
  // one alone.
  if (_started) {
    return;
  }
  _started = true;
  setVisibleFlag(true);
}

void AboutSoftware::backdropPressed() {
  // Lowers the flag first and hides the window FadeMs later, which leaves time for the fade.
  setVisibleFlag(false);
  hideSelfAfter(FadeMs);
}

void AboutSoftware::onChange(int index, const QString &value) {
  // The list sends OpeningValue through the same callback, and that is not a language choice.
  if (value == QLatin1String(ui_widgets::WidgetList::OpeningValue) || !_localization) {
    return;
  }
  printer_hooks::runDetached(_localization->setLanguage(index), QStringLiteral("AboutSoftware.onChange"));
}

void AboutSoftware::login() {
  // The login window may finish after this card is gone. The controller is captured on its own so
  // that the login status is still checked then, and the card is rebuilt if it still exists.
  QPointer<AboutSoftware> self(this);
  AuthController *auth = &_auth;
  const bool opened = account_windows::showLogin([self, auth] {
    auth->checkLoginStatus();
    if (self) {
      self->rebuild();
    }
  });
  if (!opened) {
    sdk_func::info(
        QStringLiteral("[AboutSoftware.login] the account login window is not part of this build"));
  }
}

void AboutSoftware::showMyProfile() {
  if (!account_windows::showInfo()) {
    sdk_func::info(
        QStringLiteral("[AboutSoftware.showMyProfile] the account window is not part of this build"));
  }
  // The card goes away in both cases, whether or not the account window opened.
  hideSelf();
}

QCoro::Task<> AboutSoftware::updateApp() {
  // Ignores a click that arrives while an earlier check is still running.
  if (_updateBusy) {
    co_return;
  }
  if (const std::optional<QString> reason = desktop_runner_link::updateCheckNotInThisBuild()) {
    // The build knows it has no update check: said as such, not as a failed fetch.
    sdk_func::info(QStringLiteral("[AboutSoftware.updateApp] no update check in this build: ") + *reason);
    printers_page::showCustomTip(true, i18n::tr(QStringLiteral("updateNotInThisBuild")));
    co_return;
  }
  _updateBusy = true;
  try {
    desktop_runner_link::checkForUpdatesNow();
  } catch (const std::exception &e) {
    sdk_func::error(QStringLiteral("[AboutSoftware.updateApp] update check failed"),
                    QString::fromUtf8(e.what()));
    // The exception stops here, so a failed check also reaches the line that lowers the busy flag.
    printers_page::showCustomTip(false, i18n::tr(QStringLiteral("DEF_LANG_CHECK_FOR_UPDATES_FAILURE")));
  }
  _updateBusy = false;
}

QCoro::Task<> AboutSoftware::getSystemInformation() {
  if (_systemBusy) {
    co_return;
  }
  _systemBusy = true;
  QPointer<AboutSoftware> self(this);
  // Looked up before the wait and kept in the coroutine frame, so it serves both the reading and
  // the failure tip.
  const QString fallback = i18n::tr(QStringLiteral("unknownSystem"));
  QString text;
  QString failure;
  try {
    auto reading =
        system_information::buildSystemInformation(system_information::deviceInformation(), fallback);
    text = co_await std::move(reading);
  } catch (const std::exception &e) {
    // A non-null text marks the failure. Even an exception with an empty message counts, because
    // fromUtf8 then gives an empty string that is not null.
    failure = QString::fromUtf8(e.what());
  }
  if (!failure.isNull()) {
    // Logged before the window is checked, so the failure is on record even if the card was closed
    // during the reading.
    sdk_func::error(QStringLiteral("[AboutSoftware.getSystemInformation] 读取系统信息失败"), failure);
  }
  // The window may have been deleted during the wait, and the busy flag below is its member.
  if (!self) {
    co_return;
  }
  _systemBusy = false;
  // A hidden card shows no tip. The flag is already down by now, so a later click can start a new
  // reading.
  if (!self->isOnScreen()) {
    co_return;
  }
  if (failure.isNull()) {
    printers_page::showCustomTip(true, text);
  } else {
    printers_page::showCustomTip(false, fallback);
  }
}

QCoro::Task<> AboutSoftware::reportIssue() {
  shell::showInOwnSlot([](shell::OverlayControllers &slot) {
    return std::make_unique<ReportIssueOverlay>(slot, [](report_issue::IssueReport report) {
      // Neither lambda captures anything: the report travels as a coroutine parameter, so sending
      // goes on after both windows are closed.
      printer_hooks::runDetached(
          [](report_issue::IssueReport sent) -> QCoro::Task<> {
            auto recording = about_software::recordUserFeedback(std::move(sent));
            const bool accepted = co_await std::move(recording);
            // False covers a refused submission as well as a failed upload, since
            // recordUserFeedback turns exceptions into false. Both show the same tip.
            if (accepted) {
              printers_page::showCustomTip(true, i18n::tr(QStringLiteral("feedbackSubmittedSuccess")));
            } else {
              printers_page::showCustomTip(false, i18n::tr(QStringLiteral("submissionFailedCheckNetwork")));
            }
          }(std::move(report)),
          QStringLiteral("AboutSoftware.recordUserFeedback"));
    });
  });
  // Nothing is awaited here; the co_return makes this a coroutine, so it yields the task that
  // runDetached is given.
  co_return;
}
