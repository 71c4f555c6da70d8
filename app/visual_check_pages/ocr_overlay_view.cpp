/*
 * Draws the camera image with its OCR regions, a result badge, a hint and a detail panel, and
 * turns taps into a region selection. Free functions work out colours, texts, panel rows and the
 * image fit from the controller's state; the widget adds the decoded image, the hint flag and the
 * last focus serial it has seen. A controller change runs _onChanged, which loads the image,
 * updates the hint, serves a focus request and repaints. Painting and hit testing share contain(),
 * _panelRect() and cropBoxes(), so what is drawn is also what can be tapped. A tap hands the new
 * selection to the controller and keeps no copy here.
 */
#include "visual_check_pages/ocr_overlay_view.h"

#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "visual_check/view_transform.h"
#include "visual_check/visual_check_controller.h"
#include "visual_check_pages/crop_preview_dialog.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>

namespace ocr_overlay_view {

namespace {
// The leading FF is the alpha byte. QColor::fromRgba reads it, so a value written without it would
// give an invisible colour.
constexpr QRgb kOcrBlue = 0xFF2196F3;
constexpr QRgb kOcrOrange = 0xFFFF9800;
constexpr QRgb kOcrGreen = 0xFF4CAF50;
constexpr QRgb kOcrRed = 0xFFF44336;
const QString kNoValue = QStringLiteral("—");

// Null both before the first result and when the latest result has no entry for the region.
// Callers treat the two cases alike.
const OcrRegionResult *ocrResultOf(const VisualCheckController &c, int regionId) {
  return c.latestOcrResult ? c.latestOcrResult->regionById(regionId) : nullptr;
}
}  // namespace

ContainTransform ContainTransform::compute(const QSizeF &view, const QSizeF &image) {
  ContainTransform t;
  // An empty image leaves scale 0 and an empty imageRect, which also avoids the division by zero
  // below.
  if (image.width() <= 0 || image.height() <= 0)
    return t;
  // The smaller ratio wins, so the whole image fits and the spare room is split evenly. A 1600x900
  // image in an 800x600 view gets min(0.5, 0.67) = 0.5, is drawn 800x450 and starts at (0, 75).
  t.scale = std::min(view.width() / image.width(), view.height() / image.height());
  t.offset =
      QPointF((view.width() - image.width() * t.scale) / 2, (view.height() - image.height() * t.scale) / 2);
  t.imageRect = QRectF(t.offset, QSizeF(image.width() * t.scale, image.height() * t.scale));
  return t;
}

QRectF ContainTransform::ccToCanvas(const QRectF &rect) const {
  const double left = offset.x() + rect.left() * scale;
  const double top = offset.y() + rect.top() * scale;
  return QRectF(QPointF(left, top), QSizeF(rect.width() * scale, rect.height() * scale));
}

// Only a compare region depends on the result. The other two roles return a fixed colour even when
// a result exists.
QColor regionColor(const OcrRegionConfig &region, const OcrRegionResult *result) {
  switch (region.role) {
    case OcrBoxRole::baseline:
      return QColor::fromRgba(kOcrBlue);
    case OcrBoxRole::standalone:
      return QColor::fromRgba(kOcrOrange);
    case OcrBoxRole::compare:
      break;
  }
  // passed is optional: a result without a verdict counts as not yet compared. This test must come
  // before the dereference below.
  if (!result || !result->passed)
    return QColor::fromRgba(kOcrOrange);
  return QColor::fromRgba(*result->passed ? kOcrGreen : kOcrRed);
}

int cropTurns(int ocrQuarterTurns, int rotationDegrees) {
  // The division drops anything short of a full quarter, and adding 4 before the last modulo keeps
  // a negative sum in 0 to 3. One view turn with 270 degrees gives (1 + 3) % 4 = 0; no view turn
  // with -90 degrees gives -1, which becomes 3.
  return ((ocrQuarterTurns + rotationDegrees / 90) % 4 + 4) % 4;
}

// The pass or fail wording follows the result's own ok flag; the regions are not examined here.
QString headerText(const VisualCheckController &c) {
  if (!c.latestOcrResult)
    return i18n::tr(QStringLiteral("visualCheckWaitingForPrinter"));
  return i18n::tr(QStringLiteral("visualCheckFrameSummary"),
                  {{QStringLiteral("frame"), QString::number(c.latestOcrResult->frameId)},
                   {QStringLiteral("status"),
                    i18n::tr(c.latestOcrResult->ok ? QStringLiteral("visualCheckAllPassed")
                                                   : QStringLiteral("visualCheckFailedRegions"))}});
}

// The pointer leads into the controller's current template, so use it at once and do not keep it
// across a template change. The role of the region found is not checked, only its id.
const OcrRegionConfig *baselineOf(const VisualCheckController &c, const OcrRegionConfig &region) {
  if (!c.currentOcrTemplate || region.role != OcrBoxRole::compare || !region.baselineRegionId)
    return nullptr;
  for (const OcrRegionConfig &other : c.currentOcrTemplate->regions)
    if (other.regionId == *region.baselineRegionId)
      return &other;
  return nullptr;
}

QList<OcrDetailRow> detailRows(const VisualCheckController &c, int regionId) {
  if (!c.currentOcrTemplate)
    return {};
  const QList<OcrRegionConfig> &regions = c.currentOcrTemplate->regions;
  const auto it = std::find_if(regions.cbegin(), regions.cend(),
                               [&](const OcrRegionConfig &r) { return r.regionId == regionId; });
  if (it == regions.cend())
    return {};
  const OcrRegionConfig &region = *it;
  // Boxes are numbered by their place in the template, counted from 1, not by regionId.
  // cropBoxes() counts the same way, so captions and rows agree.
  const int n = int(it - regions.cbegin()) + 1;
  const OcrRegionResult *result = ocrResultOf(c, region.regionId);
  const QString box = i18n::tr(QStringLiteral("visualCheckBox"));
  const QString role = region.role == OcrBoxRole::compare ? i18n::tr(QStringLiteral("visualCheckCompare"))
                       : region.role == OcrBoxRole::baseline
                           ? i18n::tr(QStringLiteral("visualCheckBaseline"))
                           : i18n::tr(QStringLiteral("visualCheckRecognizeOnly"));
  QList<OcrDetailRow> rows;
  rows.append({box,
               box + QLatin1Char(' ') + QString::number(n) + QStringLiteral(" · ") +
                   i18n::tr(region.type == OcrBoxType::barcode ? QStringLiteral("visualCheckBarcode")
                                                               : QStringLiteral("visualCheckText")) +
                   QStringLiteral(" · ") + role,
               std::nullopt});
  rows.append(
      {i18n::tr(QStringLiteral("visualCheckRecognized")), result ? result->text : kNoValue, std::nullopt});
  if (region.role == OcrBoxRole::compare) {
    const OcrRegionConfig *anchor = baselineOf(c, region);
    int m = 0;
    // The search compares whole regions by value. m stays 0 without an anchor, and that 0 is never
    // shown because the row then takes the dash.
    if (anchor)
      m = int(std::find(regions.cbegin(), regions.cend(), *anchor) - regions.cbegin()) + 1;
    rows.append({i18n::tr(QStringLiteral("visualCheckBaseline")),
                 anchor ? box + QLatin1Char(' ') + QString::number(m) : kNoValue, std::nullopt});
    // Looked up by the stored id rather than through anchor, so a text can still be found when the
    // template lacks that region.
    const OcrRegionResult *anchorResult =
        region.baselineRegionId ? ocrResultOf(c, *region.baselineRegionId) : nullptr;
    QString baselineText = kNoValue;
    // The baseline region's own recognized text comes first. The copy carried by the compare
    // result is the fallback, and the dash is left when neither exists.
    if (anchorResult)
      baselineText = anchorResult->text;
    else if (result && result->baselineText)
      baselineText = *result->baselineText;
    rows.append({i18n::tr(QStringLiteral("visualCheckBaselineText")), baselineText, std::nullopt});
    if (result && result->passed)
      rows.append(
          {i18n::tr(QStringLiteral("visualCheckComparison")),
           i18n::tr(*result->passed ? QStringLiteral("visualCheckPass") : QStringLiteral("visualCheckFail")),
           *result->passed ? kOcrGreen : kOcrRed});
    else
      rows.append({i18n::tr(QStringLiteral("visualCheckComparison")), kNoValue, std::nullopt});
  }
  return rows;
}

}  // namespace ocr_overlay_view

