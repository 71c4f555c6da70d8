/*
 * A dialog lets the user pick which rows of one sheet are used, and two row widgets draw and
 * report its check boxes. The set `_selected` is the single source of truth: ticks, the select-all
 * row and the typed ranges all change it, and `refresh()` then derives the summary, the ticks and
 * the Confirm state from it. The widgets hold no selection themselves; they report taps through
 * callbacks and are told what to show. The link is written only on Confirm or Clear Filter, and
 * both then go through `close()`, which fades out before the overlay is asked to hide.
 */
#include "label_editor/views/data_linking/excel_row_filter_dialog.h"

#include "core/clock.h"
#include "i18n/app_localization.h"
#include "label_editor/models/data_link/excel_link_information.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/button_custom.h"
#include "shell/widgets/buttons_close.h"
#include "shell/widgets/ui_style.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

// `value` is only the starting state: a tap reports through `onChanged`, and the tick moves when
// the owner calls `setValue()`. An empty `onChanged` is allowed and makes the row inert.
FilterCheckboxRow::FilterCheckboxRow(QString label, bool value, bool bold,
                                     std::function<void(bool)> onChanged, QWidget *parent)
    : QWidget(parent),
      _label(std::move(label)),
      _value(value),
      _bold(bold),
      _onChanged(std::move(onChanged)) {
  setFixedHeight(Height);
  setCursor(Qt::PointingHandCursor);
}

// Does not call `_onChanged`, so the dialog can update the select-all row from `refresh()` without
// starting `toggleAll()` again.
void FilterCheckboxRow::setValue(bool value) {
  if (value != _value) {
    _value = value;
    update();
  }
}

// Static so that `FilterRowList` can draw its items with the same look without a widget per row.
// The painter's state is saved and restored because the list draws many rows with one painter.
void FilterCheckboxRow::paintRow(QPainter &p, const QRect &rect, const QString &label, bool value,
                                 bool bold) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const qreal side = 18 * 0.75;
  // The 13.5 box is centred in an 18-wide slot that starts 8 from the left, leaving 2.25 on each
  // side. For a row at (0, 0) its corner is at (10.25, 5.25).
  const QRectF box(rect.left() + 8 + (18 - side) / 2, rect.top() + (Height - side) / 2, side, side);
  const QColor light(0xE6, 0xE6, 0xE6);
  p.setPen(QPen(light, 1.2));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(box, 2, 2);
  if (value) {
    QPen tick(light, 1.6);
    tick.setCapStyle(Qt::RoundCap);
    tick.setJoinStyle(Qt::RoundJoin);
    p.setPen(tick);
    QPainterPath path;
    path.moveTo(box.left() + 3, box.center().y());
    path.lineTo(box.left() + side * 0.42, box.bottom() - 3.2);
    path.lineTo(box.right() - 2.8, box.top() + 3.2);
    p.drawPath(path);
  }
  p.setFont(ui_widgets::uiFont(11, bold ? 600 : 500));
  p.setPen(QColor(0xF2, 0xF2, 0xF2));
  // The text starts after the 8 margin, the 18 slot and a 6 gap, and keeps 8 free on the right: in
  // a 400-wide row it begins at 32 and is 360 wide. Longer labels end in an ellipsis.
  const QRect text(rect.left() + 8 + 18 + 6, rect.top(), rect.width() - 8 - 18 - 6 - 8, Height);
  p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
             p.fontMetrics().elidedText(label, Qt::ElideRight, text.width()));
  p.restore();
}

void FilterCheckboxRow::paintEvent(QPaintEvent *) {
  QPainter p(this);
  paintRow(p, rect(), _label, _value, _bold);
}

void FilterCheckboxRow::mousePressEvent(QMouseEvent *event) {
  event->accept();  // the scrim under the panel must not take it for a tap outside
}

