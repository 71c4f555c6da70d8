/*
 * Lets the user type or pick a font family, with a menu that filters as the text is edited.
 * Typing, the arrow button and the up and down keys lead to _open(), which makes the menu or
 * narrows the one that is shown. buildMenu() then derives _rows, the family indexes that match,
 * and passes them to the model and to placeMenu(). Clicks and Enter end in _select(), which closes
 * the menu before it reports the family. eventFilter() catches keys, outside presses and resizes,
 * and _generation cancels a scroll that is still waiting.
 */
#include "label_editor/views/sidebar/controls/font_family_picker.h"

#include "core/clock.h"
#include "i18n/app_localization.h"
#include "label_editor/views/sidebar/controls/painted_box.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/ui_style.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr QRgb fontPickerLightText = 0xFFE6E6E6;
constexpr QRgb fontPickerMutedText = 0xFF8E8E8E;
constexpr QRgb fontPickerTabOn = 0xFF4A4948;
constexpr QRgb fontPickerDivider = 0xFF5C5B5A;
// In lower case, because _indices() searches for it in the lowered names.
const QString fontPickerPrinterMark = QStringLiteral("zantor");

}  // namespace

// ---------------------------------------------------------------- model and view

FontFamilyListModel::FontFamilyListModel(QObject *parent) : QAbstractListModel(parent) {}

// The model keeps a pointer to the caller's list and not a copy, so the list has to outlive the
// model or be set anew. The rows are indexes into that list.
void FontFamilyListModel::setRows(const QStringList *families, std::vector<int> rows, int activeRow) {
  beginResetModel();
  _families = families;
  _rows = std::move(rows);
  _activeRow = activeRow;
  endResetModel();
}

void FontFamilyListModel::setActiveRow(int activeRow) {
  if (activeRow == _activeRow) {
    return;
  }
  const int old = _activeRow;
  _activeRow = activeRow;
  // Only the row that loses the highlight and the one that gains it are announced; -1, for no
  // active row, is skipped.
  for (int row : {old, activeRow}) {
    if (row >= 0 && row < rowCount()) {
      emit dataChanged(index(row), index(row), {HighlightedRole});
    }
  }
}

int FontFamilyListModel::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : int(_rows.size());
}

QVariant FontFamilyListModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || !_families) {
    return {};
  }
  const int family = _rows[std::size_t(index.row())];
  switch (role) {
    case Qt::DisplayRole:
      // value() returns an empty string for an index outside the list, where at() would not allow
      // one.
      return _families->value(family);
    case FamilyIndexRole:
      return family;
    case HighlightedRole:
      return index.row() == _activeRow;
    default:
      return {};
  }
}