namespace {

constexpr int kCropWidth = 160;
constexpr int kCropHeight = 116;
constexpr int kBadgeMargin = 16;
constexpr int kBadgeFontPx = 13;
// Has to hold the crops, which end at 34 + 116 = 150, and the five rows of a compare region, the
// last of which ends at 34 + 4 * 24 + 22 = 152. Another row or a taller crop needs this value
// checked.
constexpr int kPanelHeight = 190;
constexpr int kHintWidth = 360;
constexpr int kHintHeight = 36;

// The source part of the image, fitted and centred in the box, turned q times.
void paintRegionCrop(QPainter &p, const QImage &image, const QRectF &source, const QRectF &box, int q) {
  // Written as a negated "greater than" so that NaN sizes are turned away along with zero and
  // negative ones.
  if (!(source.width() > 0) || !(source.height() > 0) || image.isNull())
    return;
  p.save();
  // The clip is set before the painter is moved and turned, so it stays the upright box in view
  // coordinates.
  p.setClipRect(box);
  p.translate(box.center());
  p.rotate(90.0 * q);
  // After an odd number of turns the drawing's width runs down the screen, so the fit is made
  // against the swapped box. For a 160x116 box, q = 1 and a 100x50 source, the room is 116x160, k
  // is 1.16 and the 116x58 drawing appears as 58x116.
  const QSizeF room = q % 2 ? box.size().transposed() : box.size();
  const double k = std::min(room.width() / source.width(), room.height() / source.height());
  const QSizeF drawn(source.width() * k, source.height() * k);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(QRectF(QPointF(-drawn.width() / 2, -drawn.height() / 2), drawn), image, source);
  p.restore();
}

// While the camera image is still being read: a small ring with a gap.
void paintBusyMark(QPainter &p, const QPointF &centre) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 2.5, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock. The arc
  // starts at the top and runs 270 degrees, leaving the gap in the upper right quarter.
  p.drawArc(QRectF(centre - QPointF(10, 10), QSizeF(20, 20)), 90 * 16, 270 * 16);
  p.restore();
}

