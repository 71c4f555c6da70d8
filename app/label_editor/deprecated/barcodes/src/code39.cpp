/*
 * Encodes text as Code 39 from a single table that both lists the permitted characters and gives
 * their wide and narrow elements. The bar generator and the text layout wrap the data in asterisks
 * in the same way, so text box k belongs to character k of the bars. That holds only while both
 * keep to 13 modules per character.
 */
#include "label_editor/deprecated/barcodes/src/code39.h"

#include "label_editor/deprecated/barcodes/src/barcode_exception.h"

#include <array>

namespace deprecated {

namespace {

struct Code39Symbol {
  char character;
  // Bar, space, bar, ... of ISO/IEC 16388, "1" wide; the narrow space after the
  // character follows.
  const char *wide;
};

// Each pattern has three wide elements among its nine: at 2 modules for wide and 1 for narrow that
// is 6 + 6 = 12, and the space after the character makes 13.
constexpr std::array<Code39Symbol, 44> kCode39Symbols{{
    {'0', "000110100"}, {'1', "100100001"}, {'2', "001100001"}, {'3', "101100000"}, {'4', "000110001"},
    {'5', "100110000"}, {'6', "001110000"}, {'7', "000100101"}, {'8', "100100100"}, {'9', "001100100"},
    {'A', "100001001"}, {'B', "001001001"}, {'C', "101001000"}, {'D', "000011001"}, {'E', "100011000"},
    {'F', "001011000"}, {'G', "000001101"}, {'H', "100001100"}, {'I', "001001100"}, {'J', "000011100"},
    {'K', "100000011"}, {'L', "001000011"}, {'M', "101000010"}, {'N', "000010011"}, {'O', "100010010"},
    {'P', "001010010"}, {'Q', "000000111"}, {'R', "100000110"}, {'S', "001000110"}, {'T', "000010110"},
    {'U', "110000001"}, {'V', "011000001"}, {'W', "111000000"}, {'X', "010010001"}, {'Y', "110010000"},
    {'Z', "011010000"}, {'-', "010000101"}, {'.', "110000100"}, {' ', "011000100"}, {'$', "010101000"},
    {'/', "010100010"}, {'+', "010001010"}, {'%', "000101010"}, {'*', "010010100"},
}};

// The match is exact, so lower-case letters are not found; a null result is the caller's signal to
// throw.
const char *code39Wide(QChar c) {
  for (const auto &symbol : kCode39Symbols) {
    if (c == QChar(symbol.character)) {
      return symbol.wide;
    }
  }
  return nullptr;
}

}  // namespace

std::set<int> BarcodeCode39::charSet() const {
  std::set<int> characters;
  for (const auto &symbol : kCode39Symbols) {
    // The asterisk is in the table for the start and stop that convert adds; within the data a
    // reader would take it for the stop.
    if (symbol.character != '*') {
      characters.insert(symbol.character);
    }
  }
  return characters;
}

QCoro::Generator<bool> BarcodeCode39::convert(QString data) const {
  const QString symbol = '*' + data + '*';
  for (QChar c : symbol) {
    const char *wide = code39Wide(c);
    if (!wide) {
      throw BarcodeException(QStringLiteral("Unable to encode \"%1\" to CODE 39 Barcode").arg(c));
    }
    for (bool module : add(wideFlagsPattern(wide, 2), 13)) {
      co_yield module;
    }
  }
}

std::vector<BarcodeText> BarcodeCode39::makeText(const QString &data, double, double height,
                                                 double fontHeight) const {
  const QString symbol = '*' + data + '*';
  std::vector<BarcodeText> boxes;
  for (qsizetype k = 0; k < symbol.size(); ++k) {
    BarcodeText box;
    box.text = symbol.mid(k, 1);
    // For "AB" the text is "*AB*", with boxes at 0, 13, 26 and 39.
    box.left = 13.0 * double(k);
    box.top = height - fontHeight;
    box.width = 13;
    box.height = fontHeight;
    boxes.push_back(box);
  }
  return boxes;
}

}  // namespace deprecated
