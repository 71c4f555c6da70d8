/*
 * Paints the closed drop-down field, opens its list as an overlay and writes the result back to
 * the field. A click makes the state object copy the field's options into a parameter struct and
 * show a helper widget built from it. A row click or a typed value comes back through the struct's
 * onChange to the state, which sets the text on display. Timers and clock animations drive
 * opening, jumping and closing, so code that runs late checks _closing and _released first. Box
 * looks, the panel text field, the numeric filters and unit handling stand beside these as
 * helpers.
 */
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"

#include "core/clock.h"
#include "core/number_entry.h"
#include "label_editor/views/sidebar/controls/painted_box.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/ui_style.h"
#include "shell/widgets/whole_text.h"

#include <QEnterEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr QRgb dropDownLightText = 0xFFE6E6E6;
constexpr QRgb dropDownMutedText = 0xFF8E8E8E;
constexpr QRgb dropDownRowHover = 0xFF4A4948;
const QString dropDownArrowAsset = QStringLiteral("assets/label_editor/down_arrow.svg");

}  // namespace

// The line buttons have no height and the page areas no fill, so just the 6 px handle shows;
// min-height keeps it large enough to grab in a long list.
const QString kDropDownScrollStyle = QStringLiteral(
    "QScrollArea { background: transparent; border: none; }"
    "QScrollBar:vertical { background: transparent; width: 6px; margin: 0; }"
    "QScrollBar::handle:vertical { background: #6A6968; border-radius: 3px; min-height: 24px; }"
    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
    "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }");

namespace {}  // namespace

// Look of a closed field that brings no decoration of its own, and of an open list unless
// highLightOnClick selects raised().
FieldBoxDecoration FieldBoxDecoration::standard() {
  return {QColor::fromRgba(ui_widgets::colors::fieldBack), QColor(0x5C, 0x5B, 0x5A), 1, 4};
}

FieldBoxDecoration FieldBoxDecoration::raised() {
  return {QColor::fromRgba(ui_widgets::colors::menuBack), QColor(0x7A, 0x79, 0x78), 1, 4};
}

// An invalid colour switches off its part of the box. The width is tested too, because a QPen of
// width 0 still draws a hairline.
void FieldBoxDecoration::paint(QPainter &p, const QRectF &rect) const {
  p.setPen(border.isValid() && borderWidth > 0 ? QPen(border, borderWidth) : QPen(Qt::NoPen));
  p.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
  // A pen is centred on its path, so half its width comes off each side to keep the stroke inside
  // rect.
  const qreal inset = borderWidth / 2;
  p.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), radius, radius);
}

// Builds a frameless field owned by parent and ties it to the model in both directions. With a
// null model the field starts empty and stays unbound.
QLineEdit *makePanelTextField(QWidget *parent, const QRect &geometry,
                              const QPointer<ui_widgets::TextModel> &text) {
  auto *field = new QLineEdit(parent);
  field->setGeometry(geometry);
  field->setFont(ui_widgets::uiFont(12));
  field->setFrame(false);
  field->setStyleSheet(
      QStringLiteral("QLineEdit { background: transparent; color: #E6E6E6; border: none; }"));
  if (text) {
    field->setText(text->text());
    // The comparison matters when the change came from typing in this very field: setText() would
    // then throw the cursor to the end after each key.
    QObject::connect(text, &ui_widgets::TextModel::textChanged, field, [field](const QString &next) {
      if (field->text() != next) {
        field->setText(next);
      }
    });
    // textEdited fires for user edits but not for setText(), so a change that comes from the model
    // is not sent back to it.
    QObject::connect(field, &QLineEdit::textEdited, text, &ui_widgets::TextModel::setText);
  }
  return field;
}

// The box starts at marginLeft, and the 14 px icon sits 9 px inside it, centred in height: for a
// height of 28 its top is at 7.
void paintTextIconFieldBox(QPainter &p, const FieldBoxDecoration &decoration, qreal marginLeft, qreal width,
                           qreal height) {
  p.setRenderHint(QPainter::Antialiasing);
  decoration.paint(p, QRectF(marginLeft, 0, width, height));
  ui_widgets::paintIcon(p, QStringLiteral("assets/pages/lab_editor/icon_text.svg"),
                        QRectF(marginLeft + 9, (height - 14) / 2.0, 14, 14), Qt::white);
}

