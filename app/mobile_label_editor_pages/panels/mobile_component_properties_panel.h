#pragma once

#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/text/mobile_text_editing_controller.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class LauncherField;
class MobileLabelContentEditorController;
class QToolButton;
class QPushButton;

namespace ui_widgets {
class SwitchWidget;
}

// Edits the name, the description and the visibility of one shape. The values are
// copied once when the panel is built and stay in the panel until Confirm writes all
// three as one undo step; back and Cancel drop them. Every way out returns to the
// component list.
class MobileComponentPropertiesPanel : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kNameMaxLength = 120;
  static constexpr int kDescriptionMaxLength = 500;

  explicit MobileComponentPropertiesPanel(int shapeIndex, QWidget *parent = nullptr);

  // The fields, once the panel has been shown.
  int shapeIndex() const { return _shapeIndex; }
  MobileTextEditingController &nameController() { return _nameController; }
  MobileTextEditingController &descriptionController() { return _descriptionController; }
  bool isVisibleValue() const { return _isVisible; }

  LauncherField *nameField() const { return _nameField; }
  LauncherField *descriptionField() const { return _descriptionField; }
  ui_widgets::SwitchWidget *visibilitySwitch() const { return _visibility; }
  QToolButton *backButton() const { return _back; }
  QPushButton *cancelButton() const { return _cancel; }
  QPushButton *confirmButton() const { return _confirm; }

  // Writes the edits when the shape at the index is still the one the panel was built
  // for; returns to the component list in every case.
  void _save();

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  void buildContent();
  void _leave();
  void openNameSheet();
  void openDescriptionSheet();

  int _shapeIndex;
  QPointer<MobileLabelContentEditorController> _controller;
  // The shape the panel was built for: an undo or a delete may put another at the index.
  std::weak_ptr<const MobileShape> _shape;
  MobileTextEditingController _nameController;
  MobileTextEditingController _descriptionController;
  bool _isVisible = true;
  LauncherField *_nameField = nullptr;
  LauncherField *_descriptionField = nullptr;
  ui_widgets::SwitchWidget *_visibility = nullptr;
  QToolButton *_back = nullptr;
  QPushButton *_cancel = nullptr;
  QPushButton *_confirm = nullptr;
};
