#pragma once

// The clock seam's headers come first: after completion.h moc cannot read them.
#include "core/text_model.h"
#include "shell/widgets/clock_animation.h"

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>

class QVBoxLayout;

namespace settings {
class UtilityFunctionController;
}

namespace shell {
class OverlayControllers;
}

namespace ui_widgets {
class Button;
class EditorTextNew;
}  // namespace ui_widgets

namespace settings_pages {

// The frame of the Wi-Fi windows, shown over the whole window in an overlay slot: a
// dim layer (black at 35 %) and a 400-wide panel with a close button, fading in and
// out over 450 ms. Every way of closing goes through closeMinWindow, which also
// takes the keys the window wrote out of the pending settings, so that they never
// leave with a later, unrelated send.
class WifiWindowFrame : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kPanelWidth = 400;
  static constexpr qint64 kFadeMs = 450;

  WifiWindowFrame(shell::OverlayControllers &slot, QWidget *parent = nullptr);
  ~WifiWindowFrame() override;

  QWidget *panel() const { return _panel; }
  QWidget *closeButton() const { return _close; }
  bool visibleFlag() const { return _visible; }
  qreal opacity() const { return _opacity.value(); }
  // Starts the close unless the window refuses it (a join's restoring read-back).
  void closeMinWindow();
  // Whether the window may close now.
  virtual bool mayClose() const { return true; }

 protected:
  // The pending keys the window writes.
  virtual QStringList ownKeys() const = 0;
  // Builds the panel's rows anew.
  virtual void fill(QVBoxLayout *rows) = 0;
  void redraw();
  void buildIn();

  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

  settings::UtilityFunctionController &c;
  QPointer<WifiWindowFrame> guard() { return QPointer<WifiWindowFrame>(this); }

 private:
  void place();

  shell::OverlayControllers &_slot;
  QWidget *_panel = nullptr;
  QWidget *_body = nullptr;
  QWidget *_close = nullptr;
  bool _visible = false;
  bool _closing = false;
  ui_widgets::ClockAnimation _opacity{0};
};

// Adds a network by name, security and password; stays open after the action.
class AddWiFiWindow : public WifiWindowFrame {
  Q_OBJECT

 public:
  explicit AddWiFiWindow(shell::OverlayControllers &slot, QWidget *parent = nullptr);
  static QStringList securityItems();
  int securityIndex() const { return _securityIndex; }
  void setSecurityIndex(int index);
  QCoro::Task<> onPressed();

 protected:
  QStringList ownKeys() const override;
  void fill(QVBoxLayout *rows) override;

 private:
  ui_widgets::TextModel _ssid;
  ui_widgets::TextModel _password;
  int _securityIndex = 0;
};

// Joins a network in range; closes on success.
class ConnectWiFiWindow : public WifiWindowFrame {
  Q_OBJECT

 public:
  ConnectWiFiWindow(shell::OverlayControllers &slot, QString ssid, int wifiIsWpa, QWidget *parent = nullptr);
  bool busy() const { return _busy; }
  bool mayClose() const override { return !_busy; }
  QCoro::Task<> connect();
  // The last join failed: the window says so under the fields until the next try.
  bool showsFailure() const { return _failed; }

 protected:
  QStringList ownKeys() const override;
  void fill(QVBoxLayout *rows) override;

 private:
  QString _ssid;
  int _wifiIsWpa;
  ui_widgets::TextModel _password;
  bool _busy = false;
  bool _failed = false;
};

// The settings of one known network: automatic reconnection, DHCP and five IPv4
// addresses, with three buttons. The joined network's window starts from the
// device information; a saved network's from its record, with empty addresses.
class KnownWifiWindow : public WifiWindowFrame {
  Q_OBJECT

 public:
  enum Address { ipv4Addr, ipv4Mask, ipv4Gateway, ipv4PreferredDns, ipv4AlternateDns };
  static constexpr int kAddressCount = 5;

  const QString &ssid() const { return _ssid; }
  bool changed() const { return _changed; }
  bool isIpv4Dhcp() const { return _isIpv4Dhcp; }
  bool isAutoReconnect() const { return _isAutoReconnect; }
  const QString &address(Address which) const { return _texts[which]; }

  void onChangedAddress(Address which, const QString &text);
  void onChange_IPV4DHCP(bool value);
  void onChange_autoConnect(bool value);
  virtual QCoro::Task<> sendToPrinterBtn() = 0;
  // A one-key action on this network; a success closes the window.
  QCoro::Task<> networkAction(QString key);

 protected:
  KnownWifiWindow(shell::OverlayControllers &slot, bool joined, QWidget *parent);
  QStringList ownKeys() const override;
  void fill(QVBoxLayout *rows) override;
  virtual void isChanged() = 0;
  void refreshSendButton();
  // A printer is connected (else the tip "0x001") and something is pending.
  bool readyToSend() const;
  // Sets (value present) or removes a switch's key.
  void pendSwitch(const char *key, bool value, bool old);

  const bool _joined;
  QString _ssid;
  bool _isAutoReconnect = false, _old_isAutoReconnect = false;
  bool _isIpv4Dhcp = false, _old_isIpv4Dhcp = false;
  std::array<QString, kAddressCount> _texts, _oldTexts;
  std::array<ui_widgets::TextModel *, kAddressCount> _models{};
  bool _changed = false;
  QPointer<ui_widgets::Button> _send;
};

class ConnectedWiFiWindow : public KnownWifiWindow {
  Q_OBJECT

 public:
  explicit ConnectedWiFiWindow(shell::OverlayControllers &slot, QWidget *parent = nullptr);
  // Fills the window from the device information.
  void initSavedWifi();
  QCoro::Task<> sendToPrinterBtn() override;

 protected:
  void isChanged() override;
};

class SavedWiFiWindow : public KnownWifiWindow {
  Q_OBJECT

 public:
  SavedWiFiWindow(shell::OverlayControllers &slot, int index, QWidget *parent = nullptr);
  void initSavedWifi();
  QCoro::Task<> sendToPrinterBtn() override;

 protected:
  void isChanged() override;

 private:
  int _index;
};

}  // namespace settings_pages
