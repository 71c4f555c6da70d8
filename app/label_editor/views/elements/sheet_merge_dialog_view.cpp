/*
 * Lets the user edit a table's merged cells on a copy and hands the result back on confirm.
 * Presses and drags on the grid area go into the shared selection state, then into a painter
 * snapshot and, through a callback, into the merge and unmerge buttons. The first paint queues the
 * opening fade, which moves a grabbed picture of the panel until fadeDone puts the real panel in
 * place. Closing fades the same way and then asks the overlay slot to hide the dialog. The closing
 * flag is never cleared, so the first dismissal decides whether the merges are applied.
 */
#include "label_editor/views/elements/sheet_merge_dialog_view.h"

#include "i18n/app_localization.h"
#include "label_editor/elements/non_code/sheet_widget_controller.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/icon_asset.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr QRgb mergeDialogText = 0xFFFFFFFF;
// The alpha byte comes first: 0x66 is 102 of 255, so this is white at 40 percent.
constexpr QRgb mergeDialogDimText = 0x66FFFFFF;
constexpr QRgb mergeDialogHintText = 0xFFB5B4B3;
constexpr QRgb mergeDialogButton = 0xFF4A4948;
constexpr int mergeDialogIcon = 18;
// Where the panel waits while its picture fades: shown (so it can be drawn) but away
// from the dialog.
constexpr QPoint mergeDialogParking{-100000, -100000};

// The pixmap holds 36 by 36 device pixels at ratio 2, so draw still works in a box of 18 by 18.
// The ratio has to be set before the painter opens, or the drawing would fill only a quarter of
// the picture.
QPixmap mergeDialogIconPixmap(const std::function<void(QPainter &, const QRectF &)> &draw) {
  const qreal ratio = 2;
  QPixmap pixmap(QSize(mergeDialogIcon, mergeDialogIcon) * ratio);
  pixmap.setDevicePixelRatio(ratio);
  // A new pixmap has undefined contents, so it is cleared before anything is drawn with
  // transparency.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  draw(p, QRectF(0, 0, mergeDialogIcon, mergeDialogIcon));
  return pixmap;
}

QLabel *mergeDialogIconLabel(const QPixmap &pixmap, QWidget *parent) {
  auto *label = new QLabel(parent);
  label->setFixedSize(mergeDialogIcon, mergeDialogIcon);
  label->setPixmap(pixmap);
  return label;
}

QPixmap mergeDialogGridIcon() {
  return mergeDialogIconPixmap([](QPainter &p, const QRectF &box) {
    ui_widgets::paintIcon(p, QStringLiteral("assets/pages/lab_editor/icon_table.svg"), box, Qt::white);
  });
}

QPixmap mergeDialogInfoIcon() {
  return mergeDialogIconPixmap([](QPainter &p, const QRectF &box) {
    // In the box of 18 the circle spans 2 to 16, the stem runs from y = 8 to 13 and the dot sits
    // at y = 5.6.
    const QRectF circle = box.adjusted(2, 2, -2, -2);
    p.setPen(QPen(QColor::fromRgba(mergeDialogHintText), 1.4));
    p.drawEllipse(circle);
    const qreal x = circle.center().x();
    p.drawLine(QPointF(x, circle.top() + 6), QPointF(x, circle.bottom() - 3));
    p.setBrush(QColor::fromRgba(mergeDialogHintText));
    p.drawEllipse(QPointF(x, circle.top() + 3.6), 0.9, 0.9);
  });
}

QPixmap mergeDialogCloseIcon() {
  return mergeDialogIconPixmap([](QPainter &p, const QRectF &box) {
    const QRectF cross = box.adjusted(4, 4, -4, -4);
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(cross.topLeft(), cross.bottomRight());
    p.drawLine(cross.topRight(), cross.bottomLeft());
  });
}

}  // namespace

// ---- grid painter ----

