/*
 * Shows the same region of the template and of the current picture side by side, each in a pane
 * that can be dragged and zoomed. The first show starts two background decodes; when both are done
 * the dialog builds its panes, and a queued call then fits each crop to its pane. A pane keeps one
 * transform from content to widget pixels, holding scale and shift only, while quarter turns are
 * added during painting. Drags and zooms change that transform and then pass through one limit
 * step that pulls lost content back into view.
 */
#include "visual_check_pages/comparison_dialog.h"

#include "i18n/app_localization.h"
#include "shell/widgets/buttons_close.h"

#include <QFutureWatcher>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace comparison_dialog {

namespace {

// How many pixels of content come back into view when it had left the viewport entirely.
constexpr double kPaneStrip = 30;

// Works on one axis in viewport pixels: lo and hi are the content's edges, size its scaled length,
// and the result is how far to move it. Content larger than the viewport is moved only when fully
// outside: viewport 400, hi -50 gives 80, which puts hi at 30.
double axisShift(double lo, double hi, double viewport, double size) {
  if (size > viewport) {
    if (hi <= 0)
      return -hi + kPaneStrip;
    if (lo >= viewport)
      return viewport - lo - kPaneStrip;
    return 0;
  }
  const double visible = std::clamp(std::min(viewport, hi) - std::max(0.0, lo), 0.0, size);
  // Smaller content must keep a quarter of itself visible. Viewport 400, size 200, lo -180 and hi
  // 20 show only 20 of the needed 50, so the shift is 30 and hi ends at 50.
  if (visible >= size / 4)
    return 0;
  if (hi <= 0)
    return -hi + kPaneStrip;
  if (lo >= viewport)
    return viewport - lo - kPaneStrip;
  if (lo < 0)
    return size / 4 - hi;
  if (hi > viewport)
    return viewport - size / 4 - lo;
  return 0;
}

// Measures the lengths of the transformed unit vectors, so a rotation does not change the result;
// m11 alone would be 0 after a quarter turn.
double scaleOf(const QTransform &t) {
  return std::max(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()));
}

}  // namespace

