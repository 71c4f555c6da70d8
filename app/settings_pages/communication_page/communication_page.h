#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QScrollArea;

namespace settings_pages {

class SettingsCard;

// Sub-page 1 of the settings page: the interface cards in four rows (serial port
// and general I/O; Ethernet; Wi-Fi and the wireless hotspot; Bluetooth) with
// dividers between them, inside the menu controller's two scroll areas.
class CommunicationPage : public QWidget {
  Q_OBJECT

 public:
  explicit CommunicationPage(QWidget *parent = nullptr);

  const QList<SettingsCard *> &cards() const { return _cards; }
  template <class Card>
  Card *card() const {
    for (SettingsCard *c : _cards) {
      if (auto *found = qobject_cast<Card *>(c)) {
        return found;
      }
    }
    return nullptr;
  }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void showEvent(QShowEvent *event) override;

 private:
  void fitToWindow();

  QList<SettingsCard *> _cards;
  QScrollArea *_horizontal;
  QScrollArea *_vertical;
  QPointer<QWidget> _watchedWindow;
};

}  // namespace settings_pages
