/*
 * Draws and drives a drop-down list inside a layer that takes the presses around it too. Rows are
 * not widgets: they are built anew from the owner's lists for each paint or hit test, so a change
 * in those lists shows at the next repaint. Pointer positions pass through the inverse of the
 * menu's transform before they are compared with row rectangles. A press only arms a row, and the
 * release on the same row picks or deletes it. Closing has two parts, the fade by buildOut and the
 * later removal by removeAfter, which also sets _closing so that further presses are ignored.
 */
#include "printers_page/overlays_path.h"

#include "core/clock.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/ui_style.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace overlays_path {

namespace {
constexpr QRgb kPathText = 0xFFD6D6D6;
constexpr QRgb kHoverBox = 0xFF252423;
}  // namespace

// Keeps a reference to the flags, not a copy, so the list must outlive the item.
ListItemWidgets::ListItemWidgets(QString text, const QList<bool> &selectedFlags, int index, bool hovered)
    : _text(std::move(text)), _selectedFlags(selectedFlags), _index(index), _hovered(hovered) {}

bool ListItemWidgets::ticked() const {
  return _index >= 0 && _index < _selectedFlags.size() && _selectedFlags[_index];
}

QRectF ListItemWidgets::tickRect(const QRectF &row) {
  return QRectF(row.left() + Margin, row.center().y() - TickSize / 2, TickSize, TickSize);
}

QRectF ListItemWidgets::binRect(const QRectF &row) {
  return QRectF(row.right() - Margin - BinSize, row.center().y() - BinSize / 2, BinSize, BinSize);
}

// In a row 300 wide the text starts at 10 + 14 + 5 = 29 and ends at 300 - 10 - 14 - 6 = 270, which
// leaves 241 before it is elided.
QRectF ListItemWidgets::textRect(const QRectF &row) const {
  const qreal left = row.left() + Margin + TickSize + TickGap;
  // The text keeps the same room whether or not the delete control shows.
  const qreal right = row.right() - Margin - BinSize - TextGap;
  return QRectF(left, row.top(), qMax<qreal>(0, right - left), row.height());
}

void ListItemWidgets::paint(QPainter &painter, const QRectF &row) const {
  if (_hovered) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(kHoverBox));
    painter.drawRoundedRect(row.adjusted(5, 0, -4, 0), 3, 3);
  }
  if (ticked()) {
    ui_widgets::paintIcon(painter, QStringLiteral("assets/printers/path_check.svg"), tickRect(row),
                          Qt::white);
  }
  const QFont font = ui_widgets::uiFont(12, 400, -0.3);
  const QRectF text = textRect(row);
  painter.setFont(font);
  painter.setPen(QColor::fromRgba(kPathText));
  painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   QFontMetricsF(font).elidedText(_text, Qt::ElideRight, text.width()));
  if (binShown()) {
    ui_widgets::paintIcon(painter, QStringLiteral("assets/pages/utility/delete.svg"), binRect(row),
                          QColor::fromRgba(ui_widgets::colors::iconGrey));
  }
  // The line under the row, inset 28 on the left and 20 on the right.
  painter.fillRect(QRectF(row.left() + 28, row.bottom() - 1, row.width() - 48, 1),
                   QColor(255, 255, 255, 128));
}

}  // namespace overlays_path

OverlaysPath::OverlaysPath(Params params, QWidget *parent)
    : PopupMenuBase(nullptr, AnimationMs, parent), _params(std::move(params)) {
  setCursor(Qt::ArrowCursor);
}

QRectF OverlaysPath::menuRect() const {
  return QRectF(_params.left, _params.top, MenuWidth, BoxHeight);
}

// Five rows need 6 + 125 + 8 = 139 and fit the box of 149; six need 164 and scroll.
qreal OverlaysPath::contentHeight() const {
  return TopSpace + RowHeight * rowCount() + BottomSpace;
}

QRectF OverlaysPath::rowRect(int i) const {
  const QRectF box = menuRect();
  return QRectF(box.left(), box.top() + TopSpace + i * RowHeight - scrollOffset(), box.width(), RowHeight);
}

