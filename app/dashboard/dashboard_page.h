#pragma once

// The dashboard page: every connected printer as a row of a table, a search by
// printer name, the printer list window to add one, and a batch send that uploads
// local files to the ticked printers.

// The clock seam's headers come first: after completion.h moc cannot read them.
#include "shell/widgets/clock_animation.h"

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <vector>

class MachineInfo;
class PrintersController;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
namespace file_management {
class FilesController;
}
namespace ui_widgets {
class ExtendedFunctionBtn;
class TopbarText;
}  // namespace ui_widgets

namespace dashboard_page {

// The sidebar's width with its divider for a window width.
int sidebarWidth(int windowWidth);
// The table's width: window less sidebar less 74, at least 550.
int tableWidth(int windowWidth);
// The results pop-up's left edge in the page.
int resultsLeft(int windowWidth);
// The footer's count and label key.
struct Footer {
  QString count;
  QString labelKey;
  bool operator==(const Footer &) const = default;
};
Footer footer(bool connected, qsizetype entries);

// The search results pop-up: one 20-high button per printer name.
class SearchResults : public QWidget {
  Q_OBJECT

 public:
  static constexpr int Width = 295;
  static constexpr int MaxHeight = 200;
  static constexpr int RowHeight = 20;

  SearchResults(std::function<void(const QString &)> onChosen, QWidget *parent = nullptr);
  void setResults(const QStringList &names);
  const QStringList &results() const { return _names; }
  QWidget *resultButton(int i) const;

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  std::function<void(const QString &)> _onChosen;
  QStringList _names;
  QScrollArea *_scroll = nullptr;
  QWidget *_content = nullptr;
  QVBoxLayout *_layout = nullptr;
  std::vector<QWidget *> _buttons;
};

}  // namespace dashboard_page

class DashboardPage;

// What the page keeps and does.
class DashboardPageState : public QObject {
  Q_OBJECT

 public:
  static constexpr qint64 HighlightMs = 5000;
  static constexpr qint64 ScrollMs = 500;
  static constexpr qint64 BetweenFilesMs = 200;

  explicit DashboardPageState(DashboardPage &page);

  QString searchText;
  QStringList searchResults;
  QStringList printerNames;
  bool resultsVisible = false;
  int uploadCategory = 1;

  ui_widgets::ClockAnimation &highlight() { return _highlight; }
  ui_widgets::ClockAnimation &listScroll() { return _listScroll; }
  // The printer-file controller (null once it is gone).
  file_management::FilesController *files() const;

  void _startAnimation();
  void scrollToItem(double offset);
  void clearSearchBar();
  void openAddPrinterWindow();
  void onSearchChanged(const QString &text);
  // A result was chosen: highlight that printer's row and scroll to it.
  void chooseResult(const QString &name);
  // One call of the batch upload on the current printer.
  QCoro::Task<bool> uploadFile(bool inBatch = false, bool last = false, bool = true, bool = true);
  void switchMenus(int index);

 private:
  DashboardPage &_page;
  QPointer<QObject> _files;  // a file_management::FilesController
  PrintersController *_pc = nullptr;
  ui_widgets::ClockAnimation _highlight{0};
  ui_widgets::ClockAnimation _listScroll{0};
};

class DashboardPage : public QWidget {
  Q_OBJECT

 public:
  static constexpr int TopbarHeight = 49;
  static constexpr int SearchWidth = 325;
  static constexpr int SearchHeight = 28;
  static constexpr int RowsMaxHeight = 700;
  static constexpr int HeaderHeight = 46;
  static constexpr int FooterHeight = 46;

  explicit DashboardPage(QWidget *parent = nullptr);
  ~DashboardPage() override;

  DashboardPageState &state() { return *_state; }
  const std::vector<MachineInfo *> &rows() const { return _rows; }
  QScrollArea *rowsArea() const { return _rowsArea; }
  QLineEdit *searchField() const { return _search; }
  ui_widgets::ExtendedFunctionBtn *batchButton() const { return _batch; }
  ui_widgets::ExtendedFunctionBtn *addPrinterButton() const { return _addPrinter; }
  dashboard_page::SearchResults *resultsPopup() const { return _results; }
  QWidget *table() const { return _table; }
  QString footerCount() const;
  QString footerLabel() const;

  // Follows the printer list: rows kept and updated in place, added or removed.
  void rebuild();
  // Positions what depends on the window's width.
  void relayout();
  // Looks the page's texts up again (after a change of the interface language).
  void retranslate();

 protected:
  void resizeEvent(QResizeEvent *event) override;
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  int windowWidth() const;
  void refreshResults();

  DashboardPageState *_state;
  PrintersController *_pc = nullptr;
  ui_widgets::TopbarText *_title = nullptr;
  ui_widgets::ExtendedFunctionBtn *_batch = nullptr;
  QWidget *_searchBox = nullptr;
  QLineEdit *_search = nullptr;
  QWidget *_body = nullptr;
  QLabel *_heading = nullptr;
  ui_widgets::ExtendedFunctionBtn *_addPrinter = nullptr;
  QWidget *_table = nullptr;
  QWidget *_header = nullptr;
  QScrollArea *_rowsArea = nullptr;
  QWidget *_rowsContent = nullptr;
  QVBoxLayout *_rowsLayout = nullptr;
  QLabel *_count = nullptr;
  QLabel *_countLabel = nullptr;
  QWidget *_footer = nullptr;
  dashboard_page::SearchResults *_results = nullptr;
  std::vector<MachineInfo *> _rows;
  bool _rowsShown = false;

  friend class DashboardPageState;
};