// Each filter takes the old and the new text and returns the text to keep. The first refuses an
// edit by returning the old text; the second shortens instead, so "123456789" becomes "12345678".
const std::vector<ui_widgets::TextFilter> kNumericInputFormatters = {
    [](const QString &oldText, const QString &typed) {
      // The program's number-entry rule first: "," or "." is the mark, kept as ".".
      const QString nextText = number_entry::decimalEdit(oldText, typed);
      // Also matches an empty text and a lone ".", so that the user can clear the entry or begin
      // with the mark. A minus sign, a letter or a second point fails the match.
      static const QRegularExpression number(QStringLiteral("^\\d*\\.?\\d*$"));
      return number.match(nextText).hasMatch() ? nextText : oldText;
    },
    [](const QString &, const QString &nextText) { return nextText.left(8); },
};

// Can be applied again to its own result: "12" with " mm" gives "12 mm", and "12 mm" comes back
// unchanged because the trimmed unit is found in it. A unit made of blanks trims to an empty
// string, which counts as contained, so nothing is added.
QString appendTrailingUnit(const QString &text, const QString &unit) {
  if (unit.isEmpty() || text.trimmed().contains(unit.trimmed())) {
    return text;
  }
  return text + unit;
}

// ---------------------------------------------------------------- row

LabelEditorDropDownItem::LabelEditorDropDownItem(qreal width, qreal height, const QString &text, int index,
                                                 std::function<void(int)> onTap, bool highlighted,
                                                 QWidget *parent)
    : QWidget(parent),
      _text(text),
      _index(index),
      _onTap(std::move(onTap)),
      _highlighted(highlighted),
      _level(highlighted ? 1 : 0) {
  setFixedSize(qRound(width), qRound(height));
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  // The row must not take the focus from the entry above it: the helper commits the typed text
  // when the entry loses focus, which would get in ahead of the row's own choice.
  setFocusPolicy(Qt::NoFocus);
  connect(&_level, &ui_widgets::ClockAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void LabelEditorDropDownItem::setHighlighted(bool on) {
  if (on == _highlighted) {
    return;
  }
  _highlighted = on;
  animateLevel();
}

// Hover and highlight share one level, so a row whose highlight ends while the pointer is on it
// stays lit, and so does a highlighted row the pointer leaves.
void LabelEditorDropDownItem::animateLevel() {
  _level.animateTo(_highlighted || _hovered ? 1 : 0, HoverMs);
}

void LabelEditorDropDownItem::enterEvent(QEnterEvent *event) {
  QWidget::enterEvent(event);
  _hovered = true;
  animateLevel();
}

void LabelEditorDropDownItem::leaveEvent(QEvent *event) {
  QWidget::leaveEvent(event);
  _hovered = false;
  animateLevel();
}

// An ignored press would travel up to the helper's mousePressEvent(); the row ends it here and
// acts on the release.
void LabelEditorDropDownItem::mousePressEvent(QMouseEvent *event) {
  event->accept();
}

// Letting go outside the row cancels the click. The callback comes last, since a choice can lead
// to the list being taken down.
void LabelEditorDropDownItem::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap) {
    _onTap(_index);
  }
}

// Draws a row from its arguments alone, without an item widget. level is the opacity of the hover
// colour, from 0 to 1, and text too wide for the row ends in an ellipsis.
void LabelEditorDropDownItem::paintRow(QPainter &p, const QRectF &row, const QString &text, qreal level) {
  if (level > 0) {
    p.fillRect(row, ui_widgets::withOpacity(QColor::fromRgba(dropDownRowHover), level));
  }
  const QFont font = ui_widgets::uiFont(12);
  const QFontMetricsF fm(font);
  p.setFont(font);
  p.setPen(QColor::fromRgba(dropDownLightText));
  const QRectF textBox = row.adjusted(TextGap, 0, -4, 0);
  p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
             fm.elidedText(text, Qt::ElideRight, textBox.width()));
}

