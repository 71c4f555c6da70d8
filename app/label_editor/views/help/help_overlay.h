#pragma once

#include "shell/widgets/clock_animation.h"

#include <QWidget>

#include <memory>

class QGraphicsOpacityEffect;

namespace shell {
class OverlayControllers;
}

// The frame the manual and the intro video share: a barrier over the whole window
// (black at 45 % opacity) and a centred card; both fade in and the card grows from
// 0.95 to its full size over 350 ms when shown, and the reverse when closed.
// Tapping the barrier closes the overlay.
class HelpOverlay : public QWidget {
  Q_OBJECT

 public:
  // Which slot of the overlay controllers the overlay lives in.
  enum class Slot { First, Second };

  HelpOverlay(shell::OverlayControllers &overlayControllers, Slot slot, QWidget *parent = nullptr);
  ~HelpOverlay() override;

  static constexpr qint64 AnimationMs = 350;
  static constexpr qreal BarrierOpacity = 0.45;
  static constexpr qreal StartScale = 0.95;

  bool shownFlag() const { return _shown; }
  // 0 hidden .. 1 fully shown, following shownFlag over the animation.
  qreal shownLevel() const { return _level.value(); }
  QWidget *card() const { return _card; }
  // The card's rectangle when fully shown.
  virtual QRect cardBaseRect() const = 0;

  // Starts the close: fades out, then after 350 ms leaves its slot (only when it is
  // still the one shown there).
  void _buildOut();

 protected:
  // Waits 1 µs, so the first frame is drawn hidden, then shows.
  void _buildIn();
  void setShown(bool shown);
  // Places the card for the current animation level.
  void placeCard();
  // Rounded corners and border on the card (on by default).
  void setCardFramed(bool framed);
  // Runs before the fade-out starts.
  virtual void beforeBuildOut() {}

  shell::OverlayControllers &overlayControllers() const { return _overlays; }

  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;

 private:
  void hideFromSlot();

  shell::OverlayControllers &_overlays;
  std::weak_ptr<bool> _overlaysAlive;
  Slot _slot;
  bool _shown = false;
  ui_widgets::ClockAnimation _level;
  QWidget *_card = nullptr;
  QGraphicsOpacityEffect *_cardFade = nullptr;
};
