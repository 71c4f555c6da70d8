#pragma once

#include <QPointer>
#include <QWidget>

class PageSelector;
class PrinterSelector;
class QuickAccess;
class QVBoxLayout;

// The left column of the home page: the printer selector, the page selector and, in
// the wide form (window wider than 1200), the quick-access panel.
class Sidebar : public QWidget {
  Q_OBJECT

 public:
  explicit Sidebar(QWidget *parent = nullptr);

  bool isWide() const { return _wide; }
  PrinterSelector *printerSelector() const { return _printer; }
  PageSelector *pageSelector() const { return _pages; }
  // The panel (null in the compact form).
  QuickAccess *quickAccess() const;

  static constexpr int WideWidth = 239;
  static constexpr int CompactWidth = 52;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void showEvent(QShowEvent *event) override;

 private:
  void applyWidth(int windowWidth);

  PrinterSelector *_printer;
  PageSelector *_pages;
  QPointer<QuickAccess> _quickAccess;
  QPointer<QWidget> _quickAccessArea;
  QVBoxLayout *_column;
  QPointer<QWidget> _watchedWindow;
  bool _wide = true;
  bool _placed = false;
};