// A magnifier in the lower right corner: the crop opens larger on a tap.
void paintZoomMark(QPainter &p, const QRectF &box) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF plate(box.right() - 24, box.bottom() - 24, 20, 20);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 0x99));
  p.drawRoundedRect(plate, 4, 4);
  p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  const QPointF lens = plate.topLeft() + QPointF(8.5, 8.5);
  p.drawEllipse(lens, 4.5, 4.5);
  p.drawLine(lens + QPointF(3.3, 3.3), plate.topLeft() + QPointF(16, 16));
  p.restore();
}

}  // namespace

OcrOverlayView::OcrOverlayView(QWidget *parent) : QWidget(parent) {
  // The lookup may find nothing. The view then stays a plain dark area, and the handlers return
  // early on the null pointer.
  _controller = core::ServiceLocator::instance().tryFind<VisualCheckController>();
  if (_controller) {
    connect(_controller, &VisualCheckController::changed, this, &OcrOverlayView::_onChanged);
    // Zooming and panning only repaint. They skip _onChanged, so a drag does not go through the
    // image and focus checks.
    connect(_controller->ocrTransform.get(), &TransformationController::changed, this,
            qOverload<>(&QWidget::update));
    _lastFocusSerial = _controller->ocrFocusRequestSeq;  // the first build never moves the view
  }
  // Must follow the serial stored above, because it compares against it. It also picks up an image
  // or a selection that the controller already held.
  _onChanged();
}

QString OcrOverlayView::shownKind() const {
  if (!_controller)
    return QStringLiteral("placeholder");
  // Judged from the size and path the controller reports, not from the decoded pixels, so "full"
  // can be shown while _decodedImage is still null.
  const bool image = _controller->ccImageSize.width() > 0 && _controller->ccImageSize.height() > 0 &&
                     !_controller->ccImagePath.isEmpty();
  if (!image)
    return QStringLiteral("placeholder");
  return _controller->currentOcrTemplate ? QStringLiteral("full") : QStringLiteral("bare");
}

