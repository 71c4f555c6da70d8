/*
 * Draws a QR code through a chain of fallbacks: zint's vector first, then the older encoder, then
 * the error mark. Two process-wide caches back the first two steps. The vector cache is keyed by
 * the data and the encoding inputs, while the older encoder's cache needs only version and level,
 * because that encoder receives the data when it draws. Neither key includes the box, so resizing
 * or moving a code encodes nothing again.
 */
#include "mobile_label_editor_pages/rendering/mobile_qrcode_widget.h"

#include "core/sdk_log.h"
#include "label_editor/deprecated/barcodes/src/barcode.h"
#include "label_editor/deprecated/barcodes/src/barcode_exception.h"
#include "label_editor/deprecated/barcodes/src/painter.h"
#include "label_editor/deprecated/barcodes/src/qrcode.h"
#include "mobile_label_editor/codes/mobile_qr_encoding.h"

#include <QPainter>

#include <exception>

namespace {

// The older encoder's drawing, as its widget draws it: black on transparent, no text.
// False when the encoder refuses the data.
bool paintLegacyQr(QPainter &p, QSizeF box, const QString &data,
                   const std::shared_ptr<const deprecated::Barcode> &barcode) {
  if (!barcode) {
    return false;
  }
  try {
    // The data is verified before anything is drawn. An exception from here on ends in false, and
    // the error box that paint then draws covers the box in white.
    barcode->verify(data);
    deprecated::RenderBarcode render(data, barcode, {Qt::black, true}, false, QFont(), 5);
    render.performResize({box.width(), box.height()});
    render.paint(p, QPointF(0, 0));
    return true;
  } catch (const deprecated::BarcodeException &e) {
    sdk_func::debug(QStringLiteral("Legacy QR preview failed: ") + e.toString());
  } catch (const std::exception &e) {
    sdk_func::debug(QStringLiteral("Legacy QR preview failed: ") + QString::fromUtf8(e.what()));
  }
  return false;
}

}  // namespace

// The static is created on the first call. The cache takes no lock, so its users must stay on one
// thread.
mobile_matrix_code_view::VectorCache &MobileQrCodeWidget::_zintVectorCache() {
  static mobile_matrix_code_view::VectorCache cache;
  return cache;
}

MatrixCodeCache<deprecated::Barcode> &MobileQrCodeWidget::_barcodeCache() {
  static MatrixCodeCache<deprecated::Barcode> cache;
  return cache;
}

QString MobileQrCodeWidget::cacheKey() const {
  // Absent and 0 share a key because both mean automatic. The data comes first and four numbers
  // follow, so a "|" inside the data cannot make two different inputs share a key.
  return mobile_matrix_code_view::joinKey({data, QString::number(qrVersionNumber.value_or(0)),
                                           QString::number(qrErrorCorrectLevel),
                                           QString::number(qrEncodingMode), QString::number(qrMaskMode)});
}

std::shared_ptr<const zint::VectorOutput> MobileQrCodeWidget::_zintVector() const {
  // The lambda runs inside get, so capturing this is enough. A null result is not kept: data that
  // zint refuses is tried again at the next paint.
  return _zintVectorCache().get(cacheKey(), [this] {
    return MobileQrEncoding::encodeVector(data, qrEncodingMode, qrErrorCorrectLevel, qrMaskMode,
                                          qrVersionNumber);
  });
}

std::shared_ptr<const deprecated::Barcode> MobileQrCodeWidget::_createQrCode(std::optional<int> version,
                                                                             int level) {
  using deprecated::BarcodeQRCorrectionLevel;
  // Level 0 and values outside 1 to 3 fall back to low.
  const BarcodeQRCorrectionLevel correction = level == 1   ? BarcodeQRCorrectionLevel::medium
                                              : level == 2 ? BarcodeQRCorrectionLevel::quartile
                                              : level == 3 ? BarcodeQRCorrectionLevel::high
                                                           : BarcodeQRCorrectionLevel::low;
  const int v = version.value_or(0);
  try {
    // Versions outside 1 to 40 are passed as absent, so 41 behaves like automatic.
    return deprecated::Barcode::qrCode(correction, v >= 1 && v <= 40 ? std::optional<int>(v) : std::nullopt);
  } catch (const std::exception &e) {
    sdk_func::debug(QStringLiteral("Legacy QR encoder failed: ") + QString::fromUtf8(e.what()));
  }
  return nullptr;
}

std::shared_ptr<const deprecated::Barcode> MobileQrCodeWidget::_cachedBarcode() const {
  // Version 5 at level 2 gives "5|2"; editing the text therefore reuses the same encoder.
  const QString key =
      QString::number(qrVersionNumber.value_or(0)) + QLatin1Char('|') + QString::number(qrErrorCorrectLevel);
  return _barcodeCache().get(key, [this] { return _createQrCode(qrVersionNumber, qrErrorCorrectLevel); });
}

void MobileQrCodeWidget::paint(QPainter &p) const {
  const QSizeF box = boxPx();
  if (data.isEmpty()) {
    mobile_matrix_code_view::paintNoData(p, box, false);
    return;
  }
  if (const auto vector = _zintVector()) {
    // Passing the widget as inputs picks the overload that applies symbolPx, so a print preview
    // gets the printed size. The older encoder below is given the whole box instead.
    mobile_matrix_code_view::paintVector(p, *this, vector);
    return;
  }
  if (!paintLegacyQr(p, box, data, _cachedBarcode())) {
    mobile_matrix_code_view::paintErrorIcon(p, box);
  }
}

std::shared_ptr<CanvasNode> MobileQrCodeWidget::build(CanvasGestureStateTable &table,
                                                      const std::weak_ptr<const void> &owner) const {
  // The node may be painted after this widget is gone, so the lambda owns a copy. It ignores the
  // size it is given, since the body was sized from the same boxPx.
  const MobileQrCodeWidget copy = *this;
  return mobile_matrix_code_view::build(
      *this, [copy](QPainter &p, QSizeF) { copy.paint(p); }, table, owner,
      QStringLiteral("mobile_qrcode_widget"));
}
