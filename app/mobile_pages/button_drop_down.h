#pragma once

#include "shell/widgets/menu_tap.h"

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class QScrollArea;

// The page told when a drop-down list opens (the phone settings page).
class DropdownHost {
 public:
  virtual ~DropdownHost() = default;
  virtual void updateDropdownState(bool open) = 0;
};

// The compact drop-down button of the phone pages: the chosen item (the first one at
// half opacity as a placeholder when none is chosen) and a down arrow, exactly as wide
// as its text. Pressing it scrolls the page when the list would run off the screen and
// opens the list on the root overlay; a pick closes the list and reports the index, and
// the caller sets the new selection.
class ButtonDropDown : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QStringList items;
    qreal itemHeight = 35;
    int selectedIndex = -1;
    std::function<void(int index)> onSelected;
    QScrollArea *scrollController = nullptr;
    bool trailingGap = false;
    DropdownHost *dropdownHost = nullptr;
  };

  static constexpr qint64 OpenDelayMs = 50;
  static constexpr qint64 ScrollMs = 300;

  explicit ButtonDropDown(Options options, QWidget *parent = nullptr);
  ~ButtonDropDown() override;

  // A rebuild with a new choice.
  void setSelectedIndex(int index);
  int selectedIndex() const { return _options.selectedIndex; }
  const QStringList &items() const { return _options.items; }

  // The widest item in "Inter" 14 sp plus 40 w; kept in maxWidth.
  qreal calculateMaxWidth();
  // The shown item plus 33 w; kept in selectedWidth, the button's width.
  qreal calculateSelectedWidth();
  qreal maxWidth() const { return _maxWidth; }
  qreal selectedWidth() const { return _selectedWidth; }
  // The button's own width and height (without the trailing gap).
  QSizeF buttonSize() const;
  bool isPlaceholder() const { return _options.selectedIndex < 0; }
  QString shownText() const;
  QFont itemFont() const;

  // Opens the list (awaitable for tests).
  QCoro::Task<> showDropdown();
  // The open list, or null.
  QWidget *openList() const { return _list; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  void showList();
  qreal measure(const QString &text) const;

  Options _options;
  qreal _maxWidth = 0;
  qreal _selectedWidth = 0;
  QPointer<QWidget> _list;
};