void LabelEditorDropDownItem::paintEvent(QPaintEvent *) {
  QPainter p(this);
  paintRow(p, QRectF(rect()), _text, _level.value());
}

// ---------------------------------------------------------------- closed field

void LabelEditorDropDown::paintFace(QPainter &p, const QRectF &rect, const QString &svgPath,
                                    const QString &text, const QColor &textColor, qreal handleScale,
                                    qreal rightPadding) {
  // Running left edge of the text: 8 + 14 + 6 = 28 px in with an icon, 12 px without one.
  qreal left = rect.left();
  if (!svgPath.isEmpty()) {
    const qreal icon = 14;
    ui_widgets::paintIcon(p, svgPath, QRectF(left + 8, rect.center().y() - icon / 2, icon, icon), Qt::white);
    left += 8 + icon + 6;
  } else {
    left += 12;
  }
  const qreal arrow = ArrowSize * handleScale;
  const QRectF arrowBox(rect.right() - rightPadding - arrow, rect.center().y() - arrow / 2, arrow, arrow);
  // paintIcon() reports whether it drew the asset; if not, a chevron is stroked in the same box,
  // so the field still shows an arrow.
  if (!ui_widgets::paintIcon(p, dropDownArrowAsset, arrowBox, QColor::fromRgba(dropDownLightText))) {
    QPainterPath chevron;
    chevron.moveTo(arrowBox.left(), arrowBox.top() + arrow * 0.3);
    chevron.lineTo(arrowBox.center().x(), arrowBox.top() + arrow * 0.7);
    chevron.lineTo(arrowBox.right(), arrowBox.top() + arrow * 0.3);
    p.setPen(QPen(QColor::fromRgba(dropDownLightText), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(chevron);
  }
  p.setPen(textColor);
  // The text gets what remains between the icon and the arrow less a 4 px gap. The clamp keeps the
  // width from going negative in a very narrow field.
  const QRectF textBox(left, rect.top(), std::max<qreal>(0, arrowBox.left() - 4 - left), rect.height());
  // Whole: a choice too long for one line takes two, a little smaller.
  ui_widgets::drawText(
      p, ui_widgets::wholeTextIn(text, textBox, ui_widgets::uiFont(12), Qt::AlignLeft | Qt::AlignVCenter, 9));
}

LabelEditorDropDown::LabelEditorDropDown(QStringList items, std::function<void(int)> onChange, qreal height,
                                         qreal width, LabelEditorDropDownOptions options, QWidget *parent)
    : QWidget(parent),
      _items(std::move(items)),
      _onChange(std::move(onChange)),
      _height(height),
      _width(width),
      _options(std::move(options)) {
  // The widget is wider than the visible box by marginLeft; paintEvent() leaves that strip empty,
  // and open() adds it to the list's x.
  setFixedSize(qRound(_options.marginLeft + _width), qRound(_height));
  setCursor(Qt::PointingHandCursor);
  plainValue = _options.hintText;
  QString initial;
  // An index outside the items, such as -1 for no selection, leaves the initial text empty instead
  // of reading past the list.
  if (_options.initialSelectedIndex >= 0 && _options.initialSelectedIndex < _items.size()) {
    initial = _items.at(_options.initialSelectedIndex);
  }
  // With a text model its text wins over the selected item, even when the model is empty.
  if (_options.textController) {
    initial = _options.textController->text();
  }
  displayedText = appendTrailingUnit(_options.leadingText + initial, _options.trailingText);
  _state = std::make_unique<LabelEditorDropDownState>(*this);
}

LabelEditorDropDown::~LabelEditorDropDown() = default;

// The widget whose top left corner places the open list: the one given as widgetKey, or else this
// field.
QWidget *LabelEditorDropDown::box() const {
  return _options.widgetKey ? _options.widgetKey.data() : const_cast<LabelEditorDropDown *>(this);
}

// Replaces what the next open() will offer. The text on display stays as it is until a choice or a
// reload sets it.
void LabelEditorDropDown::setItems(QStringList items, int selectedIndex) {
  _items = std::move(items);
  _options.initialSelectedIndex = selectedIndex;
  update();
}

// The plain value, at first the hint text, steps in only when displayedText is wholly empty,
// leading text and unit included.
QString LabelEditorDropDown::shownText() const {
  return displayedText.isEmpty() ? plainValue.value_or(QString()) : displayedText;
}

void LabelEditorDropDown::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF face(_options.marginLeft, 0, _width, _height);
  _options.decoration.value_or(FieldBoxDecoration::standard()).paint(p, face);
  paintFace(p, face, _options.svgPath, shownText(), QColor::fromRgba(dropDownLightText),
            _options.handleScaleFactor.value_or(DefaultHandleScale), _options.rightPadding);
}

void LabelEditorDropDown::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    _state->open();
  }
}

