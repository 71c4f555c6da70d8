#pragma once

#include "assistant/omi_entry_gate.h"

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QWidget>

class AuthController;
namespace shell {
class LowerDialogTips;
}
class ConnectivityController;
class OmiIconController;
class QAbstractButton;

namespace ui_widgets {
class ClockAnimation;
}
namespace omi_floating_button {
class WindowContentWatch;
}

namespace omi_floating_button {
// The side of the avatar square: min(120 w, 120 h) of the main window.
double kOmiBallSide(const QWidget *context);
// The collapsed tab and the margins, in plain pixels.
inline constexpr int kTabWidth = 15;
inline constexpr int kTabHeight = 80;
inline constexpr int kMargin = 20;
// A rightward drag longer than this collapses the button.
inline constexpr double kCollapseDragPx = 50;
inline constexpr qint64 kMoveMs = 250;
inline constexpr qint64 kGreyMs = 300;
inline constexpr qint64 kEntryTimeoutMs = 45000;
inline constexpr qint64 kRecheckMs = 20000;
}  // namespace omi_floating_button

// The assistant's avatar: greyed while the assistant cannot open, a click on its
// middle opens the chat window after the entry checks.
class FloatingButton : public QWidget {
  Q_OBJECT

 public:
  explicit FloatingButton(QWidget *parent = nullptr);

  // The grey value: 0 in colour, 1 desaturated.
  double greyValue() const;
  QWidget *hitArea() const { return _hit; }
  static OmiEntryVerdict _entryVerdict(const AuthController *auth,
                                       const ConnectivityController *connectivity);
  static bool _canOpenOmi(const AuthController *auth, const ConnectivityController *connectivity) {
    return _entryVerdict(auth, connectivity) == OmiEntryVerdict::open;
  }
  QCoro::Task<> _handleOmiPressed();
  QCoro::Task<> _openOmi();
  void _reactToBlocked(OmiEntryVerdict verdict);
  static void _showOmiBlockedMessage(const QString &message);
  // The bottom panel of the last blocked entry, while it shows.
  static std::weak_ptr<shell::LowerDialogTips> blockedPanel();

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  void recompute();

  OmiIconController *_icon = nullptr;
  QPointer<AuthController> _auth;
  QPointer<ConnectivityController> _connectivity;
  ui_widgets::ClockAnimation *_grey = nullptr;
  QWidget *_hit = nullptr;
  QImage _image;
  QImage _greyImage;
  // Goes when the button goes: the click path checks it after its waits.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// The floating entry in the main window's bottom-right corner: the avatar, collapsed
// to a tab on the right edge by its hover control or a swipe to the right, expanded by
// a click on the tab. It rests at its anchor, or as near to it as it can without
// covering a control, and settles again when the window changes size or its page
// changes.
class DraggableFloatingButton : public QWidget {
  Q_OBJECT

 public:
  explicit DraggableFloatingButton(QWidget *parent = nullptr);
  ~DraggableFloatingButton() override;

  // The resting top-left corner in a window of that size.
  static QPointF _anchor(QSizeF window, bool snapped, double ballSide);
  // Where it rests in its window: the anchor, or the nearest spot up or left of it,
  // in the window's right half, where it covers none of the window's controls.
  QPointF _restingPosition(bool snapped) const;
  void _animateTo(QPointF target);
  void _snapToRightBottom();
  void _unsnap();

  QPointF position() const { return _position; }
  bool snapped() const { return _snapped; }
  bool hovering() const { return _hovering; }
  FloatingButton *ball() const { return _ball; }
  QAbstractButton *collapseControl() const { return _collapse; }
  QAbstractButton *expandTab() const { return _tab; }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  bool event(QEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;

 private:
  void attachTo(QWidget *window);
  void place();
  void settleAfterFrame();
  void setHovering(bool hovering);
  void onDragMove(QPointF globalPos);
  void _keepClear();

  QPointF _position;
  double _dragDx = 0;
  bool _snapped = false;
  bool _hovering = false;
  bool _pressed = false;
  QPointF _lastDragPos;
  QPointF _moveFrom;
  QPointF _moveTo;
  ui_widgets::ClockAnimation *_move = nullptr;
  FloatingButton *_ball = nullptr;
  QAbstractButton *_collapse = nullptr;
  QAbstractButton *_tab = nullptr;
  QPointer<QWidget> _window;
  QPointer<omi_floating_button::WindowContentWatch> _contentWatch;
};
