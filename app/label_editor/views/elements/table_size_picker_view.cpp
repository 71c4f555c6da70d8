/*
 * Shows a panel in which a table size is picked from a grid or typed into a form, then adds a
 * table of that size to the label. Painting and hit testing both derive their rectangles from
 * panelGeometry(), which depends on the button and on _custom, so a change of size or mode has to
 * go through relayout(). A click on a cell and the form's confirm button meet in _insert(), which
 * ends in closePicker(); the application-wide event filter calls closePicker() for a press
 * outside. _closing is set there and not reset, so one picker serves for one showing.
 */
#include "label_editor/views/elements/table_size_picker_view.h"

#include "i18n/app_localization.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/non_code/sheet_widget_controller.h"
#include "label_editor/utils/id_editor.h"
#include "shell/completion.h"
#include "shell/overlay_controllers.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace table_size_picker {
// The leading FF is the alpha byte. These values are painted through QColor::fromRgba, which
// honours it, so a colour written without it would be fully transparent.
constexpr QRgb kPanelColour = 0xFF2B2D31;
constexpr QRgb kCellColour = 0xFF3A3D42;
constexpr QRgb kCellBorder = 0xFF5C6066;
constexpr QRgb kCellBlue = 0xFF2196F3;
constexpr QRgb kEntryHover = 0xFF42464C;
constexpr QRgb kDivider = 0xFF4A4D52;
constexpr int kTitleHeight = 20;
constexpr int kEntryHeight = 26;

// Built once, on first use. The # selectors match the object names given in the constructor, so a
// name changed on one side only loses its styling.
const QString &formStyle() {
  static const QString style = QStringLiteral(
      "QWidget#tableSizeForm { background: transparent; }"
      "QLabel { color: white; font-size: 13px; }"
      "QLineEdit { background: #1E1F22; color: white; border: 1px solid #5C6066; border-radius: 4px;"
      " padding: 2px 6px; }"
      "QPushButton { color: white; border: none; border-radius: 4px; padding: 4px 14px; }"
      "QPushButton#tableSizeCancel { background: #5C6066; }"
      "QPushButton#tableSizeConfirm { background: #2196F3; }");
  return style;
}
}  // namespace table_size_picker

TableSizePicker::TableSizePicker(LabelEditorController *leCtrl, QWidget *anchor,
                                 shell::OverlayControllers *overlays, QWidget *parent)
    : QWidget(parent), _leCtrl(leCtrl), _anchorButton(anchor), _overlays(overlays) {
  setMouseTracking(true);
  setAttribute(Qt::WA_TranslucentBackground);

  // The form lies exactly over the painted panel and is shown only in custom mode. Its own
  // background is transparent, so the rounded box drawn by paintEvent shows through.
  _form = new QWidget(this);
  _form->setObjectName(QStringLiteral("tableSizeForm"));
  _form->setStyleSheet(table_size_picker::formStyle());
  auto *layout = new QVBoxLayout(_form);
  layout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
  layout->setSpacing(8);
  auto *title = new QLabel(i18n::tr(QStringLiteral("insertTable")), _form);
  title->setStyleSheet(QStringLiteral("font-weight: 600;"));
  layout->addWidget(title);
  _colsField = numberField(i18n::tr(QStringLiteral("tableColumns")), _form, layout);
  _rowsField = numberField(i18n::tr(QStringLiteral("tableRows")), _form, layout);
  layout->addStretch(1);
  auto *buttons = new QHBoxLayout();
  buttons->addStretch(1);
  _cancel = new QPushButton(i18n::tr(QStringLiteral("cancel")), _form);
  _cancel->setObjectName(QStringLiteral("tableSizeCancel"));
  _confirm = new QPushButton(i18n::tr(QStringLiteral("confirm")), _form);
  _confirm->setObjectName(QStringLiteral("tableSizeConfirm"));
  _confirm->setDefault(true);
  buttons->addWidget(_cancel);
  buttons->addWidget(_confirm);
  layout->addLayout(buttons);
  // Cancel only leads back to the grid: the picker stays open, and the typed counts are still
  // there when the form is opened again.
  connect(_cancel, &QPushButton::clicked, this, [this] { setCustom(false); });
  connect(_confirm, &QPushButton::clicked, this, &TableSizePicker::confirmCustom);
  _form->hide();

  // A press anywhere outside the panel closes the picker and goes on to its target.
  qApp->installEventFilter(this);
  // Without a parent the picker is its own window here, so the button test in _anchor() fails and
  // this first geometry is provisional. resizeEvent lays everything out again.
  relayout();
}

TableSizePicker::~TableSizePicker() {
  qApp->removeEventFilter(this);
}

