/*
 * Encodes UPC-E by way of the 12-digit UPC-A number. Input shorter than nine characters is
 * expanded by upceToUpca, and upcaToUpce then compresses the full number to the six digits that
 * are drawn. The number system and the check digit are not drawn as digits of their own: they
 * choose the L and G parities of the six. Verifying, converting and placing the text all take this
 * same route, so they must agree on which lengths count as short.
 */
#include "label_editor/deprecated/barcodes/src/upce.h"

#include "label_editor/deprecated/barcodes/src/barcode_exception.h"

#include <QRegularExpression>

#include <array>

namespace deprecated {

namespace {

// Number system 0: the parities of the six digits by the check digit; number system 1
// swaps every one.
constexpr std::array<const char *, 10> kUpceParity{"GGGLLL", "GGLGLL", "GGLLGL", "GGLLLG", "GLGGLL",
                                                   "GLLGGL", "GLLLGG", "GLGLGL", "GLGLLG", "GLLGLG"};

// Manufacturer and product (ten digits) of six UPC-E digits, by the sixth.
QString upceExpandDigits(const QString &d) {
  const QChar d6 = d[5];
  // The sixth digit becomes the third of the manufacturer: 123452 gives 12200 and 00345.
  if (d6 <= u'2') {
    return d.left(2) + d6 + "00" + "00" + d.mid(2, 3);
  }
  // Three digits of the manufacturer are kept: 123453 gives 12300 and 00045.
  if (d6 == u'3') {
    return d.left(3) + "00" + "000" + d.mid(3, 2);
  }
  // Four digits are kept: 123454 gives 12340 and 00005.
  if (d6 == u'4') {
    return d.left(4) + "0" + "0000" + d.mid(4, 1);
  }
  // From 5 to 9 the sixth digit is itself the product: 123457 gives 12345 and 00007.
  return d.left(5) + "0000" + d6;
}

}  // namespace

QString BarcodeUpcE::upceToUpca(const QString &data) {
  static const QRegularExpression pattern(QStringLiteral("^[0-9]{6,8}$"));
  if (!pattern.match(data).hasMatch()) {
    throw BarcodeException(QStringLiteral("Unable to convert \"%1\" to UPC A Barcode").arg(data));
  }
  // Six digits imply number system 0; with seven or eight the first digit is the system and the
  // next six are the data.
  const QString system = data.size() == 6 ? QStringLiteral("0") : data.left(1);
  const QString digits = data.size() == 6 ? data : data.mid(1, 6);
  if (system != u"0" && system != u"1") {
    throw BarcodeException(QStringLiteral("Unable to convert \"%1\" to UPC A Barcode").arg(digits));
  }
  const QString number = system + upceExpandDigits(digits);
  // An eighth digit is carried over as the check digit; otherwise one is computed from the eleven
  // digits.
  return number + (data.size() == 8 ? data.right(1) : checkSumModulo10(number));
}

QString BarcodeUpcE::upcaToUpce(const QString &data) {
  static const QRegularExpression pattern(QStringLiteral("^[01][0-9]{11}$"));
  if (pattern.match(data).hasMatch()) {
    const QString m = data.mid(1, 5), p = data.mid(6, 5);
    // One candidate per rule; the one that expands back to the number wins.
    const std::array<QString, 4> candidates{m.left(2) + p.mid(2, 3) + m[2], m.left(3) + p.mid(3, 2) + "3",
                                            m.left(4) + p.mid(4, 1) + "4", m + p[4]};
    for (const auto &candidate : candidates) {
      // Expanding back rejects a candidate whose dropped digits were not zeros. For 1220000345 the
      // first candidate is 123452, which expands to the same ten digits and is returned.
      if (upceExpandDigits(candidate) == data.mid(1, 10)) {
        return candidate;
      }
    }
  }
  throw BarcodeException(QStringLiteral("Unable to convert \"%1\" to UPC E Barcode").arg(data));
}

QCoro::Generator<bool> BarcodeUpcE::convert(QString data) const {
  if (data.size() < 9) {
    data = upceToUpca(data);
  }
  const QString number = checkLength(data, 12);
  const QChar system = number[0], check = number[11];
  const QString digits = upcaToUpce(number);
  for (bool module : startGuard()) {
    co_yield module;
  }
  // Keeps the index into the ten parity rows in range.
  if (check < u'0' || check > u'9') {
    failOnCharacter(check);
  }
  const char *parity = kUpceParity[check.unicode() - '0'];
  for (int i = 0; i < 6; ++i) {
    // System 1 inverts the row: check digit 1 reads GGLGLL for system 0 and LLGLGG for system 1.
    const bool odd = (parity[i] == 'L') != (system != u'0');
    for (bool module : digitModules(digits[i], odd ? DigitSet::l : DigitSet::g)) {
      co_yield module;
    }
  }
  for (bool module : {false, true, false, true, false, true}) {
    co_yield module;
  }
}

void BarcodeUpcE::verifyBytes(const QByteArray &bytes) const {
  QString text = decodeUtf8(bytes);
  if (text.size() < 9) {
    text = upceToUpca(text);
  }
  if (text.size() <= 10) {
    throw BarcodeException(
        QStringLiteral("Unable to encode \"%1\", minimum length is 11 for UPC E Barcode").arg(text));
  }
  // Called only for its exception: a number that has no six-digit form is refused here, and the
  // result is dropped.
  upcaToUpce(checkLength(text, 12));
  Barcode::verifyBytes(text.toUtf8());
}

std::vector<BarcodeText> BarcodeUpcE::makeText(const QString &data, double width, double height,
                                               double fontHeight) const {
  const QString number = checkLength(data.size() < 9 ? upceToUpca(data) : data, 12);
  const QString digits = upcaToUpce(number);
  std::vector<BarcodeText> boxes{
      digitBox(number.left(1), 0, fontHeight - 1, height, fontHeight, BarcodeTextAlign::right)};
  for (int k = 1; k <= 6; ++k) {
    boxes.push_back(digitBox(digits.mid(k - 1, 1), fontHeight + 3 + 7 * (k - 1), 7, height, fontHeight));
  }
  boxes.push_back(digitBox(number.right(1), width - fontHeight + 1, fontHeight - 1, height, fontHeight,
                           BarcodeTextAlign::left));
  return boxes;
}

double BarcodeUpcE::getHeight(int index, int count, bool drawText, double, double height, double fontHeight,
                              double textPadding) const {
  // The 3 start modules and 6 digits of 7 modules end at index 44, so the end guard begins at 45.
  return guardedHeight(index + count < 4 || index > 44, drawText, height, fontHeight, textPadding);
}

double BarcodeUpcE::marginLeft(bool drawText, double, double fontHeight) const {
  return drawText ? fontHeight : 0;
}

}  // namespace deprecated
