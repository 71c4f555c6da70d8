/*
 * Provides the card's Wi-Fi windows on one shared frame that draws the shade and the panel, fades,
 * and closes. A window supplies its controls through fill and its pending keys through ownKeys;
 * redraw throws the old controls away and calls fill again, so input that must survive lives in
 * members. Constructors set their data first and call buildIn last. Buttons start coroutines that
 * wait for the controller and then test a guarded pointer, as the window may be gone by then. The
 * windows for known networks also compare current with old values to decide what is pending and
 * whether sending is enabled.
 */
#include "settings_pages/communication_page/wifi_windows.h"

#include "settings_pages/card_parts.h"
#include "settings_pages/half_switch.h"
#include "settings_pages/page_sources.h"

#include "core/clock.h"
#include "link/globals.h"
#include "settings/ipv4_address_rules.h"
#include "settings/settings_ui_hooks.h"
#include "settings/utility_function_controller.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/button_custom.h"
#include "shell/widgets/buttons_close.h"
#include "shell/widgets/editor_pwd.h"
#include "shell/widgets/editor_text_new.h"
#include "shell/widgets/plain_text.h"
#include "shell/widgets/ui_style.h"
#include "shell/widgets/widget_list.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

namespace settings_pages {

namespace wifi_windows {

using Result = settings::UtilityFunctionController::WifiActionResult;

constexpr QRgb kPanelColor = 0xFF2F2E2D;
constexpr QRgb kPanelBorder = 0xFF4A4948;
constexpr int kLabelWidth = 110;
constexpr int kInputWidth = 180;

// ownKeys and the joined window's isChanged clear pending values by this list; a key that is set
// as pending but missing here would stay pending after the window closes.
const char *const kKnownKeys[] = {"knownWifiSsid",
                                  "knownWifiIpv4Addr",
                                  "knownWifiIsIpv4Dhcp",
                                  "knownWifiIpv4Mask",
                                  "knownWifiIpv4Gateway",
                                  "knownWifiIpv4PreferredDns",
                                  "knownWifiIpv4AlternateDns",
                                  "knownWifiIsAutoReconnect"};
// The address keys in the order of KnownWifiWindow::Address.
const char *const kAddressKeys[] = {"knownWifiIpv4Addr", "knownWifiIpv4Mask", "knownWifiIpv4Gateway",
                                    "knownWifiIpv4PreferredDns", "knownWifiIpv4AlternateDns"};
// Names of the same addresses in globals::allInfo, also used to build the fields' object names.
// The arrays run in step: index 1 is "knownWifiIpv4Mask", "ipv4Mask" and the subnet mask's label,
// so an entry must be added or moved in all of them together.
const char *const kAddressFields[] = {"ipv4Addr", "ipv4Mask", "ipv4Gateway", "ipv4PreferredDns",
                                      "ipv4AlternateDns"};
const char *const kAddressLabels[] = {"DEF_LANG_IPV4_IP_ADDR", "DEF_LANG_IPV4_SUBNET_MASK",
                                      "DEF_LANG_IPV4_DEFAULT_GATEWAY", "DEF_LANG_PREFERRED_DNS_SERVER",
                                      "DEF_LANG_ALTERNATE_DNS_SERVER"};

class PanelBox : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor::fromRgba(kPanelBorder), 1));
    p.setBrush(QColor::fromRgba(kPanelColor));
    // The half-pixel inset puts the 1 px border on pixel centres and keeps it whole inside the
    // widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
  }
};

QString textIn(const nlohmann::ordered_json &map, const char *key) {
  if (!map.is_object()) {
    return {};
  }
  const auto it = map.find(key);
  return it != map.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// Just a JSON true counts; a missing key, the number 1 and the text "true" all read as false.
bool flagIn(const nlohmann::ordered_json &map, const char *key) {
  if (!map.is_object()) {
    return false;
  }
  const auto it = map.find(key);
  return it != map.end() && it->is_boolean() && it->get<bool>();
}

// A label ("Key:") and its control side by side.
QWidget *inputRow(const QString &label, QWidget *control) {
  auto *row = new QWidget;
  auto *line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(8);
  line->addWidget(card_parts::label(label, true, kLabelWidth));
  line->addWidget(control);
  line->addStretch(1);
  return row;
}

ui_widgets::Button *actionButton(const char *name, const QString &label, std::function<void()> onPressed,
                                 bool enabled = true, std::optional<QColor> color = std::nullopt) {
  auto *button = new ui_widgets::Button({.onPressed = std::move(onPressed),
                                         .width = 150,
                                         .height = 30,
                                         .label = label,
                                         .color = color,
                                         .enabled = enabled});
  button->setObjectName(QString::fromLatin1(name));
  return button;
}

QWidget *centred(QWidget *w) {
  auto *row = new QWidget;
  auto *line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->addStretch(1);
  line->addWidget(w);
  line->addStretch(1);
  return row;
}

// Starts a task whose end nobody waits for.
void start(QCoro::Task<> task) {
  Q_UNUSED(task);
}

}  // namespace wifi_windows

