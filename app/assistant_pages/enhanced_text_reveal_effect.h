#pragma once

#include "assistant/text_reveal_units.h"

#include <qcoro/qcorotask.h>

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

#include <QLabel>
namespace ui_widgets {
class ClockAnimation;
}

// Shows a text piece by piece: the units fly into place one after another over the
// duration read at creation. Link units are blue and open, after a confirmation, in
// the browser. Everything is drawn as plain text.
class EnhancedTextRevealEffect : public QWidget {
  Q_OBJECT

 public:
  struct Params {
    QString text;
    QFont font;
    QColor color = QColor(0xF2, 0xF2, 0xF2);
    qint64 durationMs = 800;
    bool trigger = true;
    AnimationUnit unit = AnimationUnit::word;
    FlyingCharactersStrategy strategy;
    // The width the units wrap at.
    int maxWidth = 380;
    // A completed word reveal becomes selectable.
    bool selectable = false;
  };

  explicit EnhancedTextRevealEffect(Params params, QWidget *parent = nullptr);
  ~EnhancedTextRevealEffect() override;

  // A new text keeps the controller where it is: after a completed reveal it shows at once.
  void setText(const QString &text);
  void setTrigger(bool trigger);
  // Kept, never applied: the duration of creation stays.
  void setDuration(qint64 durationMs) { _params.durationMs = durationMs; }

  bool isRevealVisible() const { return _isVisible; }
  double progress() const;
  const EnhancedTextAnimationManager &manager() const { return *_manager; }
  // Where the unit's first piece sits, for taps and tests.
  QRectF unitRect(int index) const;
  // The selectable copy shown once a word reveal is complete, or null.
  QLabel *selectableLabel() const { return _selectable; }

  QCoro::Task<> _handleLinkTap(QString link);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  struct Piece {
    int unit = 0;
    QString text;
    QRectF rect;
  };
  void _initializeAnimationManager();
  void layoutPieces();
  void onProgress();
  bool tapAt(const QPointF &pos);

  Params _params;
  const qint64 _durationMs;  // read once, at creation
  std::unique_ptr<ui_widgets::ClockAnimation> _controller;
  std::unique_ptr<EnhancedTextAnimationManager> _manager;
  std::vector<Piece> _pieces;
  std::vector<bool> _isLink;
  QSizeF _extent;
  bool _isVisible = false;
  QPointer<QLabel> _selectable;
};
