#pragma once

// The list at the centre of the printer-files page: the sort button, the column
// header and one row per entry of the open printer folder. Clicks tick rows (Shift
// ranges, Control/Meta additions), a double click opens a folder, each row has a
// menu for upload, download and delete.

#include "printer_files/file_display_rules.h"
#include "shell/widgets/whole_text.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace file_management {
class FilesController;
}
namespace ui_widgets {
class WindowOverlaySlot;
}

namespace display_current_files_new {

// The row menu's items in order ("upload", "save", "delete"), each with shortcut.
QList<QPair<QString, std::optional<QString>>> fileRowMenuItems(
    std::optional<QString> shortcut = std::nullopt);

// The column widths of the header and the rows: 36:24:16:12:7 of width, the last at
// least as wide as its title.
QList<qreal> columnWidths(qreal width);
// The header's titles' font.
QFont headerFont();
// The space between a column's text and the next column.
inline constexpr int kColumnGap = 8;

inline constexpr int kMinRowWidth = 550;
inline constexpr int kRowHeight = 32;
inline constexpr int kMenuWidth = 218;

}  // namespace display_current_files_new

// The button above the header: sort icon, "Sort" and an arrow.
class SortButton : public QWidget {
  Q_OBJECT
 public:
  explicit SortButton(std::function<void()> onPressed, QWidget *parent = nullptr);
  QSize sizeHint() const override;
  // "Sort" as drawn between the icon and the arrow.
  ui_widgets::PlacedText label() const;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  static constexpr int kTextLeft = 22;
  static constexpr int kArrowRoom = 16;
  std::function<void()> _onPressed;
};

// The column header: name, last modified, size, kind, actions.
class FileInformationBar : public QWidget {
  Q_OBJECT
 public:
  explicit FileInformationBar(QWidget *parent = nullptr);
  // The five titles in their columns, before any elision.
  QList<ui_widgets::PlacedText> titles() const;

 protected:
  void paintEvent(QPaintEvent *event) override;
};

class DisplayCurrentFilesNew;

// One row of the list: icon and name, change time, size, kind and "...".
class FileDisplayHelper : public QWidget {
  Q_OBJECT
 public:
  FileDisplayHelper(int index, DisplayCurrentFilesNew *list, file_management::FilesController &files,
                    QWidget *parent = nullptr);

  int index() const { return _index; }
  bool isHover() const { return _isHover; }
  bool isMenuOpen() const { return _isMenuOpen; }

  QString fileType() const;
  QString dateFormat(const QString &text) const;
  QString filesIcon() const;
  // Runs the row menu's item i with the status poll paused.
  void fileActions(int i);
  // Opens the row menu at a window position.
  void showOverlay(const QPointF &windowPos);
  void initDate() {}

  // The highlight colour drawn now (transparent when none).
  QColor highlightColor() const;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;

 private:
  const nlohmann::ordered_json *entry() const;
  bool inActionsColumn(const QPointF &pos) const;
  void menuClosed();

  int _index;
  QPointer<DisplayCurrentFilesNew> _list;
  file_management::FilesController &_files;
  bool _isHover = false;
  bool _isMenuOpen = false;
};

class DisplayCurrentFilesNew : public QWidget {
  Q_OBJECT
 public:
  explicit DisplayCurrentFilesNew(QWidget *parent = nullptr);
  ~DisplayCurrentFilesNew() override;

  // A click on row index.
  void onPressed(int index);
  // A double click on row index: a folder opens.
  void onDoubleTapDown(int index);
  // Every key is handled; Shift, Control and Meta keep the modifier state.
  bool _handleKeyEvent(QKeyEvent *event);

  // The sort menu under the sort button.
  void openSortMenu();
  void chooseSort(int key);

  bool isModifierPressed() const { return _isModifierPressed; }
  int lastModifierKey() const { return _lastModifierKey; }
  int anchorIndex() const { return _anchorIndex; }
  const QList<bool> &sortFlags() const { return _sortFlags; }
  QList<FileDisplayHelper *> rows() const { return _rows; }
  SortButton *sortButton() const { return _sortButton; }
  // The slot shared by the sort menu and the row menus.
  ui_widgets::WindowOverlaySlot &overlaySlot();

  void rebuild();

 protected:
  bool event(QEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  file_management::FilesController &_files;
  std::unique_ptr<ui_widgets::WindowOverlaySlot> _slot;
  bool _isModifierPressed = false;
  int _lastModifierKey = Qt::Key_Space;
  int _anchorIndex = 0;
  // The list starts marking the change-time sort, the controller's first key.
  QList<bool> _sortFlags = QList<bool>{false, false, false, false, true};
  SortButton *_sortButton = nullptr;
  QScrollArea *_rowsArea = nullptr;
  QWidget *_rowsHost = nullptr;
  QVBoxLayout *_rowsLayout = nullptr;
  QList<FileDisplayHelper *> _rows;
};
