#pragma once

#include <qcoro/qcorotask.h>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class NotificationController;
class PrinterEntry;
class PrintersController;

namespace shell {
class OverlayControllers;
}

namespace ui_widgets {
class OverlaysRightClick;
class WindowOverlaySlot;
}  // namespace ui_widgets

namespace settings_pages {

class SelectImportLanguage;

// One clickable element of the status bar, drawn by its owner.
class StatusBarItem : public QWidget {
  Q_OBJECT

 public:
  using Painter = std::function<void(QPainter &, const QRect &)>;
  StatusBarItem(Painter paint, QWidget *parent = nullptr);
  // A click runs onClick (none: the element ignores clicks).
  std::function<void()> onClick;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  Painter _paint;
};

// The bar along the bottom of the desktop window: how the program is connected
// (icon and printer name, a menu of the connected printers when there are two or
// more), the current printer's status (a click shows its details while it reports
// an error) and the notification bell with its dot. Everything is drawn anew from
// the printer list, the status listener, the connection holder and the
// notifications whenever one of them changes.
class StatusBar : public QWidget {
  Q_OBJECT

 public:
  static constexpr int Height = 30;
  // The printer states that are no error (and the one that is none either).
  static const QList<int> &quietStates();
  static constexpr int kAlsoQuietState = 88;

  explicit StatusBar(QWidget *parent = nullptr);
  ~StatusBar() override;

  QString connectionIcon() const;
  QString shownName() const;
  bool showsArrow() const;
  QString statusText() const;
  bool showsBellDot() const;

  // The connected printers' "message" texts, each once, in list order.
  QStringList menuItems() const;
  // The printer menu (only with two or more connected printers).
  void openPrinterMenu();
  ui_widgets::OverlaysRightClick *printerMenu() const;
  // What choosing a menu item does: the first printer of that text becomes the primary.
  void choosePrinter(int item);
  // The status text's click: the details of a primary printer in error.
  void openDetails();
  // The bell: the notification centre.
  void warning();

  // The translation workbook of the provider's tables, written where the user says.
  // Returns the error that ended the command, empty when the workbook was written.
  QCoro::Task<QString> exportLocalizationFromExcel();
  // Lets the user pick a translation workbook and, once it reads as one, opens the
  // import dialog over the window. Returns the error that ended the command ("No file
  // selected", or why the workbook was refused), empty when the dialog opened.
  QCoro::Task<QString> importLocalizationFromExcel();
  // The import dialog on screen, null when none.
  SelectImportLanguage *importDialog() const;

  // Whether an entry of the connected list reports an error.
  static bool isInError(const PrinterEntry &entry);

  StatusBarItem *nameItem() const { return _name; }
  StatusBarItem *statusItem() const { return _status; }
  StatusBarItem *bellItem() const { return _bell; }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void showEvent(QShowEvent *event) override;

 private:
  void rebuild();
  PrintersController *printers() const;
  NotificationController *notifications() const;

  StatusBarItem *_icon;
  StatusBarItem *_name;
  StatusBarItem *_status;
  StatusBarItem *_bell;
  std::unique_ptr<shell::OverlayControllers> _overlay;
  std::unique_ptr<ui_widgets::WindowOverlaySlot> _menuSlot;
  std::unique_ptr<shell::OverlayControllers> _importOverlay;
  QPointer<NotificationController> _lentTo;
  bool _shownOnce = false;
};

// Makes a printer of the connected list the primary one; a failure shows the tip
// 0x001, a success reloads the maintenance data unless the printer is an older model.
QCoro::Task<bool> switchPrimaryPrinter(int index);

}  // namespace settings_pages