namespace ww = wifi_windows;

// --- Frame ---

WifiWindowFrame::WifiWindowFrame(shell::OverlayControllers &slot, QWidget *parent)
    : QWidget(parent), c(settingsController()), _slot(slot) {
  // The frame paints nothing but a translucent shade, so what lies beneath it has to stay visible.
  setAttribute(Qt::WA_NoSystemBackground);
  _panel = new ww::PanelBox(this);
  _panel->setObjectName(QStringLiteral("wifiWindowPanel"));
  _panel->setFixedWidth(kPanelWidth);
  auto *outer = new QVBoxLayout(_panel);
  outer->setContentsMargins(20, 16, 20, 20);
  outer->setSpacing(0);
  // The button is a child of the panel but not part of its layout. That keeps it out of redraw's
  // replacement of the body, but place has to position it and redraw has to raise it.
  auto *close = new ui_widgets::WidgetButtonClose({.onPressed = [this] { closeMinWindow(); }}, _panel);
  close->setObjectName(QStringLiteral("wifiWindowClose"));
  _close = close;
  connect(&_opacity, &ui_widgets::ClockAnimation::valueChanged, this, [this] { update(); });
}

WifiWindowFrame::~WifiWindowFrame() = default;

void WifiWindowFrame::redraw() {
  QLayout *outer = _panel->layout();
  if (_body) {
    outer->removeWidget(_body);
    _body->hide();
    // Deletion is deferred because redraw is often called from a control inside this very body,
    // such as a switch's onChanged; deleting it at once would destroy the control while its
    // handler is still running.
    _body->deleteLater();
  }
  _body = new QWidget(_panel);
  auto *rows = new QVBoxLayout(_body);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(12);
  // The derived window adds its rows here. Pointers it keeps to controls, such as _send, must be
  // set anew, since the old controls are on their way out.
  fill(rows);
  outer->addWidget(_body);
  // Shown now, so that the panel takes the new rows' size at once.
  _body->show();
  // The order matters: the layout is brought up to date, the panel takes its size from it, and
  // place centres the panel by that size. The new body was created after the close button and
  // would cover it, hence the raise at the end.
  outer->activate();
  _panel->adjustSize();
  place();
  _close->raise();
}

// Called by the concrete windows at the end of their constructors and not by this class: a virtual
// call from the base constructor would not reach their fill, and the data that fill reads would
// not be set yet.
void WifiWindowFrame::buildIn() {
  redraw();
  _visible = true;
  _opacity.animateTo(0.99, kFadeMs, ui_widgets::easeOutCubic());
}

void WifiWindowFrame::closeMinWindow() {
  // A second call during the fade is ignored, so the keys are cleared and the timers started once
  // for each window.
  if (!mayClose() || _closing) {
    return;
  }
  _closing = true;
  // The window's pending values are dropped at once and not after the fade, so an edit that was
  // abandoned does not go out with a later change. The temporary byte array lives until the end of
  // the statement, which is long enough for the call.
  for (const QString &key : ownKeys()) {
    c.clearCardKeys({key.toLatin1().constData()});
  }
  _opacity.animateTo(0, kFadeMs, ui_widgets::easeOutCubic());
  QPointer<WifiWindowFrame> self(this);
  core::clock().callAfter(70, this, [self] {
    if (self) {
      self->_visible = false;
    }
  });
  core::clock().callAfter(kFadeMs, this, [self] {
    // By the end of the fade the slot may hold another window; it is emptied only if this one is
    // still its entry. The guarded pointer is tested first because _slot is reached through it.
    if (self && self->_slot.entry() == self) {
      self->_slot.hideOverlay();
    }
  });
}