// ---------------------------------------------------------------- state

LabelEditorDropDownState::LabelEditorDropDownState(LabelEditorDropDown &field)
    : _field(field), _overlay(std::make_unique<shell::OverlayControllers>()) {}

// The open list holds a raw pointer to _overlay and may still have timers running, so it is
// released before the overlay member is destroyed.
LabelEditorDropDownState::~LabelEditorDropDownState() {
  LabelEditorDropDownHelper::releaseFrom(*_overlay);
}

// Null when no list is showing, since the cast of a null entry gives null.
LabelEditorDropDownHelper *LabelEditorDropDownState::helper() const {
  return qobject_cast<LabelEditorDropDownHelper *>(_overlay->entry());
}

// Serves two kinds of result. onChange(2, "") is a row: the owner's callback runs and item 2 is
// shown. onChange(-1, "7") is a typed value: it needs a text model, skips the owner's callback and
// shows "7 mm" if the trailing text is " mm". An empty typed value changes nothing.
void LabelEditorDropDownState::onChange(int index, const QString &text) {
  const LabelEditorDropDownOptions &o = _field._options;
  if (index < 0 && (text.isEmpty() || !o.textController)) {
    return;
  }
  if (text.isEmpty() && index >= _field._items.size()) {
    return;
  }
  if (text.isEmpty() && _field._onChange) {
    // The owner may rebuild its panel on a change, this field with it.
    const QPointer<LabelEditorDropDown> alive = &_field;
    _field._onChange(index);
    // The field owns this state object, so if the callback destroyed the field, o, _field and this
    // object are gone as well.
    if (!alive) {
      return;
    }
  }
  const QString value = text.isEmpty() ? _field._items.at(index) : text;
  _field.displayedText = appendTrailingUnit(o.leadingText + value, o.trailingText);
  _field.plainValue = value;
  _field.update();
}

// Sets the value from outside. A value among the items acts like a click on its row, owner
// callback included, and the first match counts if there are duplicates. Another value is taken
// only when there is a text model to hold it.
void LabelEditorDropDownState::reloadData(const QString &value) {
  const int index = _field._items.indexOf(value);
  if (index >= 0) {
    onChange(index);
    return;
  }
  if (!_field._options.textController) {
    return;
  }
  _field._options.textController->setText(value);
  onChange(-1, value);
}

// Changes the shown text without calling the owner or writing to the text model, unlike
// reloadData().
void LabelEditorDropDownState::reloadDisplayOnly(const QString &text) {
  const LabelEditorDropDownOptions &o = _field._options;
  _field.displayedText = appendTrailingUnit(o.leadingText + text, o.trailingText);
  _field.plainValue = text;
  _field.update();
}

