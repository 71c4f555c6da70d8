/*
 * Formats laid-out elements as text, one line per bar or text. The variant overload dispatches to
 * the element's own toString, and both kinds share the box helper, which prints left, top, width
 * and height in that order.
 */
#include "label_editor/deprecated/barcodes/src/barcode_operations.h"

namespace deprecated {

namespace {

// Numbers as the phone editor prints them: whole numbers with ".0".
QString barcodeOperationsNumber(double value) {
  // Seventeen significant digits identify a double exactly, so 0.1 prints as 0.10000000000000001.
  // Whole 12 becomes "12.0", while exponent forms, infinities and NaN get no suffix.
  QString text = QString::number(value, 'g', 17);
  if (!text.contains('.') && !text.contains('e') && !text.contains("inf") && !text.contains("nan")) {
    text += ".0";
  }
  return text;
}

QString barcodeOperationsBox(const BarcodeElement &element) {
  return barcodeOperationsNumber(element.left) + ' ' + barcodeOperationsNumber(element.top) + ' ' +
         barcodeOperationsNumber(element.width) + ' ' + barcodeOperationsNumber(element.height);
}

}  // namespace

QString toString(BarcodeTextAlign align) {
  switch (align) {
    case BarcodeTextAlign::left:
      return QStringLiteral("BarcodeTextAlign.left");
    case BarcodeTextAlign::center:
      return QStringLiteral("BarcodeTextAlign.center");
    case BarcodeTextAlign::right:
      return QStringLiteral("BarcodeTextAlign.right");
  }
  // Reached only for a value outside the three enumerators.
  return {};
}

QString BarcodeBar::toString() const {
  return QStringLiteral("BarcodeBar [") + (black ? 'X' : ' ') + "] " + barcodeOperationsBox(*this);
}

QString BarcodeText::toString() const {
  // The qualification is needed: inside this member, plain toString would find the member function
  // and hide the free one.
  return QStringLiteral("BarcodeText \"") + text + "\" " + barcodeOperationsBox(*this) + ' ' +
         deprecated::toString(align);
}

QString toString(const BarcodeElementValue &element) {
  return std::visit([](const auto &e) { return e.toString(); }, element);
}

}  // namespace deprecated
