/*
 * Draws the Wi-Fi card and runs its refresh. buildContent makes the widgets from the controller c
 * and globals::allInfo, and a pressed list row hands its index back to the card, which opens a
 * window for that record in a new overlay slot. The refresh is a coroutine that reads the values
 * back from the printer in up to three attempts; _refreshing keeps a second run out and disables
 * the refresh button meanwhile. The card or the controller can go away during a wait, so the
 * coroutine holds guarded pointers and tests them before it goes on.
 */
#include "settings_pages/communication_page/wifi_card.h"

#include "settings_pages/card_parts.h"
#include "settings_pages/coalesced_rebuild.h"
#include "settings_pages/communication_page/wifi_windows.h"
#include "settings_pages/half_switch.h"

#include "core/clock.h"
#include "core/sdk_log.h"
#include "link/globals.h"
#include "settings/settings_ui_hooks.h"
#include "settings/utility_function_controller.h"
#include "shell/dialog_tips.h"
#include "shell/overlay_controllers.h"
#include "shell/show_dialog_tips.h"
#include "shell/tips.h"
#include "shell/widgets/button_custom.h"
#include "shell/widgets/drag_scroll.h"
#include "shell/widgets/editor_text_new.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/plain_text.h"

#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include <exception>

namespace settings_pages {

namespace wifi_card {

using Ufc = settings::UtilityFunctionController;

// The changed flag named here is the same one buildContent reads to draw the card bright or
// dimmed.
const CardRow kWifiRow{11, "DEF_LANG_WIFI", "assets/pages/utility/icon_func_menu/wifi-setting.svg",
                       &Ufc::changed_WiFiSetting};

constexpr int kRowHeight = 34;
// The boxes line up with the labels' text.
constexpr int kBoxIndent = ui_widgets::WidgetText::Indent;
// The joined network's frame and both list boxes share this width, so their edges line up.
constexpr int kBoxWidth = kCardWidth - 2 * kBoxIndent - 20;
// Three rows of 34 px plus 8 make 110 px; the 8 equals the 4 px margins that buildContent sets
// above and below the rows.
constexpr int kListHeight = 3 * kRowHeight + 8;
constexpr int kAttempts = 3;
constexpr qint64 kAttemptPauseMs = 1000;

// Draws a network row: signal icon, name, lock, arrow.
void paintWlanRow(QWidget *row, const QString &signal, const QString &ssid, bool lock, bool active) {
  // Positions are counted from the right edge for the arrow and the lock, and from the left for
  // the signal icon and the name. In a row 300 px wide and 34 high the box ends at 299.5, so the
  // arrow starts at 277.5, the lock at 255.5, and the name gets 213.5 px from x = 36.
  QPainter p(row);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(row->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  // The hover background depends on a repaint when the pointer enters or leaves; the row classes
  // set Qt::WA_Hover to get one.
  if (row->underMouse()) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 20));
    p.drawRoundedRect(box, 6, 6);
  }
  const qreal alpha = active ? 1.0 : 0.5;
  const QColor white(255, 255, 255, qRound(255 * alpha));
  const qreal mid = box.center().y();
  ui_widgets::paintIcon(p, signal, QRectF(8, mid - 10, 20, 20), white);
  const qreal arrowLeft = box.right() - 22;
  const qreal lockLeft = arrowLeft - 22;
  ui_widgets::paintIcon(p, QStringLiteral("assets/dropDownArrowRight.svg"),
                        QRectF(arrowLeft, mid - 8, 16, 16), white);
  if (lock) {
    ui_widgets::paintIcon(p, QStringLiteral("assets/lock.svg"), QRectF(lockLeft, mid - 8, 16, 16), white);
  }
  p.setPen(white);
  // The lock's place is kept free in rows without a lock too, so names are cut at the same point
  // in open and secured rows.
  const QRectF textBox(36, box.top(), lockLeft - 36 - 6, box.height());
  p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
             p.fontMetrics().elidedText(ssid, Qt::ElideRight, int(textBox.width())));
}

