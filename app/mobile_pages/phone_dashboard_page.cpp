#include "mobile_pages/phone_dashboard_page.h"

#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "mobile/mobile_controller.h"
#include "mobile/mobile_dashboard_controller.h"
#include "mobile/mobile_printer_action.h"
#include "mobile/phone_notices.h"
#include "mobile/printer_connection_state.h"
#include "mobile_pages/phone_home_bar.h"
#include "shell/widgets/two_line_text.h"
#include "transport/report_listener_links.h"

#include <qcoro/qcorotask.h>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// A card that reports a tap anywhere on it.
class PrinterCard final : public QFrame {
 public:
  std::function<void()> onTap;

 protected:
  void mouseReleaseEvent(QMouseEvent *event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->pos()) && onTap) {
      onTap();
    }
  }
};

// What the card says of a link that is not plainly ready; nothing for the others.
QString healthLine(PrinterLinkHealth health) {
  switch (health) {
    case PrinterLinkHealth::reconnecting:
      return i18n::tr(QStringLiteral("reconnectInProgress"));
    case PrinterLinkHealth::down:
      return i18n::tr(QStringLiteral("connectionLost"));
    case PrinterLinkHealth::unverified:
      return i18n::tr(QStringLiteral("linkUnverified"));
    case PrinterLinkHealth::untracked:
    case PrinterLinkHealth::ready:
      break;
  }
  return {};
}

void clearSection(QVBoxLayout *section) {
  while (QLayoutItem *item = section->takeAt(0)) {
    if (QWidget *w = item->widget()) {
      // Hidden at once: the card is gone from the list before it is deleted.
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
}

}  // namespace

PhoneDashboardPage::PhoneDashboardPage(MobileDashboardController *dashboard, QWidget *parent)
    : QWidget(parent), _dashboard(dashboard) {
  setObjectName(QStringLiteral("phoneDashboardPage"));
  setStyleSheet(QStringLiteral(
      "#phoneDashboardPage { background: #1E1E1E; }"
      "QLabel { color: #E8E8E8; }"
      "QLabel[role=\"section\"] { color: #9AA0A6; font-size: 13px; font-weight: 600; }"
      "QLabel[role=\"name\"] { font-size: 16px; font-weight: 600; }"
      "QLabel[role=\"detail\"] { color: #B0B0B0; font-size: 12px; }"
      "QLabel[role=\"status\"] { color: #7CC4FF; font-size: 12px; }"
      "QLabel[role=\"health\"] { color: #F2B84B; font-size: 12px; }"
      "QFrame[role=\"card\"] { background: #2B2B2B; border-radius: 12px; }"
      "QFrame[role=\"card\"][connected=\"true\"] { border: 1px solid #3D7EFF; }"
      "QPushButton { background: #3D7EFF; color: white; border: none; border-radius: 8px; "
      "padding: 8px 16px; }"
      "QPushButton[role=\"action\"] { background: #353A45; padding: 7px 8px; font-size: 13px; }"
      "QPushButton[role=\"action\"]:pressed { background: #3D7EFF; }"
      "QProgressBar { background: #2B2B2B; border: none; max-height: 3px; }"
      "QProgressBar::chunk { background: #3D7EFF; }"
      "QScrollArea, #dashboardList { background: transparent; border: none; }"));

  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 16, 0, 0);
  outer->setSpacing(10);

  auto *top = new QHBoxLayout;
  top->setContentsMargins(16, 0, 16, 0);
  _busyText = new QLabel;
  _busyText->setProperty("role", "detail");
  _refresh = new QPushButton;
  _refresh->setObjectName(QStringLiteral("dashboardRefresh"));
  top->addWidget(_busyText, 1);
  top->addStretch();
  top->addWidget(_refresh);
  outer->addLayout(top);
  _busyBar = new QProgressBar;
  _busyBar->setRange(0, 0);
  _busyBar->setTextVisible(false);
  _busyBar->setContentsMargins(16, 0, 16, 0);
  outer->addWidget(_busyBar);

  auto *scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto *list = new QWidget;
  list->setObjectName(QStringLiteral("dashboardList"));
  auto *column = new QVBoxLayout(list);
  column->setContentsMargins(16, 0, 16, 16);
  column->setSpacing(8);
  _connectedTitle = new QLabel;
  _connectedTitle->setProperty("role", "section");
  _connectedSection = new QVBoxLayout;
  _connectedSection->setSpacing(8);
  _availableTitle = new QLabel;
  _availableTitle->setProperty("role", "section");
  _availableSection = new QVBoxLayout;
  _availableSection->setSpacing(8);
  // What an empty section says instead of its cards.
  _connectedEmpty = new QLabel;
  _connectedEmpty->setObjectName(QStringLiteral("noConnectedPrinterText"));
  _connectedEmpty->setProperty("role", "detail");
  _availableEmpty = new QLabel;
  _availableEmpty->setObjectName(QStringLiteral("noAvailablePrinterText"));
  _availableEmpty->setProperty("role", "detail");
  column->addWidget(_connectedTitle);
  column->addLayout(_connectedSection);
  column->addWidget(_connectedEmpty);
  column->addSpacing(8);
  column->addWidget(_availableTitle);
  column->addLayout(_availableSection);
  column->addWidget(_availableEmpty);
  column->addStretch();
  scroll->setWidget(list);
  outer->addWidget(scroll, 1);
  _bar = new PhoneHomeBar(this);
  outer->addWidget(_bar);

  connect(_refresh, &QPushButton::clicked, this, [this] {
    if (_dashboard) {
      // Runs on its own; a scan already running is joined.
      [](QPointer<MobileDashboardController> d) -> QCoro::Task<> {
        try {
          co_await d->updateList();
        } catch (const std::exception &e) {
          phoneNotices().showError(QString::fromUtf8(e.what()));
        }
      }(_dashboard);
    }
  });
  if (_dashboard) {
    connect(_dashboard, &MobileDashboardController::changed, this, &PhoneDashboardPage::rebuild);
  }
  // A language picked on the system page shows here too when the user comes back.
  if (auto *localization = i18n::registeredLocalization()) {
    connect(localization, &i18n::AppLocalization::changed, this, &PhoneDashboardPage::retranslate);
  }
  retranslate();
}