// Only a left release inside the row counts, so dragging off the row before letting go cancels the
// tap. `_value` is left unchanged here.
void FilterCheckboxRow::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onChanged)
    _onChanged(!_value);
}

// The list stores no labels or ticks; it asks `label` and `ticked` at each paint, so whoever
// changes the data must also repaint the viewport. Both must be callable, while `onToggle` may be
// empty.
FilterRowList::FilterRowList(int firstRow, int rowCount, std::function<QString(int)> label,
                             std::function<bool(int)> ticked, std::function<void(int, bool)> onToggle,
                             QWidget *parent)
    : QAbstractScrollArea(parent),
      _firstRow(firstRow),
      _rowCount(rowCount),
      _label(std::move(label)),
      _ticked(std::move(ticked)),
      _onToggle(std::move(onToggle)) {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // One scroll step moves by exactly one item.
  verticalScrollBar()->setSingleStep(FilterCheckboxRow::Height);
  viewport()->setCursor(Qt::PointingHandCursor);
  viewport()->setAutoFillBackground(false);
  updateRange();
}

// The scroll value is in pixels: 100 rows give 2400, and with a 300-high viewport the maximum is
// 2100. The product is taken in 64 bits because the row count times 24 can exceed an int. Content
// shorter than the viewport gives a range of 0. It must run again whenever the viewport's height
// changes, hence the call from `resizeEvent()`.
void FilterRowList::updateRange() {
  const qint64 content = qint64(_rowCount) * FilterCheckboxRow::Height;
  verticalScrollBar()->setRange(0, int(std::max<qint64>(0, content - viewport()->height())));
  verticalScrollBar()->setPageStep(viewport()->height());
}

void FilterRowList::resizeEvent(QResizeEvent *event) {
  QAbstractScrollArea::resizeEvent(event);
  updateRange();
}

// Turns a viewport y into a sheet row, or -1 when no item is there. Scrolled by 50, y = 10 gives
// 60 / 24 = item 2, which is row 3 when `_firstRow` is 1. A negative y is refused separately
// because with the scroll value added it could still land on an item.
int FilterRowList::rowAt(int y) const {
  const qint64 offset = qint64(verticalScrollBar()->value()) + y;
  const qint64 item = offset / FilterCheckboxRow::Height;
  if (y < 0 || item >= _rowCount)
    return -1;
  return _firstRow + int(item);
}

void FilterRowList::paintEvent(QPaintEvent *) {
  // In a scroll area the paint and mouse events concern the viewport, so the painter must open on
  // it and not on the widget itself.
  QPainter p(viewport());
  const int h = FilterCheckboxRow::Height;
  const int offset = verticalScrollBar()->value();
  const int first = offset / h;
  // Items cut by an edge are included: at offset 50 and height 300 items 2 to 14 are drawn, the
  // first at y = -2. An empty list gives `last` = -1, and the loop does not run.
  const int last = std::min(_rowCount - 1, (offset + viewport()->height()) / h);
  _painted = 0;
  for (int i = first; i <= last; ++i) {
    const int row = _firstRow + i;
    FilterCheckboxRow::paintRow(p, QRect(0, i * h - offset, viewport()->width(), h), _label(row),
                                _ticked(row), false);
    ++_painted;
  }
}

void FilterRowList::mousePressEvent(QMouseEvent *event) {
  event->accept();
}

void FilterRowList::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton)
    return;
  // The row under the release is the one toggled; the horizontal position plays no part.
  const int row = rowAt(event->position().toPoint().y());
  if (row >= 0 && _onToggle)
    _onToggle(row, !_ticked(row));
}

