#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class CheckboxRow;
class WidgetSpecificController;

// The check-box row bound to an element's expand-from-centre setting, with the gap
// under it; it follows the element's value.
class ExpandFromCenterCheckbox : public QWidget {
  Q_OBJECT

 public:
  explicit ExpandFromCenterCheckbox(std::shared_ptr<WidgetSpecificController> controller,
                                    QWidget *parent = nullptr);
  ~ExpandFromCenterCheckbox() override;

  CheckboxRow *row() const { return _row; }

  static constexpr int RowWidth = 234;  // as the text panel's rows: 315 reached past the window
  static constexpr int RowHeight = 20;
  static constexpr int GapBelow = 10;

 private:
  std::weak_ptr<WidgetSpecificController> _controller;
  CheckboxRow *_row = nullptr;
};