void WifiWindowFrame::paintEvent(QPaintEvent *) {
  QPainter p(this);
  // The shade follows the fade: at the full value of 0.99 its alpha is 255 * 0.35 * 0.99, rounded
  // to 88.
  p.fillRect(rect(), QColor(0, 0, 0, qRound(255 * 0.35 * _opacity.value())));
}

void WifiWindowFrame::mousePressEvent(QMouseEvent *event) {
  // A press beside the panel closes the window. Presses on empty parts of the panel can arrive
  // here as well and do nothing, and accepting the event keeps both from travelling on to the
  // parent widget.
  if (!_panel->geometry().contains(event->position().toPoint())) {
    closeMinWindow();
  }
  event->accept();
}

void WifiWindowFrame::resizeEvent(QResizeEvent *) {
  place();
}

void WifiWindowFrame::place() {
  // The panel is centred, but its top never goes above the frame: with a frame height of 400 and a
  // panel height of 500 the offset would be -50 and becomes 0, so the title and the close button
  // stay in reach.
  _panel->move((width() - _panel->width()) / 2, std::max(0, (height() - _panel->height()) / 2));
  _close->move(_panel->width() - 38, 8);
}

// --- Add ---

AddWiFiWindow::AddWiFiWindow(shell::OverlayControllers &slot, QWidget *parent)
    : WifiWindowFrame(slot, parent) {
  setObjectName(QStringLiteral("AddWiFiWindow"));
  buildIn();
}

// The position in this list is the value sent as "addWifiSecurity": "None" is 0 and
// "WPA3-Personal" is 3. Reordering the entries changes what the printer is told.
QStringList AddWiFiWindow::securityItems() {
  return {QStringLiteral("None"), QStringLiteral("WEP"), QStringLiteral("WPA/WPA2-Personal"),
          QStringLiteral("WPA3-Personal")};
}

void AddWiFiWindow::setSecurityIndex(int index) {
  // An index outside the list is ignored and the former choice stays. The redraw keeps the typed
  // name and password, because their text models are members and not part of the body.
  if (index >= 0 && index < securityItems().size()) {
    _securityIndex = index;
    redraw();
  }
}

QStringList AddWiFiWindow::ownKeys() const {
  return {QStringLiteral("addWifiSsid"), QStringLiteral("addWifiSecurity"),
          QStringLiteral("addWifiPassword")};
}

void AddWiFiWindow::fill(QVBoxLayout *rows) {
  rows->addWidget(new ui_widgets::WidgetText(
      {.text = card_parts::text("addNetwork"), .active = true, .fontWeight = 600}));
  auto *name =
      new ui_widgets::EditorTextNew({.controller = &_ssid, .active = true, .width = ww::kInputWidth});
  name->setObjectName(QStringLiteral("addWifiSsidField"));
  rows->addWidget(ww::inputRow(card_parts::labelText("DEF_LANG_NAME"), name));
  auto *security =
      new ui_widgets::WidgetList({.items = securityItems(),
                                  .onChanged =
                                      [this](int index, const QString &text, const std::optional<QString> &) {
                                        // Calls that isOpening recognises by their text are no
                                        // choice. Passing them on would redraw the body and
                                        // replace the list while it is in use.
                                        if (!card_parts::isOpening(text)) {
                                          setSecurityIndex(index);
                                        }
                                      },
                                  .active = true,
                                  .selectedIndex = _securityIndex});
  security->setObjectName(QStringLiteral("addWifiSecurityList"));
  rows->addWidget(ww::inputRow(card_parts::labelText("APSecurity"), security));
  auto *password =
      new ui_widgets::EditorTextPWD({.controller = &_password, .active = true, .width = ww::kInputWidth});
  password->setObjectName(QStringLiteral("addWifiPasswordField"));
  rows->addWidget(ww::inputRow(card_parts::labelText("DEF_LANG_PASSWORD"), password));
  rows->addWidget(ww::centred(ww::actionButton("addWifiConnectButton", card_parts::text("connect"),
                                               [this] { ww::start(onPressed()); })));
}

QCoro::Task<> AddWiFiWindow::onPressed() {
  QPointer<WifiWindowFrame> self = guard();
  QPointer<settings::UtilityFunctionController> controller(&c);
  // The typed values are copied into the object before the wait, so later typing does not alter
  // what is sent. Afterwards the window stays open and is redrawn if it still exists.
  auto acting = c.runWifiAction(nlohmann::ordered_json{{"addWifiSsid", _ssid.text().toStdString()},
                                                       {"addWifiSecurity", _securityIndex},
                                                       {"addWifiPassword", _password.text().toStdString()}});
  co_await std::move(acting);
  if (self) {
    redraw();
  }
}