void LabelEditorDropDownState::open() {
  const LabelEditorDropDownOptions &o = _field._options;
  QWidget *key = _field.box();
  // Window coordinates, because the helper lies over the whole window and places its list inside
  // itself.
  const QPoint at = key->mapTo(key->window(), QPoint(0, 0));
  LabelEditorDropDownHelperParams params;
  params.highLightOnClick = o.highLightOnClick;
  // Without a plain value the first item serves as the hint; value(0) gives an empty string when
  // there are no items.
  params.hint = _field.plainValue.value_or(_field._items.value(0));
  params.initialSelectedIndex = o.initialSelectedIndex;
  params.items = _field._items;
  // Guarded because the list is deleted later than it is released; a call that arrives after the
  // field is gone does nothing.
  QPointer<LabelEditorDropDown> field = &_field;
  params.onChange = [field](int index, const QString &text) {
    if (field) {
      field->state().onChange(index, text);
    }
  };
  params.width = _field._width;
  params.height = _field._height;
  params.x = at.x() + o.marginLeft;
  params.y = at.y();
  params.rightPadding = o.rightPadding;
  params.overlay = _overlay.get();
  params.handleScaleFactor = o.handleScaleFactor;
  params.displayedText = _field.displayedText;
  params.svgPath = o.svgPath;
  params.trailingText = o.trailingText;
  params.textController = o.textController;
  params.textControllerHintText = o.textControllerHintText;
  params.onTextControllerChange = o.onTextControllerChange;
  params.inputFormatters = o.inputFormatters;
  params.jumpToIndex = o.jumpToIndex;
  // A failed show (no window to cover) leaves the field as it was.
  (void)_overlay->showOverlay(std::make_unique<LabelEditorDropDownHelper>(std::move(params)));
}

// ---------------------------------------------------------------- open list

