#pragma once

#include "mobile_label_editor_pages/panels/label_editor_dropdown_placement.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QScrollArea>

namespace ui_widgets {
class ClockAnimation;
class WindowOverlaySlot;
}  // namespace ui_widgets

struct LabelEditorDropdownParams {
  double width = 200;  // of the field and the list, scaled units
  double height = 42;  // of the field and of every row, scaled units
  QStringList items;
  int selectedIndex = -1;  // outside the list: an empty field
  std::function<void(int)> onChanged;
  std::optional<int> dividerIndex;  // a divider above this row
  std::optional<double> maxHeight;  // the list's cap, 200 scaled units when none
};

// The phone panels' compact drop-down: a framed field with the current choice and a
// down-arrow; a tap opens the list over the screen beside the field, a tap on a row
// reports its index and closes it, a tap anywhere else closes it and goes no further.
// The caller owns the choice and hands the new index back with setParams. The open list
// follows the field as it scrolls, and closes when the field is hidden or destroyed.
class LabelEditorDropdown : public QWidget {
  Q_OBJECT

 public:
  explicit LabelEditorDropdown(LabelEditorDropdownParams params, QWidget *parent = nullptr);
  ~LabelEditorDropdown() override;

  void setParams(LabelEditorDropdownParams params);
  const LabelEditorDropdownParams &params() const { return _params; }
  void setItems(const QStringList &items, int selectedIndex);
  const QStringList &items() const { return _params.items; }
  int selectedIndex() const { return _params.selectedIndex; }
  QString shownText() const { return currentText(); }

  void toggleDropdown();
  void showDropdown();
  void closeDropdown();
  bool isOpen() const { return _isOpen; }

  // The closed field's text.
  virtual QString currentText() const;
  // The open list's card, and where it was placed when it opened.
  QWidget *listCard() const { return _card; }
  QScrollArea *listScroll() const { return _scroll; }
  QWidget *rowWidget(int index) const;
  label_editor_dropdown_placement::Placement placement() const { return _placement; }

  // The closed field's text rule: the item at index, else empty.
  static QString itemText(const QStringList &items, int index);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void hideEvent(QHideEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void changeEvent(QEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void createOverlayEntry();
  void followField();
  void scrollIntoView();
  void watchAncestors(bool watch);
  void tapRow(int index);
  void applyUnits();

  LabelEditorDropdownParams _params;
  bool _isOpen = false;
  label_editor_dropdown_placement::Placement _placement;
  std::unique_ptr<ui_widgets::WindowOverlaySlot> _overlay;
  QPointer<QWidget> _card;
  QPointer<QScrollArea> _scroll;
  std::vector<QPointer<QWidget>> _rows;
  std::vector<QPointer<QWidget>> _watched;
  QPointer<ui_widgets::ClockAnimation> _scrollAnimation;
};

// The same drop-down, whose closed field can show a caller's text instead of the
// selected item (the darkness field's 8.5, which is no row of its list).
class LabelEditorDropdownOriginal : public LabelEditorDropdown {
  Q_OBJECT

 public:
  LabelEditorDropdownOriginal(LabelEditorDropdownParams params,
                              std::optional<QString> valueText = std::nullopt, QWidget *parent = nullptr);

  void setValueText(std::optional<QString> valueText);
  const std::optional<QString> &valueText() const { return _valueText; }
  QString currentText() const override;

 private:
  std::optional<QString> _valueText;
};
