/*
 * Paints a camera frame with its check result on top and lets a click on a print-check region open
 * a dialog with that region's debug images. Painting and hit testing share one camera-to-widget
 * transform, so what is clicked matches what is drawn. Frame, results, templates and zoom are read
 * from the controller at each paint, and its change signals only schedule a repaint. The dialog
 * shows a waiting mark, starts an asynchronous fetch and rebuilds its body when the answer
 * arrives, provided it still exists.
 */
#include "visual_check_pages/placeholder_result_view.h"

#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "visual_check/view_transform.h"
#include "visual_check/visual_check_controller.h"
#include "visual_check_pages/placeholder_result_summary.h"

#include <qcoro/qcorotask.h>

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr QRgb kPlaceholderBackground = 0xFF2B2B2B;
constexpr QRgb kPlaceholderBlue = 0xFF2196F3;
constexpr QRgb kPlaceholderOrange = 0xFFFF9800;

// Left and top edges are inside, right and bottom edges outside. Of two regions that meet at x =
// 100, only the right one contains that point, and a rectangle of zero width or height contains
// nothing.
bool placeholderContains(const QRectF &r, const QPointF &p) {
  return r.left() <= p.x() && p.x() < r.right() && r.top() <= p.y() && p.y() < r.bottom();
}

}  // namespace

namespace placeholder_result_view {

QString regionDebugHeading(int regionIndex) {
  return QStringLiteral("Region ") + QString::number(regionIndex + 1) +
         QStringLiteral(" · binarized comparison");
}

// diffRatio is a fraction, so 0.12 prints as "12.0%". The pass word here is fixed English and does
// not go through i18n.
QString regionDebugLine(const RegionDiffResult &r) {
  QString line = QStringLiteral("Diff area ") + QString::number(r.diffRatio * 100, 'f', 1) + QLatin1Char('%');
  if (r.ssim)
    line += QStringLiteral(" · SSIM ") + QString::number(*r.ssim, 'f', 3);
  line += QStringLiteral(" · shift (") + QString::number(r.shiftX) + QStringLiteral(", ") +
          QString::number(r.shiftY) + QStringLiteral(")px · ") +
          (r.pass ? QStringLiteral("Pass") : QStringLiteral("Fail"));
  return line;
}

}  // namespace placeholder_result_view

// The lookup may find no controller. The view then stays usable but paints only its background and
// ignores clicks, which is why the other methods test _controller first.
PlaceholderResultView::PlaceholderResultView(InspectionViewMode mode, QWidget *parent)
    : QWidget(parent), _mode(mode) {
  _controller = core::ServiceLocator::instance().tryFind<VisualCheckController>();
  if (_controller) {
    connect(_controller, &VisualCheckController::changed, this, qOverload<>(&QWidget::update));
    connect(_controller->ocrTransform.get(), &TransformationController::changed, this,
            qOverload<>(&QWidget::update));
  }
}

void PlaceholderResultView::setMode(InspectionViewMode mode) {
  _mode = mode;
  update();
}

// Shares the widget's size with the controller, so its ocrViewportSize follows this view's latest
// resize.
void PlaceholderResultView::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  if (_controller)
    _controller->ocrViewportSize = size();
}

// The path alone is the key, and a failed decode is stored too, as a null image. References to
// std::map elements survive later insertions, so paintEvent can hold the frame's reference while
// it loads the golden.
const QImage &PlaceholderResultView::_img(const QString &path) {
  auto it = _images.find(path);
  if (it == _images.end())
    it = _images.emplace(path, QImage(path)).first;
  return it->second;
}

