/*
 * Turns a string of digits into the modules of a Code 25 symbol, one bool per module with true for
 * a bar, all read from one table of module texts. A character the table lacks throws when the
 * generator reaches it, after the modules before it have gone out.
 */
#include "label_editor/deprecated/barcodes/src/code25.h"

#include "label_editor/deprecated/barcodes/src/barcode_exception.h"

namespace deprecated {

const std::map<QString, QString> &BarcodeCode25::patterns() {
  static const std::map<QString, QString> table{
      {"0", "1010111011101"}, {"1", "1110101010111"}, {"2", "1011101010111"},  {"3", "1110111010101"},
      {"4", "1010111010111"}, {"5", "1110101110101"}, {"6", "1011101110101"},  {"7", "1010101110111"},
      {"8", "1110101011101"}, {"9", "1011101011101"}, {"start", "1110111010"}, {"stop", "0111010111"},
  };
  return table;
}

std::set<int> BarcodeCode25::charSet() const {
  std::set<int> digits;
  for (int c = '0'; c <= '9'; ++c) {
    digits.insert(c);
  }
  return digits;
}

QCoro::Generator<bool> BarcodeCode25::convert(QString data) const {
  const auto &table = patterns();
  for (QChar module : table.at(QStringLiteral("start"))) {
    co_yield module == u'1';
  }
  // Start ends in a space and stop begins with one, so the separating space goes between digits
  // only: "12" gives 10 + 13 + 1 + 13 + 10 = 47 modules.
  for (qsizetype i = 0; i < data.size(); ++i) {
    const auto found = table.find(data.mid(i, 1));
    if (found == table.end()) {
      throw BarcodeException(QStringLiteral("Unable to encode \"%1\" to CODE 25 Barcode").arg(data[i]));
    }
    for (QChar module : found->second) {
      co_yield module == u'1';
    }
    if (i + 1 < data.size()) {
      co_yield false;
    }
  }
  for (QChar module : table.at(QStringLiteral("stop"))) {
    co_yield module == u'1';
  }
}

}  // namespace deprecated
