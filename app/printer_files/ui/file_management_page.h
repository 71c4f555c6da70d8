#pragma once

// The printer-files page (main page 1): the header with the title and the file
// actions, the category menu, the path bar, the file list (or the empty state) and
// the details panel. All file state is the registered FilesController's.

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "shell/widgets/extended_function_button.h"
#include "shell/widgets/whole_text.h"

#include <functional>

class QHBoxLayout;
class QLabel;
class QStackedLayout;
class DisplayCurrentFilesNew;
class FilesDetails;

namespace file_management {
class FilesController;
}
namespace ui_widgets {
class ClockAnimation;
}  // namespace ui_widgets

// The title block of a page header: title, and 1.89 below it the subtitle.
class TopbarTitle : public QWidget {
  Q_OBJECT
 public:
  TopbarTitle(QString title, QString subtitle, std::function<void()> onTap = {},
              std::function<void()> onLongPress = {}, std::function<void()> onLongPressEnd = {},
              QWidget *parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  QString _title;
  QString _subtitle;
  std::function<void()> _onTap;
  std::function<void()> _onLongPress;
  std::function<void()> _onLongPressEnd;
};

// One entry of the category menu: folder icon, label, a small arrow; marked while
// the element of the marks at its menu index is set.
class UtilityMenuItems : public QWidget {
  Q_OBJECT
 public:
  UtilityMenuItems(QString iconAsset, QString label, const QList<bool> *marks, int entryNumber,
                   std::function<void(int)> onPressed, QWidget *parent = nullptr);
  // Entry numbers outside 1 to 6 are never marked.
  bool _isSelected() const;
  int entryNumber() const { return _entryNumber; }
  ui_widgets::PlacedText label() const;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  QString _iconAsset;
  QString _label;
  const QList<bool> *_marks;
  int _entryNumber;
  std::function<void(int)> _onPressed;
};

// The category menu (157 wide): fonts, graphics, user, logs and label formats under
// a highlight that slides to the chosen entry.
class FileManageMenuSelector : public QWidget {
  Q_OBJECT
 public:
  explicit FileManageMenuSelector(std::function<void(int)> onCategory, QWidget *parent = nullptr);
  ~FileManageMenuSelector() override;

  void onPressed(int index);
  // The highlight's offset below the first entry's top as drawn now.
  qreal highlightOffset() const;
  QList<UtilityMenuItems *> entries() const { return _entries; }

  static constexpr int Width = 157;
  static constexpr qreal TopGap = 12.44;
  static constexpr int EntryWidth = 145;
  static constexpr int EntryHeight = 32;
  static constexpr qint64 SlideMs = 280;

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  void follow();
  file_management::FilesController &_files;
  std::function<void(int)> _onCategory;
  QList<UtilityMenuItems *> _entries;
  ui_widgets::ClockAnimation *_highlight;
};

// One segment of the path bar: arrow, folder icon and label; a press passes value.
class FolderMenu : public QWidget {
  Q_OBJECT
 public:
  FolderMenu(std::function<void(int)> onPressed, QString label, int value, QWidget *parent = nullptr);
  QSize sizeHint() const override;
  const QString &label() const { return _label; }
  int value() const { return _value; }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  std::function<void(int)> _onPressed;
  QString _label;
  int _value;
};

// The file area: takes files and folders dropped from the desktop, in drop order.
class FileDropArea : public QWidget {
  Q_OBJECT
 public:
  explicit FileDropArea(std::function<void(QStringList)> onDrop, QWidget *parent = nullptr);

 protected:
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dropEvent(QDropEvent *event) override;

 private:
  std::function<void(QStringList)> _onDrop;
};

class FileManagementPage : public QWidget {
  Q_OBJECT
 public:
  explicit FileManagementPage(QWidget *parent = nullptr);
  ~FileManagementPage() override;

  // Lists the current category again from the printer.
  void refreshUI();
  void onPressedFolderName(int index);

  FileManageMenuSelector *menu() const { return _menu; }
  DisplayCurrentFilesNew *list() const { return _list; }
  FilesDetails *details() const { return _details; }
  QList<FolderMenu *> pathSegments() const { return _segments; }
  bool showsEmptyState() const;
  QWidget *batchDeleteButton() const;
  FileDropArea *dropArea() const { return _dropArea; }
  QList<ui_widgets::ExtendedFunctionBtn *> labelledButtons() const { return _connectedButtons; }

 private:
  void rebuild();
  void rebuildPath();

  file_management::FilesController &_files;
  FileManageMenuSelector *_menu = nullptr;
  QHBoxLayout *_pathRow = nullptr;
  QList<FolderMenu *> _segments;
  QStackedLayout *_fileArea = nullptr;
  FileDropArea *_dropArea = nullptr;
  DisplayCurrentFilesNew *_list = nullptr;
  QWidget *_empty = nullptr;
  FilesDetails *_details = nullptr;
  ui_widgets::ExtendedFunctionBtn *_batchDelete = nullptr;
  QWidget *_batchDeleteGap = nullptr;
  // The labelled buttons, usable while a printer is connected.
  QList<ui_widgets::ExtendedFunctionBtn *> _connectedButtons;
  QList<ui_widgets::ExtendedFunctionBtn::ExtendedParams> _buttonParams;
  QString _pathKey;
};