// A framed list box with a scroll bar.
QScrollArea *listBox(const char *name, bool active, QWidget *content) {
  // The content must already have its object name and its rows when it comes in: the style
  // selector is built from the name, and the loop below watches just the rows that exist now.
  // setWidget makes the area the owner of the content.
  auto *area = new QScrollArea;
  area->setObjectName(QString::fromLatin1(name));
  area->setWidgetResizable(true);
  area->setFixedHeight(kListHeight);
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setFixedWidth(kBoxWidth);
  // The selector names this one object, so the border does not spread to the widgets inside the
  // box.
  area->setStyleSheet(QStringLiteral("QScrollArea#%1 { background: transparent; border: 1px solid "
                                     "rgba(128,128,128,%2); border-radius: 6px; }")
                          .arg(QString::fromLatin1(name))
                          .arg(active ? 255 : 128));
  content->setStyleSheet(
      QStringLiteral("QWidget#%1 { background: transparent; }").arg(content->objectName()));
  area->setWidget(content);
  area->viewport()->setStyleSheet(QStringLiteral("background: transparent;"));
  // The rows fill the box: drags start on them too, and a plain click still picks one.
  ui_widgets::DragScroll *scrolling = ui_widgets::DragScroll::attach(area);
  for (QWidget *row : content->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
    scrolling->watchRow(row);
  }
  return area;
}

// A small pressable icon (the refresh button).
class IconButton : public QWidget {
 public:
  // The enabled state is fixed at construction; a change shows when the card is rebuilt with a new
  // button.
  IconButton(QString icon, bool enabled, std::function<void()> onPressed)
      : _icon(std::move(icon)), _enabled(enabled), _onPressed(std::move(onPressed)) {
    setFixedSize(20, 20);
    setCursor(enabled ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
  }
  bool isUsable() const { return _enabled; }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    ui_widgets::paintIcon(p, _icon, QRectF(rect()).adjusted(2, 2, -2, -2),
                          QColor(255, 255, 255, _enabled ? 255 : 90));
  }
  void mouseReleaseEvent(QMouseEvent *event) override {
    // The action runs on release and needs the pointer still inside, so a press can be taken back
    // by dragging off. An empty std::function would throw when called, hence the last test.
    if (_enabled && rect().contains(event->position().toPoint()) && _onPressed) {
      _onPressed();
    }
  }

 private:
  QString _icon;
  bool _enabled;
  std::function<void()> _onPressed;
};

// A box moved in to the labels' indent.
QWidget *indented(QWidget *box) {
  auto *row = new QWidget;
  auto *line = new QHBoxLayout(row);
  line->setContentsMargins(kBoxIndent, 0, 0, 0);
  line->setSpacing(0);
  line->addWidget(box);
  // The stretch takes the spare width, so the box stays at the left with its own size.
  line->addStretch(1);
  return row;
}

// Reads a text by key, not just the name: the card also uses it for "password". A record that is
// no object, a missing key and a value that is no string all give an empty string, so a malformed
// record still gets a row and the row indexes stay in step with the list.
QString ssidOf(const nlohmann::ordered_json &record, const char *key) {
  if (!record.is_object()) {
    return {};
  }
  const auto it = record.find(key);
  return it != record.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// A missing key or a value that is no number gives 0. A JSON boolean is not a number, so true also
// reads as 0, and a fraction loses its decimals: -64.5 becomes -64.
int integerIn(const nlohmann::ordered_json &record, const char *key) {
  if (!record.is_object()) {
    return 0;
  }
  const auto it = record.find(key);
  return it != record.end() && it->is_number() ? it->get<int>() : 0;
}

}  // namespace wifi_card

namespace wc = wifi_card;

// The row is a constant at namespace scope, so the reference stays valid after the call.
const CardRow &wifiCardRow() {
  return wc::kWifiRow;
}