std::vector<overlays_path::ListItemWidgets> OverlaysPath::generateListItems() const {
  // Static because the returned rows refer to it; a local list would be gone once this method
  // returns.
  static const QList<bool> noFlags;
  std::vector<overlays_path::ListItemWidgets> rows;
  const QList<bool> &flags = _params.selectedFlags ? *_params.selectedFlags : noFlags;
  for (int i = 0; i < rowCount(); ++i) {
    rows.emplace_back(_params.items->at(i), flags, i, i == _hovered);
  }
  return rows;
}

// Undoes the transform used for painting, so hits agree with what is drawn during the animation as
// well.
QPointF OverlaysPath::toMenu(const QPointF &pos) const {
  return menuTransform(menuRect().topLeft()).inverted().map(pos);
}

int OverlaysPath::rowAt(const QPointF &pos) const {
  const QPointF p = toMenu(pos);
  // Rows scrolled out of the box still have rectangles, so the box is tested first. The spaces
  // above the first row and below the last also give -1.
  if (!menuRect().contains(p)) {
    return -1;
  }
  for (int i = 0; i < rowCount(); ++i) {
    if (rowRect(i).contains(p)) {
      return i;
    }
  }
  return -1;
}

void OverlaysPath::updateHover(const QPointF &pos) {
  // Remembered so that deleteRow can find the row under a pointer that has not moved.
  _lastPointer = pos;
  const int row = rowAt(pos);
  setCursor(row >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
  if (row != _hovered) {
    _hovered = row;
    update();
  }
}

void OverlaysPath::removeAfter(qint64 ms) {
  // Set before the check for controllers, so presses are ignored from here on even when no removal
  // can be scheduled.
  _closing = true;
  shell::OverlayControllers *controllers = _params.overlayControllers;
  if (!controllers) {
    return;
  }
  // The controllers are held by a raw pointer across the delay; the token tells whether they still
  // exist and is tested before they are used.
  std::weak_ptr<bool> alive = controllers->aliveToken();
  const QVariant generation = property(shell::OverlayControllers::GenerationProperty);
  QPointer<OverlaysPath> self(this);
  core::clock().callAfter(ms, this, [self, controllers, alive, generation] {
    const auto token = alive.lock();
    // Only the menu that scheduled the removal is taken away.
    if (self && token && *token && controllers->entry() == self) {
      controllers->hideOverlay(generation.isValid() ? std::optional<qint64>(generation.toLongLong())
                                                    : std::nullopt);
    }
  });
}

void OverlaysPath::onPressed(int index) {
  if (index != -1 && _params.selectedFlags) {
    QList<bool> &flags = *_params.selectedFlags;
    // Leaves exactly one tick: true, false, false with a pick of 2 becomes false, false, true.
    // This precedes the callback, so the owner already sees the new ticks. An index of -1 leaves
    // them alone.
    for (int i = 0; i < flags.size(); ++i) {
      flags[i] = i == index;
    }
  }
  if (auto pressed = _params.onPressed) {
    pressed(index);
  }
  buildOut();
  removeAfter(RemoveAfterMs);
}

void OverlaysPath::deleteRow(int index) {
  if (auto onDelete = _params.onDelete) {
    onDelete(index);
  }
  // The owner has shortened its lists: the rows are drawn from them again.
  scrollBy(0, contentHeight(), BoxHeight);
  // The old index may now name another row. After row 1 of four is deleted, the former row 2 lies
  // under the resting pointer as row 1, and updateHover looks it up again.
  _hovered = -1;
  if (_lastPointer.x() >= 0) {
    updateHover(_lastPointer);
  }
  update();
}

void OverlaysPath::builtOutDelay() {
  buildOut();
  if (auto onDismiss = _params.onDismiss) {
    onDismiss();
  }
  removeAfter(RemoveAfterMs);
}

// The first call records the window's size, later ones compare with it. A change only fades the
// menu, once; the layer stays until the next left or right press, which mousePressEvent sends to
// builtOutDelay.
void OverlaysPath::didChangeDependencies() {
  ++_dependencyChanges;
  const QSize current = window() ? window()->size() : size();
  if (!_windowsWidth) {
    _windowsWidth = current;
  }
  if (current != *_windowsWidth && !_fadedBySize && !_closing) {
    _fadedBySize = true;
    buildOut();
  }
}

void OverlaysPath::showEvent(QShowEvent *event) {
  PopupMenuBase::showEvent(event);
  if (!_built) {
    _built = true;
    buildIn();
    didChangeDependencies();
  }
}

void OverlaysPath::resizeEvent(QResizeEvent *event) {
  PopupMenuBase::resizeEvent(event);
  // Resizes before the first show are ignored, so that layout steps on the way to the screen don't
  // count as a changed window.
  if (_built) {
    didChangeDependencies();
  }
}

void OverlaysPath::mousePressEvent(QMouseEvent *event) {
  event->accept();  // nothing under the layer gets the press
  if (_closing) {
    return;
  }
  const bool primaryOrSecondary = event->button() == Qt::LeftButton || event->button() == Qt::RightButton;
  // Once faded by a resize, the menu's area counts as outside too. Left and right presses there
  // close the layer, other buttons are swallowed.
  if (_fadedBySize || !menuRect().contains(toMenu(event->position()))) {
    if (primaryOrSecondary) {
      builtOutDelay();
    }
    return;
  }
  _pressedRow = event->button() == Qt::LeftButton ? rowAt(event->position()) : -1;
  _pressedBin = false;
  if (_pressedRow >= 0) {
    // Must come before the rows are generated: binShown depends on _hovered, which may be stale if
    // no move event preceded the press.
    updateHover(event->position());
    const auto rows = generateListItems();
    _pressedBin =
        rows[_pressedRow].binShown() &&
        overlays_path::ListItemWidgets::binRect(rowRect(_pressedRow)).contains(toMenu(event->position()));
  }
}

void OverlaysPath::mouseReleaseEvent(QMouseEvent *event) {
  event->accept();
  const int row = _pressedRow;
  const bool bin = _pressedBin;
  // Cleared before the checks, so a release that does nothing leaves no armed row behind.
  _pressedRow = -1;
  _pressedBin = false;
  // Letting go on another row or outside the menu cancels the press.
  if (row < 0 || _closing || event->button() != Qt::LeftButton || rowAt(event->position()) != row) {
    return;
  }
  if (bin) {
    deleteRow(row);
  } else {
    onPressed(row);
  }
}

void OverlaysPath::mouseMoveEvent(QMouseEvent *event) {
  updateHover(event->position());
}

void OverlaysPath::leaveEvent(QEvent *event) {
  PopupMenuBase::leaveEvent(event);
  // The negative position means that no pointer is over the layer; deleteRow tests for it before
  // looking up a hover.
  _lastPointer = QPointF(-1, -1);
  if (_hovered != -1) {
    _hovered = -1;
    update();
  }
}

void OverlaysPath::wheelEvent(QWheelEvent *event) {
  event->accept();
  if (menuRect().contains(toMenu(event->position()))) {
    // A usual wheel notch of 120 moves one row: turning up gives -120 / 120 * 25 = -25. The hover
    // is then looked up again because the rows moved under a still pointer.
    scrollBy(-event->angleDelta().y() / 120.0 * RowHeight, contentHeight(), BoxHeight);
    updateHover(event->position());
  }
}

void OverlaysPath::paintEvent(QPaintEvent *) {
  if (menuOpacity() <= 0) {
    return;
  }
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setOpacity(menuOpacity());
  p.setTransform(menuTransform(menuRect().topLeft()));
  const QRectF box = menuRect();
  // Shadow 2 pixels below, blurred over about 4 pixels, black at 25 %.
  for (int i = 4; i >= 1; --i) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 16));
    p.drawRoundedRect(box.translated(0, 2).adjusted(-i / 2.0, -i / 2.0, i / 2.0, i / 2.0), Radius + i / 2.0,
                      Radius + i / 2.0);
  }
  p.setBrush(QColor::fromRgba(ui_widgets::colors::menuBack));
  p.setPen(QPen(QColor(0x9E, 0x9E, 0x9E, int(255 * 0.45)), 1));
  p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), Radius, Radius);

  QPainterPath clip;
  clip.addRoundedRect(box.adjusted(1, 1, -1, -1), Radius, Radius);
  // Set after the shadow and border are drawn, and 1 pixel inside the box, so that scrolled rows
  // neither leave the menu nor cover its border.
  p.setClipPath(clip);
  const auto rows = generateListItems();
  for (const auto &row : rows) {
    const QRectF rect = rowRect(row.index());
    // Skips rows wholly outside the box, which the clip would hide anyway.
    if (rect.bottom() < box.top() || rect.top() > box.bottom()) {
      continue;
    }
    row.paint(p, rect);
  }
}