// Reads the sheet and its stored filter, builds the panel, then starts the entrance animation. The
// shared link is used only during construction; the dialog keeps a weak one, so an open dialog
// does not keep the link alive.
ExcelRowFilterDialog::ExcelRowFilterDialog(shell::OverlayControllers &overlayControllers,
                                           std::shared_ptr<ExcelLinkInformation> link, QString sheet,
                                           QWidget *parent)
    : QWidget(parent),
      _overlay(overlayControllers),
      _overlayAlive(overlayControllers.aliveToken()),
      _link(link),
      _sheet(std::move(sheet)) {
  setObjectName(QStringLiteral("ExcelRowFilterDialog"));
  if (link) {
    _data = link->allSheetsData();
    // The columns are reached through a plain pointer, which is why `_data` is held as a member
    // for as long as the dialog lives.
    _sheetColumns = _data.sheet(_sheet);
    // With a header row, row 0 is a title and cannot be chosen.
    _minRow = link->useFirstRowAsHeader() ? 1 : 0;
  }
  int rowCount = 0;
  if (_sheetColumns && !_sheetColumns->keys.isEmpty())
    if (const QStringList *first = _sheetColumns->column(_sheetColumns->keys.front()))
      rowCount = int(first->size());
  // Rows are counted from 0, and the first column alone decides how many there are. Without data
  // this is -1, so `allRowCount()` becomes 0; a sheet with just a header gives 1 to 0, also 0.
  _maxRow = rowCount - 1;
  if (link) {
    const auto stored = link->selectedRowsBySheet().value(_sheet);
    for (const int row : stored)
      if (row >= _minRow && row <= _maxRow)
        _selected.insert(row);
  }

  _panel = new QWidget(this);
  _panel->setObjectName(QStringLiteral("ExcelRowFilterPanel"));
  _panel->setAttribute(Qt::WA_StyledBackground);
  _panel->setStyleSheet(
      QStringLiteral("QWidget#ExcelRowFilterPanel { background: #2F2E2D; border: 1px solid #5C5B5A; "
                     "border-radius: 12px; }"));
  auto *fade = new QGraphicsOpacityEffect(_panel);
  fade->setOpacity(0);
  _panel->setGraphicsEffect(fade);
  connect(&_fade, &ui_widgets::ClockAnimation::valueChanged, this, [fade](qreal v) {
    fade->setOpacity(v);
    // At full opacity the effect is switched off, so the panel is then painted directly rather
    // than through the effect.
    fade->setEnabled(v < 1.0);
  });
  connect(&_scale, &ui_widgets::ClockAnimation::valueChanged, this, [this] { placePanel(); });
  connect(&_scrim, &ui_widgets::ClockAnimation::valueChanged, this, [this] { update(); });

  auto *column = new QVBoxLayout(_panel);
  column->setContentsMargins(20, 18, 20, 0);
  column->setSpacing(0);
  auto *titleRow = new QHBoxLayout();
  _title =
      new QLabel(i18n::tr(QStringLiteral("filterDialogTitle")).replace(QStringLiteral("{sheet}"), _sheet));
  _title->setFont(ui_widgets::uiFont(15, 500));
  _title->setStyleSheet(QStringLiteral("color: #F2F2F2;"));
  titleRow->addWidget(_title, 1);
  auto *closeIcon = new ui_widgets::WidgetButtonClose({.onPressed = [this] { close(); }});
  titleRow->addWidget(closeIcon);
  column->addLayout(titleRow);
  column->addSpacing(12);

  _range = new QLineEdit();
  _range->setFixedHeight(28);
  _range->setFont(ui_widgets::uiFont(12));
  _range->setPlaceholderText(i18n::tr(QStringLiteral("rowRangeHint")));
  _range->setStyleSheet(QStringLiteral(
      "QLineEdit { background: #3A3938; color: #F2F2F2; border: 1px solid #5C5B5A; border-radius: 4px;"
      " padding: 0 8px; }"));
  // `textEdited` fires for the user's typing but not for `setText()`, so `syncTextFromSelected()`
  // does not come back here as new input.
  connect(_range, &QLineEdit::textEdited, this, &ExcelRowFilterDialog::onRangeTextChanged);
  column->addWidget(_range);
  column->addSpacing(4);
  _bounds =
      new QLabel(i18n::tr(QStringLiteral("rowRangeHint")) + QStringLiteral("  (") + QString::number(_minRow) +
                 QStringLiteral(" - ") + QString::number(std::max(_maxRow, 0)) + QStringLiteral(")"));
  _bounds->setFont(ui_widgets::uiFont(11));
  _bounds->setStyleSheet(QStringLiteral("color: #8E8E8E;"));
  column->addWidget(_bounds);
  column->addSpacing(8);
  _summary = new QLabel();
  _summary->setFont(ui_widgets::uiFont(12));
  _summary->setStyleSheet(QStringLiteral("color: #F2F2F2;"));
  column->addWidget(_summary);
  column->addSpacing(6);

  // Without rows `_selectAll` and `_list` stay null, and `refresh()` checks for that.
  if (allRowCount() == 0) {
    _noData = new QLabel(i18n::tr(QStringLiteral("noDataAvailable")));
    _noData->setAlignment(Qt::AlignCenter);
    _noData->setFont(ui_widgets::uiFont(12));
    _noData->setStyleSheet(QStringLiteral("color: #8E8E8E;"));
    column->addWidget(_noData, 1);
  } else {
    _listBox = new QWidget();
    _listBox->setObjectName(QStringLiteral("ExcelRowFilterList"));
    _listBox->setAttribute(Qt::WA_StyledBackground);
    _listBox->setStyleSheet(
        QStringLiteral("QWidget#ExcelRowFilterList { background: #262524; border: 1px solid #5C5B5A; "
                       "border-radius: 4px; }"));
    auto *listColumn = new QVBoxLayout(_listBox);
    listColumn->setContentsMargins(1, 1, 1, 1);
    listColumn->setSpacing(0);
    _selectAll = new FilterCheckboxRow(i18n::tr(QStringLiteral("selectAllRows")), false, true,
                                       [this](bool value) { toggleAll(value); });
    listColumn->addWidget(_selectAll);
    auto *divider = new QWidget();
    divider->setFixedHeight(1);
    divider->setAttribute(Qt::WA_StyledBackground);
    divider->setStyleSheet(QStringLiteral("background: #4A4948;"));
    listColumn->addWidget(divider);
    // Looked up once and captured, since the label callback runs for each visible row at each
    // paint.
    const QString rowWord = i18n::tr(QStringLiteral("row"));
    _list = new FilterRowList(
        _minRow, allRowCount(),
        [this, rowWord](int row) {
          const QString preview = rowPreview(row);
          return rowWord + QStringLiteral(" ") + QString::number(row) +
                 (preview.isEmpty() ? QString() : QStringLiteral(": ") + preview);
        },
        [this](int row) { return _selected.contains(row); },
        [this](int row, bool value) { toggleRow(row, value); });
    _list->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { background: transparent; width: 6px; margin: 0; }"
        "QScrollBar::handle:vertical { background: #6A6968; border-radius: 3px; min-height: 24px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));
    listColumn->addWidget(_list, 1);
    column->addWidget(_listBox, 1);
  }
  column->addSpacing(8);
  auto *line = new QWidget();
  line->setFixedHeight(2);
  line->setAttribute(Qt::WA_StyledBackground);
  line->setStyleSheet(QStringLiteral("background: #3F3E3D;"));
  column->addWidget(line);
  auto *footer = new QWidget();
  footer->setFixedHeight(56);
  auto *footerRow = new QHBoxLayout(footer);
  footerRow->setContentsMargins(0, 0, 0, 0);
  footerRow->setSpacing(0);
  _clear = new ui_widgets::Button({.onPressed = [this] { onClearFilter(); },
                                   .width = 90,
                                   .height = 22,
                                   .label = i18n::tr(QStringLiteral("clearFilter")),
                                   .color = QColor::fromRgba(ui_widgets::colors::disabledFill),
                                   .enabled = true});
  _cancel = new ui_widgets::Button({.onPressed = [this] { close(); },
                                    .width = 71,
                                    .height = 22,
                                    .label = i18n::tr(QStringLiteral("DEF_LANG_CANCEL_2")),
                                    .color = QColor::fromRgba(ui_widgets::colors::closeRed),
                                    .enabled = true});
  // Left without parameters here; `refresh()` supplies them, as they depend on the selection.
  _confirm = new ui_widgets::Button({});
  footerRow->addWidget(_clear);
  footerRow->addStretch(1);
  footerRow->addWidget(_cancel);
  footerRow->addSpacing(12);
  footerRow->addWidget(_confirm);
  column->addWidget(footer);

  // Both calls need the widgets above to exist already.
  syncTextFromSelected();
  refresh();
  // Shown in a microtask, full size 1 ms later, each only while still shown.
  const QPointer<ExcelRowFilterDialog> self = this;
  QTimer::singleShot(0, this, [self] {
    // The dialog may have been closed before this runs; starting the entrance then would undo the
    // fade-out. The inner callback checks again for the same reason.
    if (!self || self->_closing)
      return;
    self->_shown = true;
    self->_fade.animateTo(1, FadeMs, ui_widgets::easeOutCubic());
    self->_scrim.animateTo(0.99, FadeMs, ui_widgets::easeOutCubic());
    core::clock().callAfter(1, self, [self] {
      if (!self || self->_closing)
        return;
      self->_fullSize = true;
      self->_scale.animateTo(1, FadeMs, ui_widgets::easeOutCubic());
    });
  });
}

