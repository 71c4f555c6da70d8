#pragma once

#include <QPointer>
#include <QWidget>

#include <QAbstractScrollArea>

// Wraps a vertically scrolling settings area: a slim position thumb at the right edge
// while the content can scroll, and while more lies below a strip at the bottom that
// invites the user to swipe up. Only the child's own vertical scrolling counts (a list
// scrolling inside it does not); neither the thumb nor the strip takes a touch.
class MobileSettingsScrollAffordance : public QWidget {
  Q_OBJECT

 public:
  // More than this much scrolling (logical pixels) counts.
  static constexpr double kScrollThreshold = 8;

  // Takes child (the scrolling area) as its own.
  explicit MobileSettingsScrollAffordance(QAbstractScrollArea *child, double hintBottom = 0,
                                          QWidget *parent = nullptr);

  // The strip's distance from the bottom edge, scaled units.
  void setHintBottom(double hintBottom);

  QAbstractScrollArea *child() const { return _child; }
  bool canScroll() const { return _canScroll; }
  bool showsHint() const { return _showHint; }
  double scrollFraction() const { return _scrollFraction; }
  double thumbFraction() const { return _thumbFraction; }
  // "mobileSettingsScrollThumb" and "mobileSettingsScrollHint".
  QWidget *thumb() const { return _thumb; }
  QWidget *hint() const { return _hint; }
  // How often the decorations were redrawn.
  int redrawCount() const { return _redraws; }

 protected:
  void resizeEvent(QResizeEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void _updateMetrics();
  void placeDecorations();

  QPointer<QAbstractScrollArea> _child;
  QWidget *_thumb = nullptr;
  QWidget *_hint = nullptr;
  double _hintBottom = 0;
  bool _canScroll = false;
  bool _showHint = false;
  double _scrollFraction = 0;
  double _thumbFraction = 1;
  int _redraws = 0;
};
