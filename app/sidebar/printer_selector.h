#pragma once

#include "shell/widgets/overlays_list.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace shell {
class OverlayControllers;
}
namespace ui_widgets {
class WindowOverlaySlot;
}
class NotificationController;

// The wide face of the printer selector: logo, the current printer's name and model,
// and the arrow.
class PrinterName : public QWidget {
  Q_OBJECT

 public:
  explicit PrinterName(QWidget *parent = nullptr);

  // The name shown ("ZANTOR" when no printer is connected) and the model line.
  QString nameText() const;
  QString modelText() const;

 protected:
  void paintEvent(QPaintEvent *event) override;
};

// The head of the sidebar: shows the current printer and opens the printer menu
// (Connect, Firmware Update, About, Disconnect). Its own overlay slot is lent to the
// notification controller for the pop-up notification cards.
class PrinterSelector : public QWidget {
  Q_OBJECT

 public:
  explicit PrinterSelector(QWidget *parent = nullptr);
  ~PrinterSelector() override;

  void setWide(bool wide);
  bool isWide() const { return _wide; }

  // The menu's items, labels translated now.
  static QList<ui_widgets::OverlayList::Entry> menuItems();
  void openMenu();
  // The menu shown now (null when none).
  ui_widgets::OverlayList *menu() const;
  void onPressed(int index);

  // The four actions in menu order.
  void connectPrinter();
  void upgradeFirmware();
  void about();
  void disconnect();
  // The connected-list index of the current printer: by uid (in upper case), by
  // name only when the current printer has no uid; -1 when none matches.
  static int currentPrinterIndex();

  shell::OverlayControllers &overlayControllers() { return *_overlayControllers; }

  static constexpr qreal Height = 48.44;

 protected:
  void mouseReleaseEvent(QMouseEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

 private:
  void initState();

  std::unique_ptr<shell::OverlayControllers> _overlayControllers;
  QPointer<NotificationController> _notifications;
  std::unique_ptr<ui_widgets::WindowOverlaySlot> _menuSlot;
  QList<std::function<void()>> listofFunctions;
  PrinterName *_name;
  bool _wide = true;
};
