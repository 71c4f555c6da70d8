#pragma once

// The clock seam's headers come first: after completion.h moc cannot read them.
#include "shell/widgets/clock_animation.h"

#include "shell/overlay_controllers.h"

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace shell {

// The bottom progress panel's model: a spinner (or a progress value) and a message
// while an operation runs, then the result icon; the panel goes away by itself. Each
// instance has its own slot, so panels of different operations never replace each other.
class LowerDialogTips : public QObject {
  Q_OBJECT

 public:
  explicit LowerDialogTips(QString message, qreal bottomPadding = 0, QObject *parent = nullptr);
  ~LowerDialogTips() override;

  QString message;  // callers may set it before operationDone
  const qreal bottomPadding;
  bool loading = true;
  bool success = true;
  std::optional<qreal> progress;
  bool progressShown = false;
  std::function<void()> dismissCallback;

  // Shows the panel (spinner and message) in this instance's slot.
  void showLoading();
  void updateMessage(const QString &text);
  // Sets the progress (clamped to 0..1; none: indeterminate) and the message.
  void updateProgress(std::optional<qreal> value, const QString &text);
  // Shows the result about 201 ms later and closes the panel 2 s after that.
  QCoro::Task<> operationDone(bool success);
  // Closes the panel now.
  void dismiss();

  OverlayControllers &overlayControllers() { return *_overlayControllers; }

  static constexpr qint64 ResultDelayMs = 200;
  static constexpr qint64 ResultShownMs = 2000;

 signals:
  void changed();

 private:
  std::unique_ptr<OverlayControllers> _overlayControllers;
};

// The panel on screen: 35 px high at the bottom centre, fading with its visible flag and
// standing 50 px (raised) or 30 px above the bottom edge plus the bottom padding. It lets
// clicks through to the window.
class LowerDialogTipsHelper : public QWidget {
  Q_OBJECT

 public:
  LowerDialogTipsHelper(OverlayControllers &overlayControllers, LowerDialogTips &model,
                        QWidget *parent = nullptr);

  bool isShownFlag() const { return _visible; }
  bool isRaised() const { return _raised; }
  qreal opacity() const { return _opacity.value(); }
  qreal bottomGap() const { return _gap.value(); }
  // The panel's rectangle in this widget.
  QRectF panelRect() const;
  LowerDialogTips *model() const { return _model; }

  static constexpr qint64 AppearDelayMs = 100;
  static constexpr qint64 FadeMs = 450;
  static constexpr qint64 CloseDelayMs = 200;

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  void setFlags(bool visible, bool raised);
  void close();

  OverlayControllers &_overlayControllers;
  std::weak_ptr<bool> _controllersAlive;
  QPointer<LowerDialogTips> _model;
  qreal _bottomPadding;
  bool _visible = false;
  bool _raised = false;
  ui_widgets::ClockAnimation _opacity{0};
  ui_widgets::ClockAnimation _gap{30};
  core::Timer _spin;
  int _spinStep = 0;
};

}  // namespace shell
