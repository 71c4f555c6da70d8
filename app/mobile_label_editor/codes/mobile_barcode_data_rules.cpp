/*
 * Tells which shapes are codes and whether given data suits a shape's code. The shape's barcode
 * type is looked up by name, and the kind found selects a pattern, a set of lengths or both. Check
 * digits are not verified here; only characters and lengths count.
 */
#include "mobile_label_editor/codes/mobile_barcode_data_rules.h"

#include "mobile_label_editor/codes/mobile_barcode_kinds.h"
#include "mobile_label_editor/mobile_shape.h"

#include <QRegularExpression>

namespace {
const QRegularExpression kBarcodeRuleDigits(QStringLiteral("^[0-9]+$"));
// Nine digits with a closing digit or X, or 12 or 13 digits; hyphens are not accepted.
const QRegularExpression kBarcodeRuleIsbn(QStringLiteral("^(?:[0-9]{9}[0-9Xx]|[0-9]{12,13})$"));
// Letters are upper case only, so "abc" is refused where "ABC" passes.
const QRegularExpression kBarcodeRuleCode39(QStringLiteral("^[0-9A-Z .\\-$/+%]+$"));
const QRegularExpression kBarcodeRuleCodabar(QStringLiteral("^[0-9\\-$:/.+]+$"));

bool matchesBarcodeRule(const QString &data, const QRegularExpression &pattern) {
  return pattern.match(data).hasMatch();
}
// True when the data passes the digit pattern and its length is one of those listed.
bool digitsOfLength(const QString &data, std::initializer_list<int> lengths) {
  if (!matchesBarcodeRule(data, kBarcodeRuleDigits))
    return false;
  for (const int length : lengths)
    if (data.size() == length)
      return true;
  return false;
}
}  // namespace

bool mobile_label_content_editor_controller::isMobileBarcodeShapeType(const MobileShape &shape) {
  switch (shape.type) {
    case MobileShapeType::barcode:
    case MobileShapeType::qrCode:
    case MobileShapeType::dataMatrix:
    case MobileShapeType::pdf417:
    case MobileShapeType::hanxinCode:
      return true;
    default:
      return false;
  }
}

bool mobile_label_content_editor_controller::isMobileBarcodeDataValid(const MobileShape &shape,
                                                                      const QString &data) {
  if (data.isEmpty())
    return false;
  // The symbology rules below concern linear barcodes only, so other shapes are done once the data
  // is not empty.
  if (shape.type != MobileShapeType::barcode)
    return true;
  const MobileBarcodeKind *kind = mobile_barcode_kinds::named(shape.barcodeType);
  // An unknown type name takes a kind that no case lists, so it reaches the default and its data
  // is accepted.
  switch (kind ? kind->desktopKind : LabelWidgetType::unfilledBox) {
    case LabelWidgetType::ean8:
      // The shorter length is the number without its check digit, the longer one with it; EAN13,
      // UPCA and ITF14 pair their lengths the same way.
      return digitsOfLength(data, {7, 8});
    case LabelWidgetType::ean13:
      return digitsOfLength(data, {12, 13});
    case LabelWidgetType::isbn:
      return matchesBarcodeRule(data, kBarcodeRuleIsbn);
    case LabelWidgetType::upca:
      return digitsOfLength(data, {11, 12});
    case LabelWidgetType::upce:
      return digitsOfLength(data, {6, 7, 8});
    case LabelWidgetType::itf14:
      return digitsOfLength(data, {13, 14});
    case LabelWidgetType::itf:
    case LabelWidgetType::matrix25:
      // An even count is required: "1234" passes and "123" does not.
      return matchesBarcodeRule(data, kBarcodeRuleDigits) && data.size() % 2 == 0;
    case LabelWidgetType::code39:
      return matchesBarcodeRule(data, kBarcodeRuleCode39);
    case LabelWidgetType::codabar:
      return matchesBarcodeRule(data, kBarcodeRuleCodabar);
    default:
      return true;
  }
}