QString OcrOverlayView::placeholderText() const {
  if (shownKind() != QLatin1String("placeholder") || !_controller)
    return {};
  // With a template present the camera image must be what is missing, so the text names that.
  // Without one, the missing template is named first.
  return i18n::tr(_controller->currentOcrTemplate ? QStringLiteral("visualCheckNoCcImage")
                                                  : QStringLiteral("visualCheckNoOcrTemplate"));
}

bool OcrOverlayView::hintShown() const {
  // Nothing in this class sets _hintDismissed back to false, so the hint stays away for the life
  // of the widget once it was closed or a region was selected.
  return shownKind() == QLatin1String("full") && !_controller->ocrSelectedRegionId && !_hintDismissed;
}

int OcrOverlayView::cropCount() const {
  return int(cropBoxes().size());
}

// Worked out afresh on each call from the present size and selection, so the boxes follow a resize
// without any stored layout.
QList<OcrCropBox> OcrOverlayView::cropBoxes() const {
  if (!_controller || !_controller->ocrSelectedRegionId || !_controller->currentOcrTemplate)
    return {};
  const VisualCheckController &c = *_controller;
  const QList<OcrRegionConfig> &regions = c.currentOcrTemplate->regions;
  const auto it = std::find_if(regions.cbegin(), regions.cend(), [&](const OcrRegionConfig &r) {
    return r.regionId == *c.ocrSelectedRegionId;
  });
  if (it == regions.cend())
    return {};
  const QRectF panel = _panelRect();
  QList<OcrCropBox> crops;
  const auto add = [&](const QString &caption, const OcrRegionConfig &r, const QColor &color) {
    // Each crop already in the list pushes the next one 160 + 12 to the right: the first starts 16
    // from the panel's left edge, the second 188.
    const double x = panel.left() + 16 + crops.size() * (kCropWidth + 12);
    crops.append({caption, r.rect, color, ocr_overlay_view::cropTurns(c.ocrQuarterTurns, r.rotation),
                  QRectF(x, panel.top() + 34, kCropWidth, kCropHeight)});
  };
  const int n = int(it - regions.cbegin()) + 1;
  add(i18n::tr(QStringLiteral("visualCheckCheckBox"), {{QStringLiteral("box"), QString::number(n)}}), *it,
      ocr_overlay_view::regionColor(*it, ocr_overlay_view::ocrResultOf(c, it->regionId)));
  if (const OcrRegionConfig *anchor = ocr_overlay_view::baselineOf(c, *it)) {
    const int m = int(regions.indexOf(*anchor)) + 1;
    add(i18n::tr(QStringLiteral("visualCheckBaselineBox"), {{QStringLiteral("box"), QString::number(m)}}),
        *anchor, QColor::fromRgba(ocr_overlay_view::kOcrBlue));
  }
  return crops;
}

CropPreviewDialog *OcrOverlayView::cropPreview() const {
  return _cropPreview.data();
}

// At most one preview is tracked: the earlier one is closed before the new one takes its place.
// _cropPreview is a QPointer, so it turns null by itself once the dialog is deleted.
void OcrOverlayView::_showCropPreview(const OcrCropBox &crop) {
  if (_decodedImage.isNull())
    return;
  if (_cropPreview)
    _cropPreview->close();
  _cropPreview = new CropPreviewDialog(window(), crop.caption, _decodedImage, crop.source, crop.color,
                                       crop.quarterTurns);
}

// Needs a controller. The fit uses the size of the image as displayed, and does not include the
// user's zoom and pan, which _viewTransform() adds.
ocr_overlay_view::ContainTransform OcrOverlayView::contain() const {
  return ocr_overlay_view::ContainTransform::compute(size(), QSizeF(_controller->ocrDisplayImageSize()));
}

QTransform OcrOverlayView::_viewTransform() const {
  return _controller->ocrTransform->value().toTransform();
}

