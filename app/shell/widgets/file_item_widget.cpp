/*
 * Paints one tree row and reports a left click on it through onSelected. The indent is worked out
 * once from the depth; the name box, the elided text and the icon position follow from it. Whether
 * the row is highlighted is read from selectedFlags at the row's own index at paint time.
 */
#include "shell/widgets/file_item_widget.h"

#include "shell/widgets/file_row_rules.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/ui_style.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

namespace ui_widgets {

FileItemWidgets::FileItemWidgets(Params params, QWidget *parent)
    : QWidget(parent), _params(std::move(params)), _indentWidth(file_row_rules::indentWidth(_params.depth)) {
  setFixedSize(Width, Height);
}

void FileItemWidgets::setParams(Params params) {
  _params = std::move(params);
  update();
}

// An index outside the list, or an empty list, counts as not selected.
bool FileItemWidgets::isSelected() const {
  return !_params.selectedFlags.isEmpty() && _params.index >= 0 &&
         _params.index < _params.selectedFlags.size() && _params.selectedFlags[_params.index];
}

double FileItemWidgets::nameWidth() const {
  return file_row_rules::nameWidth(_indentWidth);
}

QString FileItemWidgets::shownName() const {
  if (nameWidth() <= 0) {
    return {};
  }
  return QFontMetricsF(uiFont(12)).elidedText(_params.name, Qt::ElideRight, nameWidth());
}

void FileItemWidgets::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool selected = isSelected();
  if (selected) {
    p.fillRect(rect(), QColor::fromRgba(colors::fileRowSelected));
  }
  const QColor content = selected ? QColor(Qt::white) : QColor::fromRgba(colors::iconGrey);
  // Rows too deep for the 200-pixel column keep their icon at the indent and show no name.
  const QRectF icon(_indentWidth, (Height - IconHeight) / 2, IconWidth, IconHeight);
  paintIcon(p, _params.iconAsset, icon, content);
  if (nameWidth() > 0) {
    p.setFont(uiFont(12));
    p.setPen(content);
    // The box ends at x = 155 for any indent up to 139.5: depth 2 starts it at 24 + 9 + 6.5 = 39.5
    // with a width of 115.5.
    p.drawText(QRectF(_indentWidth + IconWidth + IconGap, 0, nameWidth(), Height),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownName());
  }
}

void FileItemWidgets::mouseReleaseEvent(QMouseEvent *event) {
  // Qt sends the release to the widget that was pressed, so a drag ending outside the row must be
  // ruled out.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
      _params.onSelected) {
    auto onSelected = _params.onSelected;
    onSelected(_params.index, _params.path);
  }
}

}  // namespace ui_widgets