ExcelRowFilterDialog::~ExcelRowFilterDialog() = default;

// A missing sheet, column or row gives an empty text, and the list label then shows the row number
// alone. A text of 31 characters becomes its first 30 plus the ellipsis.
QString ExcelRowFilterDialog::rowPreview(int row) const {
  if (!_sheetColumns || _sheetColumns->keys.isEmpty())
    return {};
  const QStringList *first = _sheetColumns->column(_sheetColumns->keys.front());
  if (!first || row < 0 || row >= first->size())
    return {};
  const QString &text = first->at(row);
  return text.size() > 30 ? text.left(30) + QStringLiteral("…") : text;
}

// Must follow every change of `_selected`. "All" is decided by comparing counts, which holds only
// while the set contains no row outside `_minRow` to `_maxRow`.
void ExcelRowFilterDialog::refresh() {
  const bool any = !_selected.isEmpty();
  const bool all = allRowCount() > 0 && _selected.size() == allRowCount();
  _summary->setText(i18n::tr(QStringLiteral("filteredRowsCount"))
                        .replace(QStringLiteral("{count}"), QString::number(_selected.size())));
  if (_selectAll)
    _selectAll->setValue(all);
  if (_list)
    _list->viewport()->update();
  // Confirm is disabled for an empty selection, because storing an empty list is how Clear Filter
  // removes the filter.
  _confirm->setParams({.onPressed = [this] { onConfirm(); },
                       .width = 71,
                       .height = 22,
                       .label = i18n::tr(QStringLiteral("DEF_LANG_YES")),
                       .color = std::nullopt,
                       .enabled = any});
}

