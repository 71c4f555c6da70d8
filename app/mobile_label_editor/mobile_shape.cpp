/*
 * Shapes an element's data for display and moves its data options to and from JSON. Text comes
 * from the linkers, or from a stored text without them, runs through applyDataProcessing, where
 * each step works on the result of the one before, and then fills the char template. One table of
 * member pointers drives writing, reading and copying the options, so an entry added there reaches
 * all three. The barcode getters look up the symbology's kind and read the member it points to, or
 * use a fallback.
 */
#include "mobile_label_editor/mobile_shape.h"

#include "mobile_label_editor/codes/mobile_barcode_kinds.h"
#include "mobile_label_editor/codes/mobile_barcode_type_name.h"
#include "mobile_label_editor/mobile_json_read.h"

#include <nlohmann/json.hpp>

#include <utility>
#include <variant>

namespace {
using Json = nlohmann::ordered_json;

// The data-processing options in the order they are written and read.
struct ProcessingOption {
  const char *key;
  // Points to a member without naming an object; the alternative held tells the loops below which
  // type they handle.
  std::variant<int DataPipelineConfig::*, bool DataPipelineConfig::*, QString DataPipelineConfig::*> field;
};
const ProcessingOption kProcessingOptions[] = {
    {"filterMode", &DataPipelineConfig::filterMode},
    {"filterCustomChars", &DataPipelineConfig::filterCustomChars},
    {"trimLeftSpaces", &DataPipelineConfig::trimLeftSpaces},
    {"trimRightSpaces", &DataPipelineConfig::trimRightSpaces},
    {"discardLeftEnabled", &DataPipelineConfig::discardLeftEnabled},
    {"discardLeftCount", &DataPipelineConfig::discardLeftCount},
    {"discardRightEnabled", &DataPipelineConfig::discardRightEnabled},
    {"discardRightCount", &DataPipelineConfig::discardRightCount},
    {"keepLeftEnabled", &DataPipelineConfig::keepLeftEnabled},
    {"keepLeftCount", &DataPipelineConfig::keepLeftCount},
    {"keepRightEnabled", &DataPipelineConfig::keepRightEnabled},
    {"keepRightCount", &DataPipelineConfig::keepRightCount},
    {"minCharCountEnabled", &DataPipelineConfig::minCharCountEnabled},
    {"minCharCount", &DataPipelineConfig::minCharCount},
    {"padDirection", &DataPipelineConfig::padDirection},
    {"padChars", &DataPipelineConfig::padChars},
    {"maxCharCountEnabled", &DataPipelineConfig::maxCharCountEnabled},
    {"maxCharCount", &DataPipelineConfig::maxCharCount},
    {"maxTruncateSide", &DataPipelineConfig::maxTruncateSide},
};
// Adding or removing an entry stops the build until this count is changed too.
static_assert(std::size(kProcessingOptions) == 19);

// Limited to ASCII on purpose of the filter modes: QChar::isDigit would also accept digits of
// other scripts.
bool isAsciiDigit(QChar c) {
  return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
bool isAsciiLetter(QChar c) {
  return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

QString filtered(const QString &text, int mode, const QString &customChars) {
  // An unknown mode, or mode 4 with no characters to keep, leaves the text whole instead of
  // emptying it.
  if (mode < 1 || mode > 4 || (mode == 4 && customChars.isEmpty())) {
    return text;
  }
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    bool keep = false;
    switch (mode) {
      case 1:
        keep = isAsciiDigit(c);
        break;
      case 2:
        keep = isAsciiLetter(c);
        break;
      case 3:
        keep = isAsciiDigit(c) || isAsciiLetter(c);
        break;
      default:
        // Compared by UTF-16 code unit, so no character of the set is special.
        keep = customChars.contains(c);
        break;
    }
    if (keep) {
      out.append(c);
    }
  }
  return out;
}
}  // namespace

MobileShape::MobileShape(MobileShapeType type, double x, double y, double width, double height,
                         MobileShapeFields fields, MobileShapeFill fill)
    : MobileShapeFields(std::move(fields)), x(x), y(y), width(width), height(height), type(type) {
  // An explicit colour wins over isFilled, even a colour of 0, which isFilled() then reports as
  // not filled.
  fillColorValue = fill.fillColorValue ? *fill.fillColorValue : (fill.isFilled ? 0xFF000000u : 0x00000000u);
}

MobileShape::MobileShape(const MobileShape &other) = default;
// Without as_const this would select itself again, since a non-const argument matches this
// overload best.
MobileShape::MobileShape(MobileShape &other) : MobileShape(std::as_const(other)) {}
MobileShape::MobileShape(MobileShape &&other) noexcept = default;
MobileShape &MobileShape::operator=(const MobileShape &other) = default;
MobileShape &MobileShape::operator=(MobileShape &&other) noexcept = default;
MobileShape::~MobileShape() = default;

// Filling a box that has a colour keeps that colour. Unfilling drops it, so filling again gives
// opaque black.
void MobileShape::setIsFilled(bool filled) {
  if (!filled) {
    fillColorValue = 0x00000000u;
  } else if (fillColorValue == 0x00000000u) {
    fillColorValue = 0xFF000000u;
  }
}

QString MobileShape::applyDataProcessing(const QString &input) const {
  QString text = filtered(input, filterMode, filterCustomChars);

  if (trimLeftSpaces) {
    qsizetype start = 0;
    while (start < text.size() && text.at(start).isSpace()) {
      ++start;
    }
    text.remove(0, start);
  }
  if (trimRightSpaces) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace()) {
      --end;
    }
    text.truncate(end);
  }
  // A count that reaches the whole length leaves nothing: discarding 3 from "ABC" gives an empty
  // text.
  if (discardLeftEnabled && discardLeftCount > 0) {
    text = discardLeftCount < text.size() ? text.mid(discardLeftCount) : QString();
  }
  if (discardRightEnabled && discardRightCount > 0) {
    text = discardRightCount < text.size() ? text.left(text.size() - discardRightCount) : QString();
  }
  // Here a count that reaches the length changes nothing. Both keeps can apply in turn: "ABCDEF"
  // keeping 4 on the left is "ABCD", then 2 on the right is "CD".
  if (keepLeftEnabled && keepLeftCount > 0 && keepLeftCount < text.size()) {
    text = text.left(keepLeftCount);
  }
  if (keepRightEnabled && keepRightCount > 0 && keepRightCount < text.size()) {
    text = text.right(keepRightCount);
  }

  if (minCharCountEnabled && minCharCount > 0 && text.size() < minCharCount) {
    const QString pad = padChars.isEmpty() ? QStringLiteral(" ") : padChars;
    QString padding;
    const qsizetype missing = minCharCount - text.size();
    padding.reserve(missing);
    for (qsizetype i = 0; i < missing; ++i) {
      // The pad characters repeat in order until the gap is filled: "7" with a minimum of 4 and
      // pad "AB" lacks three, so the padding is "ABA", giving "ABA7" for direction 0 and "7ABA"
      // otherwise.
      padding.append(pad.at(i % pad.size()));
    }
    text = padDirection == 0 ? padding + text : text + padding;
  }
  // Runs after the padding, so the maximum wins over a larger minimum: with 8 and 5 the text ends
  // at 5 characters.
  if (maxCharCountEnabled && maxCharCount > 0 && text.size() > maxCharCount) {
    text = maxTruncateSide == 0 ? text.left(maxCharCount) : text.right(maxCharCount);
  }
  return text;
}

