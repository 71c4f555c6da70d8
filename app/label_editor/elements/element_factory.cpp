/*
 * Builds element controllers from a table that holds one maker function per element kind, indexed
 * by the kind's number. The table is filled on first use and not changed afterwards: the non-code
 * kinds get their makers one by one, the linear barcodes take theirs from their symbology entry,
 * and the 2D codes share one function that is told which kind to build. Creating an element and
 * asking whether a kind has a class read the same table, so an empty entry gives nullptr in the
 * one and false in the other.
 */
#include "label_editor/elements/element_factory.h"

#include "label_editor/elements/non_code/line_widget.h"
#include "label_editor/elements/non_code/media_widget.h"
#include "label_editor/elements/non_code/sheet_widget_controller.h"
#include "label_editor/elements/non_code/text_widget.h"
#include "label_editor/elements/non_code/unfill_box.h"
#include "label_editor/elements/one_dimensional/linear_symbologies.h"
#include "label_editor/elements/rfid/rfid_widget_controller.h"
#include "label_editor/elements/two_dimensional/two_dimensional_codes.h"
#include "label_editor/elements/widget_specific_controller.h"

#include <array>
#include <functional>

namespace {

using ElementMaker = std::function<std::shared_ptr<WidgetSpecificController>(
    LabelEditorController *, const QString &, const std::optional<QString> &)>;

// One maker per kind in index order; a kind's entry is filled when its class lands.
const std::array<ElementMaker, LabelWidgetType::count> &elementMakers() {
  // A function-local static: the lambda runs once, on the first call, even if two threads arrive
  // together. An entry that is not assigned below stays an empty std::function, which marks a kind
  // without a class.
  static const std::array<ElementMaker, LabelWidgetType::count> makers = [] {
    std::array<ElementMaker, LabelWidgetType::count> table{};
    table[LabelWidgetType(LabelWidgetType::unfilledBox).index()] =
        [](LabelEditorController *editor, const QString &uuid, const std::optional<QString> &) {
          return std::make_shared<FillBoxesController>(editor, uuid);
        };
    table[LabelWidgetType(LabelWidgetType::line).index()] =
        [](LabelEditorController *editor, const QString &uuid, const std::optional<QString> &) {
          return std::make_shared<LineWidgetController>(editor, uuid);
        };
    table[LabelWidgetType(LabelWidgetType::text).index()] =
        [](LabelEditorController *editor, const QString &uuid, const std::optional<QString> &) {
          return std::make_shared<TextWidgetController>(editor, uuid);
        };
    table[LabelWidgetType(LabelWidgetType::rfid).index()] =
        [](LabelEditorController *editor, const QString &uuid, const std::optional<QString> &) {
          return std::make_shared<RfidWidgetController>(editor, uuid);
        };
    table[LabelWidgetType(LabelWidgetType::sheet).index()] =
        [](LabelEditorController *editor, const QString &uuid, const std::optional<QString> &) {
          return std::make_shared<SheetWidgetController>(editor, uuid);
        };
    table[LabelWidgetType(LabelWidgetType::media).index()] =
        [](LabelEditorController *editor, const QString &uuid, const std::optional<QString> &imagePath) {
          return std::make_shared<MediaWidgetController>(editor, uuid, imagePath);
        };
    // The linear barcodes.
    for (LabelWidgetType kind : LabelWidgetType::linearCodes()) {
      // A linear kind without a symbology keeps its empty entry. The maker is copied into the
      // closure, so the table does not hold on to the symbology pointer.
      if (const LinearSymbology *symbology = linearSymbology(kind))
        table[kind.index()] = [make = symbology->make](LabelEditorController *editor, const QString &uuid,
                                                       const std::optional<QString> &) {
          return make(editor, uuid);
        };
    }
    // The 2D codes.
    for (LabelWidgetType kind : LabelWidgetType::twoDCodes())
      table[kind.index()] = [kind](LabelEditorController *editor, const QString &uuid,
                                   const std::optional<QString> &) {
        // The kind is captured by value because the loop variable is gone by the time the maker
        // runs.
        return makeTwoDimensionalCode(kind, editor, uuid);
      };
    return table;
  }();
  return makers;
}

}  // namespace

std::shared_ptr<WidgetSpecificController> ElementFactory::create(LabelWidgetType kind,
                                                                 LabelEditorController *editor,
                                                                 const QString &uuid,
                                                                 const std::optional<QString> &imagePath) {
  const ElementMaker &make = elementMakers()[kind.index()];
  // Calling an empty std::function throws std::bad_function_call, so this test has to come before
  // the call.
  if (!make)
    return nullptr;
  return make(editor, uuid, imagePath);
}

bool ElementFactory::hasClass(LabelWidgetType kind) {
  return bool(elementMakers()[kind.index()]);
}
