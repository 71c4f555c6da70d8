#pragma once

#include "core/timer.h"
#include "shell/widgets/clock_animation.h"
#include "shell/widgets/slider_rules.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLineEdit;

namespace ui_widgets {

class TextModel;

// The value control of the settings pages: a track with a filled part and a thumb,
// and a number box. The value lives as text in the caller's model; every change is
// reported rounded to one decimal.
class WidgetSlider : public QWidget {
  Q_OBJECT

 public:
  struct Params {
    TextModel *controller = nullptr;  // the caller's text; must outlive the slider
    std::function<void(double)> onChanged;
    bool active = false;
    double max = 0;
    double min = 0;
    double step = 1;
    QWidget *nextFocus = nullptr;  // takes the focus after Enter in the box
    bool disabled = false;
  };

  explicit WidgetSlider(Params params, QWidget *parent = nullptr);

  QLineEdit *numberBox() const { return _box; }
  bool isInt() const { return _isInt; }
  bool isJustTyped() const { return _justTypedTimer.isActive(); }
  // The filled part's width as drawn now.
  qreal filledWidth() const { return _fill.value(); }
  // The track area's left edge in the control (press x = pointer x - this).
  static constexpr int TrackLeft = 26;
  static constexpr int TrackWidth = 200;
  static constexpr int TrackTop = 18;  // the 22-pixel area stands on the bottom
  static constexpr int PressHeight = 19;
  static constexpr int BoxLeft = 26 + 200 + 19;
  static constexpr int BoxTop = 15;
  static constexpr int BoxWidth = 47;
  static constexpr int BoxHeight = 25;
  static constexpr int Width = 26 + 266 + 9;
  static constexpr int Height = 40;
  static constexpr qint64 JustTypedMs = 200;
  static constexpr qint64 FillAnimationMs = 180;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  slider_rules::Range range() const { return {_params.min, _params.max, _params.step}; }
  QString text() const;
  void apply(const slider_rules::Outcome &outcome);
  void report(double value);
  void markJustTyped();
  void modelChanged();
  void typedCommit();
  void focusLost();

  Params _params;
  bool _isInt;
  bool _dragging = false;
  QLineEdit *_box;
  QPointer<TextModel> _model;
  core::Timer _justTypedTimer;
  ClockAnimation _fill{0};
};

}  // namespace ui_widgets
