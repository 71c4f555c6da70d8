/*
 * Lays an editable field over a text element while it is edited and otherwise leaves painting and
 * dragging to StatefulDragArea. The controller holds the editing state: the field's keys and its
 * loss of focus only call stopEditing, and the controller's onEditingChanged callback leads to
 * editingChanged, which opens or removes the field. Each change typed goes straight into the
 * controller's text model. During editing, handles, taps and drags of the element are off.
 */
#include "label_editor/canvas/elements/text_widget_view.h"

#include "label_editor/canvas/deprecated/editor_widgets/text_widget_view.h"
#include "label_editor/canvas/element_view_factory.h"
#include "label_editor/editor/label_editor_controller.h"

#include <QAbstractTextDocumentLayout>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsTextItem>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionGraphicsItem>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <cmath>

// The inline field: Escape cancels, Enter (single-line) or Control+Enter (multi-line)
// commits, losing the focus commits.
class TextInlineEditItem : public QGraphicsTextItem {
 public:
  TextInlineEditItem(TextWidgetController *text, QGraphicsItem *parent)
      : QGraphicsTextItem(parent), _text(text) {}

 protected:
  void keyPressEvent(QKeyEvent *event) override {
    // The guarded pointer is null once the controller is gone; the field then handles keys like
    // any text item.
    if (!_text) {
      QGraphicsTextItem::keyPressEvent(event);
      return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (event->key() == Qt::Key_Escape) {
      event->accept();
      _text->stopEditing(false);
      return;
    }
    // A plain Enter in multi-line text fails this test and falls through to the base class, which
    // inserts the line break.
    if (enter && (!_text->isMultiLine() || event->modifiers().testFlag(Qt::ControlModifier))) {
      event->accept();
      _text->stopEditing(true);
      return;
    }
    QGraphicsTextItem::keyPressEvent(event);
  }

  // Borderless: no focus or selection frame around the field.
  void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override {
    QStyleOptionGraphicsItem plain(*option);
    plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    QGraphicsTextItem::paint(painter, &plain, widget);
  }

  // editingChanged hides the field after Escape or Enter, and that takes the focus too. By then
  // isEditing is false, so a cancelled edit is not committed here after all.
  void focusOutEvent(QFocusEvent *event) override {
    QGraphicsTextItem::focusOutEvent(event);
    if (_text && _text->isEditing())
      _text->stopEditing(true);
  }

 private:
  QPointer<TextWidgetController> _text;
};

namespace {

// The field lays its text out on the same fixed 96-dpi device the painter measures on.
QPaintDevice *textViewMeasureDevice() {
  // Static because the document layout keeps only a pointer to the device, which must outlive
  // every field. 3780 dots per metre times 0.0254 is about 96 dpi.
  static QImage device = [] {
    QImage image(1, 1, QImage::Format_RGBA8888);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    return image;
  }();
  return &device;
}

}  // namespace

TextWidget::TextWidget(TextWidgetController *text, bool inPreview)
    : StatefulDragArea(text, inPreview), _text(text) {
  connect(text, &WidgetSpecificController::changed, this, &TextWidget::layoutInlineEditor);
  if (!inPreview) {
    // The callback is stored in the controller, which may outlive this view, so it holds a guarded
    // pointer and not a bare this.
    QPointer<TextWidget> self(this);
    text->onEditingChanged = [self] {
      if (self)
        self->editingChanged();
    };
  }
  // The first fit, after the first frame.
  QPointer<TextWidgetController> guarded(text);
  // Passing this as context drops the call if the view goes first; the guarded pointer covers the
  // controller going first.
  QTimer::singleShot(0, this, [guarded] {
    if (!guarded)
      return;
    guarded->setLeastOffset();
    const QSizeF size = guarded->getTextSize();
    guarded->updateDimensions(size.width(), size.height(), false);
  });
  // A view made while its text is already being edited gets no change callback for that, so it
  // opens the field itself.
  if (text->isEditing())
    openInlineEditor();
}

// A preview never set the callback, so it must not clear the one that belongs to the view on the
// canvas.
TextWidget::~TextWidget() {
  // The element may be gone already (the editor cleared its elements).
  if (auto *text = qobject_cast<TextWidgetController *>(element()); text && !isInPreview())
    text->onEditingChanged = nullptr;
}

QGraphicsTextItem *TextWidget::inlineEditor() const {
  return _editor.data();
}

QTransform TextWidget::dragAreaContentTransform() const {
  // The painter mirrors the text itself.
  QTransform t;
  // Qt applies the later call first: the text turns about its own top-left and is then moved to
  // its position.
  t.translate(_text->xPos(), _text->yPos());
  if (_text->rotation() != 0)
    t.rotate(_text->rotation());
  return t;
}

// Mirroring negates an axis and then shifts by the box's size, so the text stays inside the box:
// with width 100 and stretch 1, x = 0 goes to 100 and x = 100 to 0. The stretch applies to the x
// axis only.
QTransform TextWidget::inlineEditorBoxTransform() const {
  const double s = _text->inlineStretch();
  const double sx = _text->isMirrorHorizontal() ? -s : s;
  const double sy = _text->isMirrorVertical() ? -1 : 1;
  const double p = _text->isMirrorHorizontal() ? _text->width() : 0;
  const double q = _text->isMirrorVertical() ? _text->height() : 0;
  return QTransform(sx, 0, 0, sy, p, q);
}

void TextWidget::paintElement(QPainter *painter) {
  if (!_text->isEditing()) {
    StatefulDragArea::paintElement(painter);
    return;
  }
  // The field shows the text; the reversed box stays black behind it.
  if (_text->textBackReverse()) {
    painter->save();
    painter->setTransform(dragAreaContentTransform(), true);
    painter->fillRect(QRectF(0, 0, std::abs(_text->width()), std::abs(_text->height())), Qt::black);
    painter->restore();
  }
}

bool TextWidget::handlesShown() const {
  return !_text->isEditing();
}

bool TextWidget::canResize() const {
  return isHighlighted() && !_text->isMultiLine();
}

bool TextWidget::cornerTakesDrags(int) const {
  return canResize();
}

Qt::CursorShape TextWidget::cornerCursor(int) const {
  return canResize() ? Qt::CrossCursor : Qt::ArrowCursor;
}

bool TextWidget::borderTakesDrags(int side) const {
  // Multi-line text takes only its left and right sides (the wrap width).
  return !_text->isMultiLine() || side < 2;
}

void TextWidget::beginTextResize(bool allowed) {
  // The one gate for corner and border drags. The pan updates test the flag, so a drag refused
  // here has no effect however far it goes.
  _textResizing = allowed && !_text->isLocked() && !_text->isEditing();
  if (!_textResizing)
    return;
  _text->storeCurrentValues();
  // Every update hands this snapshot to the controller with the movement, so a step does not start
  // from the result of the one before.
  _dragStart = _text->dragStart();
}

void TextWidget::cornerPanStart(int) {
  beginTextResize(canResize());
}

void TextWidget::cornerPanUpdate(int i, QPointF movement) {
  // The lock is tested again because it can be set while a drag is running.
  if (!_textResizing || _text->isLocked())
    return;
  _text->dragCorner(_dragStart, cornerDirection(i), movement);
}

void TextWidget::borderPanStart(int side) {
  beginTextResize(borderTakesDrags(side));
}

void TextWidget::borderPanUpdate(int side, QPointF movement) {
  if (!_textResizing || _text->isLocked())
    return;
  _text->dragBorder(_dragStart, borderDirection(side), movement);
}

void TextWidget::onTap(QPointF) {
  if (!_text->isEditing())
    selectByTap();
}

void TextWidget::onPanStart(QPointF scenePos) {
  if (!_text->isEditing())
    StatefulDragArea::onPanStart(scenePos);
}

void TextWidget::onPanUpdate(QPointF delta) {
  if (!_text->isEditing())
    StatefulDragArea::onPanUpdate(delta);
}

void TextWidget::onPanEnd() {
  if (!_text->isEditing())
    StatefulDragArea::onPanEnd();
}

void TextWidget::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) {
  // Ignoring the event lets Qt offer it to the items below.
  if (isInPreview() || event->button() != Qt::LeftButton || _text->isEditing()) {
    event->ignore();
    return;
  }
  event->accept();
  // Comes after accept: a double click on locked text is used up here and does not reach what lies
  // beneath.
  if (_text->isLocked())
    return;
  if (LabelEditorController *owner = editor())
    owner->clearSelection();
  focused();
  if (_text->hasSingleConstantLink())
    _text->startEditing();
}

