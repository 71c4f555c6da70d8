/*
 * Builds a fixed-size field for typing a value or picking one from a list, in one of two modes
 * settled at construction. With the font filter on, a FontFamilyPicker child does the work and
 * _field and _arrow stay null. Otherwise focus and typing rebuild a suggestions panel on the
 * window, and the arrow opens the standard list through _overlay. Typed or suggested text leaves
 * through _onText, while picks from the arrow's list pass through onChange to _onChanged as an
 * index. Both popups are shown over the window, so the destructor has to take them down itself.
 */
#include "label_editor/views/sidebar/controls/label_editor_text_field_drop_down.h"

#include "label_editor/views/sidebar/controls/font_family_picker.h"
#include "label_editor/views/sidebar/controls/painted_box.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/ui_style.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

LabelEditorTextFieldDropDown::LabelEditorTextFieldDropDown(std::optional<FieldBoxDecoration> decoration,
                                                           int selectedIndex, QStringList items,
                                                           std::function<void(int)> onChanged,
                                                           std::function<void(const QString &)> onText,
                                                           QPointer<ui_widgets::TextModel> textController,
                                                           bool fontFilterEnabled, QWidget *parent)
    : QWidget(parent),
      _decoration(decoration.value_or(FieldBoxDecoration::standard())),
      _selectedIndex(selectedIndex),
      _items(std::move(items)),
      _onChanged(std::move(onChanged)),
      _onText(std::move(onText)),
      _controller(std::move(textController)),
      _overlay(std::make_unique<shell::OverlayControllers>()) {
  setFixedSize(MarginLeft + Width, Height);
  if (fontFilterEnabled) {
    _picker = new FontFamilyPicker(_items, _controller, _onChanged, _onText, _decoration, this);
    _picker->move(0, 0);
    return;
  }
  // Spans x 40 to 176 (135.7 rounds to 136), which leaves 5 units before the arrow at 181.
  _field = makePanelTextField(this, QRect(MarginLeft + 30, 2, qRound(FieldWidth), Height - 4), _controller);
  _field->installEventFilter(this);
  // textEdited fires for the user's typing only, so setText in pickSuggestion does not reopen the
  // panel.
  connect(_field, &QLineEdit::textEdited, this, [this] { showSuggestions(); });
  connect(_field, &QLineEdit::returnPressed, this, [this] {
    if (_onText) {
      _onText(_field->text());
    }
  });
  _arrow = new SidebarPaintedBox(
      [](QPainter &p, const QRectF &r) {
        // The side is 8 * 1.1 = 8.8, so the face is 8.8 + 8.75 + 12 = 29.55 wide and fits the
        // 30-wide arrow widget, ending at its right edge.
        const qreal side = LabelEditorDropDown::ArrowSize * ArrowScale;
        LabelEditorDropDown::paintFace(
            p, QRectF(r.right() - side - RightPadding - 12, r.top(), side + RightPadding + 12, r.height()),
            QString(), QString(), QColor(0xE6, 0xE6, 0xE6), ArrowScale, RightPadding);
      },
      this);
  _arrow->setGeometry(MarginLeft + Width - 30, 0, 30, Height);
  _arrow->setCursor(Qt::PointingHandCursor);
  // Without focus of its own, a click on the arrow leaves the focus where it was.
  _arrow->setFocusPolicy(Qt::NoFocus);
  _arrow->installEventFilter(this);
}

LabelEditorTextFieldDropDown::~LabelEditorTextFieldDropDown() {
  // The panel is a child of the window, not of this widget, so it would outlive the field and its
  // rows would call into a destroyed object.
  hideSuggestions();
  LabelEditorDropDownHelper::releaseFrom(*_overlay);
}

QWidget *LabelEditorTextFieldDropDown::suggestionsPanel() const {
  return _suggestions.data();
}

// Three rows give 84 and five give 140; six come to 168 + 7 = 175, which is capped at 150.
qreal LabelEditorTextFieldDropDown::suggestionsHeight(int n) {
  return std::min(SuggestionsMax, SuggestionRow * n + (n >= 6 ? SuggestionsExtra : 0));
}

// Matches anywhere in an item, ignoring case and keeping the items' order. An empty field matches
// every item, so focusing it lists them all.
QStringList LabelEditorTextFieldDropDown::suggestions() const {
  if (!_field) {
    return {};
  }
  const QString query = _field->text().toLower();
  QStringList out;
  for (const QString &item : _items) {
    if (item.toLower().contains(query)) {
      out.append(item);
    }
  }
  return out;
}