// Only ever enlarges. A 100 by 50 rectangle at the origin with factor 2 becomes 200 by 100 at
// (-50, -25), so the result may reach beyond the image.
QRectF scaleRectAroundCenter(const QRectF &rect, double factor) {
  if (factor <= 1)
    return rect;
  const QSizeF size(rect.width() * factor, rect.height() * factor);
  return QRectF(rect.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

// Fits the whole content and centres it: content 200 by 100 in a viewport of 400 by 300 gets scale
// 2 and a shift of (0, 50). An empty side gives the identity and avoids a division by zero.
QTransform calculateInitialMatrix(const QSizeF &viewport, const QSizeF &content) {
  if (viewport.width() <= 0 || viewport.height() <= 0 || content.width() <= 0 || content.height() <= 0)
    return {};
  const double s = std::min(viewport.width() / content.width(), viewport.height() / content.height());
  QTransform t;
  // QTransform applies the later call to a point first, so points are scaled and then shifted, and
  // the shift is in viewport pixels.
  t.translate((viewport.width() - content.width() * s) / 2, (viewport.height() - content.height() * s) / 2);
  t.scale(s, s);
  return t;
}

// An empty optional means "keep the transform", either because it is within limits or because
// nothing can be computed. The two mapped corners serve as low and high edges, which requires a
// transform without rotation or mirroring.
std::optional<QTransform> limitDialogImageBoundaries(const QTransform &transform, const QSizeF &viewport,
                                                     const QSizeF &content) {
  if (viewport.isEmpty() || content.isEmpty())
    return std::nullopt;
  const double s = scaleOf(transform);
  if (s <= 0)
    return std::nullopt;
  const QPointF p0 = transform.map(QPointF(0, 0));
  const QPointF p1 = transform.map(QPointF(content.width(), content.height()));
  const double dx = axisShift(p0.x(), p1.x(), viewport.width(), content.width() * s);
  const double dy = axisShift(p0.y(), p1.y(), viewport.height(), content.height() * s);
  if (dx == 0 && dy == 0)
    return std::nullopt;
  QTransform moved = transform;
  // translate acts before the scale, so the pixel shift is divided by it: 30 pixels at scale 2 are
  // 15 content units.
  moved.translate(dx / s, dy / s);
  return moved;
}

QString detailLine(const std::optional<QList<int>> &detail) {
  // Four values are needed and later ones are ignored. The empty text tells _build to leave the
  // line out.
  if (!detail || detail->size() <= 3)
    return {};
  const QList<int> &d = *detail;
  return QStringLiteral("Area: %1  Threshold: %2  Min diff %: %3%  Actual diff %: %4%")
      .arg(d[0])
      .arg(d[1])
      .arg(d[2])
      .arg(d[3]);
}

}  // namespace comparison_dialog

void CroppedImagePainter::paint(QPainter &p, const QSizeF &size) const {
  if (image.isNull())
    return;
  p.fillRect(QRectF(QPointF(0, 0), size), Qt::transparent);
  // Only the part of the crop inside the image is drawn; the rest stays empty.
  const QRectF inside = cropRect.intersected(QRectF(image.rect()));
  // The target is the source part seen from the crop's corner: with a crop starting at (-50, -25),
  // the image's own corner lands at (50, 25).
  if (!inside.isEmpty())
    p.drawImage(inside.translated(-cropRect.topLeft()), image, inside);
  if (drawOutline) {
    QPen pen(outlineColor, 3);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // The region is given in image coordinates, so it needs the same shift as the picture to stay
    // on top of it.
    p.drawRect(regionRect.translated(-cropRect.topLeft()));
  }
}

// cacheKey identifies the pixel data without comparing pixels, so equal pictures loaded separately
// count as different.
bool CroppedImagePainter::shouldRepaint(const CroppedImagePainter *old) const {
  return !old || old->image.cacheKey() != image.cacheKey() || old->regionRect != regionRect ||
         old->cropRect != cropRect || old->drawOutline != drawOutline || old->outlineColor != outlineColor;
}

ComparisonPane::ComparisonPane(CroppedImagePainter painter, int quarterTurns, QWidget *parent,
                               double maxScale)
    : QWidget(parent), _painter(std::move(painter)), _quarterTurns(quarterTurns & 3), _maxScale(maxScale) {
  setMinimumSize(40, 40);
  setCursor(Qt::OpenHandCursor);
}

// An odd number of quarter turns swaps width and height. Fitting and limiting rely on this size,
// so it must match the rotation in paintEvent.
QSizeF ComparisonPane::contentSize() const {
  const QSizeF crop = _painter.cropRect.size();
  return _quarterTurns % 2 == 1 ? crop.transposed() : crop;
}

void ComparisonPane::setTransform(const QTransform &transform) {
  _transform = transform;
  update();
}

void ComparisonPane::_limit() {
  if (const auto held = comparison_dialog::limitDialogImageBoundaries(_transform, size(), contentSize()))
    _transform = *held;
  // Repaints even when nothing was corrected, because the callers have already changed the
  // transform.
  update();
}

void ComparisonPane::panBy(const QPointF &delta) {
  // Multiplying on the right applies the shift after the scale, so the content follows the pointer
  // by the same number of pixels at any zoom.
  _transform = _transform * QTransform::fromTranslate(delta.x(), delta.y());
  _limit();
}

void ComparisonPane::zoomAbout(const QPointF &at, double factor) {
  const double s = std::hypot(_transform.m11(), _transform.m12());
  if (s <= 0)
    return;
  const double wanted = std::clamp(s * factor, MinScale, _maxScale);
  // The factor is derived again from the clamped scale: at scale 2 with a maximum of 2.1, a factor
  // of 1.1 becomes 1.05. At the limit it is 1 and the picture stays still.
  const double f = wanted / s;
  QTransform about;
  about.translate(at.x(), at.y());
  about.scale(f, f);
  // This step acts on points first: it moves the point under the pointer to the origin, where
  // scaling leaves it fixed, and the first translate puts it back.
  about.translate(-at.x(), -at.y());
  _transform = _transform * about;
  _limit();
}

void ComparisonPane::paintEvent(QPaintEvent *) {
  QPainter p(this);
  // Set before the transform, so the clip is the widget's own rectangle and does not move with the
  // content.
  p.setClipRect(rect());
  p.setTransform(_transform);
  // The crop turned like the main image: the content is the turned crop.
  const QSizeF crop = _painter.cropRect.size();
  // Rotation about the origin turns the crop out of the positive area, and the translate brings it
  // back. For a crop of 200 by 100 and one turn, (x, y) lands at (100 - y, x), filling 100 by 200.
  switch (_quarterTurns) {
    case 1:
      p.translate(crop.height(), 0);
      p.rotate(90);
      break;
    case 2:
      p.translate(crop.width(), crop.height());
      p.rotate(180);
      break;
    case 3:
      p.translate(0, crop.width());
      p.rotate(270);
      break;
    default:
      break;
  }
  _painter.paint(p, crop);
}

void ComparisonPane::wheelEvent(QWheelEvent *event) {
  // A usual wheel notch reports 120. Two notches zoom by 1.21, and one notch back divides by 1.1.
  const double steps = event->angleDelta().y() / 120.0;
  if (steps != 0)
    zoomAbout(event->position(), std::pow(1.1, steps));
  event->accept();
}

void ComparisonPane::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton)
    _dragAt = event->position();
}

