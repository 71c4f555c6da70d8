/*
 * Decides which controls a linear code gets and ties them to the code's own fields. build() looks
 * up the symbology's option group, finds it in kSections and runs its fill function on the
 * concrete controller class; a code without such a section gets the two common rows. A fill
 * function reads the current values while the controls are made, and the callbacks write through
 * the code's update methods. Rows that depend on a value therefore come or go when the section is
 * built again.
 */
#include "label_editor/views/sidebar/barcode1d_sections.h"

#include "core/number_entry.h"
#include "i18n/app_localization.h"
#include "label_editor/elements/one_dimensional/codabar.h"
#include "label_editor/elements/one_dimensional/code128.h"
#include "label_editor/elements/one_dimensional/code39.h"
#include "label_editor/elements/one_dimensional/code93.h"
#include "label_editor/elements/one_dimensional/ean_upc.h"
#include "label_editor/elements/one_dimensional/itf14.h"
#include "label_editor/elements/one_dimensional/linear_symbologies.h"
#include "label_editor/elements/one_dimensional/two_of_five.h"
#include "label_editor/views/sidebar/barcode1d_section_builder.h"
#include "label_editor/views/sidebar/pattern_entry_filter.h"
#include "label_editor/views/sidebar/strict_decimal.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace barcode1d_sections {