// Returns 0 when there is no controller or no frame size, which cameraToWidget treats as "no
// transform". Example: a 1920 x 1080 frame turned once counts as 1080 x 1920, and in a 540 x 600
// area the scale is min(0.5, 0.3125) = 0.3125.
double PlaceholderResultView::fitScale() const {
  if (!_controller)
    return 0;
  const QSize frame = _controller->frameImageSize;
  if (frame.width() <= 0 || frame.height() <= 0)
    return 0;
  // An odd number of quarter turns swaps width and height.
  const QSize turned = _controller->ocrQuarterTurns % 2 ? frame.transposed() : frame;
  return std::min(double(width()) / turned.width(), double(height()) / turned.height());
}

std::optional<QTransform> PlaceholderResultView::cameraToWidget() const {
  if (!_controller || !_controller->frameImagePath || fitScale() <= 0)
    return std::nullopt;
  const double s = fitScale();
  const QSize frame = _controller->frameImageSize;
  // Box of W·s × H·s centred in the area, turned about its centre, under the view's zoom.
  QTransform t;
  // QTransform's own scale and translate apply the last call to a point first. A point is
  // therefore moved by half the frame in camera pixels and then scaled, which puts the frame's
  // centre at the origin before the turn.
  t.scale(s, s);
  t.translate(-frame.width() / 2.0, -frame.height() / 2.0);
  QTransform turn;
  turn.rotate(90.0 * _controller->ocrQuarterTurns);
  QTransform place;
  place.translate(width() / 2.0, height() / 2.0);
  // Products of QTransform act from left to right: centre and scale, turn, move to the widget's
  // centre, then the user's zoom and pan. For a 200 x 100 frame, one turn, s = 2 and a 200 x 400
  // widget, camera (0, 0) goes to (-200, -100), then (100, -200), then (200, 0), the top right
  // corner.
  return t * turn * place * _controller->ocrTransform->value().toTransform();
}

void PlaceholderResultView::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.fillRect(rect(), QColor::fromRgba(kPlaceholderBackground));
  if (!_controller)
    return;
  const VisualCheckController &c = *_controller;
  const std::optional<QTransform> toWidget = cameraToWidget();
  if (!toWidget) {
    p.setPen(QColor(0x88, 0x88, 0x88));
    p.drawText(rect(), Qt::AlignCenter, i18n::tr(QStringLiteral("visualCheckNoCameraImageYet")));
  } else {
    const double s = fitScale();
    const QRectF box(QPointF(0, 0), QSizeF(c.frameImageSize));
    const QImage &frame = _img(*c.frameImagePath);
    // From here to resetTransform everything is drawn in camera pixels, so result and template
    // rectangles need no conversion.
    p.setTransform(*toWidget);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Outlines keep 1.5 px on screen.
    const double onScreen = std::max(1e-6, s * view_transform::zoomOf(c.ocrTransform->value()));
    // The pen width is divided by the total scale: at 0.5 the pen is 3 camera pixels wide, which
    // the transform brings back to 1.5.
    const auto outline = [&](const QRectF &r, QRgb rgb) {
      QPen pen(QColor::fromRgba(rgb), 1.5 / onScreen);
      p.setPen(pen);
      p.setBrush(Qt::NoBrush);
      p.drawRect(r);
    };
    if (_mode == InspectionViewMode::offset) {
      // Needs both a path and an image that decoded. Otherwise the frame is drawn alone at full
      // opacity and the blend below is skipped.
      const bool golden = c.offsetGoldenPath && !_img(*c.offsetGoldenPath).isNull();
      p.drawImage(box, golden ? _img(*c.offsetGoldenPath) : frame);
      if (golden) {
        // The frame moved back by the anchor shift, so its anchor lies on the golden's.
        const QPointF shift = c.latestOffsetResult
                                  ? QPointF(-c.latestOffsetResult->anchorDx, -c.latestOffsetResult->anchorDy)
                                  : QPointF();
        p.setOpacity(0.5);
        p.drawImage(box.translated(shift), frame);
        // Opacity belongs to the painter, so it must go back to 1 or the outlines and the result
        // line would be half transparent as well.
        p.setOpacity(1);
      }
      if (c.currentOffsetTemplate) {
        outline(c.currentOffsetTemplate->anchor, kPlaceholderBlue);
        outline(c.currentOffsetTemplate->content, kPlaceholderOrange);
      }
    } else {
      p.drawImage(box, frame);
      if (c.latestPrintCheckResult && c.latestPrintCheckResult->valid) {
        for (const RegionDiffResult &region : c.latestPrintCheckResult->regions) {
          outline(region.rect,
                  region.pass ? placeholder_result_view::SummaryGreen : placeholder_result_view::SummaryRed);
          // Difference boxes are drawn for failed regions only, even if a passing region has some.
          if (!region.pass)
            for (const QRectF &diff : region.diffBoxes)
              outline(diff, placeholder_result_view::SummaryRed);
        }
      }
    }
    // The result line is laid out in widget pixels and must not turn or zoom with the frame.
    p.resetTransform();
  }
  // The result line, 16 from the sides and 64 from the top.
  const placeholder_result_view::ResultSummary summary = placeholder_result_view::resultSummary(c, _mode);
  QFont font = p.font();
  font.setPixelSize(12);
  p.setFont(font);
  const QRectF line(16, 64, width() - 32, 30);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor::fromRgba(summary.color), 1));
  p.setBrush(QColor(0x1F, 0x1F, 0x1F, 0xCC));
  p.drawRoundedRect(line, 6, 6);
  p.setPen(QColor(0xE0, 0xE0, 0xE0));
  p.drawText(line.adjusted(10, 0, -10, 0), Qt::AlignVCenter | Qt::AlignLeft, summary.text);
}

