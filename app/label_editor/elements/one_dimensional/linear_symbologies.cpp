/*
 * Keeps one table that ties each linear barcode kind to its starting text, its settings group and
 * a function that creates its element. Callers look up a row by kind and then use its make
 * function, so they need not know the concrete classes. The table lives for the rest of the
 * program, which keeps the returned row pointers valid.
 */
#include "label_editor/elements/one_dimensional/linear_symbologies.h"

#include "label_editor/elements/one_dimensional/codabar.h"
#include "label_editor/elements/one_dimensional/code128.h"
#include "label_editor/elements/one_dimensional/code39.h"
#include "label_editor/elements/one_dimensional/code93.h"
#include "label_editor/elements/one_dimensional/ean_upc.h"
#include "label_editor/elements/one_dimensional/itf14.h"
#include "label_editor/elements/one_dimensional/two_of_five.h"

#include <array>

namespace {

// Each use with a concrete class yields a plain function of one common signature, which is what
// the row's std::function stores; the result is returned as a pointer to the base class.
template <class Element>
std::shared_ptr<WidgetSpecificController> makeLinearElement(LabelEditorController *editor,
                                                            const QString &uuid) {
  return std::make_shared<Element>(editor, uuid);
}

using O = LinearSymbologyOptions;

const std::array<LinearSymbology, 12> &linearSymbologyRows() {
  // Filled once, on the first lookup. The array size must match the number of rows: a larger size
  // would leave value-initialised rows with an empty make function. The ISBN sample already ends
  // in its valid check digit, 7, while the ITF-14 sample has 13 digits.
  static const std::array<LinearSymbology, 12> rows{{
      {LabelWidgetType::code128, QStringLiteral("12345678"), O::code128,
       makeLinearElement<Code128Controller>},
      {LabelWidgetType::code39, QStringLiteral("12345678"), O::code39, makeLinearElement<Code39Controller>},
      {LabelWidgetType::code93, QStringLiteral("12345678"), O::code93, makeLinearElement<Code93Controller>},
      {LabelWidgetType::itf, QStringLiteral("12345678"), O::twoOfFive, makeLinearElement<CodeItfController>},
      {LabelWidgetType::itf14, QStringLiteral("1234567890128"), O::border,
       makeLinearElement<CodeItf14Controller>},
      {LabelWidgetType::ean8, QStringLiteral("12345670"), O::eanUpc, makeLinearElement<CodeEan8Controller>},
      {LabelWidgetType::ean13, QStringLiteral("12345678"), O::eanUpc, makeLinearElement<CodeEan13Controller>},
      {LabelWidgetType::upca, QStringLiteral("12345678"), O::eanUpc, makeLinearElement<CodeUpcAController>},
      {LabelWidgetType::upce, QStringLiteral("12345670"), O::eanUpc, makeLinearElement<CodeUpcEController>},
      {LabelWidgetType::codabar, QStringLiteral("12345678"), O::codabar,
       makeLinearElement<CodebarController>},
      {LabelWidgetType::matrix25, QStringLiteral("12345678"), O::twoOfFive,
       makeLinearElement<Matrix25Controller>},
      {LabelWidgetType::isbn, QStringLiteral("9780306406157"), O::eanUpc, makeLinearElement<ISBNController>},
  }};
  return rows;
}

}  // namespace

// A linear scan that returns the first row of the kind, so each kind should appear once; callers
// must test for null before using the row.
const LinearSymbology *linearSymbology(LabelWidgetType kind) {
  // The reference matters: the returned address must be that of the table's row, not of a loop
  // copy.
  for (const LinearSymbology &row : linearSymbologyRows()) {
    if (row.kind == kind)
      return &row;
  }
  return nullptr;
}