// --- Join ---

ConnectWiFiWindow::ConnectWiFiWindow(shell::OverlayControllers &slot, QString ssid, int wifiIsWpa,
                                     QWidget *parent)
    : WifiWindowFrame(slot, parent), _ssid(std::move(ssid)), _wifiIsWpa(wifiIsWpa) {
  // The name and the security flag are set in the initializer list, before buildIn, because fill
  // reads both.
  setObjectName(QStringLiteral("ConnectWiFiWindow"));
  buildIn();
}

QStringList ConnectWiFiWindow::ownKeys() const {
  return {QStringLiteral("setAvailableWifiSsid"), QStringLiteral("setAvailableWifiPwd")};
}

void ConnectWiFiWindow::fill(QVBoxLayout *rows) {
  auto *name = new ui_widgets::WidgetText({.text = _ssid, .active = true, .fontWeight = 600});
  name->setObjectName(QStringLiteral("joinWifiSsid"));
  rows->addWidget(ww::inputRow(QStringLiteral("Wi-Fi:"), name));
  // An open network gets no password field, and connect then passes an empty password.
  if (_wifiIsWpa != 0) {
    auto *password = new ui_widgets::EditorTextPWD(
        {.controller = &_password, .active = true, .width = ww::kInputWidth, .requestFocus = true});
    password->setObjectName(QStringLiteral("joinWifiPasswordField"));
    rows->addWidget(ww::inputRow(card_parts::labelText("DEF_LANG_PASSWORD"), password));
  }
  if (_failed) {
    // The printer refused the join (a wrong password, most often): said here, where
    // the password is typed again, not only by the bottom notice.
    auto *failure = new QLabel(card_parts::text("wifiJoinFailed"));
    failure->setObjectName(QStringLiteral("joinWifiFailure"));
    failure->setWordWrap(true);
    failure->setFont(ui_widgets::uiFont(12));
    failure->setStyleSheet(QStringLiteral("color: #E77D1F; background: transparent;"));
    rows->addWidget(failure);
  }
  // The button is disabled while a join is running, so a second press cannot start another one.
  rows->addWidget(ww::centred(ww::actionButton(
      "joinWifiConnectButton", card_parts::text("connect"), [this] { ww::start(connect()); }, !_busy)));
}

// The name hides QObject::connect inside this class; a signal connection made here has to be
// written with its class name.
QCoro::Task<> ConnectWiFiWindow::connect() {
  QPointer<WifiWindowFrame> self = guard();
  const QString password = _wifiIsWpa != 0 ? _password.text() : QString();
  // Cleared before the join starts, so the redraw made when the busy state changes already removes
  // the message of the previous try.
  _failed = false;
  auto joining = c.joinAvailableWifi(_ssid, password, [self](bool on) {
    // The controller reports the busy state through this callback, possibly after the window is
    // gone; the cast of the guarded pointer then gives null and nothing happens. The redraw makes
    // the button follow _busy.
    if (auto *window = qobject_cast<ConnectWiFiWindow *>(self.data())) {
      window->_busy = on;
      window->redraw();
    }
  });
  const ww::Result result = co_await std::move(joining);
  if (!self) {
    co_return;
  }
  // Sending closes the window. A failure brings the message next to the password field, and
  // another result just redraws the window without it.
  if (result == ww::Result::sent) {
    closeMinWindow();
  } else {
    _failed = result == ww::Result::failed;
    redraw();
  }
}

// --- Known networks ---

KnownWifiWindow::KnownWifiWindow(shell::OverlayControllers &slot, bool joined, QWidget *parent)
    : WifiWindowFrame(slot, parent), _joined(joined) {
  for (auto *&model : _models) {
    // The models belong to the window and not to the body, so they outlive the fields that each
    // redraw replaces.
    model = new ui_widgets::TextModel(QString(), this);
  }
}

