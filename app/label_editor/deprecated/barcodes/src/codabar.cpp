/*
 * Encodes Codabar from a table of seven-element wide/narrow patterns. convert frames the data with
 * the start and stop characters, expands each pattern through the Barcode1D helpers and puts a
 * narrow space between characters. charSet draws on the same table, so verification and encoding
 * accept the same data characters.
 */
#include "label_editor/deprecated/barcodes/src/codabar.h"

#include "label_editor/deprecated/barcodes/src/barcode_exception.h"

#include <array>

namespace deprecated {

namespace {

struct CodabarSymbol {
  char character;
  // Bar, space, bar, ... (seven elements), "1" wide.
  const char *wide;
};

constexpr std::array<CodabarSymbol, 20> kCodabarSymbols{{
    {'0', "0000011"}, {'1', "0000110"}, {'2', "0001001"}, {'3', "1100000"}, {'4', "0010010"},
    {'5', "1000010"}, {'6', "0100001"}, {'7', "0100100"}, {'8', "0110000"}, {'9', "1001000"},
    {'-', "0001100"}, {'$', "0011000"}, {':', "1000101"}, {'/', "1010001"}, {'.', "1010100"},
    {'+', "0010101"}, {'A', "0011010"}, {'B', "0101001"}, {'C', "0001011"}, {'D', "0001110"},
}};

// The pattern of a table character, or none. Letters (the start and stop characters
// among them) and "*" are never data.
const char *codabarWide(QChar c, bool data) {
  // A to D are in the table because convert needs them for framing; this test stops them from
  // being accepted inside the data.
  if (data && (c.unicode() > 64 || c == u'*')) {
    return nullptr;
  }
  for (const auto &symbol : kCodabarSymbols) {
    if (c == QChar(symbol.character)) {
      return symbol.wide;
    }
  }
  return nullptr;
}

}  // namespace

QString toString(BarcodeCodabarStartStop startStop) {
  return startStop == BarcodeCodabarStartStop::A ? QStringLiteral("BarcodeCodabarStartStop.A")
                                                 : QStringLiteral("BarcodeCodabarStartStop.B");
}

std::set<int> BarcodeCodabar::charSet() const {
  std::set<int> characters;
  for (const auto &symbol : kCodabarSymbols) {
    // Everything in the table except A to D sorts below 'A', which leaves the ten digits and six
    // punctuation marks.
    if (symbol.character < 'A') {
      characters.insert(symbol.character);
    }
  }
  return characters;
}

QCoro::Generator<bool> BarcodeCodabar::convert(QString data) const {
  const char *start = codabarWide(u'A', false);
  // Wide elements take 2 modules, so length depends on the character: A has three wide elements
  // and takes 10 modules, while '0' has two and takes 9. The count is therefore computed for each
  // pattern.
  for (bool module : add(wideFlagsPattern(start, 2), wideFlagsModules(start, 2))) {
    co_yield module;
  }
  // Patterns begin and end with a bar, so without this space two neighbouring bars would merge.
  // Data "0" gives 10 + 1 + 9 + 1 + 10 = 31 modules.
  co_yield false;
  for (QChar c : data) {
    const char *wide = codabarWide(c, true);
    if (!wide) {
      throw BarcodeException(QStringLiteral("Unable to encode \"%1\" to CODABAR Barcode").arg(c));
    }
    for (bool module : add(wideFlagsPattern(wide, 2), wideFlagsModules(wide, 2))) {
      co_yield module;
    }
    co_yield false;
  }
  const char *stop = codabarWide(u'B', false);
  for (bool module : add(wideFlagsPattern(stop, 2), wideFlagsModules(stop, 2))) {
    co_yield module;
  }
}

}  // namespace deprecated
