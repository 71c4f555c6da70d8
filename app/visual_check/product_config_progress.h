#pragma once

// The stages a product configuration's save and load report, in their order.
enum class ProductConfigStage {
  readPrinterConfig,
  fetchGolden,
  writeGolden,
  encrypt,
  write,
  read,
  decrypt,
  verifyGolden
};

// One progress event: index counts from 0 within the stage; count is 0 for a stage
// without items.
struct ProductConfigProgress {
  ProductConfigStage stage = ProductConfigStage::readPrinterConfig;
  int index = 0;
  int count = 0;
  friend bool operator==(const ProductConfigProgress &, const ProductConfigProgress &) = default;
};
