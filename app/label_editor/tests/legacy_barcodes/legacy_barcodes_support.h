/*
 * Collects what the encoders generate into vectors, so that a test can index, count and compare
 * it, and turns modules into rectangles that the read-back harness can decode. For a linear symbol
 * modulesOf leads to readModules, for a converted matrix readMatrix does the same work, and each
 * goes through its own vectorOf overload. The functions are inline and share no state, so several
 * test files can include them.
 */
#pragma once

#include "barcode_readback/barcode_readback.h"
#include "label_editor/deprecated/barcodes/src/barcode_1d.h"
#include "label_editor/deprecated/barcodes/src/barcode_2d.h"
#include "label_editor/deprecated/barcodes/src/barcode_exception.h"

#include <functional>
#include <vector>

// Helpers of the older encoders' tests: modules and elements as lists, the modules as
// bars for the read-back harness, a refusal's message.
namespace legacy_barcodes_test {

inline std::vector<bool> modulesOf(const deprecated::Barcode1D &barcode, const QString &data) {
  std::vector<bool> modules;
  for (bool module : barcode.convert(data)) {
    modules.push_back(module);
  }
  return modules;
}

// One unit per module, 40 high.
inline zint::VectorOutput vectorOf(const std::vector<bool> &modules) {
  zint::VectorOutput output;
  output.width = static_cast<double>(modules.size());
  output.height = 40;
  for (std::size_t i = 0; i < modules.size(); ++i) {
    // A rectangle starts only where a dark module follows a light one or opens the symbol, so a
    // run becomes one rectangle: modules 1,1,0,1 give x 0 width 2 and x 3 width 1. Testing i == 0
    // first keeps i - 1 from wrapping round.
    if (modules[i] && (i == 0 || !modules[i - 1])) {
      std::size_t end = i;
      while (end < modules.size() && modules[end]) {
        ++end;
      }
      output.rectangles.push_back({.x = double(i), .y = 0, .height = 40, .width = double(end - i)});
    }
  }
  return output;
}

inline barcode_readback::Decoded readModules(const std::vector<bool> &modules) {
  return barcode_readback::readVector(vectorOf(modules), 1);
}

// One unit per module, a rectangle per dark module.
inline zint::VectorOutput vectorOf(const deprecated::Barcode2DMatrix &matrix) {
  zint::VectorOutput output;
  output.width = matrix.width;
  output.height = matrix.height;
  for (int row = 0; row < matrix.height; ++row) {
    for (int column = 0; column < matrix.width; ++column) {
      if (matrix.at(row, column)) {
        output.rectangles.push_back({.x = double(column), .y = double(row), .height = 1, .width = 1});
      }
    }
  }
  return output;
}

inline barcode_readback::Decoded readMatrix(const deprecated::Barcode2DMatrix &matrix) {
  return barcode_readback::readVector(vectorOf(matrix), 1, 4);
}

// The bars and spaces among make's elements, in order.
inline std::vector<deprecated::BarcodeBar> barsOf(
    const std::vector<deprecated::BarcodeElementValue> &elements) {
  std::vector<deprecated::BarcodeBar> bars;
  for (const auto &element : elements) {
    if (const auto *bar = std::get_if<deprecated::BarcodeBar>(&element)) {
      bars.push_back(*bar);
    }
  }
  return bars;
}

inline std::vector<deprecated::BarcodeText> textsOf(
    const std::vector<deprecated::BarcodeElementValue> &elements) {
  std::vector<deprecated::BarcodeText> texts;
  for (const auto &element : elements) {
    if (const auto *text = std::get_if<deprecated::BarcodeText>(&element)) {
      texts.push_back(*text);
    }
  }
  return texts;
}

inline std::vector<deprecated::BarcodeElementValue> elementsOf(
    const deprecated::Barcode &barcode, const QString &data, const deprecated::BarcodeMakeOptions &options) {
  std::vector<deprecated::BarcodeElementValue> elements;
  // The loop runs make to its end, so an error thrown between two elements also comes out of this
  // call.
  for (auto &element : barcode.make(data, options)) {
    elements.push_back(element);
  }
  return elements;
}

// An empty result means that run ended without a refusal. Exceptions of other types are not caught
// here and reach the caller.
inline QString messageOf(const std::function<void()> &run) {
  try {
    run();
  } catch (const deprecated::BarcodeException &e) {
    return e.message();
  }
  return {};
}

}  // namespace legacy_barcodes_test
