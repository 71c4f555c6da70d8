#pragma once

#include "shell/widgets/clock_animation.h"

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>

#include <any>
#include <memory>

// The phone's modal bottom sheet: a scrim over the window and, at its bottom, a panel
// with rounded top corners and a drag handle holding the content, as tall as the
// content up to most of the screen. It ends with the value it was closed with, or an
// empty value when the scrim is tapped or Escape pressed. One sheet at a time.
class MobileBottomSheet : public QWidget {
  Q_OBJECT

 public:
  explicit MobileBottomSheet(QWidget *content, QWidget *parent = nullptr);
  ~MobileBottomSheet() override;

  // Shows the sheet over the root window and waits for its end.
  static QCoro::Task<std::any> show(std::unique_ptr<MobileBottomSheet> sheet);
  static MobileBottomSheet *shown();

  void closeWith(std::any value);
  void dismiss() { closeWith(std::any()); }

  // The share of the window the panel may take (0.9 unless told).
  void setMaximumHeightShare(double share) { _maxShare = share; }
  // Keeps the panel above the on-screen keyboard: its bottom edge moves with the
  // keyboard's top (over KeyboardFollowMs) and it is never taller than the screen above
  // the keyboard. For sheets whose fields type through that keyboard.
  void setFollowsKeyboard(bool follows);
  static constexpr qint64 KeyboardFollowMs = 180;
  // How far the panel's bottom edge is lifted above the window's bottom now.
  qreal keyboardLift() const { return _followsKeyboard ? _lift.value() : 0; }

  QWidget *panel() const { return _panel; }
  QWidget *handle() const { return _handle; }
  QWidget *content() const { return _content; }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void layoutPanel();

  QWidget *_panel = nullptr;
  QWidget *_handle = nullptr;
  QWidget *_content = nullptr;
  std::shared_ptr<std::any> _result;
  double _maxShare = 0.9;
  bool _followsKeyboard = false;
  ui_widgets::ClockAnimation _lift;
};
