#pragma once

#include "mobile_label_editor/data/mobile_data_linker.h"
#include "mobile_label_editor/data/mobile_date_time_linker.h"
#include "mobile_label_editor/data/mobile_serial_linker.h"
#include "mobile_label_editor_pages/panels/source_editor_blocks.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class MobileLabelContentEditorController;

// What differs between the data panels that show a shared variable: the kind
// selector's key, the value field's hint and kind, and how the panel stores the
// variable, offers the picker and edits the kinds that have an editor of their own.
struct SharedVariableViewHost {
  QPointer<MobileLabelContentEditorController> controller;
  QString kindDropdownKey;
  QString valueHint;
  // The host's small fields (their kind and the controller that opens their sheet).
  SourceEditorProfile fieldProfile;
  // The picker row's button: the host awaits the picker and stores what it gives.
  std::function<void()> pickAnother;
  // After the label's operation gave the variable a new source (one undo step, every user
  // resynced): refreshes the controller's shared variables and rebuilds.
  std::function<void(const MobileConstSharedVariableLinkerPtr &)> store;
  // The host's input, date and time or serial editor on the variable's source, with the
  // variable as the wrapper that is stored.
  std::function<QWidget *(const MobileConstSharedVariableLinkerPtr &)> wrappedEditor;
  // After a kind change has been stored (the text panel refills its field).
  std::function<void()> afterKindChange;
  // The linear barcode panel's form of the view: one rounded box with the variable's
  // name, a preview line, a change button below it, the notice as plain text and a
  // narrower kind selector; the value editor without its caption; a grey notice box
  // when there is no variable.
  bool barcodeLayout = false;
};

// The shared-variable view of a data panel: the picker row, the variable's name and
// value, the notice that every component using it changes, the kind of its own source
// and that source's editor. Without a variable only the picker row shows (the linear
// barcode panel's form: a notice box).
namespace shared_variable_source_view {

QWidget *build(const MobileConstSharedVariableLinkerPtr &variable, const SharedVariableViewHost &host);
// The editor of the variable's own source, by its class.
QWidget *buildInternalConfig(const MobileConstSharedVariableLinkerPtr &variable,
                             const SharedVariableViewHost &host);
// Gives the variable a new source of another kind, seeded with the current value, through
// the label's operation (one undo step); the same kind changes nothing. True when it changed.
bool changeInternalType(const MobileConstSharedVariableLinkerPtr &variable, int kind,
                        const SharedVariableViewHost &host);

// Gives the variable the source through the label's operation and tells the host.
bool storeSource(const MobileConstSharedVariableLinkerPtr &variable, const MobileDataLinkerPtr &source,
                 const SharedVariableViewHost &host);

// A panel's own input, date and time and serial editors (buildInputVariableView,
// buildDateTimeView, buildSerialView) on a variable's source, the variable as wrapper.
template <class Panel>
std::function<QWidget *(const MobileConstSharedVariableLinkerPtr &)> panelEditors(QPointer<Panel> panel) {
  return [panel](const MobileConstSharedVariableLinkerPtr &wrapper) -> QWidget * {
    if (!panel || !wrapper) {
      return new QWidget;
    }
    const MobileConstDataLinkerPtr &internal = wrapper->internalLinker;
    if (auto input = std::dynamic_pointer_cast<const MobileInputLinker>(internal)) {
      return panel->buildInputVariableView(input, wrapper);
    }
    if (auto date = std::dynamic_pointer_cast<const MobileDateTimeLinker>(internal)) {
      return panel->buildDateTimeView(date, wrapper);
    }
    if (auto serial = std::dynamic_pointer_cast<const MobileSerialLinker>(internal)) {
      return panel->buildSerialView(serial, wrapper);
    }
    return new QWidget;
  };
}

}  // namespace shared_variable_source_view
