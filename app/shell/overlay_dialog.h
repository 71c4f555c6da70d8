#pragma once

// The clock seam's headers come first: after completion.h moc cannot read them.
#include "shell/widgets/clock_animation.h"

#include "shell/overlay_controllers.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace ui_widgets {
class Button;
}

namespace shell {

// The common frame of the modal overlay dialogs: a backdrop over the whole window
// (black at 35 %) and a centred card, both at opacity 0.99 while visible and fading
// to 0 over 450 ms (ease-out cubic) when the dialog closes; 450 ms after the close
// starts, the dialog hides the slot it was shown in (only if it still holds it).
class OverlayDialog : public QWidget {
  Q_OBJECT

 public:
  static constexpr qint64 FadeMs = 450;
  static constexpr qreal VisibleOpacity = 0.99;
  static constexpr QRgb CardColor = 0xFF2F2E2D;

  OverlayDialog(OverlayControllers &controllers, QSize cardSize, QWidget *parent = nullptr);

  bool isShownFlag() const { return _visible; }
  qreal opacity() const { return _opacity.value(); }
  // The card's rectangle in this widget; offsetY moves it up from the centre.
  QRectF cardRect() const;

  // Starts the close: fade out, then hide the slot after 450 ms.
  void startClose();
  // Fades the dialog in from transparent over 450 ms (ease-out cubic).
  void startFadeIn();

 protected:
  void setCardSize(QSize size) { _cardSize = size; }
  void setCardOffsetY(qreal up) { _cardOffsetY = up; }
  // Called on a click outside the card.
  virtual void backdropPressed() {}
  virtual void paintCard(QPainter &painter, const QRectF &card) = 0;
  // Lays out the card's child widgets.
  virtual void layoutCard(const QRectF &card) {}

  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

  OverlayControllers &controllers() { return _controllers; }
  // The heading row's kind: a success (a tick), a warning or error (a cross), or a
  // question that asks the user to choose (a neutral question mark).
  enum class Heading { success, warning, question };
  // Draws the heading row: the kind's icon and title.
  void paintHeading(QPainter &painter, const QRectF &card, Heading kind, qreal top = 22);
  void paintHeading(QPainter &painter, const QRectF &card, bool success, qreal top = 22) {
    paintHeading(painter, card, success ? Heading::success : Heading::warning, top);
  }

  // A 71 by 20 button of the card's bottom row: a press starts the close and then
  // calls then at once, when one is given.
  ui_widgets::Button *addRowButton(const QString &label, std::function<void()> then = {},
                                   std::optional<QColor> color = std::nullopt);
  // The top of the bottom row's buttons.
  static int rowButtonTop(const QRectF &card) { return qRound(card.bottom() - 37); }
  // Places two bottom-row buttons 40 pixels either side of the card's middle.
  static void placeRowButtonPair(QWidget *left, QWidget *right, const QRectF &card);
  // The line above the bottom row.
  static void paintRowLine(QPainter &painter, const QRectF &card);

  static constexpr int RowButtonWidth = 71;
  static constexpr int RowButtonHeight = 20;

 private:
  OverlayControllers &_controllers;
  std::weak_ptr<bool> _controllersAlive;
  QSize _cardSize;
  qreal _cardOffsetY = 0;
  bool _visible = true;
  ui_widgets::ClockAnimation _opacity{VisibleOpacity};
};

}  // namespace shell