void _MergeGridPainter::paint(QPainter &painter, const QSizeF &size) const {
  const double w = size.width(), h = size.height();
  // xs[c] serves as the left edge of column c and xs[c + 1] as its right edge, so a full list has
  // cols + 1 entries; ys does the same for rows.
  const std::vector<double> xs = sheet_widget::_cumulative(columnFractions, w);
  const std::vector<double> ys = sheet_widget::_cumulative(rowFractions, h);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(QRectF(0, 0, w, h), Qt::white);
  // Keeps an edge index within the list: with 4 edges, index 5 reads entry 3. The list must not be
  // empty, which is why the selection block tests both lists first.
  const auto at = [](const std::vector<double> &v, int i) {
    return v[size_t(std::clamp(i, 0, int(v.size()) - 1))];
  };
  // The selection is painted before the frame and the inner lines, so these stay visible on top of
  // it. Its last row and column are inclusive, hence the + 1: columns 1 to 2 span xs[1] to xs[3].
  if (selection && !xs.empty() && !ys.empty()) {
    const auto [r0, c0, r1, c1] = *selection;
    const QRectF box(QPointF(at(xs, c0), at(ys, r0)), QPointF(at(xs, c1 + 1), at(ys, r1 + 1)));
    QColor fill = QColor::fromRgba(Accent);
    fill.setAlphaF(0.25);
    painter.fillRect(box, fill);
    painter.setPen(QPen(QColor::fromRgba(Accent), SelectionOutline));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box);
  }
  // A pen of 1.2 centred on a rectangle inset by 0.6 touches the area's edge exactly, so no part
  // of the frame is cut off. Flat caps stop the inner lines at their end points.
  QPen line(Qt::black, FrameWidth);
  line.setCapStyle(Qt::FlatCap);
  painter.setPen(line);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRectF(QPointF(FrameInset, FrameInset), QPointF(w - FrameInset, h - FrameInset)));
  // The segments index straight into xs and ys, so they are drawn only when both lists match the
  // row and column counts. Otherwise the frame and the selection still appear.
  if (int(xs.size()) == cols + 1 && int(ys.size()) == rows + 1) {
    // Ends on the frame lie on its middle, inside the area.
    const auto end = [](const std::vector<double> &v, int i, double extent) {
      if (i <= 0)
        return FrameInset;
      if (i >= int(v.size()) - 1)
        return extent - FrameInset;
      return v[size_t(i)];
    };
    const sheet_widget::_GridSegments segments =
        sheet_widget::_computeInternalGridSegments(rows, cols, merges);
    // Here k picks the column edge, and a and b are the row edges the line runs between. With 3
    // rows, (2, 1, 3) is drawn at xs[2] from ys[1] down to h - 0.6, the middle of the frame.
    for (const auto &[k, a, b] : segments.vertical)
      painter.drawLine(QPointF(xs[size_t(k)], end(ys, a, h)), QPointF(xs[size_t(k)], end(ys, b, h)));
    for (const auto &[k, a, b] : segments.horizontal)
      painter.drawLine(QPointF(end(xs, a, w), ys[size_t(k)]), QPointF(end(xs, b, w), ys[size_t(k)]));
  }
  painter.restore();
}

// Compares every field paint reads. A new field has to be compared here too, or a change in it
// alone would be neither stored nor repainted by sync.
bool _MergeGridPainter::shouldRepaint(const _MergeGridPainter &old) const {
  return rows != old.rows || cols != old.cols || columnFractions != old.columnFractions ||
         rowFractions != old.rowFractions || !sheet_widget::_mergesEqual(merges, old.merges) ||
         selection != old.selection;
}

// ---- grid area ----

_MergeGridArea::_MergeGridArea(sheet_widget::_SheetMergeDialogState &state, std::function<void()> changed,
                               QWidget *parent)
    : QWidget(parent), _state(state), _changed(std::move(changed)) {
  setObjectName(QStringLiteral("MergeGridArea"));
  setFixedHeight(SheetMergeDialog::GridAreaHeight);
  setCursor(Qt::CrossCursor);
  // Fills the snapshot from the state, so that the first paint does not show the default grid of
  // one cell.
  sync();
}

// Centres the fitted grid: one of 360 by 360 in an area of 540 by 360 starts at x = 90, y = 0.
// Painting and hit testing both call this, so they agree at any widget size.
QRectF _MergeGridArea::gridRect() const {
  const auto [w, h] =
      sheet_widget::_SheetMergeDialogState::fittedGridSize(_state.aspect(), width(), height());
  return QRectF((width() - w) / 2, (height() - h) / 2, w, h);
}

void _MergeGridArea::sync() {
  // The values are matched to the painter's fields by position, so their order has to follow the
  // declaration.
  _MergeGridPainter now{_state.rows(),         _state.cols(),   _state.columnFractions(),
                        _state.rowFractions(), _state.merges(), _state._displayBox()};
  if (now.shouldRepaint(_painter)) {
    _painter = std::move(now);
    update();
  }
}

