/*
 * Builds the image element's data block as one column of rows and reports input through the
 * callbacks in its view. setView decides between keeping the rows and calling rebuild, which
 * empties the column and stacks it again. The handlers read _view at the time of the click, so new
 * callbacks take effect without a rebuild.
 */
#include "label_editor/views/sidebar/media_data_area.h"

#include "label_editor/views/data_linking/data_linker_pieces.h"
#include "label_editor/views/sidebar/controls/checkbox_row.h"

#include "i18n/app_localization.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace media_data_area {

namespace {

// The crop glyph: two interlocking right angles.
QIcon cropIcon() {
  // Twice the 14 pixel icon size that the crop button sets.
  QPixmap pixmap(28, 28);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0xE6, 0xE6, 0xE6), 2.4, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  p.drawPolyline(QPolygonF({QPointF(8, 3), QPointF(8, 20), QPointF(25, 20)}));
  p.drawPolyline(QPolygonF({QPointF(3, 8), QPointF(20, 8), QPointF(20, 25)}));
  // Painting has to end before the pixmap is copied into the icon.
  p.end();
  return QIcon(pixmap);
}

// Halves round up here, so a gap of 12.5 is 13 pixels high. The widget has no parent until the
// layout takes it.
QWidget *areaGap(qreal height) {
  auto *gap = new QWidget();
  gap->setFixedSize(SideBarDataArea::Width, qRound(height));
  return gap;
}

// A widget set in from the left.
QWidget *indented(QWidget *content, int height = -1) {
  auto *row = new QWidget();
  auto *line = new QHBoxLayout(row);
  line->setContentsMargins(SideBarDataArea::Inset, 0, 0, 0);
  line->setSpacing(0);
  line->addWidget(content, 0, Qt::AlignLeft | Qt::AlignVCenter);
  line->addStretch(1);
  // The default of -1 leaves the row as high as its content.
  if (height > 0)
    row->setFixedHeight(height);
  return row;
}

}  // namespace

// _isRatioedLocal reads _view because the parameter has been moved from by then; this relies on
// _view being declared first.
SideBarDataArea::SideBarDataArea(SideBarDataAreaView view, QWidget *parent)
    : QWidget(parent), _view(std::move(view)), _isRatioedLocal(_view.initialKeepRatio) {
  setObjectName(QStringLiteral("MediaDataArea"));
  setFixedWidth(Width);
  _column = new QVBoxLayout(this);
  _column->setContentsMargins(0, 0, 0, 0);
  _column->setSpacing(0);
  rebuild();
}

void SideBarDataArea::setView(SideBarDataAreaView view) {
  // Compared with the last value handed in, not with the tick. If the user unticks a box that
  // began as true, another view with true leaves it unticked.
  if (view.initialKeepRatio != _view.initialKeepRatio)
    _isRatioedLocal = view.initialKeepRatio;
  // Covers what changes the rows. A std::function cannot be compared with another, only tested for
  // presence. This has to come before the old view is overwritten.
  const bool same = bool(view.onCrop) == bool(_view.onCrop) && view.sourcePath == _view.sourcePath;
  _view = std::move(view);
  if (same)
    _keepRatio->setValue(_isRatioedLocal);
  else
    rebuild();
}

void SideBarDataArea::rebuild() {
  // Deleting a layout item does not delete its widget, so both are deleted.
  while (QLayoutItem *item = _column->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  // These two rows are optional, so their pointers must not go on naming deleted widgets. The
  // check box and the linking button are made on every rebuild.
  _crop = nullptr;
  _path = nullptr;

  auto *title = new QLabel(i18n::tr(QStringLiteral("data")) + QStringLiteral(":"));
  title->setFixedHeight(40);
  title->setStyleSheet(QStringLiteral("color: #E6E6E6; font-size: 14px;"));
  _column->addWidget(title);

  _keepRatio = new CheckboxRow(
      i18n::tr(QStringLiteral("isKeepRatio")), _isRatioedLocal,
      [this](bool on) {
        // The tick shows at once; the element's setter announces nothing.
        _isRatioedLocal = on;
        _keepRatio->setValue(on);
        if (_view.onKeepRatioChanged)
          _view.onKeepRatioChanged(on);
      },
      true, Width, 22);
  _column->addWidget(_keepRatio);

  if (_view.onCrop) {
    _column->addWidget(areaGap(8));
    _crop = new QPushButton(cropIcon(), i18n::tr(QStringLiteral("crop")));
    _crop->setObjectName(QStringLiteral("cropButton"));
    _crop->setIconSize(QSize(14, 14));
    _crop->setFixedHeight(26);
    _crop->setCursor(Qt::PointingHandCursor);
    _crop->setStyleSheet(
        QStringLiteral("QPushButton { color: #E6E6E6; background: transparent; border: 1px solid "
                       "#7A7978; border-radius: 4px; padding: 0 10px; font-size: 12px; }"
                       "QPushButton:hover { background: #3A3938; }"));
    connect(_crop, &QPushButton::clicked, this, [this] {
      if (_view.onCrop)
        _view.onCrop();
    });
    _column->addWidget(indented(_crop));
  }

  _column->addWidget(areaGap(12.5));
  _linking = new DataLinkerButton(i18n::tr(QStringLiteral("mediaLinking")), [this] {
    if (_view.onMediaLinking)
      _view.onMediaLinking();
  });
  // 250 less an inset of 10 on both sides leaves 230.
  _linking->setFixedWidth(Width - 2 * Inset);
  _column->addWidget(indented(_linking, DataLinkerButton::Height));

  if (_view.sourcePath && !_view.sourcePath->isEmpty()) {
    _column->addWidget(areaGap(6));
    // Break points after the separators, so a path without spaces wraps too.
    QString shown = *_view.sourcePath;
    shown.replace(QLatin1Char('/'), QStringLiteral("/\u200B"))
        .replace(QLatin1Char('\\'), QStringLiteral("\\\u200B"));
    _path = new QLabel(shown);
    // The tooltip shows the path as given, without the break characters added for the label.
    _path->setToolTip(*_view.sourcePath);
    _path->setObjectName(QStringLiteral("mediaSourcePath"));
    _path->setWordWrap(true);
    _path->setFixedWidth(PathWidth);
    _path->setStyleSheet(QStringLiteral("color: #8E8E8E; font-size: 11px;"));
    _column->addWidget(indented(_path));
  }
  _column->addWidget(areaGap(12.5));
}

}  // namespace media_data_area