void PlaceholderResultView::mousePressEvent(QMouseEvent *event) {
  if (!_controller || _mode != InspectionViewMode::printCheck || event->button() != Qt::LeftButton)
    return;
  const auto &result = _controller->latestPrintCheckResult;
  const std::optional<QTransform> toWidget = cameraToWidget();
  if (!result || !result->valid || !toWidget)
    return;
  bool invertible = false;
  // For a singular matrix inverted() returns the identity, so the mapped point means something
  // only if the flag checked next is true.
  const QPointF camera = toWidget->inverted(&invertible).map(event->position());
  if (!invertible)
    return;
  // The first region in list order that holds the point wins where regions overlap. Its index is
  // also what the debug fetch asks for.
  for (int i = 0; i < result->regions.size(); ++i) {
    if (placeholderContains(result->regions[i].rect, camera)) {
      _showRegionDebug(i, result->regions[i]);
      return;
    }
  }
}

// A set callback replaces the dialog completely. Otherwise exec() keeps the dialog on the stack
// until it is closed, while events, including the fetch, go on being handled.
void PlaceholderResultView::_showRegionDebug(int index, const RegionDiffResult &region) {
  if (onShowRegionDebug) {
    onShowRegionDebug(index, region);
    return;
  }
  RegionDebugDialog dialog(*_controller, index, region, window());
  dialog.exec();
}

// The region is held by value, so the dialog's text keeps describing the clicked result if the
// controller receives a newer one.
RegionDebugDialog::RegionDebugDialog(VisualCheckController &controller, int regionIndex,
                                     RegionDiffResult region, QWidget *parent)
    : QDialog(parent), _controller(controller), _regionIndex(regionIndex), _region(std::move(region)) {
  setObjectName(QStringLiteral("regionDebugDialog"));
  setStyleSheet(QStringLiteral("#regionDebugDialog{background:#2B2B2B} QLabel{color:#E0E0E0}"));
  setMaximumSize(760, 560);
  resize(760, 560);
  auto *column = new QVBoxLayout(this);
  auto *heading = new QHBoxLayout;
  auto *title = new QLabel(placeholder_result_view::regionDebugHeading(_regionIndex), this);
  title->setObjectName(QStringLiteral("regionDebugHeading"));
  title->setStyleSheet(QStringLiteral("font-size:16px;font-weight:600"));
  heading->addWidget(title, 1);
  auto *close = new QPushButton(QStringLiteral("✕"), this);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  heading->addWidget(close);
  column->addLayout(heading);
  auto *line = new QLabel(placeholder_result_view::regionDebugLine(_region), this);
  line->setObjectName(QStringLiteral("regionDebugLine"));
  column->addWidget(line);
  _bodyBox = new QWidget(this);
  column->addWidget(_bodyBox, 1);
  // _bodyBox must exist before this call. The waiting mark is built before the fetch starts,
  // because a QCoro task begins running at once and ends by calling _body itself.
  _body();
  _load();
}