void _MergeGridArea::paintEvent(QPaintEvent *) {
  QPainter p(this);
  const QRectF grid = gridRect();
  p.translate(grid.topLeft());
  _painter.paint(p, grid.size());
}

// Turns a widget position into grid coordinates. During a drag these can be negative or larger
// than the grid, as the pointer may leave it. The area is synced before the callback, so the
// dialog's own sync then finds nothing changed.
void _MergeGridArea::select(QPointF at, bool start) {
  const QRectF grid = gridRect();
  _state._selectAt(at.x() - grid.left(), at.y() - grid.top(), grid.width(), grid.height(), start);
  sync();
  if (_changed)
    _changed();
}

void _MergeGridArea::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton)
    return;
  // Only a press on the grid starts a selection; a drag from it may leave it.
  _dragging = gridRect().contains(event->position());
  if (_dragging)
    select(event->position(), true);
}

void _MergeGridArea::mouseMoveEvent(QMouseEvent *event) {
  // The drag flag stays set after the button is released, so the button is tested on each move as
  // well.
  if (_dragging && (event->buttons() & Qt::LeftButton))
    select(event->position(), false);
}

// ---- dialog ----

SheetMergeDialog::SheetMergeDialog(SheetWidgetController &sheet, shell::OverlayControllers *overlays,
                                   QWidget *parent)
    : QWidget(parent),
      _sheet(&sheet),
      _overlays(overlays),
      _overlaysAlive(overlays ? overlays->aliveToken() : std::weak_ptr<bool>()),
      _state(sheet.rows(), sheet.cols(), sheet.columnFractions(), sheet.rowFractions(), sheet.merges(),
             sheet.displayWidth(), sheet.displayHeight()) {
  setObjectName(QStringLiteral("SheetMergeDialog"));
  setAttribute(Qt::WA_TranslucentBackground);
  _panel = new QWidget(this);
  _panel->setObjectName(QStringLiteral("SheetMergePanel"));
  _panel->setFixedWidth(PanelWidth);
  _panel->setAttribute(Qt::WA_StyledBackground);
  _panel->setStyleSheet(QStringLiteral("QWidget#SheetMergePanel { background: #2F2E2D; border-radius: %1px; }"
                                       "QLabel { color: white; background: transparent; }")
                            .arg(PanelRadius));
  auto *column = new QVBoxLayout(_panel);
  column->setContentsMargins(Padding, 8, Padding, 0);
  column->setSpacing(6);
  column->addWidget(_buildTitleBar());
  column->addWidget(_buildHint());
  column->addWidget(_buildGridArea());
  column->addWidget(_buildFooter());
  // The size has to be settled here because panelGeometry centres by it. The height is 8 + 44 + 28
  // + 360 + 56 plus three gaps of 6, which makes 514.
  _panel->adjustSize();
  _panel->move(mergeDialogParking);
  connect(&_fade, &ui_widgets::ClockAnimation::valueChanged, this, &SheetMergeDialog::fadeStep);
  connect(&_fade, &ui_widgets::ClockAnimation::finished, this, &SheetMergeDialog::fadeDone);
  // Has to come after the builders, since it uses the grid and the footer buttons they create.
  stateChanged();
}

// The dialog is made without a parent and its ownership passes to the overlay slot. It also keeps
// a pointer to that slot, so that it can ask to be hidden later.
shell::Completion SheetMergeDialog::open(SheetWidgetController &sheet, shell::OverlayControllers &overlays) {
  return overlays.showOverlay(std::make_unique<SheetMergeDialog>(sheet, &overlays));
}

shell::OverlayControllers &SheetMergeDialog::editorOverlays() {
  static shell::OverlayControllers *own = new shell::OverlayControllers();  // kept for the whole run
  return *own;
}

