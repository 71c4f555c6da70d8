/*
 * Turns a shape into text by passing the listed members one after another through the overloaded
 * value() helpers and appending a name, a colon, the text and a line break to one string. The
 * overload is picked by the member's static type. The optional and vector templates unwrap what
 * they hold and call value() again, so nested types are built from the simple overloads. Members
 * are listed by hand: a new one stays out of the text until a line() call names it, and a new type
 * needs an overload.
 */
#include "mobile_label_editor/shape/mobile_shape_dump.h"

#include "mobile_label_editor/mobile_shape.h"

#include <nlohmann/json.hpp>

namespace {
// Words instead of 1 and 0, so a flag reads differently from an int field.
QString value(bool v) {
  return v ? QStringLiteral("true") : QStringLiteral("false");
}
QString value(int v) {
  return QString::number(v);
}
// Zero-padded to eight hex digits, so values line up and leading zero bytes stay visible: 255
// gives 0x000000FF. The prefix is joined on outside toUpper(), which would turn its x into a
// capital.
QString value(quint32 v) {
  return QStringLiteral("0x") + QStringLiteral("%1").arg(v, 8, 16, QLatin1Char('0')).toUpper();
}
// Shortest text that reads back as the same double.
QString value(double v) {
  // Seventeen significant digits are enough to tell any two doubles apart, so a difference in the
  // last bit shows in the text. 0.5 stays 0.5, while 0.1 prints as 0.10000000000000001.
  return QString::number(v, 'g', 17);
}
// Quotes and escapes the text as a JSON string. A line break inside it becomes \n, so the field
// keeps to one line, and an empty text shows as a pair of quotes instead of nothing.
QString value(const QString &v) {
  return QString::fromStdString(nlohmann::ordered_json(v.toStdString()).dump());
}
QString value(MobileShapeType v) {
  return mobile_shape_type::toText(v);
}
// Written as the enum's number, the same form the snapshot reader accepts for textAlign, so a dump
// can be held against a stored entry.
QString value(MobileTextAlign v) {
  return QString::number(int(v));
}
// Gives the length alone, which keeps pictures and pages from flooding the text. Two different
// byte arrays of equal length therefore print alike.
QString value(const QByteArray &v) {
  return QStringLiteral("%1 bytes").arg(v.size());
}
// Lists the four edges, not a size: the third and fourth numbers are right and bottom. The four
// texts are filled in by one arg() call, so none of them is scanned again for placeholders.
QString value(const QRectF &v) {
  return QStringLiteral("[%1, %2, %3, %4]")
      .arg(value(v.left()), value(v.top()), value(v.right()), value(v.bottom()));
}
// A null pointer is written as null instead of being followed. dump() without an indent keeps the
// linker's JSON on one line, however deeply it is nested.
QString value(const MobileConstDataLinkerPtr &linker) {
  return linker ? QString::fromStdString(linker->toJson().dump()) : QStringLiteral("null");
}
// The bare word absent marks an empty optional. It can't be mistaken for a text of that content,
// which the QString overload puts in quotes, nor for an empty text or a zero.
template <typename T>
QString value(const std::optional<T> &v) {
  return v ? value(*v) : QStringLiteral("absent");
}
// Works for nested vectors too, since the template can call itself for an item that is a vector.
// Item overloads have to be declared above this point: lookup from inside the template does not
// find later ones in this unnamed namespace. An empty list gives [].
template <typename T>
QString value(const std::vector<T> &list) {
  QStringList parts;
  for (const auto &item : list) {
    parts.append(value(item));
  }
  return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}
// QStringList is not a std::vector, so the template above does not match it. Items come out
// quoted, which keeps a comma inside an item apart from the separators: the items "a,b" and "c"
// give ["a,b", "c"].
QString value(const QStringList &list) {
  QStringList parts;
  for (const auto &item : list) {
    parts.append(value(item));
  }
  return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}
}  // namespace

