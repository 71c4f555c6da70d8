/*
 * Supplies the shared steps of the digit-only symbologies: completing or testing the check digit,
 * turning digits into seven modules, and placing bars and text. checkLength comes first, since
 * later steps index its result up to the full length. It does not look for non-digits;
 * digitModules does, when a digit's modules are needed. The generator runs lazily, so its errors
 * surface while modules are being read and not at the call.
 */
#include "label_editor/deprecated/barcodes/src/ean.h"

#include "label_editor/deprecated/barcodes/src/barcode_exception.h"

#include <array>

namespace deprecated {

namespace {

// Modules written first to last ("1" a bar), read by Barcode1D::add lowest bit first.
constexpr std::uint32_t eanPattern(const char *modules) {
  // The first module goes to bit 0: "0001101" sets bits 3, 4 and 6, which is 88.
  std::uint32_t value = 0;
  for (int i = 0; modules[i]; ++i) {
    value |= modules[i] == '1' ? (1u << i) : 0u;
  }
  return value;
}

// Number set A (odd parity) of the EAN/UPC standard; G and R follow from it.
constexpr std::array<const char *, 10> kEanSetL{"0001101", "0011001", "0010011", "0111101", "0100011",
                                                "0110001", "0101111", "0111011", "0110111", "0001011"};

// For digit 0, L is 0001101, R is 1110010 and G is 0100111. The digit must already be 0 to 9, as
// it indexes a table of ten.
std::vector<bool> eanSetModules(int digit, BarcodeEan::DigitSet set) {
  const auto l = Barcode1D::add(eanPattern(kEanSetL[digit]), 7);
  std::vector<bool> modules = l;
  if (set != BarcodeEan::DigitSet::l) {
    for (auto &&module : modules) {
      module = !module;  // R: L with bars and spaces swapped
    }
    if (set == BarcodeEan::DigitSet::g) {
      std::reverse(modules.begin(), modules.end());  // G: R read backwards
    }
  }
  return modules;
}

}  // namespace

std::set<int> BarcodeEan::charSet() const {
  std::set<int> digits;
  for (int c = '0'; c <= '9'; ++c) {
    digits.insert(c);
  }
  return digits;
}

// For "7351353" the sum from the right is 9 + 5 + 9 + 1 + 15 + 3 + 21 = 63, giving "7". A sum
// ending in 0 gives "0", because the remainder is taken again after the subtraction.
QString BarcodeEan::checkSumModulo10(const QString &digits) {
  int sum = 0;
  int weight = 3;
  for (qsizetype i = digits.size() - 1; i >= 0; --i, weight = 4 - weight) {
    sum += (digits[i].unicode() - 48) * weight;
  }
  const int check = ((10 - sum % 10) % 10 + 10) % 10;
  return QString::number(check);
}

// With n = 8, "7351353" becomes "73513537", "73513537" passes unchanged, and "73513536" throws, as
// does a length other than 7 or 8.
QString BarcodeEan::checkLength(const QString &data, int n) const {
  if (data.size() == n - 1) {
    return data + checkSumModulo10(data);
  }
  if (data.size() == n) {
    const QString computed = checkSumModulo10(data.left(n - 1));
    if (data.right(1) == computed) {
      return data;
    }
    throw BarcodeException(
        QStringLiteral("Unable to encode \"%1\" to %2 Barcode, checksum \"%3\" should be \"%4\"")
            .arg(data, name(), data.right(1), computed));
  }
  throw BarcodeException(
      QStringLiteral("Unable to encode \"%1\" to %2 Barcode, it is not %3 digits").arg(data, name()).arg(n));
}

void BarcodeEan::failOnCharacter(QChar character) const {
  throw BarcodeException(
      QStringLiteral("Unable to encode \"%1\" to %2 Barcode").arg(QString(character), name()));
}

std::vector<bool> BarcodeEan::digitModules(QChar digit, DigitSet set) const {
  if (digit < u'0' || digit > u'9') {
    failOnCharacter(digit);
  }
  return eanSetModules(digit.unicode() - '0', set);
}

const std::vector<bool> &BarcodeEan::startGuard() {
  static const std::vector<bool> guard{true, false, true};
  return guard;
}

const std::vector<bool> &BarcodeEan::centreGuard() {
  static const std::vector<bool> guard{false, true, false, true, false};
  return guard;
}

// data is taken by value because the coroutine body first runs after the call has returned. A
// length of 8 gives 3 + 28 + 5 + 28 + 3 = 67 modules.
QCoro::Generator<bool> BarcodeEan::leftAndRightHalves(QString data, int length) const {
  const QString digits = checkLength(data, length);
  for (bool module : startGuard()) {
    co_yield module;
  }
  for (int k = 0; k < length; ++k) {
    if (k == length / 2) {
      for (bool module : centreGuard()) {
        co_yield module;
      }
    }
    for (bool module : digitModules(digits[k], k < length / 2 ? DigitSet::l : DigitSet::r)) {
      co_yield module;
    }
  }
  for (bool module : startGuard()) {
    co_yield module;
  }
}

void BarcodeEan::verifyWithLength(const QByteArray &bytes, int length) const {
  // Called for its exceptions alone: the completed digits are dropped, and the shared checks get
  // the bytes as given.
  checkLength(decodeUtf8(bytes), length);
  Barcode::verifyBytes(bytes);
}

double BarcodeEan::guardedHeight(bool guard, bool drawText, double height, double fontHeight,
                                 double textPadding) {
  if (!drawText) {
    return height;
  }
  // At height 80, font height 12 and padding 5, guards come to 74 and other bars to 63.
  return guard ? height - fontHeight / 2 : height - fontHeight - textPadding;
}

BarcodeText BarcodeEan::digitBox(const QString &digit, double left, double width, double height,
                                 double fontHeight, BarcodeTextAlign align) const {
  BarcodeText box;
  box.text = digit;
  box.left = left;
  box.top = height - fontHeight;
  box.width = width;
  box.height = fontHeight;
  box.align = align;
  return box;
}

}  // namespace deprecated