QString wifiSignalIcon(int dBm) {
  // The start value covers whatever the ranges below leave out. Saved rows and the joined row pass
  // 0 because they carry no reading, and so get the full icon; -70 falls in the second range and
  // gives two bars.
  int bars = 4;
  if (dBm >= -99 && dBm <= -81) {
    bars = 1;
  } else if (dBm >= -79 && dBm <= -66) {
    bars = 2;
  } else if (dBm >= -64 && dBm <= -51) {
    bars = 3;
  }
  return QStringLiteral("assets/pages/utility/icon_func_menu/wifiRssi%1.svg").arg(bars);
}

// --- Rows ---

SingleWlan::SingleWlan(Params params, QWidget *parent) : QWidget(parent), _params(std::move(params)) {
  // Makes Qt repaint the row when the pointer enters or leaves, which the highlight in
  // paintWlanRow needs.
  setAttribute(Qt::WA_Hover);
  setCursor(Qt::PointingHandCursor);
  setFixedHeight(wc::kRowHeight);
}

QSize SingleWlan::sizeHint() const {
  return {300, wc::kRowHeight};
}

void SingleWlan::paintEvent(QPaintEvent *) {
  wc::paintWlanRow(this, signalIcon(), _params.ssid, showsLock(), _params.active);
}

void SingleWlan::mouseReleaseEvent(QMouseEvent *event) {
  if (rect().contains(event->position().toPoint()) && _params.onPressed) {
    // The index is the one given when the row was built. The list may have changed since, so the
    // card's handlers check it against the current size.
    _params.onPressed(_params.index);
  }
}

WlanConnected::WlanConnected(Params params, QWidget *parent) : QWidget(parent), _params(std::move(params)) {
  setAttribute(Qt::WA_Hover);
  setCursor(Qt::PointingHandCursor);
  setFixedHeight(wc::kRowHeight);
}

QSize WlanConnected::sizeHint() const {
  return {300, wc::kRowHeight};
}

void WlanConnected::paintEvent(QPaintEvent *) {
  wc::paintWlanRow(this, wifiSignalIcon(0), _params.ssid, _params.showLock, _params.active);
}

void WlanConnected::mouseReleaseEvent(QMouseEvent *event) {
  if (rect().contains(event->position().toPoint()) && _params.onPressed) {
    _params.onPressed();
  }
}

// --- The card ---

WiFiSetting::WiFiSetting(const CardRow &row, QWidget *parent) : SettingsCard(row, parent) {
  setFixedWidth(kCardWidth);
}

// Defined here and not in the header because the header only declares OverlayControllers, and
// destroying the unique_ptr needs the complete type.
WiFiSetting::~WiFiSetting() = default;

// Collects values that buildContent draws from; one that newly affects the content belongs here as
// well. The lists go in as JSON text, so a change in any field of a record counts. Of the joined
// network's password just its presence goes in, since nothing more of it reaches the row.
// _refreshing is part of it because it decides whether the refresh button is enabled.
QByteArray WiFiSetting::shownState() const {
  const auto &info = globals::allInfo;
  return stateBytes(
      c.wlanSwitch, c.wirelessEnable, c.showWifiDetails, c.connectedToWlan, wc::ssidOf(info, "ssid"),
      info.is_object() && info.contains("password"), QString::fromStdString(c.wifiSavedList().dump()),
      QString::fromStdString(c.wifiListUnconnected().dump()), c.ethernetMACAddress_wifi, _refreshing);
}

