#pragma once

#include "settings_pages/settings_card.h"

#include <qcoro/qcorotask.h>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace shell {
class OverlayControllers;
}

namespace settings_pages {

// The Wi-Fi card's row: section 11, "DEF_LANG_WIFI", its icon and changed flag.
const CardRow &wifiCardRow();

// The signal icon of a network row by its strength in dBm: -99..-81 one bar,
// -79..-66 two, -64..-51 three, anything else (also -80, -65, -50 and 0) full.
QString wifiSignalIcon(int dBm);

// One network row: signal icon, name (cut with an ellipsis), the lock of a secured
// network and an arrow; a press passes the row's index on.
class SingleWlan : public QWidget {
  Q_OBJECT

 public:
  struct Params {
    int index = 0;
    std::function<void(int)> onPressed;
    QString ssid;
    int wifiSignal = 0;
    int wifiIsWpa = 0;
    bool active = false;
  };
  explicit SingleWlan(Params params, QWidget *parent = nullptr);
  const Params &params() const { return _params; }
  QString signalIcon() const { return wifiSignalIcon(_params.wifiSignal); }
  bool showsLock() const { return _params.wifiIsWpa != 0; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  Params _params;
};

// The joined network's row: always the full signal icon; the lock as told.
class WlanConnected : public QWidget {
  Q_OBJECT

 public:
  struct Params {
    std::function<void()> onPressed;
    QString ssid;
    bool showLock = false;
    bool active = false;
  };
  explicit WlanConnected(Params params, QWidget *parent = nullptr);
  const Params &params() const { return _params; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  Params _params;
};

// The WLAN card of the Communication page: the switch, the joined network, the saved
// and available networks with a refresh, the station port and the MAC address; it
// opens the four Wi-Fi windows.
class WiFiSetting : public SettingsCard {
  Q_OBJECT

 public:
  explicit WiFiSetting(const CardRow &row = wifiCardRow(), QWidget *parent = nullptr);
  ~WiFiSetting() override;

  bool refreshing() const { return _refreshing; }
  // Reads everything back (three attempts, 1 s apart) to refresh the lists; asks
  // first when edits or an import are pending, as a read-back drops them.
  QCoro::Task<> refreshWiFiInfo();
  void onChangedPort(const QString &text);
  void addNetwork();
  void connectNewWifi(int index);
  void checkSavedWifi(int index);
  void connectedWifiSetting();
  // The slot of the window last opened (null before the first).
  shell::OverlayControllers *windowSlot() const { return _windows.get(); }

 protected:
  QWidget *buildContent() override;
  QByteArray shownState() const override;

 private:
  QCoro::Task<> runRefresh();
  shell::OverlayControllers &freshSlot();

  bool _refreshing = false;
  std::unique_ptr<shell::OverlayControllers> _windows;
};

}  // namespace settings_pages
