#pragma once

#include "label_editor/deprecated/barcodes/src/barcode.h"

#include <cstdint>

namespace deprecated {

// A linear symbology: data to modules (true a bar), modules to bars and spaces, and the
// human-readable line under them.
class Barcode1D : public Barcode {
 public:
  // The modules of the whole symbol (start, stop, check characters and guards; no
  // quiet zones), one at a time.
  virtual QCoro::Generator<bool> convert(QString data) const = 0;

  QCoro::Generator<BarcodeElementValue> makeBytes(QByteArray bytes,
                                                  BarcodeMakeOptions options = {}) const override;

  // The count modules of a pattern stored as a number: module i is bit i, lowest first.
  static std::vector<bool> add(std::uint32_t value, int count);
  // A pattern written as its bar and space widths (bar first, "211214") as add reads
  // it: module i is bit i.
  static constexpr std::uint32_t widthsPattern(const char *widths) {
    std::uint32_t value = 0;
    int module = 0;
    bool bar = true;
    for (const char *w = widths; *w; ++w, bar = !bar) {
      for (int k = 0; k < *w - '0'; ++k, ++module) {
        value |= bar ? (1u << module) : 0u;
      }
    }
    return value;
  }
  // A pattern written as narrow and wide elements (bar first, "1" wide, "0" narrow),
  // a narrow element 1 module and a wide one wideModules.
  static constexpr std::uint32_t wideFlagsPattern(const char *wide, int wideModules) {
    std::uint32_t value = 0;
    int module = 0;
    bool bar = true;
    for (const char *w = wide; *w; ++w, bar = !bar) {
      for (int k = 0; k < (*w == '1' ? wideModules : 1); ++k, ++module) {
        value |= bar ? (1u << module) : 0u;
      }
    }
    return value;
  }
  static constexpr int wideFlagsModules(const char *wide, int wideModules) {
    int modules = 0;
    for (const char *w = wide; *w; ++w) {
      modules += *w == '1' ? wideModules : 1;
    }
    return modules;
  }
  // The number of modules of a pattern written as widths.
  static constexpr int widthsModules(const char *widths) {
    int modules = 0;
    for (const char *w = widths; *w; ++w) {
      modules += *w - '0';
    }
    return modules;
  }

  virtual std::vector<BarcodeText> makeText(const QString &data, double width, double height,
                                            double fontHeight) const;
  // The height of the bar that starts at module index and spans count modules.
  virtual double getHeight(int index, int count, bool drawText, double width, double height,
                           double fontHeight, double textPadding) const;
  virtual double marginTop(bool drawText, double width, double fontHeight, double textPadding) const;
  virtual double marginLeft(bool drawText, double width, double fontHeight) const;
};

}  // namespace deprecated