void OcrOverlayView::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  if (_controller)
    _controller->ocrViewportSize = size();
}

void OcrOverlayView::_onChanged() {
  if (!_controller)
    return;
  // The file is read here rather than in paintEvent, so a repaint never touches the disk.
  if (shownKind() != QLatin1String("placeholder"))
    _ensureDecoded(_controller->ccImagePath);
  if (_controller->ocrSelectedRegionId)
    _hintDismissed = true;
  _maybeHandleFocusRequest();
  update();
}

void OcrOverlayView::_ensureDecoded(const QString &path) {
  // A path that failed to load is never stored in _decodedPath, so the next controller change
  // tries it again.
  if (path.isEmpty() || path.startsWith(QLatin1String("assets/")) ||
      (path == _decodedPath && !_decodedImage.isNull()))
    return;
  QImage image(path);
  if (image.isNull())
    return;  // errors are ignored: the view shows a black box
  _decodedImage = std::move(image);
  _decodedPath = path;
}

void OcrOverlayView::_maybeHandleFocusRequest() {
  const int serial = _controller->ocrFocusRequestSeq;
  if (serial == _lastFocusSerial)
    return;
  // The request counts as seen even when the checks below give up, so one that cannot be served is
  // dropped and does not move the view later.
  _lastFocusSerial = serial;
  if (!_controller->currentOcrTemplate || !_controller->ocrSelectedRegionId)
    return;
  const auto &regions = _controller->currentOcrTemplate->regions;
  const auto it = std::find_if(regions.cbegin(), regions.cend(), [&](const OcrRegionConfig &r) {
    return r.regionId == *_controller->ocrSelectedRegionId;
  });
  if (it == regions.cend())
    return;
  const double k = view_transform::zoomOf(_controller->ocrTransform->value());
  // The centre is taken in fitted view coordinates, before zoom and pan, which is the space the
  // matrix below maps from.
  const QPointF c = contain().ccToCanvas(_controller->ocrRectToDisplay(it->rect)).center();
  const QSizeF v = size();
  // After the current frame: the region's centre to the middle at the same zoom.
  QMetaObject::invokeMethod(
      this,
      [self = QPointer<OcrOverlayView>(this), c, k, v] {
        if (!self || !self->_controller)
          return;
        QMatrix4x4 m;
        // Points are scaled first and then shifted, so c lands on c * k + v / 2 - c * k, the
        // middle. With a width of 800, c.x = 100 and k = 2 the shift is 200, and 100 * 2 + 200 =
        // 400.
        m.translate(float(v.width() / 2 - c.x() * k), float(v.height() / 2 - c.y() * k));
        m.scale(float(k));
        self->_controller->ocrTransform->setValue(m);
      },
      Qt::QueuedConnection);
}

void OcrOverlayView::setTopInset(int inset) {
  if (inset == _topInset)
    return;
  _topInset = inset;
  update();
}

QRectF OcrOverlayView::badgeRect() const {
  if (!_controller)
    return {};
  QFont f = font();
  f.setPixelSize(kBadgeFontPx);
  const QString header = ocr_overlay_view::headerText(*_controller);
  // The 24 leaves 12 on either side of the text. The font size has to match the one paintEvent
  // sets, or the header would not fit its plate.
  return QRectF(kBadgeMargin, _topInset + kBadgeMargin, QFontMetrics(f).horizontalAdvance(header) + 24, 30);
}

QRectF OcrOverlayView::_panelRect() const {
  // Keeps 16 free on both sides between the two limits. A view 600 wide gives a panel of 568 at x
  // = 16, and one 1000 wide gives 760 at x = 120.
  const double w = std::clamp(width() - 32.0, 300.0, 760.0);
  return QRectF((width() - w) / 2, height() - 16 - kPanelHeight, w, kPanelHeight);
}

