#pragma once

#include "zint/zint_bindings_generated.h"

#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace zint {

// Copies of zint's vector shapes, in the units of its vector output (two units per
// module at scale 1).
struct VectorRect {
  double x = 0, y = 0, height = 0, width = 0;
};

struct VectorHexagon {
  double x = 0, y = 0, diameter = 0;
  int rotation = 0;
};

struct VectorString {
  double x = 0, y = 0, fsize = 0, width = 0;
  // Bytes of the text as zint counted them.
  int length = 0;
  int rotation = 0;
  // 0 centred on x, 1 starting at x, 2 ending at x.
  int halign = 0;
  QString text;
};

struct VectorCircle {
  double x = 0, y = 0, diameter = 0, width = 0;
};

// The whole vector drawing of one symbol, independent of the native memory.
struct VectorOutput {
  double width = 0, height = 0;
  std::vector<VectorRect> rectangles;
  std::vector<VectorHexagon> hexagons;
  std::vector<VectorString> strings;
  std::vector<VectorCircle> circles;
};

// The outcome of one encoding.
struct BarcodeResult {
  // The code is below 5: zint's warnings count as success.
  bool success = false;
  int error = 0;
  QString message;
  int width = 0;
  int rows = 0;
  int symbology = 0;
  std::optional<VectorOutput> vectorOutput;

  QString toString() const;
};

// The texts of zint's return codes.
class BarcodeError {
 public:
  static QString getMessage(int code);
};

// A Barcode used after dispose.
class BarcodeStateError : public std::logic_error {
 public:
  BarcodeStateError() : std::logic_error("Barcode not initialized") {}
};

// One native zint symbol, created with the library's defaults; the owner disposes it
// (the destructor frees a symbol that was never disposed).
class Barcode {
 public:
  // Throws LibraryError when the library cannot be used, std::runtime_error when zint
  // gives no symbol.
  Barcode();
  ~Barcode();
  Barcode(Barcode &&) noexcept;
  Barcode &operator=(Barcode &&) noexcept;

  void setBarcode(int symbology);
  void setShowHrt();
  void setInputMode(int inputMode);
  void setOption1(int value);
  void setOption2(int value);
  void setOption3(int value);
  void setOutputOptions(int outputOptions);
  void setBorderWidth(int borderWidth);
  void setGuardDescent(double guardDescent);
  void setHeight(double height);
  void setScale(double scale);

  // Encodes all of data's UTF-8 bytes (a NUL included) and copies the outcome.
  BarcodeResult encodeAndBufferVector(const QString &data);

  // Frees the native symbol; later calls do nothing.
  void dispose();

  bool isInitialized() const { return _initialized; }
  // ZBarcode_Version() of the library that made the symbol.
  int libraryVersion() const { return _version; }

 private:
  native::zint_symbol &checkedSymbol();

  ZintFunctions _calls;
  int _version = 0;
  std::unique_ptr<native::zint_symbol, void (*)(native::zint_symbol *)> _symbol{nullptr, nullptr};
  bool _initialized = false;
};

namespace zint_text {
// zint's texts are UTF-8; a byte that starts no valid sequence is taken as Latin-1.
QString decode(const unsigned char *bytes, std::size_t length);
}  // namespace zint_text

}  // namespace zint