// Writes the selection back as range text. The set has no order, so the rows are sorted before
// formatting. Unchanged text is left alone, which keeps the cursor where it is; otherwise the
// cursor goes to the end.
void ExcelRowFilterDialog::syncTextFromSelected() {
  QList<int> rows(_selected.begin(), _selected.end());
  std::sort(rows.begin(), rows.end());
  const QString text = formatRowRanges(rows);
  if (text != _range->text()) {
    _range->setText(text);
    _range->setCursorPosition(int(text.size()));
  }
}

void ExcelRowFilterDialog::toggleRow(int row, bool value) {
  if (value)
    _selected.insert(row);
  else
    _selected.remove(row);
  refresh();
  syncTextFromSelected();
}

// Replaces the whole selection, including ranges typed before. With no rows the loop does not run
// and the set stays empty.
void ExcelRowFilterDialog::toggleAll(bool value) {
  _selected.clear();
  if (value) {
    _selected.reserve(allRowCount());
    for (int row = _minRow; row <= _maxRow; ++row)
      _selected.insert(row);
  }
  refresh();
  syncTextFromSelected();
}

// The typed text replaces the selection rather than adding to it. The field is deliberately not
// synced back, since reformatting it would rewrite a range while it is still being typed.
void ExcelRowFilterDialog::onRangeTextChanged(const QString &text) {
  const QList<int> rows = parseRowRanges(text, _maxRow, _minRow);
  _selected = QSet<int>(rows.begin(), rows.end());
  refresh();
}