// Builds a new picker for each call and hands its ownership to showOverlay. The picker also keeps
// a plain pointer to the same overlays, which must therefore outlive it.
shell::Completion TableSizePicker::open(shell::OverlayControllers &overlays, LabelEditorController *leCtrl,
                                        QWidget *anchor) {
  return overlays.showOverlay(std::make_unique<TableSizePicker>(leCtrl, anchor, &overlays));
}

// Adds one captioned row to the layout and returns its field, prefilled with kDefaultCount. The
// input method hint only suggests a keyboard; the filter below is what removes other characters.
QLineEdit *TableSizePicker::numberField(const QString &label, QWidget *form, QVBoxLayout *layout) {
  auto *row = new QHBoxLayout();
  auto *caption = new QLabel(label, form);
  caption->setFixedWidth(70);
  auto *field = new QLineEdit(QString::number(kDefaultCount), form);
  field->setInputMethodHints(Qt::ImhDigitsOnly);
  field->setFixedHeight(28);
  // Only digits stay, whether typed or pasted.
  connect(field, &QLineEdit::textEdited, field, [field](const QString &text) {
    // textEdited is emitted for the user's edits but not for setText, so writing the filtered text
    // back doesn't run this handler again.
    QString digits;
    for (const QChar c : text)
      if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        digits.append(c);
    if (digits != text) {
      // The filtered text may be shorter than the cursor position, hence the cap: "12x" with the
      // cursor at 3 becomes "12" with the cursor at 2.
      const int cursor = std::min<int>(field->cursorPosition(), int(digits.size()));
      field->setText(digits);
      field->setCursorPosition(cursor);
    }
  });
  row->addWidget(caption);
  row->addWidget(field, 1);
  layout->addLayout(row);
  return field;
}

// Both counts start at 0 and are set together by mouseMoveEvent. Nothing sets them back, so the
// plain title doesn't return once a cell was touched.
QString TableSizePicker::titleText() const {
  if (_hoverCols < 1 || _hoverRows < 1)
    return i18n::tr(QStringLiteral("insertTable"));
  return QString::number(_hoverCols) + QStringLiteral(" × ") + QString::number(_hoverRows) +
         QLatin1Char(' ') + i18n::tr(QStringLiteral("table"));
}

// The button counts only while it is visible and in the same window as the picker, as mapTo needs
// a common ancestor. The point goes through window coordinates because the picker need not start
// at the window's corner.
QPoint TableSizePicker::_anchor() const {
  if (_anchorButton && _anchorButton->isVisible() && _anchorButton->window() == window()) {
    const QPoint topLeft = _anchorButton->mapTo(window(), QPoint(0, 0));
    return mapFrom(window(), topLeft + QPoint(_anchorButton->width() / 2, 0));
  }
  // No button on screen: the panel stands above the middle of the window.
  return QPoint(width() / 2, (height() + kGridPanelHeight) / 2 + kEdgeMargin);
}

// Centres the panel on the anchor, then pushes it inside the side margins. In a width of 800, an
// anchor at x = 50 gives left = -62, raised to 8; an anchor at 780 gives 668, whose right edge 892
// passes 792, so left becomes 568.
QRect TableSizePicker::panelGeometry() const {
  const QPoint a = _anchor();
  int left = a.x() - kPanelWidth / 2;
  if (left < kEdgeMargin)
    left = kEdgeMargin;
  // The right edge wins in a window too narrow for both.
  if (left + kPanelWidth > width() - kEdgeMargin)
    left = width() - kEdgeMargin - kPanelWidth;
  // The height is taken off upwards from the anchor, so switching modes moves the top edge while
  // the bottom edge stays kEdgeMargin above the button.
  const int height = _custom ? kCustomPanelHeight : kGridPanelHeight;
  return QRect(left, a.y() - height - kEdgeMargin, kPanelWidth, height);
}

// Gaps lie only between cells, so there is one fewer than cells: 10 * 18 + 9 * 2 = 198 wide and 8
// * 18 + 7 * 2 = 158 high. The grid starts 12 + 20 + 8 = 40 below the panel's top, under the
// title.
QRect TableSizePicker::gridRect() const {
  const QRect panel = panelGeometry();
  const int w = kGridCols * kCellSize + (kGridCols - 1) * kCellGap;
  const int h = kGridRows * kCellSize + (kGridRows - 1) * kCellGap;
  const int left = panel.left() + (kPanelWidth - w) / 2;
  const int top = panel.top() + kPadding + table_size_picker::kTitleHeight + 8;
  return QRect(left, top, w, h);
}

