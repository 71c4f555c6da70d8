#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

class LabelEditorController;
class WidgetSpecificController;

// Editor-wide constants and the insert operations behind the floating toolbar's
// barcode menus. The translated lists are built once, at their first use, in the
// language of that moment, and stay as they are for the rest of the run.
namespace const_editor {

// A handle that a toolbar button carries so that its drop-down can find it when it
// opens: the button attaches itself, the menu reads the current target.
class LayoutAnchor {
 public:
  void attach(QObject *target) { _target = target; }
  QObject *target() const { return _target.data(); }

 private:
  QPointer<QObject> _target;
};

// The frame of the property panels' input fields.
struct InputBoxDecoration {
  QColor borderColor;
  qreal borderWidth = 1;
  qreal cornerRadius = 2;
};

// The anchors of the linear-barcode and 2D-barcode insert menus.
LayoutAnchor &barcodeKey();
LayoutAnchor &qrCodeKey();

// The text element's alignments (left, centre, right).
const QStringList &textAlignment();
// A one-pixel grey border with corner radius 2.
const InputBoxDecoration &textBoxDecoration();
// The data-link type picker: the prompt, then Excel, Serial, DateTime, InputVariable,
// Const and SharedVariable.
const QStringList &dataLinkerType();
// The serial character types, step modes and serial actions by index.
const QStringList &serialType();
const QStringList &stepMode();
const QStringList &serialAction();
// Tests only: the translated lists are built again at their next use.
void resetTranslatedListsForTest();

// The editor the insert operations add to: the program's editor.
LabelEditorController &globalLabelEditorController();

// The insert menus' entries, shown as they stand in every language.
const QStringList &linearBarcodeMenu();
const QStringList &twoDBarcodeMenu();

// Inserts a new linear barcode for the linear menu's entry at index (0 to 10) into
// the global editor, selected; another index does nothing.
void generateBarcode(int index);
// A new linear barcode controller, not yet added, for a menu name ("ISBN" too) with a
// fresh id; none for an unknown name.
std::shared_ptr<WidgetSpecificController> _create1DController(const QString &name);
// Inserts a new 2D code for the 2D menu's entry at index (0 to 3); another index does
// nothing.
void generate2DBarcode(int index);

}  // namespace const_editor
