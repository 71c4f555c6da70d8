#pragma once

#include "label_editor/elements/label_widget_type.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class CheckboxRow;
class CoalescedRefresh;
class LabelEditorController;
class LabelEditorDropDown;
class QHBoxLayout;
class QLabel;
class UIEditBox;
class WidgetSpecificController;

// The small square button of the position panel, 27 x 28: an icon with a tooltip; dark,
// lighter while selected; disabled it draws its icon grey and ignores presses.
class AlignButton : public QWidget {
  Q_OBJECT

 public:
  AlignButton(QString icon, QString tooltip, std::function<void()> action, bool enabled, bool selected,
              QWidget *parent = nullptr);

  static constexpr int Width = 27;
  static constexpr int Height = 28;
  static constexpr qreal Radius = 2;

  void setButtonEnabled(bool enabled);
  void setSelected(bool selected);
  bool buttonEnabled() const { return _enabled; }
  bool selected() const { return _selected; }
  const QString &icon() const { return _icon; }
  const QString &tooltip() const { return _tooltip; }
  void setTooltip(const QString &tooltip);

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  QString _icon;
  QString _tooltip;
  std::function<void()> _action;
  bool _enabled;
  bool _selected;
  QObject *_tip = nullptr;
};

// What an element kind's panel lets the position panel do.
struct PositionPanelFlags {
  bool widthEditable = false;
  bool heightEditable = false;
  bool typedRotation = false;
  bool mirrorButtons = true;

  // The editable table of the element kinds (text, box, table, image, the codes).
  static PositionPanelFlags forKind(LabelWidgetType kind);
};

// The position panel of an element, 250 wide: X/Y and W/H in millimetres, the angle,
// Rotate 90°, mirroring, the lock and the align and spacing buttons. It shows the
// element's own text fields and calls the element's operations; it follows the element.
class SideBarPositionWidget : public QWidget {
  Q_OBJECT

 public:
  SideBarPositionWidget(WidgetSpecificController *controller, bool widthEditable, bool heightEditable,
                        bool typedRotation, QWidget *parent = nullptr);
  ~SideBarPositionWidget() override;

  static constexpr int Width = 250;
  static constexpr int BoxTextWidth = 20;

  enum Box { xBox, yBox, widthBox, heightBox };
  enum Align {
    alignLeft,
    alignHCenter,
    alignRight,
    alignTop,
    alignVCenter,
    alignBottom,
    spaceVertical,
    spaceHorizontal
  };

  UIEditBox *box(Box which) const { return _boxes[which]; }
  LabelEditorDropDown *angleList() const { return _angle; }
  AlignButton *rotate90Button() const { return _rotate90; }
  // Null where the kind shows no mirror buttons.
  AlignButton *mirrorHorizontalButton() const { return _mirrorH; }
  AlignButton *mirrorVerticalButton() const { return _mirrorV; }
  CheckboxRow *lockRow() const { return _lock; }
  AlignButton *alignButton(Align which) const { return _align[which]; }
  bool typedRotation() const { return _typedRotation; }

  // The angle list's item for a rotation: the quarter turns, taken into 0..3; a
  // negative angle shows no item (-1).
  static int angleIndexFor(double rotation);
  // The item Rotate 90° chooses from a rotation.
  static int rotate90IndexFor(double rotation);

  // One undo entry for the edit about to happen: the multi-selection's when it holds
  // two or more elements, else the element's own.
  void storeUndoSnapshotForEdit();
  void onSelectedAngleChange(int index);
  void onTypedAngle(const QString &text);
  void onRotate90Pressed();

  // Reads the element and the selection afresh (after every change of the element).
  void refresh();

 private:
  void buildAngleList();
  void rotateTo(double degrees);
  void commitBox(Box which, const QString &text);
  void panBox(Box which, qreal delta);
  bool boxEnabled(Box which) const;
  LabelEditorController *editor() const;

  QPointer<WidgetSpecificController> _element;
  bool _widthEditable;
  bool _heightEditable;
  bool _typedRotation;
  bool _mirrorButtons;
  std::array<UIEditBox *, 4> _boxes{};
  QHBoxLayout *_angleRow = nullptr;
  LabelEditorDropDown *_angle = nullptr;
  long long _angleKey = 0;
  QLabel *_title = nullptr;
  QLabel *_alignTitle = nullptr;
  AlignButton *_rotate90 = nullptr;
  AlignButton *_mirrorH = nullptr;
  AlignButton *_mirrorV = nullptr;
  CheckboxRow *_lock = nullptr;
  std::array<AlignButton *, 8> _align{};
  CoalescedRefresh *_refresh = nullptr;
};