void ComparisonPane::mouseMoveEvent(QMouseEvent *event) {
  if (!_dragAt)
    return;
  const QPointF at = event->position();
  panBy(at - *_dragAt);
  // Moves on with the pointer, so each event pans only by the distance since the last one.
  _dragAt = at;
}

void ComparisonPane::mouseReleaseEvent(QMouseEvent *) {
  _dragAt.reset();
  _limit();
}

ComparisonDialog::ComparisonDialog(QByteArray templateImageBytes, QByteArray currentImageBytes,
                                   QRectF regionRect, int quarterTurns, QColor regionColor,
                                   std::optional<QList<int>> regionDetail, QWidget *parent)
    : QDialog(parent),
      _templateBytes(std::move(templateImageBytes)),
      _currentBytes(std::move(currentImageBytes)),
      _regionRect(regionRect),
      _quarterTurns(quarterTurns & 3),
      _regionColor(regionColor),
      _regionDetail(std::move(regionDetail)) {
  setModal(true);
  setWindowFlag(Qt::FramelessWindowHint);
  setStyleSheet(QStringLiteral("ComparisonDialog { background: #FFFFFF; }"));
  // Until both pictures are decoded: a 200 by 200 box with a spinner.
  _loadingBox = new QWidget(this);
  auto *box = new QVBoxLayout(_loadingBox);
  auto *spinner = new QProgressBar(_loadingBox);
  // An equal minimum and maximum make the bar show activity without a percentage.
  spinner->setRange(0, 0);
  spinner->setTextVisible(false);
  box->addWidget(spinner, 0, Qt::AlignCenter);
  resize(200, 200);
  _loadingBox->setGeometry(0, 0, 200, 200);
}

void ComparisonDialog::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // A dialog can be shown more than once; this starts the decoding only the first time.
  if (!_loading && !loaded()) {
    _loading = true;
    _loadImages();
  }
}

void ComparisonDialog::_loadImages() {
  // Both pictures decode at the same time, off the main thread.
  const auto decode = [](QByteArray bytes) { return QImage::fromData(bytes); };
  QFuture<QImage> templateDecode = QtConcurrent::run(decode, _templateBytes);
  QFuture<QImage> currentDecode = QtConcurrent::run(decode, _currentBytes);
  // Event-driven: the dialog is built when the second decode reports.
  auto *templateWatch = new QFutureWatcher<QImage>(this);
  auto *currentWatch = new QFutureWatcher<QImage>(this);
  // Called once per decode. The first call normally finds the other one unfinished and returns;
  // the loaded() test stops a second build if both had finished by then.
  const auto bothDone = [this, templateWatch, currentWatch] {
    if (!templateWatch->isFinished() || !currentWatch->isFinished() || loaded())
      return;
    // A dialog closed meanwhile builds nothing.
    if (isVisible())
      _build(templateWatch->result(), currentWatch->result());
  };
  // Connected before setFuture, so that a decode which is already finished is still reported.
  connect(templateWatch, &QFutureWatcherBase::finished, this, bothDone);
  connect(currentWatch, &QFutureWatcherBase::finished, this, bothDone);
  templateWatch->setFuture(templateDecode);
  currentWatch->setFuture(currentDecode);
}