QStringList KnownWifiWindow::ownKeys() const {
  QStringList keys;
  for (const char *key : ww::kKnownKeys) {
    keys << QString::fromLatin1(key);
  }
  // The action keys depend on the kind of window: the joined network's has disconnect, a saved
  // network's has connect, and both have forget. They match the keys that the buttons in fill pass
  // to networkAction.
  keys << QStringLiteral("forgetKnownWifi")
       << (_joined ? QStringLiteral("disConnectKnownWifi") : QStringLiteral("connectKnownWifi"));
  return keys;
}

void KnownWifiWindow::pendSwitch(const char *key, bool value, bool old) {
  // Going back to the old value is no change, so the key is cleared: with an old value of true,
  // switching off makes false pending and switching on again removes it.
  if (value == old) {
    c.clearCardKeys({key});
  } else {
    c.setPending(key, value);
  }
}

void KnownWifiWindow::onChangedAddress(Address which, const QString &text) {
  // The text is stored first because isChanged compares _texts. In a saved network's window each
  // address becomes pending alone and an emptied field drops out again; in the joined network's
  // window isChanged handles the addresses as one set.
  _texts[which] = text;
  if (!_joined) {
    if (text.isEmpty()) {
      c.clearCardKeys({ww::kAddressKeys[which]});
    } else {
      c.setPending(ww::kAddressKeys[which], text.toStdString());
    }
  }
  isChanged();
  // The field being typed in stays: only the send button follows.
  refreshSendButton();
}

void KnownWifiWindow::refreshSendButton() {
  // There is no button until fill has run for the first time.
  if (!_send) {
    return;
  }
  ui_widgets::Button::Params params = _send->params();
  params.enabled = _changed;
  params.color = _changed ? QColor(0xFF, 0x95, 0x00) : QColor(0x4A, 0x49, 0x48);
  _send->setParams(std::move(params));
}

void KnownWifiWindow::onChange_IPV4DHCP(bool value) {
  _isIpv4Dhcp = value;
  // The single switch is dealt with before isChanged, which in the joined network's window may
  // then clear the known keys or add the address set. The redraw is needed because the address
  // fields are read-only while DHCP is on.
  pendSwitch("knownWifiIsIpv4Dhcp", _isIpv4Dhcp, _old_isIpv4Dhcp);
  isChanged();
  redraw();
}

void KnownWifiWindow::onChange_autoConnect(bool value) {
  _isAutoReconnect = value;
  pendSwitch("knownWifiIsAutoReconnect", _isAutoReconnect, _old_isAutoReconnect);
  isChanged();
  redraw();
}

void KnownWifiWindow::fill(QVBoxLayout *rows) {
  auto *title = new ui_widgets::WidgetText({.text = _ssid, .active = true, .fontWeight = 600});
  title->setObjectName(QStringLiteral("knownWifiTitle"));
  rows->addWidget(title);
  auto *reconnect =
      new HalfSwitch({.on = _isAutoReconnect, .onChanged = [this](bool on) { onChange_autoConnect(on); }});
  reconnect->setObjectName(QStringLiteral("autoReconnectSwitch"));
  rows->addWidget(ww::inputRow(card_parts::text("autoReconnect"), reconnect));
  auto *dhcp = new HalfSwitch({.on = _isIpv4Dhcp, .onChanged = [this](bool on) { onChange_IPV4DHCP(on); }});
  dhcp->setObjectName(QStringLiteral("knownWifiDhcpSwitch"));
  rows->addWidget(ww::inputRow(QStringLiteral("DHCP:"), dhcp));
  for (int i = 0; i < kAddressCount; ++i) {
    // The texts come from _texts each time, so values that initSavedWifi has read back appear with
    // the next redraw. The cast to Address below relies on the enum running from 0 in the order of
    // the key arrays.
    _models[std::size_t(i)]->setText(_texts[std::size_t(i)]);
    // The DNS inputs of the joined network's window take any text.
    const bool dotted = !_joined || i < ipv4PreferredDns;
    auto *field = new ui_widgets::EditorTextNew(
        {.controller = _models[std::size_t(i)],
         .onChanged = [this, i](const QString &t) { onChangedAddress(Address(i), t); },
         .active = true,
         .width = ww::kInputWidth,
         .isIPV4 = dotted,
         .maxLength = 15,
         .readonly = _isIpv4Dhcp});
    field->setObjectName(QString::fromLatin1(ww::kAddressFields[i]) + QStringLiteral("Field"));
    rows->addWidget(ww::inputRow(card_parts::labelText(ww::kAddressLabels[i]), field));
  }
  if (_joined) {
    rows->addWidget(
        ww::centred(ww::actionButton("disconnectButton", card_parts::text("DEF_LANG_Disconnected"), [this] {
          ww::start(networkAction(QStringLiteral("disConnectKnownWifi")));
        })));
  } else {
    rows->addWidget(ww::centred(ww::actionButton("connectKnownButton", card_parts::text("connect"), [this] {
      ww::start(networkAction(QStringLiteral("connectKnownWifi")));
    })));
  }
  rows->addWidget(ww::centred(ww::actionButton("forgetButton", card_parts::text("forget"), [this] {
    ww::start(networkAction(QStringLiteral("forgetKnownWifi")));
  })));
  _send = ww::actionButton("knownWifiSendButton", card_parts::text("sendToPrinter"),
                           [this] { ww::start(sendToPrinterBtn()); });
  rows->addWidget(ww::centred(_send));
  // The button was just made with the default enabled state; this applies _changed to it, both for
  // use and for colour.
  refreshSendButton();
}

