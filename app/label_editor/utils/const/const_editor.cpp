/*
 * Provides the label editor's shared anchors, choice lists and barcode menus, and inserts new
 * codes into the global editor. Translated lists are built on first request and then kept, while
 * the barcode menus hold fixed names. A menu index is checked against its range and turned into a
 * kind, and the controller made for that kind under a fresh id is added to the editor.
 */
#include "label_editor/utils/const/const_editor.h"

#include "i18n/app_localization.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/one_dimensional/linear_symbologies.h"
#include "label_editor/elements/two_dimensional/two_dimensional_codes.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/models/data_link/serial_data_link_information.h"
#include "label_editor/utils/id_editor.h"

#include <array>
#include <utility>

namespace {

// Keeps the order of the keys, so a position in the result stands for the key at the same
// position.
QStringList translatedTexts(const QStringList &keys) {
  QStringList texts;
  texts.reserve(keys.size());
  for (const QString &key : keys)
    texts << i18n::tr(key);
  return texts;
}

// Bumped by the tests' reset: a list built in an older generation is built again.
int &listsGeneration() {
  static int generation = 0;
  return generation;
}

// A translated list kept from its first use (in the current generation).
struct FirstUseTexts {
  // The shared counter starts at 0 and only goes up, so -1 makes the first get() build the list.
  int generation = -1;
  QStringList texts;

  const QStringList &get(const QStringList &keys) {
    // While the generation is unchanged the keys are ignored, so each holder must serve a single
    // list. A rebuild replaces the texts in place, and references returned earlier then show the
    // new ones.
    if (generation != listsGeneration()) {
      texts = translatedTexts(keys);
      generation = listsGeneration();
    }
    return texts;
  }
};

// The linear menu's names with their kinds; "ISBN" has no menu entry.
const std::array<std::pair<const char *, LabelWidgetType::Value>, 12> kLinearNames{{
    {"Code 128", LabelWidgetType::code128},
    {"Code 39", LabelWidgetType::code39},
    {"Code 93", LabelWidgetType::code93},
    {"Interleaved 2 of 5", LabelWidgetType::itf},
    {"ITF-14", LabelWidgetType::itf14},
    {"EAN8", LabelWidgetType::ean8},
    {"EAN13", LabelWidgetType::ean13},
    {"UPCA", LabelWidgetType::upca},
    {"UPCE", LabelWidgetType::upce},
    {"Codebar", LabelWidgetType::codabar},
    {"Code 25", LabelWidgetType::matrix25},
    {"ISBN", LabelWidgetType::isbn},
}};

// Adds a new element to the global editor as an insertion: selected, one undo step.
void insertElement(std::shared_ptr<WidgetSpecificController> element) {
  // A null element means that no controller was made, and the editor is left untouched.
  if (!element)
    return;
  const_editor::globalLabelEditorController().addLabelItem(std::move(element));
}

}  // namespace

namespace const_editor {

// Each call returns the same object, so whoever sets the anchor and whoever reads it meet at one
// address.
LayoutAnchor &barcodeKey() {
  static LayoutAnchor anchor;
  return anchor;
}

LayoutAnchor &qrCodeKey() {
  static LayoutAnchor anchor;
  return anchor;
}

const QStringList &textAlignment() {
  static FirstUseTexts texts;
  return texts.get(
      {QStringLiteral("textAlignLeft"), QStringLiteral("textAlignCenter"), QStringLiteral("textAlignRight")});
}

const InputBoxDecoration &textBoxDecoration() {
  static const InputBoxDecoration decoration{QColor(0x9E, 0x9E, 0x9E), 1, 2};
  return decoration;
}

const QStringList &dataLinkerType() {
  static FirstUseTexts texts;
  // The prompt to choose a type takes index 0, so the types themselves start at 1 with "excel".
  return texts.get({QStringLiteral("pleaseSelectADataType"), QStringLiteral("excel"),
                    QStringLiteral("serial"), QStringLiteral("dataTime"), QStringLiteral("inputVariable"),
                    QStringLiteral("constData"), QStringLiteral("sharedVariable")});
}

const QStringList &serialType() {
  static FirstUseTexts texts;
  // The order comes from serial_link, so a change there moves the positions in this list too.
  return texts.get(serial_link::serialDataTypeKeys());
}

const QStringList &stepMode() {
  static FirstUseTexts texts;
  return texts.get(serial_link::stepModeKeys());
}

const QStringList &serialAction() {
  static FirstUseTexts texts;
  return texts.get(serial_link::serialActionKeys());
}

void resetTranslatedListsForTest() {
  // Touches no list itself; each one is built again at its next request.
  ++listsGeneration();
}

LabelEditorController &globalLabelEditorController() {
  return LabelEditorController::instance();
}

const QStringList &linearBarcodeMenu() {
  // Built once in table order: twelve rows without ISBN give eleven names, with indexes 0 to 10.
  // Moving a row in kLinearNames moves its menu position.
  static const QStringList names = [] {
    QStringList list;
    for (const auto &[name, kind] : kLinearNames)
      if (kind != LabelWidgetType::isbn)
        list << QString::fromLatin1(name);
    return list;
  }();
  return names;
}

const QStringList &twoDBarcodeMenu() {
  // The order must match LabelWidgetType::twoDCodes(), because generate2DBarcode uses a position
  // in this menu as an index there.
  static const QStringList names{QStringLiteral("QR Code"), QStringLiteral("PDF 417"),
                                 QStringLiteral("Data Matrix"), QStringLiteral("Hanxin Code")};
  return names;
}

void generateBarcode(int index) {
  // An index outside the menu, such as -1 for no choice, does nothing. Index 4 picks "ITF-14".
  if (index < 0 || index >= linearBarcodeMenu().size())
    return;
  insertElement(_create1DController(linearBarcodeMenu().at(index)));
}

std::shared_ptr<WidgetSpecificController> _create1DController(const QString &name) {
  LabelEditorController &editor = globalLabelEditorController();
  const QString id = IDEditor::generateID(editor);
  // The comparison is exact: "code 128" finds nothing and gives null. "ISBN" is found here
  // although the menu does not offer it.
  for (const auto &[text, kind] : kLinearNames)
    if (name == QLatin1String(text))
      return linearSymbology(kind)->make(&editor, id);
  return nullptr;
}

void generate2DBarcode(int index) {
  if (index < 0 || index >= twoDBarcodeMenu().size())
    return;
  LabelEditorController &editor = globalLabelEditorController();
  const QString id = IDEditor::generateID(editor);
  // The kind is taken by index alone; the menu text plays no part.
  insertElement(makeTwoDimensionalCode(LabelWidgetType::twoDCodes()[index], &editor, id));
}

}  // namespace const_editor