LabelEditorDropDownHelper::LabelEditorDropDownHelper(LabelEditorDropDownHelperParams params, QWidget *parent)
    : QWidget(parent), _params(std::move(params)), _height(_params.height) {
  const qreal rowH = _params.height;
  const FieldBoxDecoration deco =
      _params.highLightOnClick ? FieldBoxDecoration::raised() : FieldBoxDecoration::standard();

  // The list starts at the size of one row, set by _height, and fully transparent. It stays so
  // until the timer below fades and grows it.
  _list = new SidebarPaintedBox([deco](QPainter &p, const QRectF &r) { deco.paint(p, r); }, this);
  _fade = new QGraphicsOpacityEffect(_list);
  _fade->setOpacity(0);
  _list->setGraphicsEffect(_fade);

  _scrollArea = new QScrollArea(_list);
  _scrollArea->setFrameShape(QFrame::NoFrame);
  _scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Kept off while the list is small, when the content would not fit and a bar would show; the
  // opening timer turns it on for long lists.
  _scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scrollArea->setFocusPolicy(Qt::NoFocus);
  _scrollArea->viewport()->setAutoFillBackground(false);
  _scrollArea->setStyleSheet(kDropDownScrollStyle);
  auto *content = new QWidget;
  content->setAutoFillBackground(false);
  auto *column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // Leaves room under the header, which lies over the top of the scroll area and would hide the
  // first row or the entry.
  column->addSpacing(qRound(rowH - 2));
  if (_params.textController) {
    auto *fieldRow = new QWidget(content);
    fieldRow->setFixedSize(qRound(_params.width), qRound(rowH - 5));
    _field = new QLineEdit(fieldRow);
    _field->setGeometry(6, 0, qRound(_params.width - 12), qRound(rowH - 5));
    _field->setFont(ui_widgets::uiFont(12));
    _field->setPlaceholderText(_params.textControllerHintText);
    _field->setStyleSheet(
        QStringLiteral("QLineEdit { background: #3A3938; color: #E6E6E6; border: 1px solid "
                       "#5C5B5A; border-radius: 3px; padding-left: 4px; }"));
    _field->setText(_params.textController->text());
    _field->setValidator(
        new ui_widgets::FilterValidator(_field, _params.inputFormatters.value_or(kNumericInputFormatters)));
    _unit = new QLabel(_params.trailingText.trimmed(), _field);
    _unit->setFont(ui_widgets::uiFont(12));
    _unit->setStyleSheet(QStringLiteral("color: #8E8E8E; background: transparent; border: none;"));
    // The unit label lies inside the entry, so clicks on it have to pass through to place the
    // cursor.
    _unit->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(_field, &QLineEdit::textEdited, this, [this](const QString &text) {
      if (_params.textController) {
        _params.textController->setText(text);
      }
      updateTrailingUnit();
    });
    // Follows changes of the model made elsewhere. When the change came from typing here the texts
    // are already equal, and the cursor stays put.
    connect(_params.textController, &ui_widgets::TextModel::textChanged, _field, [this](const QString &text) {
      if (_field->text() != text) {
        _field->setText(text);
        updateTrailingUnit();
      }
    });
    // close() has to come first: it sets _closing, so the entry losing focus afterwards does not
    // commit the same value again. commitFreeValue() itself ignores _closing and still runs.
    connect(_field, &QLineEdit::returnPressed, this, [this] {
      close();
      commitFreeValue();
    });
    _field->installEventFilter(this);
    column->addWidget(fieldRow);
    column->addSpacing(qRound(rowH / 4));
    updateTrailingUnit();
  }
  for (int i = 0; i < _params.items.size(); ++i) {
    auto *row = new LabelEditorDropDownItem(
        _params.width, rowH, _params.items.at(i), i, [this](int index) { choose(index); }, false, content);
    // Rows are kept in item order, so row(i) and the jump can use an item index directly.
    _rows.push_back(row);
    column->addWidget(row);
  }
  column->addStretch();
  // The scroll area does not resize its content, so this fixed height is what determines the
  // scroll range.
  content->setFixedSize(qRound(_params.width), column->sizeHint().height());
  _scrollArea->setWidget(content);
  // The scroll area fills its content with the window colour; the list's own box shows through.
  content->setAutoFillBackground(false);
  _scrollArea->viewport()->setAutoFillBackground(false);
  // Repaints the header only when the list leaves or reaches the top, not at each scroll step. The
  // handler uses _header, so the bar must not move before the header is created below.
  connect(_scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    const bool shadow = value > 0;
    if (shadow != _headerShadow) {
      _headerShadow = shadow;
      _header->update();
    }
  });

  const qreal handleScale = _params.handleScaleFactor.value_or(LabelEditorDropDown::DefaultHandleScale);
  _header = new SidebarPaintedBox(
      [this, deco, handleScale](QPainter &p, const QRectF &r) {
        // The face is 2 px lower than a row, and the header widget reaches 6 px below it for the
        // shadow: at a row height of 28 the face is 26 and the widget 32 high.
        const QRectF face(0, 0, r.width(), _params.height - 2);
        p.fillRect(face, deco.fill);
        if (_headerShadow) {
          QLinearGradient shade(0, face.bottom(), 0, r.bottom());
          shade.setColorAt(0, QColor(0, 0, 0, 110));
          shade.setColorAt(1, QColor(0, 0, 0, 0));
          p.fillRect(QRectF(0, face.bottom(), r.width(), r.bottom() - face.bottom()), shade);
        }
        const bool hinted = _params.displayedText.isEmpty();
        LabelEditorDropDown::paintFace(
            p, face, _params.svgPath, hinted ? _params.hint : _params.displayedText,
            QColor::fromRgba(dropDownMutedText), handleScale, _params.rightPadding);
      },
      _list);
  // Clicks and wheel turns over the header go through to the list beneath it.
  _header->setAttribute(Qt::WA_TransparentForMouseEvents);

  connect(&_height, &ui_widgets::ClockAnimation::valueChanged, this, [this] { placeList(); });
  connect(&_opacity, &ui_widgets::ClockAnimation::valueChanged, this,
          [this](qreal v) { _fade->setOpacity(v); });
  connect(&_scroll, &ui_widgets::ClockAnimation::valueChanged, this,
          [this](qreal v) { _scrollArea->verticalScrollBar()->setValue(qRound(v)); });
  placeList();

  // Height calculation.
  core::clock().callAfter(OpenAfterMs, this, [this] {
    // The list can be closed before this delay is over; growing it then would work against the
    // closing animation.
    if (_closing) {
      return;
    }
    const qreal rowHeight = _params.height;
    const qsizetype n = _params.items.size();
    qreal target = 0;
    // More than six items stop at 6.5 row heights, header included, so a cut-off row hints at more
    // below: 182 px for rows of 28. Fewer get their full height: four items need (4 + 1) * 28 =
    // 140 px and no scroll bar.
    if (n > 6) {
      target = 6.5 * rowHeight;
      _scrollBars = true;
      _scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    } else {
      target = qreal(n + 1) * rowHeight;
    }
    // Room for the entry and the gap under it: at a row height of 28 they take 23 + 7 = 30 px of
    // the 31 added.
    if (_params.textController) {
      target += rowHeight + 3;
    }
    _visible = true;
    _opacity.animateTo(1, FadeMs);
    _height.animateTo(target, GrowMs);
  });
  if (_params.jumpToIndex) {
    startJump();
  }
}