void ComparisonDialog::_build(const QImage &templateImage, const QImage &currentImage) {
  // Takes the spinner and the box's layout with it, since both belong to the box.
  delete _loadingBox;
  _loadingBox = nullptr;
  const QScreen *shownOn = screen() ? screen() : QGuiApplication::primaryScreen();
  const QRect area = shownOn->geometry();
  resize(int(area.width() * 0.6), int(area.height() * 0.7));

  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(16, 12, 16, 12);
  auto *top = new QHBoxLayout;
  top->addStretch(1);
  top->addWidget(new ui_widgets::WidgetButtonClose({.onPressed = [this] { reject(); }}, this));
  column->addLayout(top);
  auto *headers = new QHBoxLayout;
  auto *left = new QLabel(i18n::tr(QStringLiteral("visualCheckTemplate")), this);
  auto *right = new QLabel(i18n::tr(QStringLiteral("visualCheckPrint")), this);
  left->setAlignment(Qt::AlignCenter);
  right->setAlignment(Qt::AlignCenter);
  headers->addWidget(left, 1);
  headers->addSpacing(DividerWidth);
  headers->addWidget(right, 1);
  column->addLayout(headers);

  CroppedImagePainter templatePainter;
  templatePainter.image = templateImage;
  templatePainter.regionRect = _regionRect;
  // Both crops share the region's centre but have their own factors, so the panes can show
  // different amounts of surroundings. Only the current picture gets the outline.
  templatePainter.cropRect = comparison_dialog::scaleRectAroundCenter(_regionRect, TemplateCropFactor);
  CroppedImagePainter currentPainter;
  currentPainter.image = currentImage;
  currentPainter.regionRect = _regionRect;
  currentPainter.cropRect = comparison_dialog::scaleRectAroundCenter(_regionRect, PrintCropFactor);
  currentPainter.drawOutline = true;
  currentPainter.outlineColor = _regionColor;
  _templatePane = new ComparisonPane(templatePainter, _quarterTurns, this);
  _currentPane = new ComparisonPane(currentPainter, _quarterTurns, this);
  auto *panes = new QHBoxLayout;
  panes->setSpacing(0);
  panes->addWidget(_templatePane, 1);
  auto *divider = new QWidget(this);
  divider->setFixedWidth(DividerWidth);
  panes->addWidget(divider);
  panes->addWidget(_currentPane, 1);
  column->addLayout(panes, 1);
  const QString line = comparison_dialog::detailLine(_regionDetail);
  if (!line.isEmpty()) {
    _detail = new QLabel(line, this);
    QFont small = _detail->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    _detail->setFont(small);
    _detail->setAlignment(Qt::AlignCenter);
    column->addWidget(_detail);
  }
  // Once the panes are laid out, each is fitted to its own size.
  QMetaObject::invokeMethod(
      this, [this] { _fitPanes(); }, Qt::QueuedConnection);
}

// Runs from the event queue after _build. Activating the layout first gives the panes their real
// sizes, which the fit depends on.
void ComparisonDialog::_fitPanes() {
  if (layout())
    layout()->activate();
  // Each pane uses its own size and crop, so the two scales may differ; the fit replaces whatever
  // transform the pane had.
  for (ComparisonPane *pane : {_templatePane, _currentPane})
    pane->setTransform(comparison_dialog::calculateInitialMatrix(pane->size(), pane->contentSize()));
}