// The page's own texts in the current language, then the cards.
void PhoneDashboardPage::retranslate() {
  _busyText->setText(i18n::tr(QStringLiteral("fwSearching")));
  _refresh->setText(i18n::tr(QStringLiteral("refresh")));
  _connectedTitle->setText(i18n::tr(QStringLiteral("connectedDevices")));
  _availableTitle->setText(i18n::tr(QStringLiteral("availableDevices")));
  _connectedEmpty->setText(i18n::tr(QStringLiteral("noConnectedPrinter")));
  _availableEmpty->setText(i18n::tr(QStringLiteral("noAvailablePrinterHint")));
  rebuild();  // the cards, with their texts
}

void PhoneDashboardPage::rebuild() {
  const bool searching = _dashboard && _dashboard->isSearching();
  _busyText->setVisible(searching);
  _busyBar->setVisible(searching);
  clearSection(_connectedSection);
  clearSection(_availableSection);
  if (!_dashboard) {
    return;
  }
  fillSection(_connectedSection, _dashboard->connectedList, true);
  fillSection(_availableSection, _dashboard->availableList, false);
  _connectedEmpty->setVisible(_dashboard->connectedList.isEmpty());
  // While a search runs, its busy line says more than an empty list would.
  _availableEmpty->setVisible(_dashboard->availableList.isEmpty() && !searching);
}

void PhoneDashboardPage::fillSection(QVBoxLayout *section, const QList<nlohmann::ordered_json> &entries,
                                     bool connected) {
  for (const nlohmann::ordered_json &entry : entries) {
    section->addWidget(makeCard(entry, connected));
  }
}

QString PhoneDashboardPage::stateText(const nlohmann::ordered_json &entry, bool linked) {
  if (linked) {
    return i18n::tr(QStringLiteral("DEF_LANG_CONNECTED"));
  }
  const QString state = entryText(entry, "connectionState").trimmed();
  if (state.isEmpty()) {
    return {};
  }
  if (state == QLatin1String("needs_reconnect")) {
    return i18n::tr(QStringLiteral("connectionLost"));
  }
  // An entry still marked connected whose link is not the one up was used last.
  if (state == QLatin1String("last_used") || state == QLatin1String("connected")) {
    return i18n::tr(QStringLiteral("lastUsedPrinter"));
  }
  if (state == QLatin1String("disconnected")) {
    return i18n::tr(QStringLiteral("DEF_LANG_Disconnected"));
  }
  return state;
}

