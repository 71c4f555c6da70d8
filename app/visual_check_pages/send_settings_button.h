#pragma once

#include "shell/widgets/clock_animation.h"

#include <QWidget>

#include <functional>

namespace visual_check {

// The bar's send settings button: a rounded box 28 high with a paper plane, "Send
// Settings" in the full layout, and a small pill showing whether sending is on. The
// whole box is the touch target.
class SendSettingsButton : public QWidget {
  Q_OBJECT

 public:
  static constexpr int Height = 28;
  static constexpr int PillWidth = 30;
  static constexpr int PillHeight = 16;
  static constexpr int KnobSide = 12;
  static constexpr qint64 KnobMs = 150;

  explicit SendSettingsButton(bool sendEnabled, QWidget *parent = nullptr);
  void setCompact(bool compact);
  bool isCompact() const { return _compact; }
  // The value the pill shows; a change slides its knob over.
  void setSendEnabled(bool enabled);
  bool sendEnabled() const;
  // The pill's knob, its left edge inside the pill.
  qreal knobLeft() const;
  std::function<void()> onPressed;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;

 private:
  // The pill: display only, its one field the value shown.
  class MiniSwitchIndicator : public QWidget {
   public:
    MiniSwitchIndicator(bool value, QWidget *parent);
    void setValue(bool value);
    bool value = false;
    ui_widgets::ClockAnimation knob;

   protected:
    void paintEvent(QPaintEvent *event) override;
  };

  void layOut();

  MiniSwitchIndicator *_indicator = nullptr;
  bool _compact = false;
  bool _hover = false;
};

}  // namespace visual_check