LabelEditorDropDownHelper::~LabelEditorDropDownHelper() = default;

// Keeps the unit right behind the typed text: with text 20 px wide the label goes to 6 + 20 + 6 =
// 32. In an empty entry it is hidden, leaving the placeholder alone. It has to be called after
// each change of the text, as setText() does not emit textEdited.
void LabelEditorDropDownHelper::updateTrailingUnit() {
  if (!_field) {
    return;
  }
  _trailingShown = !_field->text().isEmpty();
  _unit->setVisible(_trailingShown && !_unit->text().isEmpty());
  const QFontMetrics fm(_field->font());
  _unit->adjustSize();
  _unit->move(6 + fm.horizontalAdvance(_field->text()) + 6, (_field->height() - _unit->height()) / 2);
}

QRect LabelEditorDropDownHelper::listGeometry() const {
  return _list->geometry();
}

int LabelEditorDropDownHelper::scrollOffset() const {
  return _scrollArea->verticalScrollBar()->value();
}

int LabelEditorDropDownHelper::scrollRange() const {
  return _scrollArea->verticalScrollBar()->maximum();
}

LabelEditorDropDownItem *LabelEditorDropDownHelper::row(int index) const {
  return index >= 0 && index < int(_rows.size()) ? _rows[std::size_t(index)] : nullptr;
}

// Runs on each step of the height animation. The rows keep their size and the scroll area is cut
// to the current height, so the list unrolls rather than stretches. The header is raised last to
// stay above the rows that scroll under it.
void LabelEditorDropDownHelper::placeList() {
  const int h = qMax(1, qRound(_height.value()));
  _list->setGeometry(qRound(_params.x), qRound(_params.y), qRound(_params.width), h);
  _scrollArea->setGeometry(0, 0, qRound(_params.width), h);
  _header->setGeometry(0, 0, qRound(_params.width), qRound(_params.height - 2) + 6);
  _header->raise();
}

void LabelEditorDropDownHelper::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // An open list with an entry takes the keyboard: what is typed goes into the entry,
  // and Enter is the entry's, not that of the view the list was opened from.
  if (_field && !_closing) {
    _field->setFocus(Qt::PopupFocusReason);
    // With the old value selected, the first key typed replaces it.
    _field->selectAll();
  }
}

void LabelEditorDropDownHelper::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  placeList();
}

// After a delay, briefly highlights the selected row and scrolls to it if it lies far down. Row 0
// is not highlighted.
void LabelEditorDropDownHelper::startJump() {
  core::clock().callAfter(JumpAfterMs, this, [this] {
    const int i = _params.initialSelectedIndex;
    const int n = int(_params.items.size());
    if (_closing || !_scrollArea->widget()) {
      return;
    }
    if (i > 0 && i < n) {
      _flashed = i;
      _rows[std::size_t(i)]->setHighlighted(true);
    }
    // Leaves three rows above the selected one: for index 5 and rows of 28 the target is 28 * 2 =
    // 56, or the end of the scroll range if that comes sooner.
    if (i > 3) {
      const qreal to = std::min<qreal>(_params.height * (i - 3), scrollRange());
      // Starts the animation from where the list stands now, as the user may have scrolled it
      // during the delay.
      _scroll.setValue(scrollOffset());
      _scroll.animateTo(to, JumpScrollMs, ui_widgets::easeOutCubic());
    }
    core::clock().callAfter(FlashMs, this, [this] {
      if (_flashed) {
        if (LabelEditorDropDownItem *flashed = row(*_flashed)) {
          flashed->setHighlighted(false);
        }
        _flashed.reset();
      }
    });
  });
}

