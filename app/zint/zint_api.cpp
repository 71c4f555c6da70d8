/*
 * Wraps one native zint symbol: the constructor fetches the function table and creates the symbol,
 * the setters write straight into its record, and encodeAndBufferVector runs the library and
 * copies the outcome into plain Qt and standard types. Access to the record passes through
 * checkedSymbol, which throws once the object is disposed or moved from. Results hold no pointers
 * into native memory, so they stay usable after the symbol is freed.
 */
#include "zint/zint_api.h"

#include "zint/zint.h"

#include <array>
#include <cstring>

namespace zint {

namespace {

// Indexed by zint's return code, so the order is fixed: 0 is success, 1 to 4 are warnings and 5 to
// 15 are errors, the same split that encodeAndBufferVector uses for its success flag.
constexpr std::array<const char *, 16> ZintErrorTexts = {
    "Success",
    "Warning: Human Readable Text truncated",
    "Warning: Invalid option",
    "Warning: Uses ECI",
    "Warning: Non-compliant",
    "Error: Data too long",
    "Error: Invalid data",
    "Error: Invalid check digit",
    "Error: Invalid option",
    "Error: Encoding problem",
    "Error: File access problem",
    "Error: Memory allocation failed",
    "Error: File write failed",
    "Error: Uses ECI",
    "Error: Non-compliant",
    "Error: Human Readable Text truncated",
};

// Walks the list once just to size the reserve calls below; a null head gives 0.
template <class Node>
std::size_t zintListLength(const Node *node) {
  std::size_t count = 0;
  for (; node; node = node->next) {
    ++count;
  }
  return count;
}

VectorOutput copyZintVector(const native::zint_vector &vector) {
  VectorOutput out;
  out.rectangles.reserve(zintListLength(vector.rectangles));
  out.hexagons.reserve(zintListLength(vector.hexagons));
  out.strings.reserve(zintListLength(vector.strings));
  out.circles.reserve(zintListLength(vector.circles));
  for (auto *node = vector.rectangles; node; node = node->next) {
    out.rectangles.push_back({node->x, node->y, node->height, node->width});
  }
  for (auto *node = vector.hexagons; node; node = node->next) {
    out.hexagons.push_back({node->x, node->y, node->diameter, node->rotation});
  }
  for (auto *node = vector.strings; node; node = node->next) {
    VectorString string{node->x,      node->y,        node->fsize,  node->width,
                        node->length, node->rotation, node->halign, {}};
    if (node->text) {
      const auto *text = node->text;
      // A length below 1 means no usable count, so the text is then read up to its terminating
      // NUL.
      const std::size_t length =
          node->length >= 1 ? std::size_t(node->length) : std::strlen(reinterpret_cast<const char *>(text));
      string.text = zint_text::decode(text, length);
    }
    out.strings.push_back(std::move(string));
  }
  for (auto *node = vector.circles; node; node = node->next) {
    out.circles.push_back({node->x, node->y, node->diameter, node->width});
  }
  out.width = vector.width;
  out.height = vector.height;
  return out;
}

}  // namespace

// Decodes by hand so that a bad byte costs only itself. For example C3 A9 gives (3 << 6) | 0x29 =
// 0xE9, while E9 41 is cut short as a three-byte sequence and comes out as U+00E9 followed by "A".
QString zint_text::decode(const unsigned char *bytes, std::size_t length) {
  QString out;
  out.reserve(qsizetype(length));
  std::size_t i = 0;
  while (i < length) {
    const unsigned lead = bytes[i];
    if (lead < 0x80) {
      out.append(QChar(char16_t(lead)));
      ++i;
      continue;
    }
    std::size_t size = 0;
    char32_t codePoint = 0;
    char32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
      size = 2, codePoint = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      size = 3, codePoint = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      size = 4, codePoint = lead & 0x07, least = 0x10000;
    }
    // Size stays 0 for a stray continuation byte or a lead from 0xF8 up. The length test must come
    // before the loop, which would otherwise read past the end of the buffer.
    bool valid = size != 0 && i + size <= length;
    for (std::size_t k = 1; valid && k < size; ++k) {
      const unsigned next = bytes[i + k];
      valid = (next & 0xC0) == 0x80;
      codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // Besides broken sequences this rejects overlong forms (C0 80 yields 0, below the least value
    // 0x80), surrogates and values above 0x10FFFF.
    valid =
        valid && codePoint >= least && codePoint <= 0x10FFFF && !(codePoint >= 0xD800 && codePoint <= 0xDFFF);
    if (!valid) {
      // Just the lead byte is consumed; the bytes after it are tried again as leads of their own.
      out.append(QChar(char16_t(lead)));
      ++i;
      continue;
    }
    out.append(QString::fromUcs4(&codePoint, 1));
    i += size;
  }
  return out;
}

QString BarcodeResult::toString() const {
  return QStringLiteral("BarcodeResult(success: %1, error: %2, message: %3, size: %4x%5, symbology: %6)")
      .arg(success ? QStringLiteral("true") : QStringLiteral("false"))
      .arg(error)
      .arg(message)
      .arg(width)
      .arg(rows)
      .arg(symbology);
}

QString BarcodeError::getMessage(int code) {
  // The range test guards the array index, so codes outside 0 to 15 get a generic text with the
  // number.
  if (code < 0 || code >= int(ZintErrorTexts.size())) {
    return QStringLiteral("Unknown error (%1)").arg(code);
  }
  return QString::fromLatin1(ZintErrorTexts[std::size_t(code)]);
}

// The table and release are fetched once and kept, so a later change of override or configured
// library does not affect this symbol.
Barcode::Barcode() {
  const LibraryCalls calls = libraryCalls();
  _calls = calls.functions;
  _version = calls.version;
  native::zint_symbol *symbol = _calls.create();
  if (!symbol) {
    throw std::runtime_error("zint could not create a symbol (out of memory)");
  }
  // The deleter comes from the same table as the create call, so the symbol goes back to the
  // library or override that made it.
  _symbol = {symbol, _calls.deleteSymbol};
  _initialized = true;
}

Barcode::~Barcode() = default;

// The flag is exchanged rather than copied, so the source reports itself uninitialized and its
// setters throw.
Barcode::Barcode(Barcode &&other) noexcept
    : _calls(other._calls),
      _version(other._version),
      _symbol(std::move(other._symbol)),
      _initialized(std::exchange(other._initialized, false)) {}

Barcode &Barcode::operator=(Barcode &&other) noexcept {
  if (this != &other) {
    _calls = other._calls;
    _version = other._version;
    // Move assignment of the unique_ptr frees the symbol held so far with its own old deleter
    // before taking over the new one.
    _symbol = std::move(other._symbol);
    _initialized = std::exchange(other._initialized, false);
  }
  return *this;
}

native::zint_symbol &Barcode::checkedSymbol() {
  if (!_initialized || !_symbol) {
    throw BarcodeStateError();
  }
  return *_symbol;
}

// Like the other setters, this stores the value unchecked; it is the library that interprets it
// during encoding.
void Barcode::setBarcode(int symbology) {
  checkedSymbol().symbology = symbology;
}
void Barcode::setShowHrt() {
  checkedSymbol().show_hrt = 1;
}
void Barcode::setInputMode(int inputMode) {
  checkedSymbol().input_mode = inputMode;
}
void Barcode::setOption1(int value) {
  checkedSymbol().option_1 = value;
}
void Barcode::setOption2(int value) {
  checkedSymbol().option_2 = value;
}
void Barcode::setOption3(int value) {
  checkedSymbol().option_3 = value;
}
void Barcode::setOutputOptions(int outputOptions) {
  checkedSymbol().output_options = outputOptions;
}
void Barcode::setBorderWidth(int borderWidth) {
  checkedSymbol().border_width = borderWidth;
}
void Barcode::setGuardDescent(double guardDescent) {
  checkedSymbol().guard_descent = float(guardDescent);
}
void Barcode::setHeight(double height) {
  checkedSymbol().height = float(height);
}
void Barcode::setScale(double scale) {
  checkedSymbol().scale = float(scale);
}

BarcodeResult Barcode::encodeAndBufferVector(const QString &data) {
  native::zint_symbol &symbol = checkedSymbol();
  // The byte length goes with the data, so a NUL in it is encoded instead of ending it.
  const QByteArray bytes = data.toUtf8();
  const int code = _calls.encodeAndBufferVector(
      &symbol, reinterpret_cast<const unsigned char *>(bytes.constData()), int(bytes.size()), 0);

  BarcodeResult result;
  result.error = code;
  result.success = code < 5;
  const auto *errtxt = reinterpret_cast<const unsigned char *>(symbol.errtxt);
  // The scan is bounded by the array's size, so a text filling all of errtxt without a NUL is
  // still read within it.
  result.message = zint_text::decode(errtxt, strnlen(symbol.errtxt, sizeof symbol.errtxt));
  // With no text from zint the code supplies one, so a plain success reads "Success".
  if (result.message.isEmpty()) {
    result.message = BarcodeError::getMessage(code);
  }
  result.width = symbol.width;
  result.rows = symbol.rows;
  result.symbology = symbol.symbology;
  // Without a vector the optional stays empty, which callers can tell apart from a drawing with no
  // shapes.
  if (symbol.vector) {
    result.vectorOutput = copyZintVector(*symbol.vector);
  }
  return result;
}

// The flag makes a second call, or a call on a moved-from object, return early.
void Barcode::dispose() {
  if (!_initialized) {
    return;
  }
  _initialized = false;
  _symbol.reset();
}

}  // namespace zint
