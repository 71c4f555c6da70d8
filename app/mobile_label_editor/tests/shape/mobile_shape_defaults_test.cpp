/*
 * Pins down the values a shape has when only its type, position and size are given. The dump of
 * such a shape is compared as one text with the expected record, so a changed default, a renamed
 * field or a different order shows up as a differing line. Further tests check that named fields
 * reach the shape, that its group list is independent of the caller's, and that shape types
 * convert from an index and to text.
 */
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/shape/mobile_shape_dump.h"

#include <gtest/gtest.h>

namespace {
// Every field of a shape made with only its five required values.
const char kDefaultShapeDump[] = R"(type: MobileShapeType.rect
x: 1
y: 2
width: 3
height: 4
fillColorValue: 0x00000000
sourceZnteUuid: absent
znteName: absent
znteDescription: absent
locked: false
isVisible: true
isGrouped: false
groupWith: []
thickness: 1
rotation: 0
rectShapeType: 0
cornerRadius: 0
tableRows: 2
tableCols: 2
tableRowFractions: []
tableColumnFractions: []
tableMerges: []
boundTableId: absent
boundCellRow: 0
boundCellCol: 0
textContent: ""
textFontFamily: "思源黑体"
textFontSize: 2.2486486486486488
textAlign: 2
isTextBold: false
isTextItalic: false
isTextUnderline: false
isTextOverline: false
isTextStrikethrough: false
textColorSchemeIndex: 0
isTextMirrorHorizontal: false
isTextMirrorVertical: false
isTextSideways: false
isMultiLine: false
textLetterSpacing: 0
textLineSpacing: 1
textAspectRatio: 1
textArcRadius: 0
textArcAngle: 0
textArcClockwise: true
textArcFacingInward: false
textArcSweep: 0
enableCharTemplate: false
charTemplate: ""
barcodeType: "CODE128"
barcodeData: "12345678"
multiplier: 3
showHumanReadableText: true
barcodeFontFamily: "系统字体"
barcodeFontSize: 2.2486486486486488
barcodeTextDistance: 0
barcodeTextPosition: 0
barcodeTextAlign: 1
barcodeTextReverse: false
isBarcodeMirrorHorizontal: false
isBarcodeMirrorVertical: false
code128Size: 3
code39Size: 3
code93Size: 3
itfSize: 3
itf14Size: 3
matrix25Size: 3
isbnSize: 3
code128EncodingMode: 0
code128CodeSet: 0
code128Gs1Parens: false
code39Mod43Check: false
code39ShowStartStopChar: false
code93ShowCheck: false
itfRatio: 2
itfMod10Check: false
itf14BorderType: 0
itf14BorderWidth: 5
matrix25Mod10Check: false
codabarMod16Check: false
codabarShowStartStopChar: false
codabarStartChar: 0
codabarStopChar: 0
ean8AddDigitSupplement: 0
ean13AddDigitSupplement: 0
upcaAddDigitSupplement: 0
upceAddDigitSupplement: 0
isbnAddDigitSupplement: 0
ean8GuardBarHeight: 5
ean13GuardBarHeight: 5
upcaGuardBarHeight: 5
upceGuardBarHeight: 5
isbnGuardBarHeight: 5
qrData: "1234567890"
qrVersionNumber: 0
qrErrorCorrectLevel: 0
qrMultiplier: 6
qrSize: 6
qrEncodingMode: 0
qrMaskMode: 0
dataMatrixData: "12345678"
dataMatrixXDimension: 12
dataMatrixEncodingMode: 0
dataMatrixSize: 0
dataMatrixSquareOnly: true
dataMatrixDmre: false
pdf417Columns: 0
pdf417Rows: 0
pdf417RowHeightRatio: 3
filterMode: 0
filterCustomChars: ""
trimLeftSpaces: false
trimRightSpaces: false
discardLeftEnabled: false
discardLeftCount: 0
discardRightEnabled: false
discardRightCount: 0
keepLeftEnabled: false
keepLeftCount: 0
keepRightEnabled: false
keepRightCount: 0
minCharCountEnabled: false
minCharCount: 0
padDirection: 0
padChars: ""
maxCharCountEnabled: false
maxCharCount: 0
maxTruncateSide: 0
expandFromCenter: false
dataLinkers: []
isSerial: false
serialStep: 1
serialIncrement: true
imagePath: absent
imageBytes: absent
imageAspectRatio: 0
keepImageAspectRatio: true
imageInvertColors: false
isImageMirrorHorizontal: false
isImageMirrorVertical: false
imageProcessingMode: 0
cropRect: absent
pdfPages: []
currentPdfPageIndex: 0
pdfFilePath: ""
selectedPdfPageIndices: []
)";
}  // namespace

// The values 1, 2, 3 and 4 all differ, so a mix-up of position and size would show in the first
// lines of the dump.
TEST(MobileShapeDefaults, AShapeWithOnlyTheRequiredValuesHasTheRecordsDefaults) {
  const MobileShape shape(MobileShapeType::rect, 1, 2, 3, 4);
  // The comparison is exact, down to the newline after the last field. A field added to the dump
  // needs its line in the expected text, at the same place.
  EXPECT_EQ(mobile_shape_dump::dump(shape).toStdString(), kDefaultShapeDump);
}

TEST(MobileShapeDefaults, NamedFieldsReachTheRecordAndTheGroupListIsCopied) {
  QStringList members{QStringLiteral("a"), QStringLiteral("b")};
  // Designated initialisers have to follow the order in which the fields are declared, so
  // isGrouped comes before groupWith and textContent; fields not named keep their defaults.
  const MobileShape shape(MobileShapeType::text, 5, 6, 7, 8,
                          {.isGrouped = true, .groupWith = members, .textContent = QStringLiteral("hi")});
  // QStringList shares its data until one side changes. Appending "c" detaches the test's list,
  // and the shape must still see only "a" and "b".
  members.append(QStringLiteral("c"));
  EXPECT_EQ(shape.groupWith, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
  EXPECT_TRUE(shape.isGrouped);
  EXPECT_EQ(shape.textContent, QStringLiteral("hi"));
  EXPECT_EQ(shape.x, 5);
  EXPECT_EQ(shape.height, 8);
}

TEST(MobileShapeType, IndexesAndTextForms) {
  MobileShapeType type{};
  // The return value tells whether the index is known, and the type arrives through the second
  // argument, so it may be used only after a true.
  ASSERT_TRUE(mobile_shape_type::fromIndex(9, type));
  EXPECT_EQ(type, MobileShapeType::sheet);
  // The text form carries the enum's name as a prefix, the same form that the dump shows in its
  // type line.
  EXPECT_EQ(mobile_shape_type::toText(MobileShapeType::hanxinCode),
            QStringLiteral("MobileShapeType.hanxinCode"));
  EXPECT_EQ(mobile_shape_type::toText(MobileShapeType::text), QStringLiteral("MobileShapeType.text"));
  // Index 9 is the last one accepted; 10 is just past the end and -1 just before the start, and
  // both are refused rather than cast to a type that does not exist.
  EXPECT_FALSE(mobile_shape_type::fromIndex(10, type));
  EXPECT_FALSE(mobile_shape_type::fromIndex(-1, type));
}
