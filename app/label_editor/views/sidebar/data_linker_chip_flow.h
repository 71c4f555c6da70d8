#pragma once

#include "label_editor/views/sidebar/data_area_pieces.h"

#include <QMap>
#include <QMenu>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class CoalescedRefresh;
class DataLinker;
class DataLinkerChip;
class LinkInformation;
class WidgetSpecificController;

// The "Add Data Source" button under the chips: its menu adds a constant at once or
// opens the data-link dialog on the chosen kind.
class AddChipButton : public SideBarHoverButton {
  Q_OBJECT

 public:
  AddChipButton(WidgetSpecificController &controller, DataLinker &dataLinker, QWidget *parent = nullptr);

  static constexpr int Height = 26;
  static constexpr int MenuGap = 28;

  // The menu's entries: key and label, in order.
  static QList<QPair<QString, QString>> menuEntries();
  QMenu *menu() const { return _menu; }
  void openMenu();
  // What a menu entry does.
  void choose(const QString &key);

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  QPointer<WidgetSpecificController> _controller;
  QPointer<DataLinker> _dataLinker;
  QPointer<QMenu> _menu;
};

// The element's data sources as chips in joining order, wrapped into rows, then the
// add button. Chips are kept by the link's stable id, so a chip keeps its hover and
// editing state when the links are reordered; a chip dragged onto another moves its
// link to that place.
class DataLinkerChipFlow : public QWidget {
  Q_OBJECT

 public:
  DataLinkerChipFlow(WidgetSpecificController &controller, DataLinker &dataLinker, QWidget *parent = nullptr);

  static constexpr int Width = 221;
  static constexpr int LeftMargin = 10;
  static constexpr int Spacing = 4;

  // The chips in the order shown.
  QList<DataLinkerChip *> chips() const;
  AddChipButton *addButton() const { return _add; }
  // Whether the record navigator of the document's spreadsheet belongs under the chips.
  bool usesExcelData() const;
  static bool usesExcelData(const LinkInformation &link);

  // The drop rules of a chip dragged from one index onto the chip at another.
  bool acceptsDrop(int dragged, int target) const;
  void dropOn(int dragged, int target);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void refresh();
  void layoutChips();
  void startDrag(DataLinkerChip *chip, QPoint grabPoint);

  QPointer<WidgetSpecificController> _controller;
  QPointer<DataLinker> _dataLinker;
  QWidget *_chipBox = nullptr;
  QWidget *_gap = nullptr;
  AddChipButton *_add = nullptr;
  QMap<QString, QPointer<DataLinkerChip>> _chipsById;
  QList<QString> _order;
  CoalescedRefresh *_refresh = nullptr;
  std::optional<QPoint> _pressPoint;
  QPointer<DataLinkerChip> _pressed;
};
