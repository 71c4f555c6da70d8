/*
 * Draws one page of the label on a white card, with a zoom chip in the corner and a page pill
 * below it. setParams stores the page, the start record and the print controller, gives the canvas
 * callbacks that resolve data, text boxes and image bytes for that page, and ends in relayout,
 * which derives the scale and rebuilds the content. Resizes and zoom changes go through relayout
 * too, while a drag changes the pan and repaints. A page turn is sent to onChangePage and takes
 * effect with the next setParams.
 */
#include "mobile_label_editor_pages/print/mobile_print_preview_area.h"

#include "label_editor/deprecated/editor_widgets/text_widget.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/print_and_preview_controller.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/print/mobile_excel_start_record.h"
#include "mobile_label_editor/print/mobile_print_preview_adapter.h"
#include "mobile_label_editor/setup/mobile_label_format_preview_sizing.h"
#include "shell/widgets/design_units.h"

#include <QGestureEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kUnitsPerMm = MobilePrintPreviewAdapter::kCanvasUnitsPerMm;
// The font size, in canvas units, of a text without one.
constexpr double kDefaultFontUnits = 16;
constexpr double kFontFactor = 2.42002;

// Zooms within 0.01 of 1 count as unzoomed, so that small remainders of pinch or wheel steps
// neither keep the chip up nor block page flings: 1.005 is unzoomed, 1.02 is zoomed.
bool zoomed(double zoom) {
  return std::abs(zoom - 1) > 0.01;
}

QString pillStyle() {
  return QStringLiteral(
      "background: rgba(0, 0, 0, 170); border-radius: 14px; color: white;"
      " QToolButton { color: white; border: none; font-size: 16px; padding: 0 6px; }"
      " QToolButton:disabled { color: rgba(255, 255, 255, 90); }");
}

}  // namespace

MobilePrintPreviewArea::MobilePrintPreviewArea(MobileLabelContentEditorController &document, QWidget *parent)
    : QWidget(parent), _document(document), _canvas(document, this) {
  setObjectName(QStringLiteral("printPreviewArea"));
  // The chip is one button: a tap resets the zoom.
  auto *chip = new QToolButton(this);
  chip->setObjectName(QStringLiteral("printPreviewZoomChip"));
  chip->setToolButtonStyle(Qt::ToolButtonTextOnly);
  chip->setStyleSheet(
      QStringLiteral("QToolButton { background: rgba(0, 0, 0, 170); color: white;"
                     " border: none; border-radius: 10px; padding: 3px 8px; }"));
  connect(chip, &QToolButton::clicked, this, [this] { _resetZoom(); });
  _chip = chip;
  _chip->hide();

  _pill = new QWidget(this);
  _pill->setObjectName(QStringLiteral("printPreviewPagePill"));
  _pill->setAttribute(Qt::WA_StyledBackground);
  _pill->setStyleSheet(pillStyle());
  auto *pillRow = new QHBoxLayout(_pill);
  pillRow->setContentsMargins(6, 2, 6, 2);
  pillRow->setSpacing(4);
  _previous = new QToolButton(_pill);
  _previous->setObjectName(QStringLiteral("printPreviewPreviousPage"));
  _previous->setText(QStringLiteral("‹"));
  _next = new QToolButton(_pill);
  _next->setObjectName(QStringLiteral("printPreviewNextPage"));
  _next->setText(QStringLiteral("›"));
  _pageText = new QLabel(_pill);
  _pageText->setObjectName(QStringLiteral("printPreviewPageText"));
  _pageText->setStyleSheet(QStringLiteral("color: white;"));
  pillRow->addWidget(_previous);
  pillRow->addWidget(_pageText);
  pillRow->addWidget(_next);
  connect(_previous, &QToolButton::clicked, this, [this] {
    if (_params.onChangePage)
      _params.onChangePage(-1);
  });
  connect(_next, &QToolButton::clicked, this, [this] {
    if (_params.onChangePage)
      _params.onChangePage(+1);
  });
  _pill->hide();
  grabGesture(Qt::PinchGesture);
}

