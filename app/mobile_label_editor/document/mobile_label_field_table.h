#pragma once

// The one list of the controller's field families: every field of the label format, the
// print settings and the legacy text layer with its snapshot key (also its property's
// name), its change signal, the editing route's key and whether undo puts it back. The
// setters emit through it, undo restores through it and the editing route's change check
// reads it, so no field can be left out of one of them alone.

#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/mobile_assign_if_differs.h"
#include "mobile_label_editor/mobile_editor_state.h"

#include <tuple>
#include <type_traits>

template <class Family, class T>
struct MobileLabelFieldEntry {
  using FamilyType = Family;
  using ValueType = T;
  // The key in the content snapshot, and the name of the field's property.
  const char *key;
  T Family::*member;
  void (MobileLabelDocument::*changed)();
  // The key of the editing route's arguments that brings the field, if one does.
  const char *routeKey = nullptr;
  // Whether undo and redo put the field back; the spreadsheet start record is the print
  // page's choice for the next job and stays as it is.
  bool undone = true;
};

namespace mobile_label_field_table {
using C = MobileLabelDocument;
template <class T>
using Format = MobileLabelFieldEntry<MobileLabelFormat, T>;
template <class T>
using Print = MobileLabelFieldEntry<MobilePrintSettings, T>;
template <class T>
using Text = MobileLabelFieldEntry<MobileLegacyTextLayer, T>;
using F = MobileLabelFormat;
using P = MobilePrintSettings;
using L = MobileLegacyTextLayer;

// In the order undo restores them.
inline constexpr auto kLabelFormat = std::make_tuple(
    Format<QString>{"labelName", &F::labelName, &C::labelNameChanged},
    Format<double>{"labelWidth", &F::labelWidth, &C::labelWidthChanged, "width"},
    Format<double>{"labelHeight", &F::labelHeight, &C::labelHeightChanged, "height"},
    Format<int>{"labelShape", &F::labelShape, &C::labelShapeChanged, "labelShape"},
    Format<double>{"labelCornerRadius", &F::labelCornerRadius, &C::labelCornerRadiusChanged,
                   "labelCornerRadius"},
    Format<int>{"printDirection", &F::printDirection, &C::printDirectionChanged},
    Format<int>{"numCols", &F::numCols, &C::numColsChanged, "numCols"},
    Format<int>{"numRows", &F::numRows, &C::numRowsChanged, "numRows"},
    Format<double>{"colsGaps", &F::colsGaps, &C::colsGapsChanged, "colsGaps"},
    Format<double>{"rowsGaps", &F::rowsGaps, &C::rowsGapsChanged, "rowsGaps"},
    Format<double>{"paperWidth", &F::paperWidth, &C::paperWidthChanged, "paperWidth"},
    Format<double>{"paperLeftMargin", &F::paperLeftMargin, &C::paperLeftMarginChanged, "paperLeftMargin"},
    Format<bool>{"isContinuousPaper", &F::isContinuousPaper, &C::isContinuousPaperChanged,
                 "isContinuousPaper"});

inline constexpr auto kPrintSettings = std::make_tuple(
    Print<int>{"printMode", &P::printMode, &C::printModeChanged, "printMode"},
    Print<int>{"labelSeparateType", &P::labelSeparateType, &C::labelSeparateTypeChanged, "labelSeparateType"},
    Print<int>{"printAmount", &P::printAmount, &C::printAmountChanged, "printAmount"},
    Print<int>{"printCopies", &P::printCopies, &C::printCopiesChanged, "printCopies"},
    Print<double>{"printSpeed", &P::printSpeed, &C::printSpeedChanged, "printSpeed"},
    Print<double>{"printDensity", &P::printDensity, &C::printDensityChanged, "printDensity"},
    Print<double>{"offsetTop", &P::offsetTop, &C::offsetTopChanged, "offsetTop"},
    Print<double>{"offsetLeft", &P::offsetLeft, &C::offsetLeftChanged, "offsetLeft"},
    Print<int>{"excelStartRecord", &P::excelStartRecord, &C::excelStartRecordChanged, nullptr, false});

inline constexpr auto kLegacyTextLayer = std::make_tuple(
    Text<bool>{"hasTextWidget", &L::hasTextWidget, &C::hasTextWidgetChanged},
    Text<QString>{"textContent", &L::textContent, &C::textContentChanged},
    Text<int>{"textLayerIndex", &L::textLayerIndex, &C::textLayerIndexChanged},
    Text<double>{"textXMm", &L::textXMm, &C::textXMmChanged},
    Text<double>{"textYMm", &L::textYMm, &C::textYMmChanged},
    Text<double>{"textWidthMm", &L::textWidthMm, &C::textWidthMmChanged},
    Text<double>{"textHeightMm", &L::textHeightMm, &C::textHeightMmChanged},
    Text<double>{"textRotationDeg", &L::textRotationDeg, &C::textRotationDegChanged},
    Text<QString>{"textFontFamily", &L::textFontFamily, &C::textFontFamilyChanged},
    Text<double>{"textFontSize", &L::textFontSize, &C::textFontSizeChanged},
    Text<bool>{"isTextBold", &L::isTextBold, &C::isTextBoldChanged},
    Text<bool>{"isTextItalic", &L::isTextItalic, &C::isTextItalicChanged},
    Text<bool>{"isTextUnderline", &L::isTextUnderline, &C::isTextUnderlineChanged},
    Text<bool>{"isTextOverline", &L::isTextOverline, &C::isTextOverlineChanged},
    Text<bool>{"isTextStrikethrough", &L::isTextStrikethrough, &C::isTextStrikethroughChanged},
    Text<MobileTextAlign>{"textAlign", &L::textAlign, &C::textAlignChanged},
    Text<int>{"textColorSchemeIndex", &L::textColorSchemeIndex, &C::textColorSchemeIndexChanged},
    Text<bool>{"isTextMirrorHorizontal", &L::isTextMirrorHorizontal, &C::isTextMirrorHorizontalChanged},
    Text<bool>{"isTextMirrorVertical", &L::isTextMirrorVertical, &C::isTextMirrorVerticalChanged});

// Calls visit(row) for every row of one table, in its order.
template <class Table, class Visit>
constexpr void forEachRow(const Table &table, Visit &&visit) {
  std::apply([&](const auto &...row) { (visit(row), ...); }, table);
}

// Calls visit(row) for every field of every family, in the order above.
template <class Visit>
constexpr void forEachField(Visit &&visit) {
  forEachRow(kLabelFormat, visit);
  forEachRow(kPrintSettings, visit);
  forEachRow(kLegacyTextLayer, visit);
}

// The change signal of a family's field; a field missing from the table fails to build
// where its setter asks for it.
template <class Family, class T>
constexpr void (C::*changedSignalOf(T Family::*member))() {
  void (C::*found)() = nullptr;
  forEachField([&](const auto &entry) {
    using Entry = std::decay_t<decltype(entry)>;
    if constexpr (std::is_same_v<typename Entry::FamilyType, Family> &&
                  std::is_same_v<typename Entry::ValueType, T>) {
      if (entry.member == member) {
        found = entry.changed;
      }
    }
  });
  return found;
}

// Whether a family's field has its row in the table. Asked apart from the signal
// itself: GCC's undefined-behaviour sanitizer cannot fold a comparison of a member
// function pointer with null, so the sanitizer build would not compile.
template <class Family, class T>
constexpr bool hasChangedSignal(T Family::*member) {
  bool found = false;
  forEachField([&](const auto &entry) {
    using Entry = std::decay_t<decltype(entry)>;
    if constexpr (std::is_same_v<typename Entry::FamilyType, Family> &&
                  std::is_same_v<typename Entry::ValueType, T>) {
      if (entry.member == member) {
        found = true;
      }
    }
  });
  return found;
}

// The family a member pointer belongs to.
template <class Member>
struct MemberOf;
template <class Family, class T>
struct MemberOf<T Family::*> {
  using FamilyType = Family;
};

// A state's value of one family.
template <class Family>
const Family &familyIn(const MobileEditorState &state) {
  return static_cast<const Family &>(state);
}
}  // namespace mobile_label_field_table

template <auto Member, class T>
void MobileLabelDocument::_assignFamilyField(const T &value) {
  using Family = typename mobile_label_field_table::MemberOf<decltype(Member)>::FamilyType;
  static_assert(mobile_label_field_table::hasChangedSignal(Member),
                "a family field's setter needs the field's row in the field table");
  constexpr auto changed = mobile_label_field_table::changedSignalOf(Member);
  if (assignIfDiffers(_family(std::type_identity<Family>{}).*Member, value)) {
    emit(this->*changed)();
  }
}

template <class Row>
void MobileLabelDocument::_assignFieldRow(const Row &row, const typename Row::ValueType &value) {
  if (assignIfDiffers(_family(std::type_identity<typename Row::FamilyType>{}).*row.member, value)) {
    emit(this->*row.changed)();
  }
}