QString MobileShape::displayCharTemplateDataFor(const QString &input) const {
  QString text = applyDataProcessing(input);  // not const: returned by a move, not a copy
  if (!enableCharTemplate || charTemplate.isEmpty()) {
    return text;
  }
  QString out;
  qsizetype read = 0;
  for (const QChar c : charTemplate) {
    if (c == QLatin1Char('?')) {
      if (read < text.size()) {
        out.append(text.at(read++));
      }
    } else if (c == QLatin1Char('*')) {
      if (read < text.size()) {
        out.append(QStringView(text).mid(read));
        read = text.size();
      }
    } else {
      out.append(c);
    }
  }
  return out;
}

QString MobileShape::linkerDisplayDataAt(int recordIndex) const {
  // Only a missing linker falls back to textContent; linkers that resolve to empty text stay
  // empty.
  if (dataLinkers.empty()) {
    return textContent;
  }
  return mobile_data_linker::resolveMobileLinkerData(dataLinkers, recordIndex);
}

QString MobileShape::linkerDisplayData() const {
  return linkerDisplayDataAt(0);
}

QString MobileShape::processedDataAt(const QString &text, int recordIndex) const {
  // The given text counts only without linkers. Testing here matters because linkerDisplayDataAt
  // would fall back to textContent, not to the caller's text.
  return displayCharTemplateDataFor(dataLinkers.empty() ? text : linkerDisplayDataAt(recordIndex));
}