double MobilePrintPreviewArea::scaleFor(double availableWidth, double screenHeight, double labelWidthMm,
                                        double labelHeightMm) {
  const double maxHeight = MobileLabelSpecPreviewSizing::maxOuterHeightForViewport(screenHeight);
  return MobileLabelSpecPreviewSizing::fitScale(availableWidth, labelHeightMm, labelWidthMm, maxHeight);
}

// Without a controller or with a quantity below 1 there is still one page, which keeps the range
// 1..total valid for the std::clamp calls on page numbers.
int MobilePrintPreviewArea::_previewTotalPages(const PrintAndPreviewController *print) {
  return print && print->printAmount() >= 1 ? print->printAmount() : 1;
}

int MobilePrintPreviewArea::safePage() const {
  return std::clamp(_params.page, 1, totalPages());
}

// The last case follows the drawn size, so relayout must have set _labelSize first: a label drawn
// 120 high gets a radius of 60. The 12 design units of the first case do not depend on the label.
double MobilePrintPreviewArea::cornerRadius() const {
  switch (_document.document().labelShape()) {
    case 0:
      return ui_widgets::DesignUnits::of(this).r(12);
    case 1:
      return 0;
    default:
      return _labelSize.height() / 2;
  }
}

// Linked sources replace the shape's own data as soon as the list is not empty. Their texts are
// joined in list order without a separator, and null entries are skipped.
QString MobilePrintPreviewArea::_pageDataFor(const MobileShape &shape, int page, int startRecord) {
  const QString &own = shape.type == MobileShapeType::text         ? shape.textContent
                       : shape.type == MobileShapeType::qrCode     ? shape.qrData
                       : shape.type == MobileShapeType::dataMatrix ? shape.dataMatrixData
                       : shape.type == MobileShapeType::barcode    ? shape.barcodeData
                       : shape.type == MobileShapeType::pdf417 || shape.type == MobileShapeType::hanxinCode
                           ? shape.qrData
                           : shape.textContent;
  if (shape.dataLinkers.empty())
    return shape.displayCharTemplateDataFor(own);
  // Pages count from 1 and records from 0, so page 3 asks for index 2; a page below 1 is read as
  // the first.
  const int index = std::max(page, 1) - 1;
  QString joined;
  for (const auto &linker : shape.dataLinkers)
    if (linker)
      joined +=
          linker->getDisplayData(mobile_excel_start_record::excelAwarePageIndex(*linker, index, startRecord));
  return shape.displayCharTemplateDataFor(joined);
}

QSizeF MobilePrintPreviewArea::_measureTextPrintSizeMm(bool multiLine, const MobileShape &shape,
                                                       const QString &text, std::optional<double> fontSizeMm,
                                                       std::optional<double> maxWidthMm) {
  const double fontMm = fontSizeMm               ? *fontSizeMm
                        : shape.textFontSize > 0 ? shape.textFontSize
                                                 : kDefaultFontUnits / kUnitsPerMm;
  QFont font(shape.textFontFamily);
  font.setFamilies({shape.textFontFamily, QStringLiteral("noto sans")});
  font.setPixelSize(std::max(1, int(std::lround(fontMm * kUnitsPerMm * kFontFactor))));
  font.setWeight(shape.isTextBold ? QFont::Bold : QFont::Normal);
  font.setItalic(shape.isTextItalic);
  font.setLetterSpacing(QFont::AbsoluteSpacing, shape.textLetterSpacing * 5);
  QString flat = text;
  // QTextLayout does not break at a plain newline, but it does at the Unicode line separator.
  flat.replace(QLatin1Char('\n'), QChar::LineSeparator);
  QTextLayout layout(flat, font);
  QTextOption option;
  option.setTextDirection(Qt::LeftToRight);
  option.setWrapMode(multiLine ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
  layout.setTextOption(option);
  const double wrapWidth = std::max(1.0, (maxWidthMm ? *maxWidthMm : shape.width) * kUnitsPerMm);
  const QFontMetricsF metrics(font);
  const double lineFactor =
      shape.textLineSpacing != 1 && shape.textLineSpacing > 0 ? shape.textLineSpacing : 1;
  double width = 0;
  double height = 0;
  layout.beginLayout();
  // createLine returns an invalid line once the text is used up, which ends the loop. A line's
  // width has to be set before its natural width and height are read.
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    if (multiLine)
      line.setLineWidth(wrapWidth);
    width = std::max(width, line.naturalTextWidth());
    height += line.height() * lineFactor;
    if (!multiLine) {
      // One line, however long: what remains is laid on it.
      line.setNumColumns(flat.size());
      width = std::max(width, line.naturalTextWidth());
    }
  }
  layout.endLayout();
  if (height <= 0)
    height = metrics.height();
  // The margin is added after the factor and is therefore not narrowed: a natural width of 100
  // units with a ratio of 0.8 becomes 82 units.
  const double factor = !multiLine && shape.textAspectRatio > 0 ? shape.textAspectRatio : 1.0;
  return QSizeF((width * factor + 2) / kUnitsPerMm, (height + 2) / kUnitsPerMm);
}

