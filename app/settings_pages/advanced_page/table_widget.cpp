/*
 * Builds the pin-level table from child widgets at fixed places and paints the ground beneath
 * them. The constructor creates the labels and drop-downs from the parameters it keeps, and
 * paintEvent later reads the same parameters for the row colours, the outline and the line under
 * the header. Both treat the header as row 0 and pin i as row i + 1, so widgets and painted bands
 * line up only while the two use the same arithmetic. A choice in a drop-down leaves through the
 * onChanged callback and is not written back to the parameters.
 */
#include "settings_pages/advanced_page/table_widget.h"

#include "i18n/app_localization.h"
#include "shell/widgets/plain_text.h"
#include "shell/widgets/widget_list.h"

#include <QPainter>
#include <QPainterPath>

namespace settings_pages {

namespace table_widget {

// The widths also serve as x offsets: the columns start at 0, 80 and 200, and the last ends at 340
// of the 360 in TableWidth.
constexpr int kTablePinColumn = 80;
constexpr int kTableCurrentColumn = 120;
constexpr int kTableListWidth = 140;
const QColor kTableOddRow(0x3C, 0x3C, 0x3C);
const QColor kTableEvenRow(0x26, 0x26, 0x26);
const QColor kTableHeaderRow(0x30, 0x30, 0x30);

QString tableText(const char *key) {
  return i18n::tr(QString::fromLatin1(key));
}

QWidget *tableCell(const QString &text, bool bright, int width, QWidget *parent, int x, int y) {
  auto *label =
      new ui_widgets::WidgetText({.text = text, .active = bright, .indent = true, .width = width - 30});
  // setParent puts a widget at (0, 0) of its new parent, so the move has to come after it. The
  // parent then owns the label.
  label->setParent(parent);
  label->move(x, y + (TableWidget::RowHeight - label->sizeHint().height()) / 2);
  return label;
}

}  // namespace table_widget

TableWidget::TableWidget(Params params, QWidget *parent) : QWidget(parent), _params(std::move(params)) {
  using namespace table_widget;
  // The header adds one row: three pins give 4 rows and a height of 160, no pins the header alone.
  const int rows = int(_params.pins.size()) + 1;
  setFixedSize(TableWidth, rows * RowHeight);
  const bool bright = _params.highlight;
  tableCell(tableText("DEF_LANG_POLE"), bright, kTablePinColumn, this, 0, 0);
  tableCell(tableText("DEF_LANG_CURRENT_LEVEL"), bright, kTableCurrentColumn, this, kTablePinColumn, 0);
  tableCell(tableText("DEF_LANG_ACTIVE_LEVEL"), bright, kTableListWidth, this,
            kTablePinColumn + kTableCurrentColumn, 0);
  for (qsizetype i = 0; i < _params.pins.size(); ++i) {
    const QString pin = QString::number(_params.pins[i]);
    const int y = int(i + 1) * RowHeight;
    // A pin without a current level gets -1. That, like an index past the level names, leaves the
    // cell empty.
    const int current = _params.currentLevels.value(pin, -1);
    const QString currentName =
        current >= 0 && current < _params.levels.size() ? _params.levels[current] : QString();
    tableCell(QStringLiteral("#") + pin, bright, kTablePinColumn, this, 0, y);
    tableCell(currentName, bright, kTableCurrentColumn, this, kTablePinColumn, y);
    // The handler captures copies of the callback and the pin, so it does not depend on the loop's
    // variables.
    auto *list =
        new ui_widgets::WidgetList({.items = _params.levels,
                                    .onChanged =
                                        [onChanged = _params.onChanged, pin](int index, const QString &text,
                                                                             const std::optional<QString> &) {
                                          if (onChanged) {
                                            onChanged(index, text, pin);
                                          }
                                        },
                                    .active = bright,
                                    .selectedIndex = _params.activeLevels.value(pin, 0),
                                    .width = kTableListWidth - 10},
                                   this);
    // The pin makes the name distinct per row, such as "activeLevel3" for pin 3.
    list->setObjectName(QStringLiteral("activeLevel") + pin);
    list->move(kTablePinColumn + kTableCurrentColumn, y + (RowHeight - list->height()) / 2);
  }
}

bool TableWidget::roundsLowerCorners() const {
  // The empty check must come first, because last() needs an element.
  return !_params.pins.isEmpty() && _params.pins.last() % 2 != 0;
}

void TableWidget::paintEvent(QPaintEvent *) {
  using namespace table_widget;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset lets the 1-wide pen cover whole pixels instead of straddling two.
  const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const qreal radius = roundsLowerCorners() ? CornerRadius : 0;
  // The outline: square at the top, rounded below when the last row is odd.
  QPainterPath outline;
  outline.moveTo(bounds.topLeft());
  outline.lineTo(bounds.topRight());
  outline.lineTo(bounds.right(), bounds.bottom() - radius);
  // With a radius of 0 the curve starts and ends in the corner itself, which leaves it square.
  outline.quadTo(bounds.bottomRight(), QPointF(bounds.right() - radius, bounds.bottom()));
  outline.lineTo(bounds.left() + radius, bounds.bottom());
  outline.quadTo(bounds.bottomLeft(), QPointF(bounds.left(), bounds.bottom() - radius));
  outline.closeSubpath();
  p.save();
  p.setClipPath(outline);
  p.fillRect(QRectF(0, 0, width(), RowHeight), kTableHeaderRow);
  for (qsizetype i = 0; i < _params.pins.size(); ++i) {
    // The colour follows the pin number, not the row's position: pins 1 and 3 in neighbouring rows
    // look alike.
    p.fillRect(QRectF(0, qreal(i + 1) * RowHeight, width(), RowHeight),
               _params.pins[i] % 2 != 0 ? kTableOddRow : kTableEvenRow);
  }
  // Drops the clip before the outline is stroked; otherwise the outer half of the pen would be cut
  // off.
  p.restore();
  const QColor line = _params.highlight ? QColor(0xFF, 0xFF, 0xFF) : QColor(0x66, 0x66, 0x66);
  p.setPen(QPen(line, 1));
  p.setBrush(Qt::NoBrush);
  p.drawPath(outline);
  p.drawLine(QPointF(0, RowHeight), QPointF(width(), RowHeight));
}

}  // namespace settings_pages