QWidget *WiFiSetting::buildContent() {
  const bool active = c.changed_WiFiSetting;
  QWidget *column = card_parts::emptyColumn(10);
  // While c.wirelessEnable is set the switch cannot be operated and has a tip to say so; the
  // button for adding a network at the end of the card is disabled by the same flag.
  auto *toggle = new HalfSwitch({.on = c.wlanSwitch,
                                 .operable = !c.wirelessEnable,
                                 .onChanged = [this](bool on) { c.update_wlanSwitch(on); },
                                 .unsupportedTip = card_parts::text("notSupportOption")});
  toggle->setObjectName(QStringLiteral("wlanSwitch"));
  card_parts::addTo(column, card_parts::row({card_parts::label(QStringLiteral("WLAN"), active, 60), toggle}));

  // Both flags are needed: with the switch off the joined network's row is left out even if
  // connectedToWlan is still set.
  if (c.connectedToWlan && c.wlanSwitch) {
    const auto &info = globals::allInfo;
    auto *dot = new QFrame;
    dot->setFixedSize(8, 8);
    dot->setStyleSheet(QStringLiteral("background: #34C759; border-radius: 4px;"));
    auto *joined = new WlanConnected({.onPressed = [this] { connectedWifiSetting(); },
                                      .ssid = wc::ssidOf(info, "ssid"),
                                      .showLock = !(info.is_object() && info.contains("password")),
                                      .active = active});
    joined->setObjectName(QStringLiteral("joinedNetworkRow"));
    // The margin of 8, the dot of 8 and the gap of 6 take 22 px of the frame, so a row 24 px
    // narrower than the frame fits beside the dot.
    joined->setFixedWidth(wc::kBoxWidth - 24);
    auto *frame = new QFrame;
    frame->setObjectName(QStringLiteral("joinedNetworkFrame"));
    frame->setStyleSheet(QStringLiteral("QFrame#joinedNetworkFrame { border: 1px solid rgba(128,128,128,%1); "
                                        "border-radius: 6px; }")
                             .arg(active ? 255 : 128));
    auto *line = new QHBoxLayout(frame);
    line->setContentsMargins(8, 0, 0, 0);
    line->setSpacing(6);
    line->addWidget(dot);
    line->addWidget(joined);
    frame->setFixedWidth(wc::kBoxWidth);
    card_parts::addTo(column, wc::indented(frame));
  }
  // Without the details the card ends here, so the lists, the refresh button, the port field and
  // the button for adding a network do not exist in that state.
  if (!c.showWifiDetails) {
    return column;
  }

  // Makes an empty, named container for a list. The name has to be set before listBox runs, as its
  // style selector uses it.
  auto rowsOf = [](const char *name) {
    auto *content = new QWidget;
    content->setObjectName(QString::fromLatin1(name));
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(0);
    return std::pair{content, layout};
  };
  card_parts::addTo(column, card_parts::label(card_parts::text("knownNetworks"), active));
  auto [savedRows, savedLayout] = rowsOf("savedNetworkRows");
  const auto &saved = c.wifiSavedList();
  // The row's index is the record's position in wifiSavedList(), which is how checkSavedWifi and
  // the window it opens find the record again.
  for (std::size_t i = 0; i < saved.size(); ++i) {
    // Saved records are given no security flag here: a non-empty password stands in for it and
    // turns the lock on.
    const QString password = wc::ssidOf(saved[i], "password");
    savedLayout->addWidget(new SingleWlan({.index = int(i),
                                           .onPressed = [this](int index) { checkSavedWifi(index); },
                                           .ssid = wc::ssidOf(saved[i], "ssid"),
                                           .wifiSignal = 0,
                                           .wifiIsWpa = password.isEmpty() ? 0 : 1,
                                           .active = active}));
  }
  // The scroll area stretches its content to the height of the box; the stretch takes up the rest,
  // so a short list stays at the top with its rows together.
  savedLayout->addStretch(1);
  card_parts::addTo(column, wc::indented(wc::listBox("savedNetworks", active, savedRows)));

  // The returned task is dropped at once. A QCoro coroutine runs on without its task object, so
  // the refresh still finishes, but nobody receives its result.
  auto *refresh = new wc::IconButton(QStringLiteral("assets/sidebar/refresh.svg"), !_refreshing, [this] {
    QCoro::Task<> running = refreshWiFiInfo();
    Q_UNUSED(running);
  });
  refresh->setObjectName(QStringLiteral("wifiRefreshButton"));
  card_parts::addTo(
      column, card_parts::row({card_parts::label(card_parts::text("availableNetworks"), active), refresh}));
  auto [availableRows, availableLayout] = rowsOf("availableNetworkRows");
  const auto &available = c.wifiListUnconnected();
  for (std::size_t i = 0; i < available.size(); ++i) {
    availableLayout->addWidget(new SingleWlan({.index = int(i),
                                               .onPressed = [this](int index) { connectNewWifi(index); },
                                               .ssid = wc::ssidOf(available[i], "wifiSsid"),
                                               .wifiSignal = wc::integerIn(available[i], "wifiSignal"),
                                               .wifiIsWpa = wc::integerIn(available[i], "wifiIsWpa"),
                                               .active = active}));
  }
  availableLayout->addStretch(1);
  card_parts::addTo(column, wc::indented(wc::listBox("availableNetworks", active, availableRows)));

  auto *port = new ui_widgets::EditorTextNew({.controller = &c.port_wifi_Controller(),
                                              .onChanged = [this](const QString &t) { onChangedPort(t); },
                                              .active = active,
                                              .width = 206,
                                              .isUnsignedInt = true,
                                              .maxLength = 15});
  port->setObjectName(QStringLiteral("wifiPortField"));
  markFocusField(port, QStringLiteral("wifiPortField"));
  card_parts::addTo(
      column,
      card_parts::row({card_parts::label(card_parts::labelText("DEF_LANG_PORT"), active, 110), port}));
  auto *mac = new ui_widgets::WidgetText({.text = c.ethernetMACAddress_wifi, .active = active});
  mac->setObjectName(QStringLiteral("wifiMacAddress"));
  card_parts::addTo(
      column,
      card_parts::row({card_parts::label(card_parts::labelText("DEF_LANG_MAC_ADDRESS"), active, 110), mac}));
  auto *add = new ui_widgets::Button({.onPressed = [this] { addNetwork(); },
                                      .width = 150,
                                      .height = 30,
                                      .label = card_parts::text("addNetwork"),
                                      .enabled = !c.wirelessEnable});
  add->setObjectName(QStringLiteral("addNetworkButton"));
  auto *addRow = new QWidget;
  addRow->setFixedWidth(kCardWidth - 20);
  auto *addLine = new QHBoxLayout(addRow);
  addLine->setContentsMargins(0, 0, 0, 0);
  addLine->addStretch(1);
  addLine->addWidget(add);
  addLine->addStretch(1);
  card_parts::addTo(column, addRow);
  return column;
}

