#pragma once

#include "shell/widgets/clock_animation.h"

#include <qcoro/qcorotask.h>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <utility>

class MenuPageController;

namespace sidebar {

// One entry of the page selector: its title (a translation key, or a literal text
// that is not translated), its icon and when it is listed. The visual check page is
// listed (in normal mode) only while the setting visualCheckPage is on.
struct PageEntry {
  enum class Shown { NormalMode, Always, WhenVisualCheckEnabled };
  int index;
  const char *title;
  bool translated;
  const char *icon;
  Shown shown;
};

// The eight entries in main-menu order.
const std::array<PageEntry, 8> &pageEntries();

// The window is wider than the breakpoint: the wide sidebar.
bool isWideWindow(int windowWidth);

}  // namespace sidebar

// One row of the page selector: icon, title and arrow (wide) or the icon alone
// (compact); a click calls onPress with the row's index.
class SidebarMenuItem : public QWidget {
  Q_OBJECT

 public:
  struct Params {
    QString iconAsset;
    QString title;
    bool selected = false;
    int index = 0;
    std::function<void(int)> onPress;
    bool wide = true;
  };

  explicit SidebarMenuItem(Params params, QWidget *parent = nullptr);
  const Params &params() const { return _params; }

  static constexpr qreal WideWidth = 222.5;
  static constexpr int CompactWidth = 40;
  // The title's box in the wide item: from the icon to the arrow.
  static constexpr qreal TitleLeft = 40;
  static constexpr qreal TitleWidth = 152;
  // The font the title is drawn in: 12 px, smaller down to 10 px where a translation
  // is longer than the box ("Centro de mantenimiento"); elided only below that.
  static QFont titleFont(const QString &title);
  static constexpr int Height = 28;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  Params _params;
};

// What the page selector asks of the printer side before it opens a page; each
// defaults to the registered controllers and can be replaced (tests).
struct PageSelectorChecks {
  // The printer belongs to series 8 or 9, which lack scripts and user accounts.
  std::function<bool()> isSeries8Or9;
  // Reads the maintenance tasks from the printer.
  std::function<QCoro::Task<bool>()> updateMaintenanceData;
  // How many routine and preventative maintenance tasks are known.
  std::function<std::pair<int, int>()> maintenanceCounts;

  static PageSelectorChecks defaults();
};

// The list of main pages in the sidebar with its moving highlight. A press checks
// whether the page may open (a tip when not) and selects it in the menu controller.
class PageSelector : public QWidget {
  Q_OBJECT

 public:
  explicit PageSelector(QWidget *parent = nullptr);

  void setWide(bool wide);
  bool isWide() const { return _wide; }
  void setChecks(PageSelectorChecks checks) { _checks = std::move(checks); }

  // The checks of the entry, then the selection; see the class comment.
  QCoro::Task<> onPress(int index);
  bool _isMaintenanceFirmwareTooLow() const;

  QList<SidebarMenuItem *> items() const { return _items; }
  // Where the highlight is drawn now (top edge) and where it is going.
  qreal highlightOffset() const { return _highlight.value(); }
  qreal highlightTarget() const { return _highlight.target(); }

  static constexpr qint64 HighlightMs = 280;
  static constexpr qint64 ScriptStopWaitMs = 2000;

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  void rebuild();
  // The offset of the highlight: the controller's, or 0 when the label editor is the
  // only entry.
  qreal wantedOffset() const;
  static void showTip(const char *field);

  QPointer<MenuPageController> _menu;
  PageSelectorChecks _checks;
  QList<SidebarMenuItem *> _items;
  ui_widgets::ClockAnimation _highlight;
  bool _wide = true;
  bool _placed = false;
};