// Paints from back to front: image and regions under the user's zoom and pan, then badge, hint and
// panel in plain widget coordinates.
void OcrOverlayView::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0x1E, 0x1E, 0x1E));
  if (!_controller)
    return;
  const VisualCheckController &c = *_controller;
  const QString kind = shownKind();
  if (kind == QLatin1String("placeholder")) {
    p.setPen(QColor(0xB0, 0xB0, 0xB0));
    p.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, placeholderText());
    return;
  }
  const ocr_overlay_view::ContainTransform t = contain();
  p.setTransform(_viewTransform());
  // The camera image, turned, stretched into the fitted rectangle (black without one).
  if (_decodedImage.isNull()) {
    p.fillRect(t.imageRect, Qt::black);
  } else {
    p.save();
    p.translate(t.imageRect.center());
    p.rotate(90.0 * c.ocrQuarterTurns);
    // The painter is already turned, so the target is given as it was before the turn. An
    // imageRect of 300x400 with one quarter turn is filled by a 400x300 drawing.
    const QSizeF unturned = c.ocrQuarterTurns % 2 ? t.imageRect.size().transposed() : t.imageRect.size();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(QPointF(-unturned.width() / 2, -unturned.height() / 2), unturned), _decodedImage);
    p.restore();
  }
  // Also guards the loop below, which dereferences the template; only "full" guarantees that there
  // is one.
  if (kind == QLatin1String("bare"))
    return;
  // The floor keeps the pen width below from being divided by zero.
  const double zoom = std::max(1e-6, view_transform::zoomOf(c.ocrTransform->value()));
  for (const OcrRegionConfig &region : c.currentOcrTemplate->regions) {
    const QColor color = ocr_overlay_view::regionColor(
        region, c.latestOcrResult ? c.latestOcrResult->regionById(region.regionId) : nullptr);
    const bool selected = c.ocrSelectedRegionId == region.regionId;
    const QRectF shown = t.ccToCanvas(c.ocrRectToDisplay(region.rect));
    if (selected) {
      QColor fill = color;
      fill.setAlphaF(0.12f);
      p.fillRect(shown, fill);
    }
    // Dividing by the zoom keeps the outline equally thick on screen: at zoom 4 a selected region
    // gets 2.5 / 4 = 0.625, which the transform brings back to 2.5 pixels.
    p.setPen(QPen(color, (selected ? 2.5 : 1.2) / zoom));
    p.setBrush(Qt::NoBrush);
    p.drawRect(shown);
  }
  // From here on, positions are widget pixels, the same ones mousePressEvent tests, so badge and
  // panel stay put while the image is zoomed.
  p.resetTransform();
  p.setRenderHint(QPainter::Antialiasing);
  QFont font = p.font();
  font.setPixelSize(kBadgeFontPx);
  p.setFont(font);
  // The result badge, 16 from the left and from the toolbar's band.
  const QString header = ocr_overlay_view::headerText(c);
  const QRectF badge = badgeRect();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 0xB0));
  p.drawRoundedRect(badge, 8, 8);
  p.setPen(Qt::white);
  p.drawText(badge, Qt::AlignCenter, header);
  if (hintShown()) {
    // mousePressEvent builds the same rectangle for the close mark, so the two must be changed
    // together. The hint needs an empty selection and the panel needs one, so they never overlap.
    const QRectF hint((width() - kHintWidth) / 2.0, height() - 64 - kHintHeight, kHintWidth, kHintHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 0xB0));
    p.drawRoundedRect(hint, 8, 8);
    p.setPen(Qt::white);
    p.drawText(hint.adjusted(12, 0, -36, 0), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("☝ ") + i18n::tr(QStringLiteral("visualCheckTapBoxHint")));
    p.drawText(QRectF(hint.right() - 32, hint.top(), 32, hint.height()), Qt::AlignCenter,
               QStringLiteral("✕"));
  }
  if (!c.ocrSelectedRegionId)
    return;
  const QList<ocr_overlay_view::OcrDetailRow> rows = ocr_overlay_view::detailRows(c, *c.ocrSelectedRegionId);
  // The selected id may no longer be in the template. No panel is drawn then, and mousePressEvent
  // uses the same test to let taps through to the regions.
  if (rows.isEmpty())
    return;
  const QRectF panel = _panelRect();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x26, 0x26, 0x26, 0xF0));
  p.drawRoundedRect(panel, 10, 10);
  p.setPen(Qt::white);
  p.drawText(QRectF(panel.right() - 32, panel.top(), 32, 32), Qt::AlignCenter, QStringLiteral("✕"));
  // The crops: the region, and for a compare region its baseline.
  const QList<OcrCropBox> crops = cropBoxes();
  for (const OcrCropBox &crop : crops) {
    p.setPen(QColor(0xC0, 0xC0, 0xC0));
    p.drawText(QRectF(crop.box.left(), panel.top() + 12, kCropWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
               crop.caption);
    // Black fills the strips that the fitted crop leaves free.
    p.fillRect(crop.box, Qt::black);
    if (_decodedImage.isNull()) {
      paintBusyMark(p, crop.box.center());
    } else {
      paintRegionCrop(p, _decodedImage, crop.source, crop.box, crop.quarterTurns);
      paintZoomMark(p, crop.box);
    }
    p.setPen(QPen(crop.color, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(crop.box);
  }
  // The divider follows the last crop, at 188 from the panel's left edge with one crop and 360
  // with two.
  const double x = crops.isEmpty() ? panel.left() + 16 : crops.last().box.right() + 12;
  p.setPen(QColor(0x4A, 0x4A, 0x4A));
  p.drawLine(QPointF(x, panel.top() + 16), QPointF(x, panel.bottom() - 16));
  double y = panel.top() + 34;
  for (const ocr_overlay_view::OcrDetailRow &row : rows) {
    p.setPen(QColor(0x9E, 0x9E, 0x9E));
    p.drawText(QRectF(x + 12, y, 88, 22), Qt::AlignLeft | Qt::AlignVCenter, row.key);
    p.setPen(row.color ? QColor::fromRgba(*row.color) : QColor(0xE0, 0xE0, 0xE0));
    // The width makes the value column end 16 before the panel's right edge, wherever the divider
    // stands.
    p.drawText(QRectF(x + 104, y, panel.right() - x - 120, 22), Qt::AlignLeft | Qt::AlignVCenter, row.value);
    y += 24;
  }
}

// Tests run from the topmost layer down: panel, hint, then regions. Requiring "full" also ensures
// the template that the last loop reads.
void OcrOverlayView::mousePressEvent(QMouseEvent *event) {
  if (!_controller || shownKind() != QLatin1String("full") || event->button() != Qt::LeftButton)
    return;
  const QPointF at = event->position();
  if (_controller->ocrSelectedRegionId &&
      !ocr_overlay_view::detailRows(*_controller, *_controller->ocrSelectedRegionId).isEmpty()) {
    const QRectF panel = _panelRect();
    if (panel.contains(at)) {
      if (QRectF(panel.right() - 32, panel.top(), 32, 32).contains(at)) {
        _controller->ocrSelectRegion(std::nullopt);
        return;
      }
      for (const OcrCropBox &crop : cropBoxes())
        if (crop.box.contains(at))
          _showCropPreview(crop);
      return;  // taps inside the panel stay there
    }
  }
  if (hintShown()) {
    const QRectF hint((width() - kHintWidth) / 2.0, height() - 64 - kHintHeight, kHintWidth, kHintHeight);
    // Only the close mark takes the tap. A tap elsewhere on the hint goes on to the region beneath
    // it.
    if (QRectF(hint.right() - 32, hint.top(), 32, hint.height()).contains(at)) {
      _hintDismissed = true;
      update();
      return;
    }
  }
  bool invertible = false;
  // Undoes zoom and pan so the tap can be compared with the fitted rectangles. With zoom 2 and a
  // shift of 200, a tap at x = 400 becomes 100. A matrix without an inverse gives no usable point,
  // so the tap is ignored.
  const QPointF local = _viewTransform().inverted(&invertible).map(at);
  if (!invertible)
    return;
  const ocr_overlay_view::ContainTransform t = contain();
  std::optional<int> hit;
  for (const OcrRegionConfig &region : _controller->currentOcrTemplate->regions)
    if (t.ccToCanvas(_controller->ocrRectToDisplay(region.rect)).contains(local))
      hit = region.regionId;  // the one drawn last lies on top
  // A tap outside the regions passes nullopt, the same call the panel's close mark makes.
  _controller->ocrSelectRegion(hit);
}