QString MobileShape::normalizedBarcodeType() const {
  return mobile_barcode_type_name::normalizeMobileBarcodeType(barcodeType);
}

int MobileShape::effectiveBarcodeXDimension() const {
  const MobileBarcodeKind *kind = mobile_barcode_kinds::named(barcodeType);
  // ownSize points to a member of the shape, so each symbology reads its own size field; an
  // unknown type, or one without such a field, uses the shared multiplier.
  return kind && kind->ownSize ? this->*kind->ownSize : multiplier;
}

double MobileShape::effectiveEanUpcGuardBarHeight() const {
  const MobileBarcodeKind *kind = mobile_barcode_kinds::named(barcodeType);
  return kind && kind->guardBarHeight ? this->*kind->guardBarHeight : 5.0;
}

int MobileShape::effectiveEanUpcAddDigitSupplement() const {
  const MobileBarcodeKind *kind = mobile_barcode_kinds::named(barcodeType);
  return kind && kind->addDigitSupplement ? this->*kind->addDigitSupplement : 0;
}

Json MobileShape::advancedDataOptionsToJson() const {
  Json map = Json::object();
  for (const auto &option : kProcessingOptions) {
    std::visit(
        [&](auto field) {
          const auto &value = this->*field;
          // The JSON library has no conversion for QString, so text is written as a UTF-8
          // std::string; numbers and flags go in directly.
          if constexpr (std::is_same_v<std::decay_t<decltype(value)>, QString>) {
            map[option.key] = value.toStdString();
          } else {
            map[option.key] = value;
          }
        },
        option.field);
  }
  return map;
}

void MobileShape::readAdvancedDataOptionsFromJson(const Json &map) {
  for (const auto &option : kProcessingOptions) {
    if (const auto *field = std::get_if<int DataPipelineConfig::*>(&option.field)) {
      // get_if returns a pointer to the stored member pointer, hence two stars: one reads the
      // member pointer, the other applies it to this shape.
      this->**field = mobile_json_read::strictInt(map, option.key, 0);
    } else if (const auto *flag = std::get_if<bool DataPipelineConfig::*>(&option.field)) {
      this->**flag = mobile_json_read::strictBool(map, option.key, false);
    } else {
      this->*std::get<QString DataPipelineConfig::*>(option.field) =
          mobile_json_read::looseText(map, option.key);
    }
  }
}

Json MobileShape::anchorOptionsToJson() const {
  Json map = Json::object();
  map["expandFromCenter"] = expandFromCenter;
  return map;
}

void MobileShape::readAnchorOptionsFromJson(const Json &map) {
  // Anything other than a boolean true, be it a non-object, a missing key or another kind of
  // value, ends as false. The field is overwritten in each case, so no earlier setting survives.
  bool expand = false;
  if (map.is_object()) {
    const auto it = map.find("expandFromCenter");
    expand = it != map.end() && it->is_boolean() && it->get<bool>();
  }
  expandFromCenter = expand;
}

// Copies just the options in the table; the char template and its switch are not among them and
// stay as they are.
void MobileShape::copyAdvancedDataOptionsFrom(const MobileShape &other) {
  for (const auto &option : kProcessingOptions) {
    std::visit([&](auto field) { this->*field = other.*field; }, option.field);
  }
}