// Rebuilds the panel from scratch on each call, so at most one exists and its rows match the
// current text.
void LabelEditorTextFieldDropDown::showSuggestions() {
  hideSuggestions();
  const QStringList list = suggestions();
  QWidget *window = this->window();
  auto *panel = new QScrollArea(window);
  panel->setFrameShape(QFrame::NoFrame);
  // If the panel took the focus on a click, the field's FocusOut would hide it before the row saw
  // the mouse release.
  panel->setFocusPolicy(Qt::NoFocus);
  panel->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Up to five suggestions fit; from six on the panel scrolls.
  panel->setVerticalScrollBarPolicy(list.size() >= 6 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  panel->setStyleSheet(kDropDownScrollStyle +
                       QStringLiteral("QScrollArea { background: #2F2E2D; border: 1px solid #7A7978; }"));
  auto *content = new QWidget;
  auto *column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  for (int i = 0; i < list.size(); ++i) {
    const QString value = list.at(i);
    // The row's index counts within the filtered list, not _items, so the callback ignores it and
    // carries its own copy of the value.
    column->addWidget(new LabelEditorDropDownItem(
        Width, SuggestionRow, value, i, [this, value](int) { pickSuggestion(value); }, false, content));
  }
  content->setFixedSize(Width, column->sizeHint().height());
  panel->setWidget(content);
  // QScrollArea::setWidget turns auto-fill on for its widget, so this has to come after it for the
  // panel's background to show through.
  content->setAutoFillBackground(false);
  panel->viewport()->setAutoFillBackground(false);
  // The field ends at y 26, so the 2-unit gap puts the panel's top at 28, level with this widget's
  // bottom edge.
  const QPoint at = _field->mapTo(window, QPoint(0, _field->height() + 2));
  panel->setGeometry(at.x(), at.y(), qRound(SuggestionsWidth), qRound(suggestionsHeight(int(list.size()))));
  panel->show();
  panel->raise();
  _suggestions = panel;
}

void LabelEditorTextFieldDropDown::hideSuggestions() {
  if (_suggestions) {
    QScrollArea *panel = _suggestions;
    _suggestions = nullptr;
    panel->hide();
    // Deletion waits for the event loop because a row of this panel may be the caller, by way of
    // pickSuggestion; its callback and the value it holds must last until the click returns.
    panel->deleteLater();
  }
}

void LabelEditorTextFieldDropDown::pickSuggestion(const QString &value) {
  _field->setText(value);
  if (_controller) {
    _controller->setText(value);
  }
  hideSuggestions();
  // _onText is the owner's code and may destroy this widget, so members are touched afterwards
  // only if the guard still holds.
  QPointer<LabelEditorTextFieldDropDown> self = this;
  if (_onText) {
    _onText(value);
  }
  if (self) {
    _field->clearFocus();
  }
}

// Non-empty text takes precedence over the index and becomes the plain value. With empty text the
// index must lie within _items; -1 or an index past the end is ignored, which keeps the at() call
// in range.
void LabelEditorTextFieldDropDown::onChange(int index, const QString &text) {
  if (index < 0 && text.isEmpty()) {
    return;
  }
  if (text.isEmpty() && index >= _items.size()) {
    return;
  }
  _plainValue = text.isEmpty() ? _items.at(index) : text;
  if (_onChanged) {
    _onChanged(index);
  }
}

void LabelEditorTextFieldDropDown::openList() {
  const QPoint at = mapTo(window(), QPoint(0, 0));
  LabelEditorDropDownHelperParams params;
  params.highLightOnClick = true;
  // The last value applied by onChange, else the first item, or an empty string when there are no
  // items.
  params.hint = _plainValue.value_or(_items.value(0));
  params.initialSelectedIndex = _selectedIndex;
  params.items = _items;
  // The list may still call back after this field has gone, so the callback holds a guarded
  // pointer rather than a bare this.
  QPointer<LabelEditorTextFieldDropDown> self = this;
  params.onChange = [self](int index, const QString &text) {
    if (self) {
      self->onChange(index, text);
    }
  };
  params.width = Width;
  params.height = Height;
  // Skips the left margin, so the list lies over the painted box rather than the whole widget.
  params.x = at.x() + MarginLeft;
  params.y = at.y();
  params.rightPadding = RightPadding;
  params.overlay = _overlay.get();
  params.handleScaleFactor = ArrowScale;
  params.displayedText = _field ? _field->text() : QString();
  params.svgPath = FontFamilyPicker::TextIcon;
  params.jumpToIndex = true;
  (void)_overlay->showOverlay(std::make_unique<LabelEditorDropDownHelper>(std::move(params)));
}

// Focus events are only observed and still reach the line edit. A left release on the arrow is
// consumed once it has opened the list; other buttons pass through.
bool LabelEditorTextFieldDropDown::eventFilter(QObject *watched, QEvent *event) {
  if (watched == _field) {
    if (event->type() == QEvent::FocusIn) {
      showSuggestions();
    } else if (event->type() == QEvent::FocusOut) {
      hideSuggestions();
    }
  } else if (watched == _arrow && event->type() == QEvent::MouseButtonRelease &&
             static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
    openList();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void LabelEditorTextFieldDropDown::paintEvent(QPaintEvent *) {
  // In picker mode the box is left to the child, which was given the same decoration.
  if (_picker) {
    return;
  }
  QPainter p(this);
  paintTextIconFieldBox(p, _decoration, MarginLeft, Width, Height);
}