QWidget *SheetMergeDialog::_buildTitleBar() {
  auto *bar = new QWidget(_panel);
  bar->setFixedHeight(TitleHeight);
  auto *row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  row->addWidget(mergeDialogIconLabel(mergeDialogGridIcon(), bar));
  auto *title = new QLabel(i18n::tr(QStringLiteral("mergeCells")), bar);
  title->setObjectName(QStringLiteral("SheetMergeTitle"));
  title->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 600;"));
  row->addWidget(title);
  row->addStretch(1);
  _closeButton = new QPushButton(bar);
  _closeButton->setObjectName(QStringLiteral("SheetMergeClose"));
  _closeButton->setIcon(QIcon(mergeDialogCloseIcon()));
  _closeButton->setIconSize(QSize(mergeDialogIcon, mergeDialogIcon));
  _closeButton->setFixedSize(26, 26);
  _closeButton->setFlat(true);
  _closeButton->setCursor(Qt::PointingHandCursor);
  _closeButton->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
  connect(_closeButton, &QPushButton::clicked, this, &SheetMergeDialog::_close);
  row->addWidget(_closeButton);
  return bar;
}

QWidget *SheetMergeDialog::_buildHint() {
  auto *hint = new QWidget(_panel);
  hint->setFixedHeight(HintHeight);
  auto *row = new QHBoxLayout(hint);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  row->addWidget(mergeDialogIconLabel(mergeDialogInfoIcon(), hint));
  auto *text = new QLabel(i18n::tr(QStringLiteral("mergeCellsHint")), hint);
  text->setObjectName(QStringLiteral("SheetMergeHint"));
  text->setStyleSheet(QStringLiteral("color: #B5B4B3; font-size: 12px;"));
  row->addWidget(text, 1);
  return hint;
}

QWidget *SheetMergeDialog::_buildGridArea() {
  // The callback runs only from a selection, never while the area is being built, so it is no
  // problem that the footer buttons do not exist yet.
  _grid = new _MergeGridArea(
      _state, [this] { stateChanged(); }, _panel);
  return _grid;
}

QPushButton *SheetMergeDialog::_footerButton(const QString &key, bool primary,
                                             void (SheetMergeDialog::*onTap)()) {
  auto *button = new QPushButton(i18n::tr(key), _panel);
  // The key names the translation and the object alike: "confirm" becomes "SheetMerge_confirm".
  button->setObjectName(QStringLiteral("SheetMerge_") + key);
  button->setFixedHeight(ButtonHeight);
  button->setMinimumWidth(88);
  const QColor fill = QColor::fromRgba(primary ? _MergeGridPainter::Accent : mergeDialogButton);
  // The plain name() drops alpha, which suits the opaque colours. The disabled text needs HexArgb
  // to keep its 40 percent: "#66ffffff".
  button->setStyleSheet(
      QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 4px;"
                     " padding: 0 14px; font-size: 13px; }"
                     "QPushButton:disabled { color: %3; }")
          .arg(fill.name(), QColor::fromRgba(mergeDialogText).name(),
               QColor::fromRgba(mergeDialogDimText).name(QColor::HexArgb)));
  connect(button, &QPushButton::clicked, this, onTap);
  return button;
}

QWidget *SheetMergeDialog::_buildFooter() {
  auto *footer = new QWidget(_panel);
  footer->setFixedHeight(FooterHeight);
  auto *row = new QHBoxLayout(footer);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(10);
  _mergeButton = _footerButton(QStringLiteral("mergeCells"), false, &SheetMergeDialog::_doMerge);
  _unmergeButton = _footerButton(QStringLiteral("unmergeCells"), false, &SheetMergeDialog::_doUnmerge);
  _confirmButton = _footerButton(QStringLiteral("confirm"), true, &SheetMergeDialog::_confirm);
  _cancelButton = _footerButton(QStringLiteral("cancel"), false, &SheetMergeDialog::_close);
  row->addWidget(_mergeButton);
  row->addWidget(_unmergeButton);
  row->addStretch(1);
  row->addWidget(_confirmButton);
  row->addWidget(_cancelButton);
  return footer;
}

// Brings the grid and the buttons in line with the state. Whatever changes the selection or the
// merges has to end here, or the buttons would offer actions that no longer fit.
void SheetMergeDialog::stateChanged() {
  _grid->sync();
  // A disabled button ignores taps and keeps the plain pointer.
  for (auto [button, on] :
       {std::pair{_mergeButton, _state._canMerge()}, std::pair{_unmergeButton, _state._canUnmerge()}}) {
    button->setEnabled(on);
    button->setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
  }
  for (QPushButton *button : {_confirmButton, _cancelButton})
    button->setCursor(Qt::PointingHandCursor);
}

void SheetMergeDialog::_doMerge() {
  if (_closing)
    return;
  _state._doMerge();
  stateChanged();
}

void SheetMergeDialog::_doUnmerge() {
  if (_closing)
    return;
  _state._doUnmerge();
  stateChanged();
}

