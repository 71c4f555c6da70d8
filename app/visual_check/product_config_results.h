#pragma once

// How a save of the current product configuration ended.
enum class ProductConfigSaveResult {
  success,
  // Saved, but a configured feature's golden could not be read.
  successWithoutGolden,
  notConnected,
  // No product-configuration secret is set: nothing is saved.
  noSecret,
  // The printer gave no configuration file.
  configFetchFailed,
  // A template could not be read back from the vision PC.
  templateReadFailed
};

// A template read for a save: held, none on the vision PC, or the read failed.
enum class ProductConfigTemplateReadStatus { ok, noTemplate, failed };