MobileCanvasContent::Preview::TextBox MobilePrintPreviewArea::textBoxOf(const MobileShape &shape,
                                                                        const QString &shown) {
  double width = shape.width;
  double height = shape.height;
  if (const auto desktop = MobilePrintPreviewAdapter::desktopTextOfShape(&shape)) {
    width = desktop->width() / kUnitsPerMm;
    height = desktop->height() / kUnitsPerMm;
  }
  double centre = shape.x;
  if (!shown.isEmpty()) {
    const bool multiLine = shape.isMultiLine || shown.contains(QLatin1Char('\n'));
    const QSizeF measured =
        _measureTextPrintSizeMm(multiLine, shape, shown, std::nullopt,
                                multiLine ? std::optional<double>(std::max(width, 1.0)) : std::nullopt);
    const double grown = std::max(width, measured.width());
    // The box is stored by its centre, so the centre moves by half the growth to hold the aligned
    // edge still. A left-aligned box 20 wide at centre 30 that grows to 26 moves to 33, and its
    // left edge stays at 20.
    const double g = grown - width;
    switch (shape.textAlign) {
      case MobileTextAlign::left:
      case MobileTextAlign::start:
      case MobileTextAlign::justify:
        centre += g / 2;
        break;
      case MobileTextAlign::right:
      case MobileTextAlign::end:
        centre -= g / 2;
        break;
      case MobileTextAlign::center:
        break;
    }
    width = grown;
    height = std::max(height, measured.height());
  }
  return {centre, width, height};
}

// The callbacks capture the page and the start record by value, so a change of either needs a new
// call. One printed dot is 25.4 mm divided by the resolution, about 0.125 mm at 203 dpi.
void MobilePrintPreviewArea::setParams(Params params) {
  _params = std::move(params);
  const int page = safePage();
  const int start = _params.startRecord;
  MobileCanvasContent::Preview preview;
  preview.page = page;
  preview.dataFor = [page, start](const MobileShape &shape) { return _pageDataFor(shape, page, start); };
  preview.textBoxFor = [](const MobileShape &shape, const QString &shown) {
    return std::optional<MobileCanvasContent::Preview::TextBox>(textBoxOf(shape, shown));
  };
  // From page 2 on, a shape with PDF pages steps on from its current one and stops at the last:
  // with 5 pages and current index 2, page 2 shows index 3, and page 3 and later ones show index
  // 4.
  preview.imageBytesFor = [page](const MobileShape &shape) -> std::optional<QByteArray> {
    if (page > 1 && !shape.pdfPages.empty()) {
      const int index = std::clamp(shape.currentPdfPageIndex + page - 1, 0, int(shape.pdfPages.size()) - 1);
      return MobileShape::cropImageBytes(shape.pdfPages[std::size_t(index)], shape.cropRect);
    }
    return shape.getDisplayBytes();
  };
  // Codes are drawn as the print fits them, at the resolution the print uses.
  if (_params.print && _params.print->editor())
    preview.printDotMm = 25.4 / std::max(1, _params.print->editor()->tphDpi());
  // The preview has to be in place before relayout, which builds the content from the canvas.
  _canvas.setPreview(std::move(preview));
  relayout();
}