// Both ways out meet here. Without apply the edited copy is simply dropped.
void SheetMergeDialog::_dismiss(bool apply) {
  if (_closing)
    return;
  // Set before the merges are applied, so a second dismissal arriving meanwhile returns at once.
  // If the table has been deleted, its guarded pointer is null and the dialog just closes.
  _closing = true;
  if (apply && _sheet)
    _sheet->applyMerges(_state.merges());
  setShown(false);
}

// The picture is taken anew for each fade, so closing shows the merges as last edited.
void SheetMergeDialog::setShown(bool shown) {
  _shown = shown;
  // The panel fades and scales as a picture; it takes the pointer again once shown.
  _panelPicture = _panel->grab();
  // Parking does two jobs: it takes the live controls away from the pointer, and paintEvent reads
  // this position as the sign to draw the picture.
  _panel->move(mergeDialogParking);
  _fade.animateTo(shown ? 1 : 0, FadeMs, ui_widgets::easeOutCubic());
  update();
}

void SheetMergeDialog::fadeStep() {
  update();
}

// Runs at the end of either fade. After opening, the real panel moves to where the picture was
// drawn at full scale; after closing, the overlay slot is told to hide.
void SheetMergeDialog::fadeDone() {
  if (_shown && !_closing) {
    _panel->move(panelGeometry().topLeft());
    update();
    return;
  }
  // The slot is held by a plain pointer, so its token is checked before the pointer is used; the
  // slot may be gone by the time the fade ends.
  if (!_closing || _overlaysAlive.expired() || !_overlays)
    return;
  // Only while this dialog is still the one shown.
  const QVariant generation = property(shell::OverlayControllers::GenerationProperty);
  _overlays->hideOverlay(generation.isValid() ? std::optional<qint64>(generation.toLongLong())
                                              : std::nullopt);
}

// Centres the panel: in a window of 1000 by 700, a panel of 580 by 514 lands at 210, 93. In a
// smaller window the offsets turn negative and it overhangs both sides alike.
QRect SheetMergeDialog::panelGeometry() const {
  const QSize size = _panel->size();
  return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void SheetMergeDialog::resizeEvent(QResizeEvent *) {
  // During a fade the panel has to stay parked. The picture follows the new size by itself,
  // because paintEvent asks for the geometry each time, and fadeDone places the panel afterwards.
  if (_shown && !_closing && !_fade.isRunning())
    _panel->move(panelGeometry().topLeft());
}

void SheetMergeDialog::paintEvent(QPaintEvent *) {
  QPainter p(this);
  const qreal fade = _fade.value();
  // The backdrop darkens with the fade: alpha is 69 at half way and 138 at the end.
  p.fillRect(rect(), QColor(0, 0, 0, qRound(255 * BackdropOpacity * fade)));
  if (_panel->pos() == mergeDialogParking && !_panelPicture.isNull() && fade > 0) {
    const QRectF place = panelGeometry();
    // Half way through the fade the scale is 0.96 + 0.04 * 0.5 = 0.98, so a panel of 580 is drawn
    // 568.4 wide around the same centre.
    const qreal scale = panelScale();
    QRectF scaled(0, 0, place.width() * scale, place.height() * scale);
    scaled.moveCenter(place.center());
    p.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
    p.setOpacity(fade);
    // The picture has square corners; the panel's are rounded.
    QPainterPath rounded;
    rounded.addRoundedRect(scaled, PanelRadius * scale, PanelRadius * scale);
    p.setClipPath(rounded);
    p.drawPixmap(scaled, _panelPicture, QRectF(_panelPicture.rect()));
  }
  // The opening is queued because it grabs and moves the panel, which does not belong inside a
  // paint. The flag keeps later repaints from queueing it again.
  if (!_firstFrameDrawn) {
    _firstFrameDrawn = true;
    QMetaObject::invokeMethod(
        this, [this] { setShown(true); }, Qt::QueuedConnection);
  }
}

// Presses on bare parts of the panel can travel up to the dialog, so the position has to be
// tested. The test uses the centred place, so it also covers the picture while the panel is
// parked.
void SheetMergeDialog::mousePressEvent(QMouseEvent *event) {
  // A tap beside the panel confirms, as "confirm" does.
  if (event->button() == Qt::LeftButton && !panelGeometry().contains(event->position().toPoint()))
    _confirm();
}
