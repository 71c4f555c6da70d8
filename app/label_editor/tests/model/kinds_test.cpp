#include "label_editor/elements/label_widget_type.h"
#include "label_editor/utils/barcode_editor.h"
#include "support/test_elements.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

struct KindRow {
  LabelWidgetType kind;
  const char *widgetType;
  const char *chineseName;
  const char *englishDescription;
  const char *chineseDescription;
};

const KindRow kKindRows[] = {
    {LabelWidgetType::unfilledBox, "Unfilled Box", "空心矩形框", "Unfilled Box Widget", "空心矩形框"},
    {LabelWidgetType::line, "Line", "线条控件", "Line Widget", "线条控件"},
    {LabelWidgetType::text, "Text", "文本控件", "Text Widget", "文本控件"},
    {LabelWidgetType::media, "Imported Media", "本机导入图片", "Imported Media", "本机导入图片"},
    {LabelWidgetType::sheet, "Sheet", "表格", "Sheet Widget", "表格"},
    {LabelWidgetType::rfid, "RFID", "RFID", "RFID Widget", "RFID 标签"},
    {LabelWidgetType::code128, "Code128", "Code128码", "Code128 Widget", "Code128码"},
    {LabelWidgetType::code39, "Code39", "Code39码", "Code39 Widget", "Code39码"},
    {LabelWidgetType::code93, "Code93", "Code93码", "Code93 Widget", "Code93码"},
    {LabelWidgetType::itf, "ITF", "ITF码", "ITF Widget", "ITF码"},
    {LabelWidgetType::itf14, "ITF-14", "ITF-14码", "ITF-14 Widget", "ITF-14码"},
    {LabelWidgetType::ean8, "EAN8", "EAN8码", "EAN8 Widget", "EAN8码"},
    {LabelWidgetType::ean13, "EAN13", "EAN13码", "EAN13 Widget", "EAN13码"},
    {LabelWidgetType::upca, "UPCA", "UPCA码", "UPCA Widget", "UPCA码"},
    {LabelWidgetType::upce, "UPCE", "UPCE码", "UPCE Widget", "UPCE码"},
    {LabelWidgetType::codabar, "Codabar", "Codabar码", "Codabar Widget", "Codabar码"},
    {LabelWidgetType::matrix25, "Matrix25", "Matrix25码", "Matrix25 Widget", "Matrix25码"},
    {LabelWidgetType::isbn, "ISBN", "ISBN码", "ISBN Widget", "ISBN码"},
    {LabelWidgetType::qrCode, "QR Code", "QR Code", "QR Code Widget", "QR码"},
    {LabelWidgetType::pdf417, "PDF417", "PDF417码", "PDF417 Widget", "PDF417码"},
    {LabelWidgetType::dataMatrix, "DataMatrix", "DataMatrix码", "DataMatrix Widget", "DataMatrix码"},
    {LabelWidgetType::hanxinCode, "Hanxin Code", "汉信码", "Hanxin Code Widget", "汉信码"},
};

TEST(LabelWidgetTypeTest, TwentyTwoKindsInIndexOrderWithTheirTexts) {
  ASSERT_EQ(std::size(kKindRows), size_t(LabelWidgetType::count));
  for (int i = 0; i < LabelWidgetType::count; ++i) {
    const KindRow &row = kKindRows[i];
    SCOPED_TRACE(row.widgetType);
    EXPECT_EQ(row.kind.index(), i);
    EXPECT_EQ(LabelWidgetType::values()[i], row.kind);
    EXPECT_EQ(row.kind.widgetType(), QString::fromUtf8(row.widgetType));
    EXPECT_EQ(row.kind.chineseName(), QString::fromUtf8(row.chineseName));
    EXPECT_EQ(row.kind.englishDescription(), QString::fromUtf8(row.englishDescription));
    EXPECT_EQ(row.kind.chineseDescription(), QString::fromUtf8(row.chineseDescription));
  }
  EXPECT_FALSE(LabelWidgetType::fromIndex(22));
  EXPECT_FALSE(LabelWidgetType::fromIndex(-1));
}

TEST(LabelWidgetTypeTest, DescriptionIsChineseOnlyWhileChineseIsShown) {
  const LabelWidgetType rfid = LabelWidgetType::rfid;
  {
    ScopedInterfaceLanguage chinese(true);
    EXPECT_EQ(rfid.description(), QString::fromUtf8("RFID 标签"));
    EXPECT_EQ(LabelWidgetType(LabelWidgetType::text).baseName(), QString::fromUtf8("文本控件"));
  }
  // English, Czech and Spanish all clear the Chinese flag.
  ScopedInterfaceLanguage other(false);
  EXPECT_EQ(rfid.description(), QStringLiteral("RFID Widget"));
  EXPECT_EQ(LabelWidgetType(LabelWidgetType::text).baseName(), QStringLiteral("Text"));
}

TEST(LabelWidgetTypeTest, LinearAndTwoDimensionalLists) {
  const auto &linear = LabelWidgetType::linearCodes();
  ASSERT_EQ(linear.size(), 12u);
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(linear[i].index(), LabelWidgetType(LabelWidgetType::code128).index() + i);
  EXPECT_EQ(linear.back(), LabelWidgetType(LabelWidgetType::isbn));
  const auto &twoD = LabelWidgetType::twoDCodes();
  EXPECT_EQ(twoD[0], LabelWidgetType(LabelWidgetType::qrCode));
  EXPECT_EQ(twoD[3], LabelWidgetType(LabelWidgetType::hanxinCode));
  EXPECT_TRUE(LabelWidgetType(LabelWidgetType::upce).isLinearCode());
  EXPECT_FALSE(LabelWidgetType(LabelWidgetType::qrCode).isLinearCode());
  EXPECT_TRUE(LabelWidgetType(LabelWidgetType::pdf417).isTwoDCode());
}

struct ResolveRow {
  nlohmann::ordered_json values;
  std::optional<LabelWidgetType> expected;
};

TEST(ResolveSerializedWidgetTypeTest, MatchesAnyTextOrANumberedDescription) {
  const std::vector<ResolveRow> rows = {
      {{{"widgetType", "Text"}}, LabelWidgetType::text},
      {{{"name", "文本控件"}}, LabelWidgetType::text},
      {{{"description", "Text Widget 12"}}, LabelWidgetType::text},
      {{{"description", "  Text Widget\t7  "}}, LabelWidgetType::text},
      {{{"description", "QR码 3"}}, LabelWidgetType::qrCode},
      {{{"widgetType", "ITF-14"}}, LabelWidgetType::itf14},
      {{{"widgetType", "  "}, {"name", "Line"}}, LabelWidgetType::line},
      {{{"widgetType", "Nonsense"}, {"description", "Code39 Widget 2"}}, LabelWidgetType::code39},
      {{{"description", "Text Widget x"}}, std::nullopt},
      {{{"description", "Text Widget12"}}, std::nullopt},
      {{{"widgetType", "text"}}, std::nullopt},
      {nlohmann::ordered_json::object(), std::nullopt},
  };
  for (const ResolveRow &row : rows) {
    SCOPED_TRACE(row.values.dump());
    const auto kind = BarcodeManager::resolveSerializedWidgetType(row.values);
    ASSERT_EQ(kind.has_value(), row.expected.has_value());
    if (kind) {
      EXPECT_EQ(kind->index(), row.expected->index());
    }
  }
}

}  // namespace
