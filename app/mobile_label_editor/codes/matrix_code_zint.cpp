/*
 * Copies the settings into a zint request, runs it through the shared generation service and hands
 * back either the whole result or just its vector. Exceptions end here as a debug log line and an
 * empty result, so callers test the return value instead of catching.
 */
#include "mobile_label_editor/codes/matrix_code_zint.h"

#include "core/sdk_log.h"
#include "zint/barcode_generation_service.h"
#include "zint/zint_api.h"

#include <exception>
#include <optional>

namespace matrix_code_zint {

std::optional<zint::BarcodeResult> run(const MatrixCodeZintSettings &settings, const QString &data) {
  try {
    ZintRequest request;
    request.symbology = settings.symbology;
    request.data = data;
    request.option1 = settings.option1;
    request.option2 = settings.option2;
    request.option3 = settings.option3;
    request.inputMode = settings.inputMode;
    request.height = settings.height;
    request.scale = settings.scale;
    // Through the service, which adapts the request to the installed zint, as the print does.
    return BarcodeGenerationService::instance().generate(request);
  } catch (const std::exception &e) {
    sdk_func::debug(QStringLiteral("2D code encoding failed: ") + QString::fromUtf8(e.what()));
  } catch (...) {
    // Catches what is not derived from std::exception, so that no kind of throw from the run
    // reaches the caller.
    sdk_func::debug(QStringLiteral("2D code encoding failed: unknown error"));
  }
  return std::nullopt;
}

std::shared_ptr<const zint::VectorOutput> encode(const MatrixCodeZintSettings &settings, const QString &data,
                                                 bool requireSuccess) {
  std::optional<zint::BarcodeResult> result = run(settings, data);
  // A result can carry a vector and still not be a success; requireSuccess decides whether that
  // vector is used.
  if (!result || !result->vectorOutput || (requireSuccess && !result->success)) {
    return nullptr;
  }
  // The result is local, so its vector is moved rather than copied into the shared object, which
  // callers can only read.
  return std::make_shared<const zint::VectorOutput>(std::move(*result->vectorOutput));
}

}  // namespace matrix_code_zint
