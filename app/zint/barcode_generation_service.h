#pragma once

#include "zint/zint_api.h"
#include "zint/zint_request.h"

#include <functional>

// Turns one request into one zint result: a fresh native symbol per call, freed on
// every path, so no native memory outlives the call.
class BarcodeGenerationService {
 public:
  // Makes the native symbol of a run (a test seam; the default makes a zint::Barcode).
  using BarcodeFactory = std::function<zint::Barcode()>;

  BarcodeGenerationService();
  explicit BarcodeGenerationService(BarcodeFactory factory);

  // The one instance every caller uses.
  static const BarcodeGenerationService &instance();

  // Library errors and errors of the symbol pass on unchanged (after the symbol is
  // freed); an encoding that zint refuses is a result with success false.
  zint::BarcodeResult generate(const ZintRequest &request) const;

 private:
  BarcodeFactory _factory;
};