// Text that does not parse as an int falls back to 9100. That covers a cleared field and also a
// number too large for int: the field allows 15 characters, and 999999999999999 overflows.
void WiFiSetting::onChangedPort(const QString &text) {
  bool ok = false;
  const int value = text.toInt(&ok, 10);
  c.update_port_wifi(ok ? value : 9100);
}

QCoro::Task<> WiFiSetting::refreshWiFiInfo() {
  if (_refreshing) {
    co_return;
  }
  // A read-back replaces every section's values and drops what is pending.
  if (c.changedSectionCount > 0 || c.isImportPending()) {
    QPointer<WiFiSetting> self(this);
    // The coroutine ends right after the dialog is shown and does not wait for an answer. On
    // confirmation the callback starts runRefresh directly, since going through refreshWiFiInfo
    // again would find the same pending edits and ask once more. The guarded pointer covers a card
    // destroyed while the dialog is open.
    auto *dialog = qobject_cast<shell::DialogTipsWithCancel *>(
        shell::ShowDialogTips(
            shell::Tips::customTips(QString(), false, card_parts::text("utilityDiscardChangesPrompt")),
            QStringLiteral("staticIP"),
            [self] {
              if (self) {
                QCoro::Task<> running = self->runRefresh();
                Q_UNUSED(running);
              }
            })
            .showDialog());
    if (dialog && dialog->confirmButton()) {
      // The dialog is already on screen; its confirm button gets its own label, and the width is
      // worked out anew to go with that label.
      ui_widgets::Button::Params confirm = dialog->confirmButton()->params();
      confirm.label = card_parts::text("utilityDiscardChanges");
      confirm.width = ui_widgets::Button::widthFor(confirm.label, confirm.width);
      dialog->confirmButton()->setParams(std::move(confirm));
    }
    co_return;
  }
  auto running = runRefresh();
  co_await std::move(running);
}