namespace mobile_shape_dump {
// The order of the calls is the order of the output. No line is skipped for a default or absent
// value, so two dumps carry the same names in the same places and a plain text comparison points
// at the fields that differ.
QString dump(const MobileShape &shape) {
  QString out;
  // Captures out by reference, so each call appends to the same string. The name is a separate
  // literal that nothing ties to the member beside it; when a member is renamed or a line is
  // copied, both have to be changed. A false locked flag gives "locked: false" and a line break.
  const auto line = [&out](const char *name, const QString &text) {
    out += QLatin1String(name) + QStringLiteral(": ") + text + QLatin1Char('\n');
  };
  line("type", value(shape.type));
  line("x", value(shape.x));
  line("y", value(shape.y));
  line("width", value(shape.width));
  line("height", value(shape.height));
  line("fillColorValue", value(shape.fillColorValue));
  line("sourceZnteUuid", value(shape.sourceZnteUuid));
  line("znteName", value(shape.znteName));
  line("znteDescription", value(shape.znteDescription));
  line("locked", value(shape.locked));
  line("isVisible", value(shape.isVisible));
  line("isGrouped", value(shape.isGrouped));
  line("groupWith", value(shape.groupWith));
  line("thickness", value(shape.thickness));
  line("rotation", value(shape.rotation));
  line("rectShapeType", value(shape.rectShapeType));
  line("cornerRadius", value(shape.cornerRadius));
  line("tableRows", value(shape.tableRows));
  line("tableCols", value(shape.tableCols));
  line("tableRowFractions", value(shape.tableRowFractions));
  line("tableColumnFractions", value(shape.tableColumnFractions));
  // A list of lists, printed by the vector template calling itself: a single merge of four numbers
  // comes out like [[0, 0, 1, 2]].
  line("tableMerges", value(shape.tableMerges));
  line("boundTableId", value(shape.boundTableId));
  line("boundCellRow", value(shape.boundCellRow));
  line("boundCellCol", value(shape.boundCellCol));
  line("textContent", value(shape.textContent));
  line("textFontFamily", value(shape.textFontFamily));
  line("textFontSize", value(shape.textFontSize));
  line("textAlign", value(shape.textAlign));
  line("isTextBold", value(shape.isTextBold));
  line("isTextItalic", value(shape.isTextItalic));
  line("isTextUnderline", value(shape.isTextUnderline));
  line("isTextOverline", value(shape.isTextOverline));
  line("isTextStrikethrough", value(shape.isTextStrikethrough));
  line("textColorSchemeIndex", value(shape.textColorSchemeIndex));
  line("isTextMirrorHorizontal", value(shape.isTextMirrorHorizontal));
  line("isTextMirrorVertical", value(shape.isTextMirrorVertical));
  line("isTextSideways", value(shape.isTextSideways));
  line("isMultiLine", value(shape.isMultiLine));
  line("textLetterSpacing", value(shape.textLetterSpacing));
  line("textLineSpacing", value(shape.textLineSpacing));
  line("textAspectRatio", value(shape.textAspectRatio));
  line("textArcRadius", value(shape.textArcRadius));
  line("textArcAngle", value(shape.textArcAngle));
  line("textArcClockwise", value(shape.textArcClockwise));
  line("textArcFacingInward", value(shape.textArcFacingInward));
  line("textArcSweep", value(shape.textArcSweep));
  line("enableCharTemplate", value(shape.enableCharTemplate));
  line("charTemplate", value(shape.charTemplate));
  line("barcodeType", value(shape.barcodeType));
  line("barcodeData", value(shape.barcodeData));
  line("multiplier", value(shape.multiplier));
  line("showHumanReadableText", value(shape.showHumanReadableText));
  line("barcodeFontFamily", value(shape.barcodeFontFamily));
  line("barcodeFontSize", value(shape.barcodeFontSize));
  line("barcodeTextDistance", value(shape.barcodeTextDistance));
  line("barcodeTextPosition", value(shape.barcodeTextPosition));
  line("barcodeTextAlign", value(shape.barcodeTextAlign));
  line("barcodeTextReverse", value(shape.barcodeTextReverse));
  line("isBarcodeMirrorHorizontal", value(shape.isBarcodeMirrorHorizontal));
  line("isBarcodeMirrorVertical", value(shape.isBarcodeMirrorVertical));
  line("code128Size", value(shape.code128Size));
  line("code39Size", value(shape.code39Size));
  line("code93Size", value(shape.code93Size));
  line("itfSize", value(shape.itfSize));
  line("itf14Size", value(shape.itf14Size));
  line("matrix25Size", value(shape.matrix25Size));
  line("isbnSize", value(shape.isbnSize));
  line("code128EncodingMode", value(shape.code128EncodingMode));
  line("code128CodeSet", value(shape.code128CodeSet));
  line("code128Gs1Parens", value(shape.code128Gs1Parens));
  line("code39Mod43Check", value(shape.code39Mod43Check));
  line("code39ShowStartStopChar", value(shape.code39ShowStartStopChar));
  line("code93ShowCheck", value(shape.code93ShowCheck));
  line("itfRatio", value(shape.itfRatio));
  line("itfMod10Check", value(shape.itfMod10Check));
  line("itf14BorderType", value(shape.itf14BorderType));
  line("itf14BorderWidth", value(shape.itf14BorderWidth));
  line("matrix25Mod10Check", value(shape.matrix25Mod10Check));
  line("codabarMod16Check", value(shape.codabarMod16Check));
  line("codabarShowStartStopChar", value(shape.codabarShowStartStopChar));
  line("codabarStartChar", value(shape.codabarStartChar));
  line("codabarStopChar", value(shape.codabarStopChar));
  line("ean8AddDigitSupplement", value(shape.ean8AddDigitSupplement));
  line("ean13AddDigitSupplement", value(shape.ean13AddDigitSupplement));
  line("upcaAddDigitSupplement", value(shape.upcaAddDigitSupplement));
  line("upceAddDigitSupplement", value(shape.upceAddDigitSupplement));
  line("isbnAddDigitSupplement", value(shape.isbnAddDigitSupplement));
  line("ean8GuardBarHeight", value(shape.ean8GuardBarHeight));
  line("ean13GuardBarHeight", value(shape.ean13GuardBarHeight));
  line("upcaGuardBarHeight", value(shape.upcaGuardBarHeight));
  line("upceGuardBarHeight", value(shape.upceGuardBarHeight));
  line("isbnGuardBarHeight", value(shape.isbnGuardBarHeight));
  line("qrData", value(shape.qrData));
  line("qrVersionNumber", value(shape.qrVersionNumber));
  line("qrErrorCorrectLevel", value(shape.qrErrorCorrectLevel));
  line("qrMultiplier", value(shape.qrMultiplier));
  line("qrSize", value(shape.qrSize));
  line("qrEncodingMode", value(shape.qrEncodingMode));
  line("qrMaskMode", value(shape.qrMaskMode));
  line("dataMatrixData", value(shape.dataMatrixData));
  line("dataMatrixXDimension", value(shape.dataMatrixXDimension));
  line("dataMatrixEncodingMode", value(shape.dataMatrixEncodingMode));
  line("dataMatrixSize", value(shape.dataMatrixSize));
  line("dataMatrixSquareOnly", value(shape.dataMatrixSquareOnly));
  line("dataMatrixDmre", value(shape.dataMatrixDmre));
  line("pdf417Columns", value(shape.pdf417Columns));
  line("pdf417Rows", value(shape.pdf417Rows));
  line("pdf417RowHeightRatio", value(shape.pdf417RowHeightRatio));
  line("filterMode", value(shape.filterMode));
  line("filterCustomChars", value(shape.filterCustomChars));
  line("trimLeftSpaces", value(shape.trimLeftSpaces));
  line("trimRightSpaces", value(shape.trimRightSpaces));
  line("discardLeftEnabled", value(shape.discardLeftEnabled));
  line("discardLeftCount", value(shape.discardLeftCount));
  line("discardRightEnabled", value(shape.discardRightEnabled));
  line("discardRightCount", value(shape.discardRightCount));
  line("keepLeftEnabled", value(shape.keepLeftEnabled));
  line("keepLeftCount", value(shape.keepLeftCount));
  line("keepRightEnabled", value(shape.keepRightEnabled));
  line("keepRightCount", value(shape.keepRightCount));
  line("minCharCountEnabled", value(shape.minCharCountEnabled));
  line("minCharCount", value(shape.minCharCount));
  line("padDirection", value(shape.padDirection));
  line("padChars", value(shape.padChars));
  line("maxCharCountEnabled", value(shape.maxCharCountEnabled));
  line("maxCharCount", value(shape.maxCharCount));
  line("maxTruncateSide", value(shape.maxTruncateSide));
  line("expandFromCenter", value(shape.expandFromCenter));
  line("dataLinkers", value(shape.dataLinkers));
  line("isSerial", value(shape.isSerial));
  line("serialStep", value(shape.serialStep));
  line("serialIncrement", value(shape.serialIncrement));
  line("imagePath", value(shape.imagePath));
  line("imageBytes", value(shape.imageBytes));
  line("imageAspectRatio", value(shape.imageAspectRatio));
  line("keepImageAspectRatio", value(shape.keepImageAspectRatio));
  line("imageInvertColors", value(shape.imageInvertColors));
  line("isImageMirrorHorizontal", value(shape.isImageMirrorHorizontal));
  line("isImageMirrorVertical", value(shape.isImageMirrorVertical));
  line("imageProcessingMode", value(shape.imageProcessingMode));
  // Printed by its edges, while the snapshot stores left, top, width and height. A stored crop of
  // [10, 20, 30, 40] appears here as [10, 20, 40, 60].
  line("cropRect", value(shape.cropRect));
  // One length per page in page order, such as [1200 bytes, 900 bytes], so the number of items is
  // the page count that currentPdfPageIndex counts into.
  line("pdfPages", value(shape.pdfPages));
  line("currentPdfPageIndex", value(shape.currentPdfPageIndex));
  line("pdfFilePath", value(shape.pdfFilePath));
  line("selectedPdfPageIndices", value(shape.selectedPdfPageIndices));
  return out;
}
}  // namespace mobile_shape_dump