QPoint TableSizePicker::cellCentre(int row, int col) const {
  const QRect grid = gridRect();
  return grid.topLeft() +
         QPoint(col * (kCellSize + kCellGap) + kCellSize / 2, row * (kCellSize + kCellGap) + kCellSize / 2);
}

// Returns the column as x and the row as y, the reverse of cellCentre's argument order. With a
// pitch of 20, a local x of 45 gives column 2 with remainder 5, inside the cell; 38 gives
// remainder 18, which is in the gap after column 1.
QPoint TableSizePicker::cellAt(QPoint p) const {
  const QRect grid = gridRect();
  if (!grid.contains(p))
    return {-1, -1};
  const QPoint local = p - grid.topLeft();
  const int col = local.x() / (kCellSize + kCellGap);
  const int row = local.y() / (kCellSize + kCellGap);
  // The gaps between cells belong to no cell.
  if (local.x() % (kCellSize + kCellGap) >= kCellSize || local.y() % (kCellSize + kCellGap) >= kCellSize)
    return {-1, -1};
  return {col, row};
}

QRect TableSizePicker::customEntryRect() const {
  const QRect panel = panelGeometry();
  // QRect::bottom() is the last row inside the rectangle, so + 1 steps past the grid. Then come 8
  // of space, the 1 pixel divider and 4 more. paintEvent computes the divider's y with the same
  // first terms, so the two must change together.
  const int top = gridRect().bottom() + 1 + 8 + 1 + 4;
  return QRect(panel.left() + kPadding, top, kPanelWidth - 2 * kPadding, table_size_picker::kEntryHeight);
}

// Brings form, mask and painting in line with the current size and mode. Without a new mask the
// panel would be clipped to its old rectangle and take presses there.
void TableSizePicker::relayout() {
  const QRect panel = panelGeometry();
  _form->setGeometry(panel);
  _form->setVisible(_custom);
  // The overlay takes the pointer only on its panel; elsewhere it reaches the window.
  setMask(QRegion(panel));
  update();
}

void TableSizePicker::resizeEvent(QResizeEvent *) {
  relayout();
}

void TableSizePicker::setCustom(bool custom) {
  // The mode must be set before relayout(), which reads it for the panel's height and for the
  // form's visibility.
  _custom = custom;
  if (custom)
    _customHover = false;
  relayout();
  if (custom)
    _colsField->setFocus();
}

void TableSizePicker::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRect panel = panelGeometry();
  QPainterPath box;
  box.addRoundedRect(QRectF(panel), 8, 8);
  painter.fillPath(box, QColor::fromRgba(table_size_picker::kPanelColour));
  if (_custom)
    return;
  painter.setPen(Qt::white);
  QFont titleFont = font();
  titleFont.setPixelSize(13);
  titleFont.setWeight(QFont::DemiBold);
  painter.setFont(titleFont);
  const QRect title(panel.left() + kPadding, panel.top() + kPadding, kPanelWidth - 2 * kPadding,
                    table_size_picker::kTitleHeight);
  painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter, titleText());
  painter.setRenderHint(QPainter::Antialiasing, false);
  for (int r = 0; r < kGridRows; ++r) {
    for (int c = 0; c < kGridCols; ++c) {
      // Taking half a cell off the centre gives back the cell's top-left corner, so painting and
      // cellAt agree on the 18 pixel squares.
      const QRect cell(cellCentre(r, c) - QPoint(kCellSize / 2, kCellSize / 2), QSize(kCellSize, kCellSize));
      const bool blue = c < _hoverCols && r < _hoverRows;
      painter.fillRect(
          cell, QColor::fromRgba(blue ? table_size_picker::kCellBlue : table_size_picker::kCellColour));
      painter.setPen(QColor::fromRgba(table_size_picker::kCellBorder));
      // drawRect with a 1 pixel pen covers one pixel more to the right and below than the
      // rectangle's size; the adjustment keeps the border off the gap.
      painter.drawRect(cell.adjusted(0, 0, -1, -1));
    }
  }
  const int dividerY = gridRect().bottom() + 1 + 8;
  painter.setPen(QColor::fromRgba(table_size_picker::kDivider));
  painter.drawLine(panel.left() + kPadding, dividerY, panel.right() - kPadding, dividerY);
  const QRect entry = customEntryRect();
  painter.setRenderHint(QPainter::Antialiasing);
  if (_customHover) {
    QPainterPath hover;
    hover.addRoundedRect(QRectF(entry), 4, 4);
    painter.fillPath(hover, QColor::fromRgba(table_size_picker::kEntryHover));
  }
  // A small grid icon, then the entry's text.
  painter.setPen(QPen(Qt::white, 1));
  const QRectF icon(entry.left() + 6, entry.center().y() - 6, 12, 12);
  painter.drawRect(icon);
  painter.drawLine(QPointF(icon.center().x(), icon.top()), QPointF(icon.center().x(), icon.bottom()));
  painter.drawLine(QPointF(icon.left(), icon.center().y()), QPointF(icon.right(), icon.center().y()));
  QFont entryFont = font();
  entryFont.setPixelSize(13);
  painter.setFont(entryFont);
  painter.drawText(entry.adjusted(26, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   i18n::tr(QStringLiteral("insertTable")));
}