namespace {

// A callback on the code that does nothing once the code is gone.
template <class Code, class Value, class Apply>
std::function<void(Value)> onCode(Code &code, Apply apply) {
  // The panel keeps its controls after the code is destroyed, as its refresh() then returns early,
  // so a late click or entry can still arrive here.
  QPointer<Code> guarded(&code);
  return [guarded, apply](Value value) {
    if (guarded)
      apply(*guarded, value);
  };
}

// The item of a value among n items counted from 0, else none.
int itemOf(double value, int count) {
  // Among 4 items, 2.0 gives 2, while 2.5, -1 and 4 give -1. NaN is unequal to itself and gives -1
  // too. The range is tested before the cast, which is undefined for a value that does not fit an
  // int.
  return value == std::floor(value) && value >= 0 && value < count ? int(value) : -1;
}

// A list without a free entry, its leading text the key's text and ":   ".
LabelEditorDropDownOptions fixedListOptions(const QString &key, int selected) {
  LabelEditorDropDownOptions options;
  options.leadingText = i18n::tr(key) + QStringLiteral(":   ");
  options.initialSelectedIndex = selected;
  return options;
}

// Mode 0 shows encodingMode, codeSetMode, dimension and expandFromCenter; mode 1 drops codeSetMode
// and puts gs1ParensMode after dimension; another mode shows neither of the two.
void code128(Code128Controller &code, Barcode1DSectionBuilder &b) {
  b.radios(QStringLiteral("encodingMode"), encoding_radio_groups::code128(), code.encodingMode(),
           onCode<Code128Controller, int>(
               code, [](Code128Controller &c, int mode) { c.updateEncodingMode(mode); }));
  if (code.encodingMode() == 0) {
    LabelEditorDropDownOptions sets;
    sets.svgPath = QStringLiteral("assets/pages/lab_editor/icon_text.svg");
    // The 4 is the length of code128CodeSets() and has to change with it, or an added set would
    // never be preselected.
    sets.initialSelectedIndex = itemOf(code.codeSetMode(), 4);
    b.list(QStringLiteral("codeSetMode"), code128CodeSets(), sets,
           onCode<Code128Controller, int>(code, [](Code128Controller &c, int i) { c.updateCodeSetMode(i); }));
  }
  b.dimensionRow();
  if (code.encodingMode() == 1)
    b.check(QStringLiteral("gs1ParensMode"), code.gs1ParensMode(),
            onCode<Code128Controller, bool>(
                code, [](Code128Controller &c, bool on) { c.updateGs1ParensMode(on); }));
  b.expandFromCenter();
}

// Item numbers serve as the values of both characters: picking item 2 calls updateStartChar(2),
// and a value outside 0 to 3 preselects no item.
void codabar(CodebarController &code, Barcode1DSectionBuilder &b) {
  using C = CodebarController;
  b.check(QStringLiteral("checkDigit"), code.mod16Check(),
          onCode<C, bool>(code, [](C &c, bool on) { c.updateMod16Check(on); }));
  b.check(QStringLiteral("showStartStopChar"), code.showStartStopChar(),
          onCode<C, bool>(code, [](C &c, bool on) { c.updateShowStartStopChar(on); }));
  b.list(QStringLiteral("startChar"), C::startCharOptions(),
         fixedListOptions(QStringLiteral("startChar"), itemOf(code.startChar(), 4)),
         onCode<C, int>(code, [](C &c, int i) { c.updateStartChar(i); }));
  b.list(QStringLiteral("stopChar"), C::stopCharOptions(),
         fixedListOptions(QStringLiteral("stopChar"), itemOf(code.stopChar(), 4)),
         onCode<C, int>(code, [](C &c, int i) { c.updateStopChar(i); }));
  b.dimensionRow();
  b.expandFromCenter();
}

void code39(Code39Controller &code, Barcode1DSectionBuilder &b) {
  using C = Code39Controller;
  b.check(QStringLiteral("mod43Check"), code.mod43Check(),
          onCode<C, bool>(code, [](C &c, bool on) { c.updateMod43Check(on); }));
  // The start and stop characters are part of the text: no text, no choice.
  if (code.showHumanReadableText())
    b.check(QStringLiteral("showStartStopChar"), code.showStartStopChar(),
            onCode<C, bool>(code, [](C &c, bool on) { c.updateShowStartStopChar(on); }));
  b.dimensionRow();
  b.expandFromCenter();
}

void code93(Code93Controller &code, Barcode1DSectionBuilder &b) {
  b.check(
      QStringLiteral("showCheckDigits"), code.showCheckDigit(),
      onCode<Code93Controller, bool>(code, [](Code93Controller &c, bool on) { c.updateShowCheckDigit(on); }));
  b.dimensionRow();
  b.expandFromCenter();
}

void twoOfFive(TwoOfFiveController &code, Barcode1DSectionBuilder &b) {
  b.check(QStringLiteral("checkDigit"), code.mod10Check(),
          onCode<TwoOfFiveController, bool>(code,
                                            [](TwoOfFiveController &c, bool on) { c.updateMod10Check(on); }));
  b.dimensionRow();
  b.expandFromCenter();
}

void eanUpc(EanUpcController &code, Barcode1DSectionBuilder &b) {
  using C = EanUpcController;
  b.radios(QStringLiteral("addDigitSupplement"), encoding_radio_groups::digitSupplement(),
           code.addDigitSupplement(), onCode<C, int>(code, [](C &c, int digits) {
             // The section is bound to the class the EAN and UPC codes share, so a UPC-A code is
             // told apart at run time and gets its own setter.
             if (auto *upcA = qobject_cast<CodeUpcAController *>(&c))
               upcA->updateAddTwoDigitSupplement(digits);
             else
               c.updateAddDigitSupplement(digits);
           }));
  b.dimensionRow();
  const QString caption = i18n::tr(QStringLiteral("guardBarHeight"));
  LabelEditorDropDownOptions guard;
  guard.leadingText = caption + QStringLiteral(":   ");
  guard.textController = code.guardBarDescentController();
  guard.textControllerHintText = caption;
  guard.inputFormatters = std::vector<ui_widgets::TextFilter>{
      [](const QString &, const QString &next) { return number_entry::pointMarks(next); },
      label_editor::emptyUnlessMatches(QString::fromLatin1(kGuardBarFilter))};
  // A height of 2.5 is no item, so itemOf() gives -1 for it; a height of 3 selects item 3 if the
  // options reach that far.
  guard.initialSelectedIndex = itemOf(code.guardBarHeight(), int(C::guardBarHeightOptions().size()));
  guard.onTextControllerChange =
      onCode<C, const QString &>(code, [](C &c, const QString &typed) { submitGuardBarHeight(c, typed); });
  b.list(QStringLiteral("guardBarHeight"), C::guardBarHeightOptions(), guard,
         onCode<C, int>(code, [](C &c, int i) { c.updateGuardBarHeight(double(i)); }));
  b.expandFromCenter();
}

void itf14(CodeItf14Controller &code, Barcode1DSectionBuilder &b) {
  using C = CodeItf14Controller;
  b.radios(QStringLiteral("border"), encoding_radio_groups::itf14Border(), code.borderType(),
           onCode<C, int>(code, [](C &c, int type) { c.updateBorderType(type); }));
  LabelEditorDropDownOptions width;
  width.leadingText = i18n::tr(QStringLiteral("border")) + QStringLiteral(" W   ");
  width.textController = code.borderWidthController();
  // This hint is fixed text, so a change of kBorderWidthUpperBound has to be carried over here by
  // hand.
  width.textControllerHintText = QStringLiteral("0-16");
  width.inputFormatters = std::vector<ui_widgets::TextFilter>{
      label_editor::emptyUnlessMatches(QString::fromLatin1(kBorderWidthFilter))};
  // Widths include both 0 and the bound, hence one item more than the bound: a bound of 16 means
  // 17 items.
  width.initialSelectedIndex = itemOf(code.borderWidth(), C::kBorderWidthUpperBound + 1);
  width.onTextControllerChange =
      onCode<C, const QString &>(code, [](C &c, const QString &typed) { submitBorderWidth(c, typed); });
  b.list(QStringLiteral("borderWidth"), itf14BorderWidths(), width,
         onCode<C, int>(code, [](C &c, int i) { c.updateBorderWidth(i); }));
  b.dimensionRow();
  b.expandFromCenter();
}

// The section of an option group, filled on the element class that holds the options;
// false when the code is not of that class.
template <class Code, void (*fill)(Code &, Barcode1DSectionBuilder &)>
bool sectionOf(Barcode1DController &code, Barcode1DSectionBuilder &builder) {
  // A failed cast returns before fill has added a row, so build() can still put the common rows
  // into an empty builder. With fill as a template argument the instances share one signature and
  // fit into one table.
  auto *own = qobject_cast<Code *>(&code);
  if (own)
    fill(*own, builder);
  return own != nullptr;
}

using SectionFill = bool (*)(Barcode1DController &, Barcode1DSectionBuilder &);
// The order carries no meaning while each group appears once, since build() takes the first match.
// A group without an entry falls back to the common rows.
constexpr std::pair<LinearSymbologyOptions, SectionFill> kSections[] = {
    {LinearSymbologyOptions::code128, sectionOf<Code128Controller, code128>},
    {LinearSymbologyOptions::code39, sectionOf<Code39Controller, code39>},
    {LinearSymbologyOptions::code93, sectionOf<Code93Controller, code93>},
    {LinearSymbologyOptions::codabar, sectionOf<CodebarController, codabar>},
    {LinearSymbologyOptions::twoOfFive, sectionOf<TwoOfFiveController, twoOfFive>},
    {LinearSymbologyOptions::eanUpc, sectionOf<EanUpcController, eanUpc>},
    {LinearSymbologyOptions::border, sectionOf<CodeItf14Controller, itf14>},
};

}  // namespace