// Reports the typed text first to the model's change callback, then as index -1 to the field.
// Either call may tear down the panel, so the second is made only if this list still exists and
// has not been released in the meantime.
void LabelEditorDropDownHelper::commitFreeValue() {
  const QString text = _field ? _field->text() : QString();
  const QPointer<LabelEditorDropDownHelper> self = this;
  if (_params.onTextControllerChange && !_released) {
    _params.onTextControllerChange(text);
  }
  if (self && _params.onChange && !_released) {
    _params.onChange(-1, text);
  }
}

// Ignores further clicks while the list is closing, so one opening yields at most one row choice.
// The callback may destroy the list, which is why close() depends on the guard.
void LabelEditorDropDownHelper::choose(int index) {
  if (_closing) {
    return;
  }
  const QPointer<LabelEditorDropDownHelper> self = this;
  if (_params.onChange) {
    _params.onChange(index, QString());
  }
  if (self) {
    close();
  }
}

// Cuts the list off from its field: from here on it reports no typed value and leaves the overlay
// alone, even if a timer still fires.
void LabelEditorDropDownHelper::release() {
  _released = true;
  _closing = true;
  _visible = false;
}

// The mark must be set before hiding, because the list lives on for a while after hideOverlay()
// and could otherwise reach for a field or overlay that no longer exists.
void LabelEditorDropDownHelper::releaseFrom(shell::OverlayControllers &overlay) {
  if (auto *list = qobject_cast<LabelEditorDropDownHelper *>(overlay.entry())) {
    list->release();
    // Hides the list and deletes it later, where the slot would delete it at once.
    overlay.hideOverlay();
  }
}

// Shrinks the list to one row, fades it out and then removes it. The two delays are nested, so
// CloseHideAfterMs counts from the start of the fade. Repeated calls do nothing.
void LabelEditorDropDownHelper::close() {
  if (_closing) {
    return;
  }
  _closing = true;
  // Notes now which showing this list belongs to, so the delayed hideOverlay() names this one and
  // not a list opened since.
  const QVariant shownUnder = property(shell::OverlayControllers::GenerationProperty);
  if (shownUnder.isValid()) {
    _generation = shownUnder.toLongLong();
  }
  _height.animateTo(_params.height, GrowMs);
  core::clock().callAfter(CloseFadeAfterMs, this, [this] {
    _visible = false;
    _opacity.animateTo(0, FadeMs);
    core::clock().callAfter(CloseHideAfterMs, this, [this] {
      if (_released) {
        return;  // the field's overlay removes the list, and may be gone already
      }
      if (_params.overlay) {
        _params.overlay->hideOverlay(_generation);
      } else {
        // With no overlay to remove it the list disposes of itself, by deleteLater() because its
        // own callback is still running.
        hide();
        deleteLater();
      }
    });
  });
}

void LabelEditorDropDownHelper::mousePressEvent(QMouseEvent *event) {
  // Presses on the list that its rows and field leave alone do not close it.
  event->accept();
  // A press outside the list only closes it; having been accepted, it does not go on to a parent
  // widget.
  if (!_list->geometry().contains(event->position().toPoint())) {
    close();
  }
}

// Leaving the entry commits its text just as Enter does, but without closing the list. The event
// is passed on, so the entry still handles its loss of focus.
bool LabelEditorDropDownHelper::eventFilter(QObject *watched, QEvent *event) {
  if (watched == _field && event->type() == QEvent::FocusOut && !_closing) {
    commitFreeValue();
  }
  return QWidget::eventFilter(watched, event);
}
