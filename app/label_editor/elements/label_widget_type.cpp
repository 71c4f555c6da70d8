/*
 * Holds the text table of the element kinds and the lists that group them. A kind is a thin
 * wrapper around its enum value, and that value is the row number in the table, so the enum order
 * and the row order must stay the same. The text getters read one column of the row, and the two
 * language-dependent getters pick the column by a global flag at each call. The group tests search
 * the same lists that other code iterates, so a kind belongs to a group only by being listed
 * there.
 */
#include "label_editor/elements/label_widget_type.h"

#include "link/globals.h"

#include <algorithm>

namespace {

// The columns of one row. A table with fewer rows than kinds still compiles and leaves null
// pointers in the last rows, so a new enum value needs its row and a new count in the same change.
struct LabelWidgetTypeTexts {
  const char *widgetType;
  const char *chineseName;
  const char *englishDescription;
  const char *chineseDescription;
};

// One row per kind, in index order.
constexpr std::array<LabelWidgetTypeTexts, LabelWidgetType::count> kLabelWidgetTypeTexts{{
    {"Unfilled Box", "空心矩形框", "Unfilled Box Widget", "空心矩形框"},
    {"Line", "线条控件", "Line Widget", "线条控件"},
    {"Text", "文本控件", "Text Widget", "文本控件"},
    {"Imported Media", "本机导入图片", "Imported Media", "本机导入图片"},
    {"Sheet", "表格", "Sheet Widget", "表格"},
    {"RFID", "RFID", "RFID Widget", "RFID 标签"},
    {"Code128", "Code128码", "Code128 Widget", "Code128码"},
    {"Code39", "Code39码", "Code39 Widget", "Code39码"},
    {"Code93", "Code93码", "Code93 Widget", "Code93码"},
    {"ITF", "ITF码", "ITF Widget", "ITF码"},
    {"ITF-14", "ITF-14码", "ITF-14 Widget", "ITF-14码"},
    {"EAN8", "EAN8码", "EAN8 Widget", "EAN8码"},
    {"EAN13", "EAN13码", "EAN13 Widget", "EAN13码"},
    {"UPCA", "UPCA码", "UPCA Widget", "UPCA码"},
    {"UPCE", "UPCE码", "UPCE Widget", "UPCE码"},
    {"Codabar", "Codabar码", "Codabar Widget", "Codabar码"},
    {"Matrix25", "Matrix25码", "Matrix25 Widget", "Matrix25码"},
    {"ISBN", "ISBN码", "ISBN Widget", "ISBN码"},
    {"QR Code", "QR Code", "QR Code Widget", "QR码"},
    {"PDF417", "PDF417码", "PDF417 Widget", "PDF417码"},
    {"DataMatrix", "DataMatrix码", "DataMatrix Widget", "DataMatrix码"},
    {"Hanxin Code", "汉信码", "Hanxin Code Widget", "汉信码"},
}};

const LabelWidgetTypeTexts &textsOf(LabelWidgetType kind) {
  return kLabelWidgetTypeTexts[kind.index()];
}

}  // namespace

// Read anew at each call, so text fetched after a language switch follows it, while strings
// fetched earlier keep the old language.
bool labelEditorUsesChinese() {
  return !globals::isNonChineseLanguage;
}

// The range check matters because the cast accepts any int and the index is later used on arrays
// unchecked: 21 gives hanxinCode, 22 and -1 give nothing.
std::optional<LabelWidgetType> LabelWidgetType::fromIndex(int index) {
  if (index < 0 || index >= count)
    return std::nullopt;
  return LabelWidgetType(Value(index));
}

QString LabelWidgetType::widgetType() const {
  return QString::fromUtf8(textsOf(*this).widgetType);
}
QString LabelWidgetType::chineseName() const {
  return QString::fromUtf8(textsOf(*this).chineseName);
}
QString LabelWidgetType::englishDescription() const {
  return QString::fromUtf8(textsOf(*this).englishDescription);
}
QString LabelWidgetType::chineseDescription() const {
  return QString::fromUtf8(textsOf(*this).chineseDescription);
}

QString LabelWidgetType::description() const {
  return labelEditorUsesChinese() ? chineseDescription() : englishDescription();
}

// Differs from the description for some kinds: rfid has the base name "RFID" but is described as
// "RFID Widget".
QString LabelWidgetType::baseName() const {
  return labelEditorUsesChinese() ? chineseName() : widgetType();
}

const std::array<LabelWidgetType, LabelWidgetType::count> &LabelWidgetType::values() {
  static const std::array<LabelWidgetType, count> all = [] {
    // The class has no default constructor, so the array needs a value for each slot; the loop
    // then overwrites them all, slot 5 becoming rfid.
    std::array<LabelWidgetType, count> list{unfilledBox, unfilledBox, unfilledBox, unfilledBox, unfilledBox,
                                            unfilledBox, unfilledBox, unfilledBox, unfilledBox, unfilledBox,
                                            unfilledBox, unfilledBox, unfilledBox, unfilledBox, unfilledBox,
                                            unfilledBox, unfilledBox, unfilledBox, unfilledBox, unfilledBox,
                                            unfilledBox, unfilledBox};
    for (int i = 0; i < count; ++i)
      list[i] = LabelWidgetType(Value(i));
    return list;
  }();
  return all;
}

const std::array<LabelWidgetType, 12> &LabelWidgetType::linearCodes() {
  static const std::array<LabelWidgetType, 12> list{code128, code39, code93, itf,     itf14,    ean8,
                                                    ean13,   upca,   upce,   codabar, matrix25, isbn};
  return list;
}

const std::array<LabelWidgetType, 4> &LabelWidgetType::twoDCodes() {
  static const std::array<LabelWidgetType, 4> list{qrCode, pdf417, dataMatrix, hanxinCode};
  return list;
}

bool LabelWidgetType::isLinearCode() const {
  const auto &list = linearCodes();
  return std::find(list.begin(), list.end(), *this) != list.end();
}

bool LabelWidgetType::isTwoDCode() const {
  const auto &list = twoDCodes();
  return std::find(list.begin(), list.end(), *this) != list.end();
}