// The position is the mode: auto is 0, Code Set A 1, B 2 and C 3. Reordering the list would change
// which mode a pick passes to updateCodeSetMode().
QStringList code128CodeSets() {
  return {i18n::tr(QStringLiteral("auto")), QStringLiteral("Code Set A"), QStringLiteral("Code Set B"),
          QStringLiteral("Code Set C")};
}

QStringList itf14BorderWidths() {
  QStringList widths;
  for (int i = 0; i <= CodeItf14Controller::kBorderWidthUpperBound; ++i)
    widths.append(QString::number(i));
  return widths;
}

// Text that does not read as a strict decimal, or a code of another class, leaves the height as it
// was. Spaces around the number are trimmed first.
void submitGuardBarHeight(Barcode1DController &code, const QString &typed) {
  auto *ean = qobject_cast<EanUpcController *>(&code);
  const std::optional<double> modules = label_editor::readStrictDecimal(typed.trimmed());
  if (ean && modules)
    ean->updateGuardBarHeight(*modules);
}

void submitBorderWidth(Barcode1DController &code, const QString &typed) {
  auto *itf = qobject_cast<CodeItf14Controller *>(&code);
  const std::optional<qint64> width = label_editor::readStrictInteger(typed.trimmed());
  // Clamped as a 64-bit value before narrowing: 4294967297 ends at the upper bound, whereas a cast
  // to a 32-bit int first would make it 1. A width of -3 becomes 0.
  if (itf && width)
    itf->updateBorderWidth(int(std::clamp<qint64>(*width, 0, CodeItf14Controller::kBorderWidthUpperBound)));
}

void build(Barcode1DController &code, Barcode1DSectionBuilder &builder) {
  const LinearSymbology *row = linearSymbology(code.labelWidgetType());
  const auto *section = row ? std::find_if(std::begin(kSections), std::end(kSections),
                                           [row](const auto &entry) { return entry.first == row->options; })
                            : std::end(kSections);
  // The end test comes first because the end entry must not be dereferenced; a type without a
  // symbology row lands there as well. The call on the right does the filling itself, so it must
  // run just once.
  if (section == std::end(kSections) || !section->second(code, builder)) {
    builder.dimensionRow();
    builder.expandFromCenter();
  }
}

}  // namespace barcode1d_sections
