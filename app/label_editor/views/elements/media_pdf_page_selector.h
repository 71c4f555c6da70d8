#pragma once

#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class CoalescedRefresh;
class MediaWidgetController;
class QHBoxLayout;
class QLabel;
class QScrollArea;

// The imported PDF pages of an image element in the property panel: a title row with
// the re-import link and a strip of the pages, the shown one framed in the accent
// colour; a tap on a page shows it (with an undo step). It takes no space while the
// element holds no pages, and follows the element.
class MediaPdfPageSelector : public QWidget {
  Q_OBJECT

 public:
  MediaPdfPageSelector(MediaWidgetController *element, std::function<void()> reimport,
                       QWidget *parent = nullptr);

  static constexpr int Width = 250;
  static constexpr int StripHeight = 96;
  static constexpr int CellWidth = 64;
  static constexpr int CellGap = 8;

  QLabel *reimportLink() const { return _reimport; }
  int cellCount() const { return int(_cells.size()); }
  QWidget *cell(int index) const;
  QScrollArea *strip() const { return _scroll; }
  // The number a cell shows and whether it is the shown page.
  QString cellNumber(int index) const;
  bool cellCurrent(int index) const;

  void refresh();

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void rebuildCells();

  QPointer<MediaWidgetController> _element;
  std::function<void()> _reimportAction;
  QLabel *_reimport = nullptr;
  QScrollArea *_scroll = nullptr;
  QWidget *_strip = nullptr;
  QHBoxLayout *_row = nullptr;
  std::vector<QWidget *> _cells;
  QStringList _shownPages;
  CoalescedRefresh *_refresh = nullptr;
};