// Repeats the button's check for an empty selection, so a direct call cannot remove the filter by
// accident. If the link is gone, nothing is stored and the dialog still closes.
void ExcelRowFilterDialog::onConfirm() {
  if (_closing || _selected.isEmpty())
    return;
  QList<int> rows(_selected.begin(), _selected.end());
  std::sort(rows.begin(), rows.end());
  if (auto link = _link.lock())
    link->setSelectedRowsForSheet(_sheet, rows);
  close();
}

// Acts on the stored filter whatever is ticked at the moment, so it works with an empty selection
// too.
void ExcelRowFilterDialog::onClearFilter() {
  if (_closing)
    return;
  if (auto link = _link.lock())
    link->setSelectedRowsForSheet(_sheet, {});
  close();
}

// Runs once: `_closing` is set first, which also stops a pending entrance and any later Confirm or
// Clear Filter during the fade.
void ExcelRowFilterDialog::close() {
  if (_closing)
    return;
  _closing = true;
  _shown = false;
  _fullSize = false;
  _fade.animateTo(0, FadeMs, ui_widgets::easeOutCubic());
  _scale.animateTo(0.95, FadeMs, ui_widgets::easeOutCubic());
  _scrim.animateTo(0, FadeMs, ui_widgets::easeOutCubic());
  shell::OverlayControllers *overlay = &_overlay;
  const std::weak_ptr<bool> alive = _overlayAlive;
  const QPointer<ExcelRowFilterDialog> self = this;
  // The callback may outlive both the dialog and the overlay controllers, so it captures no
  // `this`. `alive` is tested before the plain `overlay` pointer is used, and `self` becomes null
  // if the dialog has been deleted.
  core::clock().callAfter(FadeMs, nullptr, [overlay, alive, self] {
    // Only this dialog leaves: a pop-up that replaced it stays.
    if (!alive.expired() && self && overlay->entry1() == self.data())
      overlay->hideOverlay1();
  });
}

// Grows the panel about the dialog's centre by resizing it, so its layout runs at each step and
// the fonts keep their size. At 0.95 it is 437 by 456; in a 1000 by 800 dialog that puts it at
// (281, 172).
void ExcelRowFilterDialog::placePanel() {
  const qreal s = _scale.value();
  const int w = qRound(PanelWidth * s);
  const int h = qRound(PanelHeight * s);
  _panel->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
}

void ExcelRowFilterDialog::resizeEvent(QResizeEvent *) {
  placePanel();
}

void ExcelRowFilterDialog::paintEvent(QPaintEvent *) {
  QPainter p(this);
  QColor shade(Qt::black);
  // The entrance ends at 0.99, which gives an alpha of about 0.35.
  shade.setAlphaF(float(0.35 * _scrim.value()));
  p.fillRect(rect(), shade);
}

// Presses on parts of the panel that do not handle them, such as a label, travel up to here, so
// the position must be checked before closing.
void ExcelRowFilterDialog::mousePressEvent(QMouseEvent *event) {
  if (!_panel->geometry().contains(event->position().toPoint()))
    close();
}
