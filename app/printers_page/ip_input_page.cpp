#include "printers_page/ip_input_page.h"

#include "core/clock.h"
#include "core/sdk_log.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "printers/connection_status_holder.h"
#include "printers/printer_page_hooks.h"
#include "printers/printers_controller.h"
#include "printers_page/printers_page_tips.h"
#include "shell/dialog_loading.h"
#include "shell/widgets/button_custom.h"
#include "shell/widgets/buttons_close.h"
#include "shell/widgets/editor_text_new.h"
#include "shell/widgets/text_model.h"
#include "shell/widgets/ui_style.h"
#include "transport/report_listener.h"

#include <QHostAddress>
#include <QPainter>
#include <QRegularExpression>

namespace ip_input_page {

bool isValidTarget(const QString &target) {
  if (target.isEmpty()) {
    return false;
  }
  QHostAddress literal;
  if (literal.setAddress(target)) {
    return true;
  }
  static const QRegularExpression hostName(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$"));
  return hostName.match(target).hasMatch();
}

QString driverNameFor(const QString &model) {
  if (model.contains(QStringLiteral("ZANTOR "))) {
    return model;
  }
  QString name = model;
  if (model == QStringLiteral("Pelko") || model == QStringLiteral("Zubra")) {
    name += QStringLiteral(" Series");
  }
  return QStringLiteral("ZANTOR ") + name;
}

PrinterEntry buildEntry(const QString &target) {
  const QString model = globals::label.model;
  const QString uid = globals::allInfo.is_object()
                          ? jsonText(globals::allInfo.value("deviceSN", nlohmann::ordered_json()))
                          : QString();
  // The printer's own model, as the search's row of the same printer shows it.
  return PrinterEntry(nlohmann::ordered_json{
      {"name", globals::label.name.toStdString()},
      {"driverName", driverNameFor(model).toStdString()},
      {"message", (QStringLiteral("IP : ") + target).toStdString()},
      {"IP", target.toStdString()},
      {"model", model.toStdString()},
      {"uid", uid.toStdString()},
      {"status", -1},
      {"usbport", 0},
      {"icon", PrintersController::modelPic(model).toStdString()},
      {"connectType", 1},
  });
}

}  // namespace ip_input_page

namespace {

// What one press of connect keeps for its steps.
struct IpAttempt {
  QString target;
  QString previousIp;
  int previousConnectType = 1;
  std::unique_ptr<shell::ShowLoadingOverlay> cover;