QCoro::Task<> WiFiSetting::runRefresh() {
  // Tested here again because the dialog's callback skips refreshWiFiInfo, and another refresh may
  // have begun while the dialog was open.
  if (_refreshing) {
    co_return;
  }
  QPointer<WiFiSetting> self(this);
  QPointer<settings::UtilityFunctionController> controller(&c);
  // The flag is set before the rebuild is requested, so the new content shows the refresh button
  // disabled.
  _refreshing = true;
  requestRebuild();
  bool succeeded = false;
  bool stopped = false;
  for (int attempt = 1; attempt <= wc::kAttempts; ++attempt) {
    // Checked before each attempt, because the card can be hidden or destroyed and the link lost
    // during the wait before. Such a stop is not a failure: stopped suppresses the tip below.
    if (!self || !self->isVisible() || !globals::isConnected || !controller) {
      stopped = true;
      break;
    }
    qDebug().noquote() << QStringLiteral("WiFi信息获取尝试: %1/%2").arg(attempt).arg(wc::kAttempts);
    try {
      auto reading = controller->retrieveFromPrinter();
      succeeded = co_await std::move(reading);
    } catch (const std::exception &e) {
      // An exception counts as a failed attempt, so it leads to the next try and does not leave
      // _refreshing set.
      qDebug().noquote() << QStringLiteral("WiFi信息获取异常: ") << e.what();
      succeeded = false;
    }
    if (succeeded) {
      qDebug().noquote() << QStringLiteral("WiFi信息获取成功");
      break;
    }
    qDebug().noquote() << QStringLiteral("WiFi信息获取失败，准备重试...");
    // There is no pause after the last attempt, so three failures cost two pauses of 1000 ms
    // besides the reads themselves.
    if (attempt < wc::kAttempts) {
      co_await core::clock().delay(wc::kAttemptPauseMs);
    }
  }
  if (!succeeded && !stopped && self) {
    qDebug().noquote() << QStringLiteral("WiFi信息获取失败: 已尝试3次");
    settingsUi().showTip(QString(), false,
                         card_parts::text("DEF_LANG_WIFI") + card_parts::text("RetrieveFailTips"));
  }
  // Reached on success, failure and stop alike; without this reset the button would stay disabled
  // and later refreshes would return at once.
  if (self) {
    _refreshing = false;
    requestRebuild();
  }
}

shell::OverlayControllers &WiFiSetting::freshSlot() {
  // The new slot is built first, then the assignment destroys the previous one. References from an
  // earlier call are invalid from here on.
  _windows = std::make_unique<shell::OverlayControllers>();
  return *_windows;
}

void WiFiSetting::addNetwork() {
  shell::OverlayControllers &slot = freshSlot();
  slot.showOverlay(std::make_unique<AddWiFiWindow>(slot));
}

void WiFiSetting::connectNewWifi(int index) {
  const auto &available = c.wifiListUnconnected();
  if (index < 0 || std::size_t(index) >= available.size()) {
    return;
  }
  shell::OverlayControllers &slot = freshSlot();
  // The window gets its own copy of the name and the security flag, so it does not depend on this
  // index after a later refresh reorders the list.
  slot.showOverlay(
      std::make_unique<ConnectWiFiWindow>(slot, wc::ssidOf(available[std::size_t(index)], "wifiSsid"),
                                          wc::integerIn(available[std::size_t(index)], "wifiIsWpa")));
}

void WiFiSetting::checkSavedWifi(int index) {
  if (index < 0 || std::size_t(index) >= c.wifiSavedList().size()) {
    return;
  }
  shell::OverlayControllers &slot = freshSlot();
  // Unlike connectNewWifi this passes the index on; the window looks the record up in the same
  // list while it is being constructed.
  slot.showOverlay(std::make_unique<SavedWiFiWindow>(slot, index));
}

void WiFiSetting::connectedWifiSetting() {
  shell::OverlayControllers &slot = freshSlot();
  slot.showOverlay(std::make_unique<ConnectedWiFiWindow>(slot));
}

}  // namespace settings_pages