// Dropping the task object does not cancel the coroutine, which runs on by itself.
void RegionDebugDialog::_load() {
  QCoro::Task<> fetching = _fetchInto(QPointer<RegionDebugDialog>(this), &_controller, _regionIndex);
  Q_UNUSED(fetching);
}

// Being static, it has no hidden this to outlive. After the await the dialog is reached only
// through self, which becomes null when the dialog is destroyed, and the controller pointer is
// used only before it.
QCoro::Task<> RegionDebugDialog::_fetchInto(QPointer<RegionDebugDialog> self,
                                            VisualCheckController *controller, int index) {
  std::optional<RegionDebugPaths> paths;
  try {
    QCoro::Task<std::optional<RegionDebugPaths>> fetch = controller->fetchPrintCheckRegionDebug(index);
    paths = co_await std::move(fetch);
  } catch (...) {
    // A failed fetch ends like an answer without paths: the dialog leaves the waiting state and
    // shows the "not available" text.
    paths.reset();
  }
  if (!self)
    co_return;  // closed while loading
  self->_loading = false;
  if (paths) {
    self->_goldenPath = paths->goldenPath;
    self->_currentPath = paths->currentPath;
  }
  self->_body();
}

void RegionDebugDialog::_body() {
  // A widget accepts a new layout only after its old one is gone. Deleting a layout leaves its
  // widgets alive, so they are deleted separately. Only direct children are listed, since nested
  // ones die with their parents and their pointers would dangle in the loop.
  delete _bodyBox->layout();
  for (QWidget *child : _bodyBox->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
    delete child;
  auto *row = new QHBoxLayout(_bodyBox);
  if (_loading) {
    row->addWidget(new QLabel(QStringLiteral("…"), _bodyBox), 0, Qt::AlignCenter);
    return;
  }
  if (!imagesShown()) {
    auto *text =
        new QLabel(QStringLiteral("Binarized debug images are not available yet.\n"
                                  "The IPC must implement command 0x0406 (GET_REGION_DEBUG) to return the "
                                  "binarized golden snapshot and current image for this region."),
                   _bodyBox);
    text->setObjectName(QStringLiteral("regionDebugUnavailable"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    row->addWidget(text);
    return;
  }
  const auto pane = [&](const QString &label, const QString &path) {
    auto *box = new QWidget(_bodyBox);
    auto *col = new QVBoxLayout(box);
    col->addWidget(new QLabel(label, box));
    auto *picture = new QLabel(box);
    picture->setStyleSheet(QStringLiteral("background:black;border:1px solid #4A4A4A"));
    picture->setAlignment(Qt::AlignCenter);
    const QImage image(path);
    // Fast scaling picks existing pixels, so a black and white image gains no grey edges. The
    // aspect ratio is kept inside 340 x 420: 680 x 420 becomes 340 x 210.
    picture->setPixmap(
        QPixmap::fromImage(image.scaled(340, 420, Qt::KeepAspectRatio, Qt::FastTransformation)));
    col->addWidget(picture, 1);
    row->addWidget(box, 1);
  };
  pane(QStringLiteral("Golden (reference)"), *_goldenPath);
  pane(QStringLiteral("Current"), *_currentPath);
}