QSize MobilePrintPreviewArea::sizeHint() const {
  const double maxHeight = MobileLabelSpecPreviewSizing::maxOuterHeightForViewport(window()->height());
  return QSize(width(), int(std::ceil(maxHeight)) + 16);
}

void MobilePrintPreviewArea::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  relayout();
}

QRectF MobilePrintPreviewArea::cardRect() const {
  const QPointF topLeft((width() - _labelSize.width()) / 2, (height() - _labelSize.height()) / 2);
  return QRectF(topLeft, _labelSize);
}

void MobilePrintPreviewArea::relayout() {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  PrintAndPreviewController *print = _params.print;
  const LabelSettingsManager &m = *LabelEditorController::instance().settingsManager();
  // With a print controller the size comes from the desktop settings it prints with, else from the
  // phone document.
  const double labelWidth = print ? m.labelWidth : _document.document().labelWidth();
  const double labelHeight = print ? m.labelHeight : _document.document().labelHeight();
  double available = window()->width() - units.w(80);
  if (available <= 0)
    available = width();
  _scale = scaleFor(available, window()->height(), labelWidth, labelHeight);
  _labelSize = QSizeF(std::max(1.0, labelWidth * _scale), std::max(1.0, labelHeight * _scale));
  // The label keeps its drawn height, with room for the page pill under it.
  const int wanted = int(std::ceil(_labelSize.height())) + 2 * (_pill->sizeHint().height() + 6);
  // The pill's room counts twice because the card is centred, so height added for the bottom is
  // shared with the top. relayout also runs from resizeEvent, and setting the minimum height just
  // on a change keeps it from asking for a new layout each time.
  if (minimumHeight() != wanted)
    setMinimumHeight(wanted);
  _content = _canvas.build(_scale);
  clampPan();

  static_cast<QToolButton *>(_chip)->setText(QStringLiteral("🔍 ") + zoomText());
  _chip->setVisible(zoomed(_zoom));
  _chip->adjustSize();
  _chip->move(width() - _chip->width() - 8, 8);
  const int pages = totalPages();
  const int page = safePage();
  _pill->setVisible(pages > 1);
  _pageText->setText(QString::number(page) + QStringLiteral(" / ") + QString::number(pages));
  _previous->setEnabled(page > 1);
  _next->setEnabled(page < pages);
  _pill->adjustSize();
  _pill->move((width() - _pill->width()) / 2, height() - _pill->height() - 6);
  update();
}

void MobilePrintPreviewArea::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setClipRect(rect());
  const QRectF card = cardRect();
  // Zoomed about the card's centre, then panned.
  p.translate(card.center() + _pan);
  // Painter transforms act on a point in the reverse order of the calls: the card's centre goes to
  // the origin, the zoom is applied there, then centre and pan are added. At zoom 2 a point 50
  // from the centre lands 100 from it.
  p.scale(_zoom, _zoom);
  p.translate(-card.center());
  QPainterPath shape;
  const double r = cornerRadius();
  shape.addRoundedRect(card, r, r);
  p.fillPath(shape, Qt::white);
  p.save();
  p.setClipPath(shape, Qt::IntersectClip);
  p.translate(card.topLeft());
  if (_content)
    _content->paint(p);
  p.restore();
  // Dividing by the zoom keeps the outline one unit wide on screen, since the painter scales the
  // pen as well.
  p.setPen(QPen(QColor(0xD0, 0xD0, 0xD0), 1.0 / _zoom));
  p.setBrush(Qt::NoBrush);
  p.drawPath(shape);
}

void MobilePrintPreviewArea::setZoom(double zoom, QPointF anchor) {
  Q_UNUSED(anchor);
  // The test for a finite value comes first because std::clamp would hand a NaN through unchanged.
  _zoom = std::clamp(std::isfinite(zoom) ? zoom : 1.0, kMinZoom, kMaxZoom);
  relayout();
}

