/*
 * Runs one request through zint: a symbol is made, the request is adapted to the library's
 * version, the adapted settings are put on the symbol, and the data is encoded. Options without a
 * value are skipped, so the symbol keeps its own defaults for them. Adapting may instead end the
 * run early with a finished result.
 */
#include "zint/barcode_generation_service.h"

#include "zint/zint.h"
#include "zint/zint_compat.h"

BarcodeGenerationService::BarcodeGenerationService() : BarcodeGenerationService(BarcodeFactory{}) {}

BarcodeGenerationService::BarcodeGenerationService(BarcodeFactory factory) : _factory(std::move(factory)) {}

const BarcodeGenerationService &BarcodeGenerationService::instance() {
  static const BarcodeGenerationService service;
  return service;
}

zint::BarcodeResult BarcodeGenerationService::generate(const ZintRequest &request) const {
  // Calling an empty std::function would throw, so an empty factory falls back to a plain
  // zint::Barcode.
  zint::Barcode barcode = _factory ? _factory() : zint::Barcode();
  try {
    auto adapted = zint_compat::adapt(request, barcode.libraryVersion());
    if (auto *failed = std::get_if<zint::BarcodeResult>(&adapted)) {
      barcode.dispose();
      return std::move(*failed);
    }
    // Both references point into adapted, which therefore has to outlive the encoding.
    const auto &settings = std::get<zint_compat::NativeSettings>(adapted);
    const ZintRequest &native = settings.request;
    barcode.setBarcode(native.symbology);
    if (native.showText) {
      barcode.setShowHrt();
    }
    if (native.inputMode) {
      barcode.setInputMode(*native.inputMode);
    }
    if (native.option1) {
      barcode.setOption1(*native.option1);
    }
    if (native.option2) {
      barcode.setOption2(*native.option2);
    }
    if (native.option3) {
      barcode.setOption3(*native.option3);
    }
    if (native.outputOptions) {
      barcode.setOutputOptions(*native.outputOptions);
    }
    if (native.borderWidth) {
      barcode.setBorderWidth(*native.borderWidth);
    }
    if (native.guardDescent) {
      barcode.setGuardDescent(*native.guardDescent);
    }
    if (native.height) {
      barcode.setHeight(*native.height);
    }
    if (native.scale) {
      barcode.setScale(*native.scale);
    }
    zint::BarcodeResult result = barcode.encodeAndBufferVector(native.data);
    barcode.dispose();
    // The caller gets back the number it asked for, not the one adapt put in its place.
    if (settings.symbologyMapped) {
      result.symbology = request.symbology;
    }
    return result;
  } catch (...) {
    barcode.dispose();
    throw;
  }
}
