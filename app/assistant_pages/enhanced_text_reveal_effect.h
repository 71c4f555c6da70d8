#pragma once

#include "assistant/text_reveal_units.h"

#include <qcoro/qcorotask.h>

#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QTextLayout;
namespace ui_widgets {
class ClockAnimation;
}

// Shows a text piece by piece: the units fly into place one after another over the
// duration read at creation. Link units are blue and open, after a confirmation, in
// the browser. Everything is drawn as plain, untrusted text: bidirectional controls
// have no effect, and every line runs left to right.
//
// The text is shaped and laid out once per text (and width); each unit is cut into
// line-sized pieces that keep their glyphs, so a frame only draws the pieces in view
// and never shapes again, however long the text.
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
    // A completed word reveal becomes selectable (drag, select all, copy).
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
  // True once a selectable word reveal is complete: a drag then selects text, and
  // the selection can be copied.
  bool isSelectable() const;
  // The selected text as plain text with its line breaks; empty without a selection.
  QString selectedText() const;
  void selectAll();
  // The text position at a point of the effect (for drags and tests).
  int positionAt(const QPointF &pos) const;

  QCoro::Task<> _handleLinkTap(QString link);

  // How often the text was shaped and laid out, and how many characters the last
  // frame drew: what a long answer costs.
  int shapingPasses() const { return _shapingPasses; }
  qsizetype lastPaintCharacters() const { return _lastPaintCharacters; }
  int pieceCount() const { return int(_pieces.size()); }
  // How many pieces and whole lines have their glyphs taken so far.
  int shapedCount() const;
  // How many pieces have their place along their line measured so far.
  int placedCount() const;

  // The text as it is laid out: line breaks as line separators, bidirectional
  // controls as zero-width spaces (the same length, so positions agree).
  static QString displayText(const QString &text);
  // The shown text with a zero-width break opportunity wherever an unbroken run would
  // overflow a line of width in font (between whole characters only).
  static QString withBreaksInLongRuns(const QString &shown, const QFont &font, double width);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;

 private:
  // One unit's share of one line; its place along the line and its glyphs are taken
  // from the line when the piece is first drawn or hit, so a long text costs its
  // measuring and shaping only where it is seen.
  struct Piece {
    int unit = 0;
    int characters = 0;
    int line = 0;
    int from = 0;         // in the laid-out text
    mutable QRectF rect;  // its line's top and height at once; across, once placed
    mutable std::optional<QList<QGlyphRun>> glyphs;
  };
  // The piece's rectangle, its whole line's pieces placed the first time.
  const QRectF &rectOf(const Piece &piece) const;
  const QList<QGlyphRun> &glyphsOf(const Piece &piece) const;
  // A line whose pieces are all revealed is drawn as one: its glyphs, taken once.
  const QList<QGlyphRun> &lineGlyphs(int line) const;
  void _initializeAnimationManager();
  void layoutPieces();
  void copySelection() const;
  void onProgress();
  bool tapAt(const QPointF &pos);

  Params _params;
  const qint64 _durationMs;  // read once, at creation
  std::unique_ptr<ui_widgets::ClockAnimation> _controller;
  std::unique_ptr<EnhancedTextAnimationManager> _manager;
  std::vector<Piece> _pieces;
  std::vector<int> _lineFirstPiece;  // the pieces of line l: [l], up to [l + 1]
  mutable std::vector<bool> _linePlaced;
  mutable std::vector<std::optional<QList<QGlyphRun>>> _lineGlyphs;
  std::vector<bool> _lineHasLink;
  std::vector<bool> _isLink;
  std::unique_ptr<QTextLayout> _layout;
  QString _laidText;
  QSizeF _extent;
  int _shapingPasses = 0;
  qsizetype _lastPaintCharacters = 0;
  bool _isVisible = false;
  // The selection, as positions in the laid-out text (anchor == cursor: none).
  int _anchor = 0;
  int _cursor = 0;
  bool _dragging = false;
  QPointF _pressAt;
};