FontFamilyListView::FontFamilyListView(FontFamilyListModel *model, QWidget *parent)
    : QAbstractScrollArea(parent), _model(model) {
  setFrameShape(QFrame::NoFrame);
  // The focus has to stay in the picker's text field, whose loss of focus closes the menu. If the
  // list or its scroll bar took the focus on a press, the menu would be gone before the release.
  setFocusPolicy(Qt::NoFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  verticalScrollBar()->setFocusPolicy(Qt::NoFocus);
  viewport()->setCursor(Qt::PointingHandCursor);
  viewport()->setAutoFillBackground(false);
  setStyleSheet(kDropDownScrollStyle);
  // A reset can change the number of rows, so the scroll range is worked out before the repaint
  // uses the offset.
  connect(_model, &QAbstractItemModel::modelReset, this, [this] {
    updateScrollRange();
    viewport()->update();
  });
  connect(_model, &QAbstractItemModel::dataChanged, viewport(), qOverload<>(&QWidget::update));
  connect(verticalScrollBar(), &QScrollBar::sliderPressed, this, &FontFamilyListView::dragStarted);
}

void FontFamilyListView::updateScrollRange() {
  const int content = _model->rowCount() * RowHeight;
  verticalScrollBar()->setPageStep(viewport()->height());
  verticalScrollBar()->setSingleStep(RowHeight);
  // The range is the part that does not fit: 20 rows in a view 8 rows high can scroll by 12 row
  // heights. It is 0 when all rows fit.
  verticalScrollBar()->setRange(0, std::max(0, content - viewport()->height()));
}

int FontFamilyListView::offset() const {
  return verticalScrollBar()->value();
}

void FontFamilyListView::setOffset(int offset) {
  verticalScrollBar()->setValue(std::clamp(offset, 0, maximumOffset()));
}

int FontFamilyListView::maximumOffset() const {
  return verticalScrollBar()->maximum();
}

int FontFamilyListView::rowAt(const QPoint &viewportPos) const {
  // A release can arrive from outside the viewport when the pointer was dragged off it; that must
  // not count as a row scrolled out of sight.
  if (viewportPos.y() < 0 || viewportPos.y() >= viewport()->height()) {
    return -1;
  }
  const int row = (viewportPos.y() + offset()) / RowHeight;
  // The space under the last row of a short list belongs to no row.
  return row < _model->rowCount() ? row : -1;
}

void FontFamilyListView::resizeEvent(QResizeEvent *event) {
  QAbstractScrollArea::resizeEvent(event);
  updateScrollRange();
}

void FontFamilyListView::paintEvent(QPaintEvent *) {
  QPainter p(viewport());
  const int first = offset() / RowHeight;
  // This includes the row cut by the lower edge. For an empty model it is -1, so the loop does not
  // run.
  const int last = std::min(_model->rowCount() - 1, (offset() + viewport()->height()) / RowHeight);
  const int width = viewport()->width();
  for (int row = first; row <= last; ++row) {
    const QModelIndex index = _model->index(row);
    const QRectF box(0, row * RowHeight - offset(), width, RowHeight);
    LabelEditorDropDownItem::paintRow(p, box, index.data(Qt::DisplayRole).toString(),
                                      index.data(FontFamilyListModel::HighlightedRole).toBool() ? 1 : 0);
  }
}

void FontFamilyListView::mousePressEvent(QMouseEvent *event) {
  _pressedRow = event->button() == Qt::LeftButton ? rowAt(event->position().toPoint()) : -1;
  event->accept();
}

void FontFamilyListView::mouseReleaseEvent(QMouseEvent *event) {
  const int row = rowAt(event->position().toPoint());
  // The click counts only when press and release hit the same row, so moving to another row before
  // letting go cancels it.
  if (event->button() == Qt::LeftButton && row >= 0 && row == _pressedRow) {
    emit rowClicked(row);
  }
  _pressedRow = -1;
  event->accept();
}

// ---------------------------------------------------------------- picker

FontFamilyPicker::FontFamilyPicker(QStringList families, QPointer<ui_widgets::TextModel> controller,
                                   std::function<void(int)> onSelected,
                                   std::function<void(const QString &)> onSubmitted,
                                   std::optional<FieldBoxDecoration> decoration, QWidget *parent)
    : QWidget(parent),
      _controller(std::move(controller)),
      _onSelected(std::move(onSelected)),
      _onSubmitted(std::move(onSubmitted)),
      _decoration(decoration.value_or(FieldBoxDecoration::standard())) {
  setFixedSize(MarginLeft + Width, Height);
  // The field leaves 30 units free at each end; the arrow takes 28 of those on the right.
  _field = makePanelTextField(this, QRect(MarginLeft + 30, 2, Width - 30 - 30, Height - 4), _controller);
  // The filter sees the keys before the field does, which lets keyEvent() take the arrows, Escape
  // and Enter.
  _field->installEventFilter(this);
  // textEdited is sent for the user's edits and not for setText(), so writing the chosen name into
  // the field does not open the menu again.
  connect(_field, &QLineEdit::textEdited, this, [this](const QString &text) { _open(text); });
  // While the menu is open keyEvent() consumes Enter, so this signal serves the closed state.
  connect(_field, &QLineEdit::returnPressed, this, [this] { _submit(_field->text()); });

  _arrow = new SidebarPaintedBox(
      [](QPainter &p, const QRectF &r) {
        const qreal side = LabelEditorDropDown::ArrowSize * ArrowScale;
        const QRectF box(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
        if (!ui_widgets::paintIcon(p, ArrowIcon, box, QColor::fromRgba(fontPickerLightText))) {
          p.setPen(QPen(QColor::fromRgba(fontPickerLightText), 1.2));
          p.drawLine(QPointF(box.left(), box.top() + side * 0.3),
                     QPointF(box.center().x(), box.top() + side * 0.7));
          p.drawLine(QPointF(box.center().x(), box.top() + side * 0.7),
                     QPointF(box.right(), box.top() + side * 0.3));
        }
      },
      this);
  _arrow->setGeometry(MarginLeft + Width - 28, 0, 28, Height);
  _arrow->setCursor(Qt::PointingHandCursor);
  // If the arrow took the focus, the field's FocusOut would close the menu on the press, and the
  // release would open it again instead of leaving it closed.
  _arrow->setFocusPolicy(Qt::NoFocus);
  _arrow->installEventFilter(this);
  setFamilies(std::move(families));
}

FontFamilyPicker::~FontFamilyPicker() {
  unwatchEnclosingScroll();
  // The menu is a child of the window and not of the picker, so it would otherwise stay behind.
  _close();
}

void FontFamilyPicker::setFamilies(QStringList families) {
  _families = std::move(families);
  _lowered.clear();
  _lowered.reserve(_families.size());
  for (const QString &name : std::as_const(_families)) {
    // The lowered names keep the order of _families, so one index serves both lists.
    _lowered.append(name.toLower());
  }
  if (isOpen()) {
    // An open menu must be rebuilt at once, since _rows and the model's rows still hold indexes
    // into the previous list.
    buildMenu();
  }
}

// Returns the family indexes that pass the printer tab and contain the query, in the order of the
// families and without regard to case. For "Arial", "Courier" and "Barlow" the query "AR" gives 0
// and 2. An empty query matches every name.
std::vector<int> FontFamilyPicker::_indices() const {
  std::vector<int> rows;
  const QString query = _query.toLower();
  for (int i = 0; i < _lowered.size(); ++i) {
    const QString &name = _lowered.at(i);
    if (_printerFontsOnly && !name.contains(fontPickerPrinterMark)) {
      continue;
    }
    if (name.contains(query)) {
      rows.push_back(i);
    }
  }
  return rows;
}

// Gives a position in _rows, not a family index. While _activeIndexField is -1 the user has not
// moved the highlight, and the row whose name equals the field's text exactly counts as active, if
// there is one. Otherwise -1.
int FontFamilyPicker::_activeIndex() const {
  if (_rows.empty()) {
    return -1;
  }
  if (_activeIndexField == -1) {
    const QString text = _field->text();
    for (std::size_t i = 0; i < _rows.size(); ++i) {
      if (_families.at(_rows[i]) == text) {
        return int(i);
      }
    }
    return -1;
  }
  // setFamilies() can shorten the rows without resetting the field, so the position is held within
  // them.
  return std::clamp(_activeIndexField, 0, int(_rows.size()) - 1);
}

// The first call creates the menu and starts on the tab with all fonts. While the menu is open a
// further call only changes the query, drops the highlight the user had moved to and keeps the
// chosen tab.
void FontFamilyPicker::_open(const QString &query) {
  if (!isOpen()) {
    _printerFontsOnly = false;
    _query = query;
    _activeIndexField = -1;
    QWidget *window = this->window();
    // As a child of the window the menu can reach beyond the panel that holds the picker, and its
    // geometry is in window coordinates.
    _menu = new SidebarPaintedBox(
        [](QPainter &p, const QRectF &r) {
          const FieldBoxDecoration deco = FieldBoxDecoration::raised();
          p.setPen(QPen(deco.border, 1));
          p.setBrush(deco.fill);
          p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        },
        window);
    _tabs = new SidebarPaintedBox(
        [this](QPainter &p, const QRectF &r) {
          const qreal half = r.width() / 2;
          const QFont font = ui_widgets::uiFont(12);
          p.setFont(font);
          const QString labels[2] = {i18n::tr(QStringLiteral("allFonts")),
                                     i18n::tr(QStringLiteral("printerFonts"))};
          for (int i = 0; i < 2; ++i) {
            const QRectF tab(i * half, 0, half, r.height() - 1);
            // The first tab is on while the flag is false and the second while it is true.
            const bool on = (i == 1) == _printerFontsOnly;
            if (on) {
              p.fillRect(tab.adjusted(2, 2, -2, -2), QColor::fromRgba(fontPickerTabOn));
            }
            p.setPen(QColor::fromRgba(on ? fontPickerLightText : fontPickerMutedText));
            p.drawText(tab, Qt::AlignCenter | Qt::TextSingleLine, labels[i]);
          }
          p.setPen(QColor::fromRgba(fontPickerDivider));
          p.drawLine(QPointF(0, r.height() - 0.5), QPointF(r.width(), r.height() - 0.5));
        },
        _menu);
    _tabs->setCursor(Qt::PointingHandCursor);
    _tabs->installEventFilter(this);
    _model = new FontFamilyListModel(_menu);
    _listView = new FontFamilyListView(_model, _menu);
    connect(_listView, &FontFamilyListView::rowClicked, this, [this](int row) {
      if (row >= 0 && row < int(_rows.size())) {
        _select(_rows[std::size_t(row)]);
      }
    });
    // Dragging the scroll bar outdates a waiting _revealSelectedAfterLayout(), which would
    // otherwise pull the list away from under the user.
    connect(_listView, &FontFamilyListView::dragStarted, this, [this] { ++_generation; });
    _note = new QLabel(i18n::tr(QStringLiteral("noMatchingFonts")), _menu);
    _note->setAlignment(Qt::AlignCenter);
    _note->setFont(ui_widgets::uiFont(12));
    _note->setStyleSheet(QStringLiteral("color: #8E8E8E; background: transparent;"));
    // The filter on the application sees mouse presses on any widget, which is how a press outside
    // closes the menu. _close() removes it again.
    qApp->installEventFilter(this);
    window->installEventFilter(this);
    watchEnclosingScroll();
    // Rows and geometry are set before show(), so the menu does not first appear at a default
    // place.
    buildMenu();
    _menu->show();
    _menu->raise();
    _revealSelectedAfterLayout();
    return;
  }
  _query = query;
  _activeIndexField = -1;
  _refresh();
}

void FontFamilyPicker::_refresh() {
  // New contents start at the top, so a scroll still waiting from the opening must not run.
  ++_generation;
  if (_listView) {
    _listView->setOffset(0);
  }
  buildMenu();
  if (_listView) {
    _listView->setOffset(0);
  }
}

void FontFamilyPicker::setPrinterFontsOnly(bool on) {
  _printerFontsOnly = on;
  _activeIndexField = -1;
  _refresh();
  if (_tabs) {
    // The tabs paint from _printerFontsOnly, and buildMenu() gives them no reason to repaint.
    _tabs->update();
  }
}

void FontFamilyPicker::buildMenu() {
  if (!_menu) {
    return;
  }
  // _rows has to be replaced first, because _activeIndex() searches it.
  _rows = _indices();
  _model->setRows(&_families, _rows, _activeIndex());
  placeMenu();
}

void FontFamilyPicker::placeMenu() {
  if (!_menu) {
    return;
  }
  QWidget *window = this->window();
  const QPoint anchor = mapTo(window, QPoint(MarginLeft, 0));
  // At least one row is kept for the note about no matches, and the tabs add one more below: three
  // matches give a height of four rows, no match gives two. Beyond MaxVisibleRows the list
  // scrolls.
  const int visibleRows = std::clamp(int(_rows.size()), 1, MaxVisibleRows);
  const int height = (visibleRows + 1) * RowHeight;
  int top = anchor.y() + Height + MenuGap;
  // Without room under the field the menu goes above it, and no higher than the window's top edge.
  if (top + height > window->height()) {
    top = std::max(0, anchor.y() - height - MenuGap);
  }
  // Near the right edge the menu moves left until it fits; in a window narrower than the menu it
  // starts at 0.
  const int left = std::clamp(anchor.x(), 0, std::max(0, window->width() - Width));
  _menu->setGeometry(left, top, Width, height);
  _tabs->setGeometry(0, 0, Width, RowHeight);
  // One unit on each side is left for the menu's border.
  const QRect body(1, RowHeight, Width - 2, height - RowHeight);
  _listView->setGeometry(body);
  _note->setGeometry(body);
  _listView->setVisible(!_rows.empty());
  _note->setVisible(_rows.empty());
  _listView->updateScrollRange();
}

void FontFamilyPicker::_revealSelectedAfterLayout() {
  // The number taken here is compared when the timer fires. Typing, moving the highlight, dragging
  // the bar or closing raises _generation in between, and the scroll is then dropped.
  const int generation = ++_generation;
  // Guards against the menu having been closed, or closed and opened anew, before the timer fires.
  const QPointer<QWidget> entry = _menu;
  QPointer<FontFamilyPicker> self = this;
  core::clock().callAfter(0, this, [self, entry, generation] {
    if (!self || !entry || self->_menu != entry || self->_generation != generation || !self->_listView) {
      return;
    }
    const QString text = self->_field->text();
    for (std::size_t c = 0; c < self->_rows.size(); ++c) {
      if (self->_families.at(self->_rows[c]) == text) {
        // The first four rows need no scrolling. A selected row 10 gives an offset of 7 rows, so
        // it appears fourth from the top; near the end setOffset() limits this to the maximum.
        if (c > 3) {
          self->_listView->setOffset(int(c - 3) * RowHeight);
        }
        return;
      }
    }
  });
}

void FontFamilyPicker::_close() {
  ++_generation;
  if (!_menu) {
    return;
  }
  qApp->removeEventFilter(this);
  if (QWidget *window = this->window()) {
    window->removeEventFilter(this);
  }
  unwatchEnclosingScroll();
  QWidget *menu = _menu;
  // The members are cleared before hide(), so a call that comes back here while the menu is being
  // hidden finds nothing left to close. The model, list, tabs and note are children of the menu
  // and go with it.
  _menu = nullptr;
  _tabs = nullptr;
  _listView = nullptr;
  _note = nullptr;
  _model = nullptr;
  _rows.clear();
  menu->hide();
  // _close() can run inside the list's own rowClicked signal, and mouseReleaseEvent() still uses
  // the view afterwards, so deleting it at once would pull the object from under that call.
  menu->deleteLater();
}

void FontFamilyPicker::_select(int familyIndex) {
  // The menu closes before the callback, which therefore finds the picker in its closed state. It
  // closes also for an index that is out of range.
  _close();
  if (familyIndex < 0 || familyIndex >= _families.size()) {
    return;
  }
  const QString name = _families.at(familyIndex);
  _field->setText(name);
  if (_controller) {
    _controller->setText(name);
  }
  // The callback may rebuild the panel and delete this picker, so no member may be touched
  // afterwards unless self is still set.
  QPointer<FontFamilyPicker> self = this;
  if (_onSelected) {
    _onSelected(familyIndex);
  }
  if (self) {
    _field->clearFocus();
  }
}

void FontFamilyPicker::_submit(const QString &text) {
  // With the menu closed the typed text is reported as it is, whether or not a family has that
  // name.
  if (!isOpen()) {
    if (_onSubmitted) {
      _onSubmitted(text);
    }
    return;
  }
  // With the menu open and no match, Enter does nothing and the menu stays.
  if (_rows.empty()) {
    return;
  }
  const int active = _activeIndex();
  // Without an active row the first match is taken, so typing part of a name and pressing Enter is
  // enough.
  _select(_rows[std::size_t(active >= 0 ? active : 0)]);
}

void FontFamilyPicker::moveActive(bool down) {
  if (!isOpen()) {
    // Opening by key uses an empty query, so the list is not narrowed to the name already in the
    // field.
    _open(QString());
  }
  // Cancels the reveal that _open() has just scheduled; keepActiveVisible() sets the scroll
  // position instead.
  ++_generation;
  if (_rows.empty()) {
    return;
  }
  // The move starts from the row that matches the field's text if the highlight has not been moved
  // yet: from row 4, down gives 5 and up gives 3. With no active row, down takes the first and up
  // the last. At either end the highlight stays and does not wrap round.
  const int current = _activeIndex();
  int next = 0;
  if (down) {
    next = current < 0 ? 0 : current + 1;
  } else {
    next = current < 0 ? int(_rows.size()) - 1 : current - 1;
  }
  _activeIndexField = std::clamp(next, 0, int(_rows.size()) - 1);
  _model->setActiveRow(_activeIndexField);
  keepActiveVisible();
}

void FontFamilyPicker::keepActiveVisible() {
  if (!_listView || !_listView->isVisible()) {
    return;
  }
  const int top = _activeIndexField * RowHeight;
  const int offset = _listView->offset();
  const int visible = _listView->viewport()->height();
  // Scrolls only as far as needed: a row above the view goes to its top edge, one below it to its
  // bottom edge, and a visible row moves nothing.
  if (top < offset) {
    _listView->setOffset(top);
  } else if (top + RowHeight > offset + visible) {
    _listView->setOffset(top + RowHeight - visible);
  }
}

// Returns true when the key is used up. False passes it on to the text field, so Enter with a
// closed menu reaches returnPressed and from there _submit().
bool FontFamilyPicker::keyEvent(QKeyEvent *event) {
  switch (event->key()) {
    case Qt::Key_Escape:
      if (!isOpen()) {
        return false;
      }
      _close();
      _field->clearFocus();
      return true;
    case Qt::Key_Down:
    case Qt::Key_Up:
      moveActive(event->key() == Qt::Key_Down);
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (!isOpen()) {
        return false;
      }
      _submit(_field->text());
      return true;
    default:
      return false;
  }
}

// The menu hangs on the window and does not move with the field when the panel scrolls, so any
// scrolling of the nearest enclosing scroll area closes it. A picker outside such an area watches
// nothing.
void FontFamilyPicker::watchEnclosingScroll() {
  unwatchEnclosingScroll();
  for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
    if (auto *scroll = qobject_cast<QAbstractScrollArea *>(up)) {
      _watchedScroll = scroll;
      break;
    }
  }
  if (!_watchedScroll) {
    return;
  }
  for (QScrollBar *bar : {_watchedScroll->verticalScrollBar(), _watchedScroll->horizontalScrollBar()}) {
    _scrollWatch.push_back(connect(bar, &QScrollBar::valueChanged, this, [this] { _close(); }));
  }
}

void FontFamilyPicker::unwatchEnclosingScroll() {
  for (const QMetaObject::Connection &c : _scrollWatch) {
    disconnect(c);
  }
  _scrollWatch.clear();
  _watchedScroll = nullptr;
}

bool FontFamilyPicker::eventFilter(QObject *watched, QEvent *event) {
  if (watched == _field) {
    // Keys that keyEvent() does not use fall through to the field, which edits its text as usual.
    if (event->type() == QEvent::KeyPress && keyEvent(static_cast<QKeyEvent *>(event))) {
      return true;
    }
    if (event->type() == QEvent::FocusOut) {
      _close();
    }
    return QWidget::eventFilter(watched, event);
  }
  if (watched == _arrow && event->type() == QEvent::MouseButtonRelease) {
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() == Qt::LeftButton) {
      if (isOpen()) {
        _close();
      } else {
        // The focus goes to the field so that typing can narrow the menu straight away.
        _field->setFocus(Qt::MouseFocusReason);
        _open(QString());
      }
    }
    return true;
  }
  if (watched == _tabs && _tabs && event->type() == QEvent::MouseButtonRelease) {
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() == Qt::LeftButton) {
      // The left half of the tab strip shows all fonts, the right half, including the exact
      // middle, the printer fonts.
      setPrinterFontsOnly(mouse->position().x() >= _tabs->width() / 2.0);
    }
    return true;
  }
  if (isOpen() && event->type() == QEvent::MouseButtonPress) {
    auto *mouse = static_cast<QMouseEvent *>(event);
    const QPoint global = mouse->globalPosition().toPoint();
    // The picker's own area counts as inside: a press on the arrow would otherwise close the menu,
    // and the release would open it again. The press is not consumed, so the widget under the
    // pointer still receives it.
    const bool inField = rect().contains(mapFromGlobal(global));
    const bool inMenu = _menu && _menu->rect().contains(_menu->mapFromGlobal(global));
    if (!inField && !inMenu) {
      _close();
      _field->clearFocus();
    }
  }
  // The menu's place depends on the window's size, so a resize can flip it above the field or
  // shift it sideways.
  if (isOpen() && watched == window() && event->type() == QEvent::Resize) {
    placeMenu();
  }
  return QWidget::eventFilter(watched, event);
}

void FontFamilyPicker::paintEvent(QPaintEvent *) {
  QPainter p(this);
  paintTextIconFieldBox(p, _decoration, MarginLeft, Width, Height);
}