  void restorePreviousTarget() const {
    globals::connectType = previousConnectType;
    globals::currentIp = previousIp;
  }
  void removeCover() {
    if (cover) {
      cover->hide();
      cover.reset();
    }
  }
};

QCoro::Task<> ipInputConnected(QPointer<IPInputPage> page, std::shared_ptr<IpAttempt> attempt) {
  globals::isConnected = true;
  // A failed read-back must not leave the previous printer's information behind:
  // the new entry's uid is taken from it.
  globals::allInfo = nlohmann::ordered_json::object();
  co_await printer_hooks::retrieveFromPrinter();
  const PrinterEntry entry = ip_input_page::buildEntry(attempt->target);
  ConnectionStatusHolder *holder = ConnectionStatusHolder::find("IPInput.connectPrinter_IP");
  if (page && page->isOnScreen() && holder) {
    holder->driverInstallNotification(entry.json());
  }
  globals::saveConnectPrinterInfo(entry.json());
  PrintersController &pc = PrintersController::find();
  pc.addConnectedPrinterList(entry);
  if (holder) {
    holder->updateCurrentConnectedPrinter(entry);
  }
  // The entry of this printer: the one just added, or the one it was merged into.
  int index = -1;
  for (int i = 0; i < pc.connectedPrinterList.size(); ++i) {
    if (isSamePrinter(pc.connectedPrinterList[i], entry)) {
      index = i;
      break;
    }
  }
  // A row this link was merged into reads as a row of the search does when the network
  // is its only link.
  if (index >= 0 && !pc.connectedPrinterList[index].text("message").contains(QStringLiteral("USB"))) {
    pc.connectedPrinterList[index].set("message", entry.text("message").toStdString());
    if (!entry.text("model").isEmpty()) {
      pc.connectedPrinterList[index].set("model", entry.text("model").toStdString());
    }
  }
  pc.addAllInfo_connectedPrinter(index, globals::allInfo);
  pc.addPrimary2ConnectedList(index);
  if (holder) {
    co_await holder->updateConnectInfo();
  }
  if (page && page->isOnScreen()) {
    page->buildOut();
    co_await core::clock().delay(IPInputPage::ControllerMs);
    if (page && page->isOnScreen()) {
      page->hideSelf();
    }
  }
  printer_hooks::runDetached([]() -> QCoro::Task<> { co_await printer_hooks::getSigDBData(); }(),
                             QStringLiteral("IPInput.getSigDBData"));
}

QCoro::Task<> ipInputAttempt(QPointer<IPInputPage> page,
                             std::shared_ptr<IpConnectionAttemptCoordinator> coordinator, QString target) {
  auto attempt = std::make_shared<IpAttempt>();
  attempt->target = target;
  attempt->previousIp = globals::currentIp;
  attempt->previousConnectType = globals::connectType;
  // The steps are handed over in a statement of their own: by-value arguments that
  // share a full-expression with co_await are destroyed twice by some compilers.
  QCoro::Task<> running = coordinator->run(
      [attempt] {
        globals::currentIp = attempt->target;
        globals::connectType = 1;
        attempt->cover =
            std::make_unique<shell::ShowLoadingOverlay>(i18n::tr(QStringLiteral("connecting")), false);
      },
      [attempt] {
        globals::isConnecting = false;
        attempt->removeCover();
      },
      [page, attempt]() -> QCoro::Task<> { return ipInputConnected(page, attempt); },
      [attempt]() -> QCoro::Task<> {
        attempt->restorePreviousTarget();
        printers_page::showTip("connectFail");
        co_return;
      },
      [attempt](std::exception_ptr error, QString stackTrace, bool sdkConnected) -> QCoro::Task<> {
        if (!sdkConnected) {
          attempt->restorePreviousTarget();
        }
        sdk_func::error(QStringLiteral("[IPInput/connectPrinter_IP] target=") + attempt->target +
                            QStringLiteral(" sdkConnected=") +
                            (sdkConnected ? QStringLiteral("true") : QStringLiteral("false")),
                        IpConnectionAttemptCoordinator::describe(error), stackTrace);
        printers_page::showTip(sdkConnected ? "getFail" : "connectFail");
        co_return;
      },
      [attempt] { attempt->removeCover(); });
  co_await std::move(running);
}

}  // namespace

IPInputPage::IPInputPage(shell::OverlayControllers &controllers, QWidget *parent)
    : PrinterOverlayFrame(controllers, QSize(CardWidth, CardHeight), parent),
      _text(std::make_unique<ui_widgets::TextModel>()),
      _coordinator(std::make_shared<IpConnectionAttemptCoordinator>()) {
  _close = new ui_widgets::WidgetButtonClose({.onPressed =
                                                  [this] {
                                                    // Removed without the fade.
                                                    hideSelfAfter(FadeMs);
                                                  }},
                                             this);
  _close->resize(30, 20);
  _field = new ui_widgets::EditorTextNew(
      {.controller = _text.get(),
       .onChanged = [](const QString &) {},
       .active = true,
       .width = FieldWidth,
       .isNumber = false,
       .maxLength = MaxTargetLength,
       .onSubmitted = [this] { printer_hooks::runDetached(connectPrinter_IP(), QStringLiteral("IPInput")); },
       .requestFocus = true},
      this);
  _connect = new ui_widgets::Button(
      {.onPressed = [this] { printer_hooks::runDetached(connectPrinter_IP(), QStringLiteral("IPInput")); },
       .width = 82,
       .height = 30,
       .label = i18n::tr(QStringLiteral("printerConnect")),
       .enabled = true},
      this);
  _connect->setCursor(Qt::PointingHandCursor);
}

IPInputPage::~IPInputPage() {
  // The field edits the text model: it goes first.
  delete _field;
  _field = nullptr;
}

void IPInputPage::showEvent(QShowEvent *event) {
  PrinterOverlayFrame::showEvent(event);
  if (!_builtIn) {
    _builtIn = true;
    printer_hooks::runDetached(buildIn(), QStringLiteral("IPInput.buildIn"));
  }
}

QCoro::Task<> IPInputPage::buildIn() {
  QPointer<IPInputPage> self(this);
  setVisibleFlag(true);
  co_await core::clock().delay(1);
  if (!self) {
    co_return;
  }
  update();
  _controller.animateTo(1, ControllerMs);
  co_await core::clock().delay(100);
}

void IPInputPage::buildOut() {
  _controller.animateTo(0, ControllerMs);
  setVisibleFlag(false);
}

void IPInputPage::backdropPressed() {
  buildOut();
  hideSelfAfter(FadeMs);
}

QCoro::Task<> IPInputPage::connectPrinter_IP() {
  const QString target = _text->text().trimmed();
  if (!ip_input_page::isValidTarget(target)) {
    printers_page::showTip("connectFail");
    co_return;
  }
  ReportListener::notifyManualPrinterConnect();
  // The attempt goes on by itself when the window is closed meanwhile.
  QCoro::Task<> attempt = ipInputAttempt(QPointer<IPInputPage>(this), _coordinator, target);
  co_await std::move(attempt);
}

void IPInputPage::layoutCard(const QRectF &card) {
  const qreal top = card.top() + 10;
  _close->move(qRound(card.left() + 20 + 450 + 30), qRound(top + 2));
  const qreal fieldTop = top + 24 + 25 + 16 + 5;
  _field->move(qRound(card.left() + 20), qRound(fieldTop + 2));
  _connect->move(qRound(card.left() + 20 + FieldWidth + 10), qRound(fieldTop));
}

QFont IPInputPage::titleFont(const QString &title) {
  return ui_widgets::uiFontFitting(title, TitleWidth, 16, 700);
}

void IPInputPage::paintCard(QPainter &painter, const QRectF &card) {
  const qreal top = card.top() + 10;
  painter.setPen(Qt::white);
  const QString title = i18n::tr(QStringLiteral("InputIPTitle"));
  painter.setFont(titleFont(title));
  painter.drawText(QRectF(card.left() + 20, top, TitleWidth, 24),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
  painter.setFont(ui_widgets::uiFont(12));
  painter.setPen(QColor(0xC8, 0xC8, 0xC8));
  painter.drawText(QRectF(card.left() + 20, top + 24 + 25, 450, 16), Qt::AlignLeft | Qt::AlignVCenter,
                   i18n::tr(QStringLiteral("InputIP")));
}
