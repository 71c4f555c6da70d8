#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

// The label-wide choice of how barcodes reach the printer: as graphics, or as the
// printer's own barcode commands where the element allows it.
class BarcodePrintMode {
 public:
  enum Value { image, command };

  constexpr BarcodePrintMode(Value value = image) : _value(value) {}
  constexpr operator Value() const { return _value; }

  // command for exactly the text "command"; image for anything else or nothing.
  static BarcodePrintMode fromJson(const nlohmann::ordered_json &value);

  // "image" or "command", the stored form.
  QString name() const;
  nlohmann::ordered_json toJson() const;
  // "BarcodePrintMode.image", the diagnostic form.
  QString toString() const;

 private:
  Value _value;
};