// Without a connection the user gets a tip; with nothing pending the answer is a silent no. Both
// send methods ask this before they check addresses or start to wait.
bool KnownWifiWindow::readyToSend() const {
  if (!globals::isConnected) {
    settingsUi().showTip(QStringLiteral("0x001"), false, card_parts::text("connectFail"));
    return false;
  }
  return !c.nothingPending();
}

// The key is taken by value: the caller's string is a temporary that is gone once the coroutine
// waits. Closing happens just when the action was sent; after another result the window stays with
// its input.
QCoro::Task<> KnownWifiWindow::networkAction(QString key) {
  QPointer<WifiWindowFrame> self = guard();
  auto acting = c.runKnownWifiAction(key, _ssid);
  const ww::Result result = co_await std::move(acting);
  if (!self) {
    co_return;
  }
  if (result == ww::Result::sent) {
    closeMinWindow();
  } else {
    redraw();
  }
}

ConnectedWiFiWindow::ConnectedWiFiWindow(shell::OverlayControllers &slot, QWidget *parent)
    : KnownWifiWindow(slot, true, parent) {
  setObjectName(QStringLiteral("ConnectedWiFiWindow"));
  // The values are read before buildIn, since fill takes the title, the switches and the addresses
  // from them.
  initSavedWifi();
  buildIn();
}

void ConnectedWiFiWindow::initSavedWifi() {
  _changed = false;
  const nlohmann::ordered_json info = globals::allInfo;
  if (info.is_object() && !info.empty()) {
    _ssid = ww::textIn(info, "ssid");
    // Current and old value are set together, so the window starts out unchanged. If there is no
    // information, the members keep what they had and only _changed is reset.
    _isAutoReconnect = _old_isAutoReconnect = ww::flagIn(info, "isAutoReconnect");
    _isIpv4Dhcp = _old_isIpv4Dhcp = ww::flagIn(info, "isIpv4Dhcp");
    for (int i = 0; i < kAddressCount; ++i) {
      _texts[std::size_t(i)] = _oldTexts[std::size_t(i)] = ww::textIn(info, ww::kAddressFields[i]);
    }
  }
}

void ConnectedWiFiWindow::isChanged() {
  const bool addressesUnchanged = _texts == _oldTexts;
  // One edited address makes the complete set pending, together with the network's name and the
  // DHCP flag: after a change of the mask alone, the unchanged gateway goes along too.
  if (!addressesUnchanged) {
    c.setPending("knownWifiSsid", _ssid.toStdString());
    c.setPending("knownWifiIpv4Addr", _texts[ipv4Addr].toStdString());
    c.setPending("knownWifiIsIpv4Dhcp", _isIpv4Dhcp);
    c.setPending("knownWifiIpv4Mask", _texts[ipv4Mask].toStdString());
    c.setPending("knownWifiIpv4Gateway", _texts[ipv4Gateway].toStdString());
    c.setPending("knownWifiIpv4PreferredDns", _texts[ipv4PreferredDns].toStdString());
    c.setPending("knownWifiIpv4AlternateDns", _texts[ipv4AlternateDns].toStdString());
  }
  if (addressesUnchanged && _isAutoReconnect == _old_isAutoReconnect && _isIpv4Dhcp == _old_isIpv4Dhcp) {
    _changed = false;
    // With the addresses and both switches back at their old values the known keys are cleared, so
    // typing a digit and deleting it again leaves nothing to send.
    for (const char *key : ww::kKnownKeys) {
      c.clearCardKeys({key});
    }
  } else {
    _changed = true;
  }
}