void TextWidget::editingChanged() {
  if (_text->isEditing()) {
    openInlineEditor();
  } else if (_editor) {
    // The field may be closing from inside its own key or focus handler.
    _editor->hide();
    _editor->deleteLater();
    // Deletion waits for the event loop, but the pointer is cleared at once, so a new field can be
    // opened before the old one is gone.
    _editor.clear();
  }
  noteCanvasArea();
  if (handlesMade())
    layoutHandles();
  update();
}

void TextWidget::openInlineEditor() {
  // One field at a time: a repeated call keeps the open one and its cursor.
  if (_editor)
    return;
  auto *field = new TextInlineEditItem(_text, this);
  _editor = field;
  QTextDocument *document = field->document();
  document->documentLayout()->setPaintDevice(textViewMeasureDevice());
  // The default margin would shift the field's text away from the place where it is painted.
  document->setDocumentMargin(0);
  field->setFont(_text->measureStyle().font());
  field->setDefaultTextColor(_text->textBackReverse() ? Qt::white : Qt::black);
  field->setPlainText(_text->inlineTextController()->text());
  // Done after setPlainText, since the format is merged into blocks that already exist. A spacing
  // of 1.5 at font size 20 gives a fixed line height of 30 times textScale.
  if (_text->isMultiLine() && _text->lineSpacing() != 1.0) {
    QTextCursor all(document);
    all.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setLineHeight(_text->lineSpacing() * _text->measureStyle().fontSize * text_metrics::textScale,
                         QTextBlockFormat::FixedHeight);
    all.mergeBlockFormat(format);
  }
  field->setTextInteractionFlags(Qt::TextEditorInteraction);
  ui_widgets::TextModel *model = _text->inlineTextController();
  // Connected only after the text is filled in, so the filling is not reported as typing. With the
  // field as context, the connection ends with it.
  connect(document, &QTextDocument::contentsChanged, field,
          [field, model] { model->setText(field->toPlainText()); });
  layoutInlineEditor();
  // Focus and the whole text selected after the next frame.
  QPointer<TextInlineEditItem> guarded(field);
  QTimer::singleShot(0, field, [guarded] {
    if (!guarded)
      return;
    guarded->setFocus(Qt::OtherFocusReason);
    QTextCursor cursor(guarded->document());
    cursor.select(QTextCursor::Document);
    guarded->setTextCursor(cursor);
  });
}

void TextWidget::layoutInlineEditor() {
  if (!_editor)
    return;
  // A width of -1 turns wrapping off, so single-line text grows sideways; multi-line text wraps at
  // the element's width.
  _editor->setTextWidth(_text->isMultiLine() ? _text->width() : -1);
  // Placed in canvas units, in the coordinates of this item that a selection move shifts.
  _editor->setTransform(inlineEditorBoxTransform() * dragAreaContentTransform() *
                        QTransform::fromTranslate(-pos().x(), -pos().y()));
  // Runs on every change of the element, so a new font or a reversed background shows while the
  // field is open.
  _editor->setFont(_text->measureStyle().font());
  _editor->setDefaultTextColor(_text->textBackReverse() ? Qt::white : Qt::black);
}

void TextWidget::registerKind() {
  // Both text elements are of the kind text; the older one has a view of its own.
  ElementViewFactory::registerBuilder(LabelWidgetType::text, &deprecated::TextWidget::create);
}
