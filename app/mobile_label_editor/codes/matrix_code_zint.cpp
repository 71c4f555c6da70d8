#include "mobile_label_editor/codes/matrix_code_zint.h"

#include "core/sdk_log.h"
#include "zint/zint_api.h"

#include <exception>
#include <optional>

namespace {
// Disposes the native symbol however the run ends.
struct MatrixSymbolGuard {
  zint::Barcode &symbol;
  ~MatrixSymbolGuard() { symbol.dispose(); }
};
}  // namespace

namespace matrix_code_zint {

std::optional<zint::BarcodeResult> run(const MatrixCodeZintSettings &settings, const QString &data) {
  try {
    zint::Barcode symbol;
    const MatrixSymbolGuard guard{symbol};
    symbol.setBarcode(settings.symbology);
    if (settings.option1) {
      symbol.setOption1(*settings.option1);
    }
    if (settings.option2) {
      symbol.setOption2(*settings.option2);
    }
    if (settings.option3) {
      symbol.setOption3(*settings.option3);
    }
    if (settings.inputMode) {
      symbol.setInputMode(*settings.inputMode);
    }
    if (settings.height) {
      symbol.setHeight(*settings.height);
    }
    if (settings.scale) {
      symbol.setScale(*settings.scale);
    }
    return symbol.encodeAndBufferVector(data);
  } catch (const std::exception &e) {
    sdk_func::debug(QStringLiteral("2D code encoding failed: ") + QString::fromUtf8(e.what()));
  } catch (...) {
    sdk_func::debug(QStringLiteral("2D code encoding failed: unknown error"));
  }
  return std::nullopt;
}

std::shared_ptr<const zint::VectorOutput> encode(const MatrixCodeZintSettings &settings, const QString &data,
                                                 bool requireSuccess) {
  std::optional<zint::BarcodeResult> result = run(settings, data);
  if (!result || !result->vectorOutput || (requireSuccess && !result->success)) {
    return nullptr;
  }
  return std::make_shared<const zint::VectorOutput>(std::move(*result->vectorOutput));
}

}  // namespace matrix_code_zint