void TableSizePicker::mouseMoveEvent(QMouseEvent *event) {
  if (_custom)
    return;
  const QPoint p = event->position().toPoint();
  const QPoint cell = cellAt(p);
  // Over a gap or outside the grid cellAt gives -1 and the last size stays, so the blue area
  // doesn't flicker between cells. Repainting happens only when the size changes.
  if (cell.x() >= 0 && (cell.x() + 1 != _hoverCols || cell.y() + 1 != _hoverRows)) {
    _hoverCols = cell.x() + 1;
    _hoverRows = cell.y() + 1;
    update();
  }
  const bool overEntry = customEntryRect().contains(p);
  if (overEntry != _customHover) {
    _customHover = overEntry;
    update();
  }
}

void TableSizePicker::leaveEvent(QEvent *) {
  // The last size stays shown; only the entry's highlight goes.
  if (_customHover) {
    _customHover = false;
    update();
  }
}

void TableSizePicker::mousePressEvent(QMouseEvent *event) {
  if (_custom || event->button() != Qt::LeftButton)
    return;
  const QPoint p = event->position().toPoint();
  const QPoint cell = cellAt(p);
  if (cell.x() >= 0) {
    // The cell's y is the row and _insert takes rows first. Indices count from 0 and sizes from 1,
    // so the top-left cell inserts a 1 x 1 table.
    _insert(cell.y() + 1, cell.x() + 1);
    return;
  }
  if (customEntryRect().contains(p))
    setCustom(true);
}

bool TableSizePicker::eventFilter(QObject *watched, QEvent *event) {
  // One press can come through here several times, and _closing drops the repeats after the first
  // has closed the picker.
  if (event->type() == QEvent::MouseButtonPress && !_closing && isVisible()) {
    auto *target = qobject_cast<QWidget *>(watched);
    const auto *press = static_cast<QMouseEvent *>(event);
    // Each press reaches the filter once per widget it is offered to; the window's
    // own widgets only count.
    if (target && target->window() == window()) {
      // The press may have been offered to another widget with its own local coordinates, so the
      // comparison is made in global ones.
      const QRect panel(mapToGlobal(panelGeometry().topLeft()), panelGeometry().size());
      if (!panel.contains(press->globalPosition().toPoint()))
        closePicker();
    }
  }
  return QWidget::eventFilter(watched, event);
}

int TableSizePicker::fieldCount(const QString &text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty())
    return kDefaultCount;
  bool ok = false;
  const qlonglong value = trimmed.toLongLong(&ok);
  // Clamping before the cast keeps a huge value from being cut off by int, yet leaves out-of-range
  // input recognisable: with a maximum of 50, "120" gives 51 and "-5" gives -1, and _insert then
  // makes 50 and 1 of them.
  if (ok)
    return int(std::clamp<qlonglong>(value, -1, SheetWidgetController::kMaxCount + 1));
  // A run of digits too long for a number is still a large count.
  const bool digits = std::all_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.isDigit(); });
  return digits ? SheetWidgetController::kMaxCount : kDefaultCount;
}

void TableSizePicker::confirmCustom() {
  _insert(fieldCount(_rowsField->text()), fieldCount(_colsField->text()));
}

void TableSizePicker::_insert(int rows, int cols) {
  rows = std::clamp(rows, SheetWidgetController::kMinCount, SheetWidgetController::kMaxCount);
  cols = std::clamp(cols, SheetWidgetController::kMinCount, SheetWidgetController::kMaxCount);
  // The controller is held by a QPointer and may be gone by now; then no table is added, but the
  // picker still closes.
  if (_leCtrl) {
    const QString id = IDEditor::generateID(*_leCtrl);
    _leCtrl->addLabelItem(std::make_shared<SheetWidgetController>(_leCtrl.data(), id, rows, cols));
  }
  closePicker();
}

void TableSizePicker::closePicker() {
  if (_closing)
    return;
  _closing = true;
  if (_overlays)
    _overlays->hideOverlay();
  else
    hide();
}