QWidget *PhoneDashboardPage::makeCard(const nlohmann::ordered_json &entry, bool connected) {
  // A card speaks of its own printer: linked only when its link is the one up.
  const bool linked = connected && _dashboard && _dashboard->isConnected(entry);
  auto *card = new PrinterCard;
  card->setProperty("role", "card");
  card->setProperty("connected", linked);
  card->setProperty("linked", linked);
  card->setObjectName(connected ? QStringLiteral("connectedPrinterCard")
                                : QStringLiteral("availablePrinterCard"));
  card->setCursor(Qt::PointingHandCursor);
  auto *layout = new QVBoxLayout(card);
  layout->setContentsMargins(14, 12, 14, 12);
  layout->setSpacing(3);
  auto addLine = [layout](const QString &text, const char *role) -> QLabel * {
    if (text.isEmpty()) {
      return nullptr;  // a field the entry lacks leaves no empty line
    }
    auto *label = new QLabel(text);
    label->setProperty("role", role);
    label->setTextFormat(Qt::PlainText);  // names and captions come from the network
    layout->addWidget(label);
    return label;
  };
  addLine(entryText(entry, "name"), "name");
  addLine(entryText(entry, "connection").trimmed(), "detail");
  addLine(entryText(entry, "PrinterType"), "detail");
  // The link's state is the connected list's to say: a printer given up after a lost
  // link stands under Available as any other found there, not as "Last Used".
  const QString state = connected ? stateText(entry, linked) : QString();
  if (!state.isEmpty()) {
    addLine(state, "status")->setObjectName(QStringLiteral("printerCardState"));  // not empty here
  }
  // The printer's own status (ready, printing, an error) is current only while linked.
  const QString status = entryText(entry, "currentStatus").trimmed();
  if (linked && !status.isEmpty() && status != state) {
    addLine(status, "status")->setObjectName(QStringLiteral("printerCardStatus"));
  }
  if (linked) {
    const PrinterLinkHealth health = _dashboard->linkHealthOf(PrinterConnectionState::getPrinterIP(entry));
    // An unverified link is being checked only while a check runs; otherwise nothing
    // has said it is anything but connected.
    const QString line = health != PrinterLinkHealth::unverified || _dashboard->isLinkCheckRunning()
                             ? healthLine(health)
                             : QString();
    if (!line.isEmpty()) {
      addLine(line, "health");
    }
  }
  if (connected) {
    addActions(card, layout, entry);
  }
  card->onTap = [this, entry] { tapped(entry); };
  return card;
}

void PhoneDashboardPage::addActions(QWidget *card, QVBoxLayout *layout, const nlohmann::ordered_json &entry) {
  struct Action {
    const char *name;
    const char *textKey;
    MobilePrinterAction action;
    const char *route;
  };
  static const Action kActions[] = {
      {"printerDetailsButton", "printerDetails", MobilePrinterAction::details, "/details"},
      {"maintenanceCenterButton", "maintenanceCenter", MobilePrinterAction::maintenance, "/maintenance"},
      {"printerSettingsButton", "mobilePrinterSettings", MobilePrinterAction::settings, "/utility"},
      {"labelEditorButton", "labelEditor", MobilePrinterAction::labelEditor, "/label_editor"},
      {"pdfPrintButton", "pdfPrint", MobilePrinterAction::print, "/print"},
  };
  auto *grid = new QGridLayout;
  grid->setContentsMargins(0, 8, 0, 0);
  grid->setSpacing(6);
  int at = 0;
  for (const Action &a : kActions) {
    // Half the card each, whatever the language: a longer name takes two lines.
    auto *button = new ui_widgets::TwoLineButton(i18n::tr(QString::fromLatin1(a.textKey)), card);
    button->setObjectName(QString::fromLatin1(a.name));
    button->setProperty("role", "action");
    button->setCursor(Qt::PointingHandCursor);
    const MobilePrinterAction action = a.action;
    const QString route = QString::fromLatin1(a.route);
    connect(button, &QPushButton::clicked, this,
            [this, entry, action, route] { openForPrinter(entry, action, route); });
    grid->addWidget(button, at / 2, at % 2);
    ++at;
  }
  layout->addLayout(grid);
}

void PhoneDashboardPage::openForPrinter(const nlohmann::ordered_json &entry, MobilePrinterAction action,
                                        const QString &route) {
  if (!_dashboard) {
    return;
  }
  [](QPointer<MobileDashboardController> d, nlohmann::ordered_json e, MobilePrinterAction a,
     QString r) -> QCoro::Task<> {
    if (!d) {
      co_return;
    }
    auto activating = d->activatePrinterForAction(e, a, true);
    const bool ready = co_await std::move(activating);
    auto *controller = core::ServiceLocator::instance().tryFind<MobileController>();
    if (!ready || !d || !controller) {
      co_return;
    }
    // The page reads the printer it is for from its arguments.
    controller->openRoute(r, d->_resolvedConnectedPrinter(e));
  }(_dashboard, entry, action, route);
}

void PhoneDashboardPage::tapped(const nlohmann::ordered_json &entry) {
  // The printer whose link is up is where the user is already: a connect would begin
  // with closing that link. Its card's buttons are the ways into it.
  if (!_dashboard || _dashboard->isConnected(entry)) {
    return;
  }
  // The connect shows its own progress, success and failure toasts.
  [](QPointer<MobileDashboardController> d, nlohmann::ordered_json e) -> QCoro::Task<> {
    if (!d) {
      co_return;
    }
    co_await d->connectPrinter(std::move(e));
  }(_dashboard, entry);
}

int PhoneDashboardPage::connectedCardCount() const {
  return _connectedSection->count();
}

int PhoneDashboardPage::availableCardCount() const {
  return _availableSection->count();
}

bool PhoneDashboardPage::busyShown() const {
  return !_busyText->isHidden();
}