void MobilePrintPreviewArea::_resetZoom() {
  _zoom = 1;
  _pan = QPointF();
  relayout();
}

// A label drawn 200 wide at zoom 3 covers 600 and may move 200 either way; at zoom 1 both limits
// are 0 and the pan returns to the centre. The zoom is at least kMinZoom, so the limits cannot
// turn negative, which std::clamp requires.
void MobilePrintPreviewArea::clampPan() {
  // The zoomed label may be moved only as far as its enlarged part reaches.
  const double maxX = _labelSize.width() * (_zoom - 1) / 2;
  const double maxY = _labelSize.height() * (_zoom - 1) / 2;
  _pan = QPointF(std::clamp(_pan.x(), -maxX, maxX), std::clamp(_pan.y(), -maxY, maxY));
}

// A fling to the right goes back a page, one to the left goes forward. The first and last page are
// not tested here; the receiver of onChangePage clamps the target.
bool MobilePrintPreviewArea::endSwipe(double velocity) {
  if (totalPages() <= 1 || zoomed(_zoom) || std::abs(velocity) < kFlingVelocity)
    return false;
  const int delta = velocity > 0 ? -1 : +1;
  if (_params.onChangePage)
    _params.onChangePage(delta);
  return true;
}

QToolButton *MobilePrintPreviewArea::zoomChip() const {
  return static_cast<QToolButton *>(_chip);
}

QString MobilePrintPreviewArea::zoomText() const {
  return QString::number(int(_zoom * 100)) + QStringLiteral("%");
}

QWidget *MobilePrintPreviewArea::pagePill() const {
  return _pill;
}

bool MobilePrintPreviewArea::event(QEvent *event) {
  // A pinch scales the zoom by the fingers' change since the last step.
  if (event->type() == QEvent::Gesture) {
    auto *gestures = static_cast<QGestureEvent *>(event);
    if (auto *pinch = static_cast<QPinchGesture *>(gestures->gesture(Qt::PinchGesture))) {
      if (pinch->changeFlags() & QPinchGesture::ScaleFactorChanged)
        setZoom(_zoom * pinch->scaleFactor());
      gestures->accept(pinch);
      return true;
    }
  }
  return QWidget::event(event);
}

void MobilePrintPreviewArea::wheelEvent(QWheelEvent *event) {
  const double steps = event->angleDelta().y() / 120.0;
  if (steps != 0)
    setZoom(_zoom * std::pow(1.25, steps));
  event->accept();
}

void MobilePrintPreviewArea::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton)
    return QWidget::mousePressEvent(event);
  _dragFrom = event->position();
  _dragStart = event->position();
  _dragStartMs = qint64(event->timestamp());
}

// _dragFrom moves along with each event so that the pan adds up small steps, while _dragStart
// stays at the press for the speed measured on release.
void MobilePrintPreviewArea::mouseMoveEvent(QMouseEvent *event) {
  if (!_dragFrom)
    return;
  if (zoomed(_zoom)) {
    _pan += event->position() - *_dragFrom;
    clampPan();
    update();
  }
  _dragFrom = event->position();
}

void MobilePrintPreviewArea::mouseReleaseEvent(QMouseEvent *event) {
  if (!_dragFrom)
    return;
  _dragFrom.reset();
  // The fling's speed from the drag's own event times, in design units per second.
  const double seconds = std::max(qint64(event->timestamp()) - _dragStartMs, qint64(1)) / 1000.0;
  // A drag of 90 pixels in 300 ms, with a design unit of 1.5 pixels, is 60 units in 0.3 s: 200
  // units per second, above kFlingVelocity. The lower bounds on time and unit avoid a division by
  // zero.
  const double units = ui_widgets::DesignUnits::of(this).w(1);
  const double velocity = (event->position().x() - _dragStart.x()) / std::max(units, 1e-6) / seconds;
  endSwipe(velocity);
}
