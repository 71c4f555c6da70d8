#pragma once

#include "label_editor/canvas/elements/draggable_widget.h"
#include "label_editor/elements/non_code/text_widget.h"

#include <QPointer>
#include <QTransform>

class QGraphicsTextItem;
class TextInlineEditItem;

// The text element on the canvas: the painted text (its box black when reversed),
// fitted to its measured size after the first frame; an inline field over it while a
// constant text is edited (opened by a double tap); and the text's drag area: corners
// change the font size of single-line text, the left and right sides the stretch (or
// the wrap width of multi-line text), the top and bottom sides the font size keeping
// the width. While the field is open there are no handles and no moves.
class TextWidget : public StatefulDragArea {
  Q_OBJECT

 public:
  TextWidget(TextWidgetController *text, bool inPreview);
  ~TextWidget() override;

  TextWidgetController *text() const { return _text; }
  // The open inline field, else null.
  QGraphicsTextItem *inlineEditor() const;
  // Where the field's own point (x, y) lands in the text's box: stretched and
  // mirrored over the painted text.
  QTransform inlineEditorBoxTransform() const;

  // Registers the view with the canvas's view factory.
  static void registerKind();

 protected:
  QTransform dragAreaContentTransform() const override;
  void paintElement(QPainter *painter) override;
  bool handlesShown() const override;
  bool cornerTakesDrags(int i) const override;
  bool borderTakesDrags(int side) const override;
  Qt::CursorShape cornerCursor(int i) const override;
  void cornerPanStart(int i) override;
  void cornerPanUpdate(int i, QPointF movement) override;
  void borderPanStart(int side) override;
  void borderPanUpdate(int side, QPointF movement) override;

  void onTap(QPointF scenePos) override;
  void onPanStart(QPointF scenePos) override;
  void onPanUpdate(QPointF delta) override;
  void onPanEnd() override;
  void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;

 private:
  // The editing state changed: the field opens or closes, the handles follow.
  void editingChanged();
  void openInlineEditor();
  void layoutInlineEditor();
  bool canResize() const;
  // A handle drag starts: one undo snapshot and the start values, unless refused.
  void beginTextResize(bool allowed);

  TextWidgetController *_text;
  QPointer<TextInlineEditItem> _editor;
  TextDragStart _dragStart;
  bool _textResizing = false;
};