QCoro::Task<> ConnectedWiFiWindow::sendToPrinterBtn() {
  if (!readyToSend()) {
    co_return;
  }
  // The addresses are checked just for a static setup; with DHCP on their fields are read-only and
  // their content is not examined. A problem ends the send before anything goes out, and the edits
  // remain.
  if (!_isIpv4Dhcp) {
    if (const auto problem = ipv4_address_rules::staticAddressProblem(_texts[ipv4Addr], _texts[ipv4Mask],
                                                                      _texts[ipv4Gateway])) {
      settingsUi().showTip(QString::fromLatin1(problem->tipCode), false, card_parts::text(problem->textKey));
      co_return;
    }
  }
  QPointer<WifiWindowFrame> self = guard();
  QPointer<settings::UtilityFunctionController> controller(&c);
  // The object is empty because isChanged and pendSwitch have already made the edits pending in
  // the controller.
  auto sending = c.runWifiAction(nlohmann::ordered_json::object(), false);
  const ww::Result result = co_await std::move(sending);
  // The read-back does not need the window, so it runs even if that was closed meanwhile; the
  // controller has its own guard for this. If the window is still there, initSavedWifi takes the
  // values read as the new old ones, which disables the send button at the next redraw.
  if (result == ww::Result::sent && controller) {
    auto reading = controller->retrieveFromPrinter();
    const bool read = co_await std::move(reading);
    if (!read) {
      settingsUi().showTip(QString(), false, card_parts::text("RetrieveFailTips"));
    } else if (self) {
      initSavedWifi();
    }
  }
  if (self) {
    redraw();
  }
}

SavedWiFiWindow::SavedWiFiWindow(shell::OverlayControllers &slot, int index, QWidget *parent)
    : KnownWifiWindow(slot, false, parent), _index(index) {
  setObjectName(QStringLiteral("SavedWiFiWindow"));
  initSavedWifi();
  buildIn();
}

void SavedWiFiWindow::initSavedWifi() {
  // The record comes from the list the card shows, so that the row's index names it.
  const nlohmann::ordered_json &saved = c.wifiSavedList();
  // An index that no longer fits leaves the name empty and the switches as they were. Addresses
  // are not loaded, so the fields start empty and whatever is typed counts as a change.
  if (_index >= 0 && std::size_t(_index) < saved.size()) {
    const auto &record = saved[std::size_t(_index)];
    _ssid = ww::textIn(record, "ssid");
    _isAutoReconnect = _old_isAutoReconnect = ww::flagIn(record, "isAutoReconnect");
    _isIpv4Dhcp = _old_isIpv4Dhcp = ww::flagIn(record, "isIpv4Dhcp");
  }
}

// This just works out _changed. The pending values are already up to date here, since
// onChangedAddress and pendSwitch set or clear each key on its own before they get to this point.
void SavedWiFiWindow::isChanged() {
  bool typed = false;
  for (const QString &text : _texts) {
    typed = typed || !text.isEmpty();
  }
  _changed = typed || _isAutoReconnect != _old_isAutoReconnect || _isIpv4Dhcp != _old_isIpv4Dhcp;
}

QCoro::Task<> SavedWiFiWindow::sendToPrinterBtn() {
  if (!readyToSend()) {
    co_return;
  }
  // A typed static address passes the checks of the joined network's window; an
  // address left empty is not being changed.
  if (!_isIpv4Dhcp) {
    // An empty address stands in as a complete one: only the mask and gateway count then.
    const QString &address = _texts[ipv4Addr];
    const auto problem = ipv4_address_rules::staticAddressProblem(
        address.isEmpty() ? QStringLiteral("0.0.0.0") : address, _texts[ipv4Mask], _texts[ipv4Gateway]);
    if (problem) {
      settingsUi().showTip(QString::fromLatin1(problem->tipCode), false, card_parts::text(problem->textKey));
      co_return;
    }
  }
  QPointer<WifiWindowFrame> self = guard();
  // The name is added when sending, because the single edits made in this window do not say which
  // network they belong to.
  auto sending = c.runWifiAction(nlohmann::ordered_json{{"knownWifiSsid", _ssid.toStdString()}});
  co_await std::move(sending);
  if (self) {
    redraw();
  }
}

}  // namespace settings_pages
