#pragma once

#include "shell/widgets/clock_animation.h"

#include <nlohmann/json_fwd.hpp>

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>

class DataLinker;
class DataLinkerTitle;
class LabelEditorDropDown;
class LinkInformation;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class SharedVariableLinkInformation;

namespace shell {
class OverlayControllers;
}
namespace ui_widgets {
class Button;
}

// The settings of one shared variable over a dimmed window: its name (checked as it is
// typed) and the kind and settings of the link it wraps. Confirm renames the variable
// and every element link bound to it and copies the edited source into each of those
// links, each its own copy. Cancel leaves the variable as it was when the dialog
// opened. Enter confirms and Escape cancels, wherever the focus is.
class SharedVariableSettingDialog : public QWidget {
  Q_OBJECT

 public:
  // The opener makes the variable's wrapped link the data linker's current link first.
  SharedVariableSettingDialog(shell::OverlayControllers &overlayControllers, DataLinker &dataLinker,
                              std::shared_ptr<SharedVariableLinkInformation> sharedVariable,
                              QWidget *parent = nullptr);
  ~SharedVariableSettingDialog() override;

  static constexpr int PanelWidth = 550;
  static constexpr int PanelLeft = 95;
  static constexpr qreal BackdropOpacity = 0.45;
  static constexpr qint64 FadeMs = 450;
  static constexpr qreal TopOffsetAtStart = 190;
  static constexpr qreal TopOffsetClosingStep = 20;
  static constexpr int NameLabelWidth = 90;

  // The picker's entries, in order: Excel, Serial, Date Time, Input Variable, Constant.
  static QStringList typeNames();
  // The picker's index of a link's kind; 0 for any other kind or none.
  static int initialSelectedIndex(const LinkInformation *link);

  // The name check: null when the name can be the variable's.
  std::optional<QString> validateName(const QString &text) const;
  void selectDataLinkType(int index);
  void handleConfirm();
  void handleCancel();

  SharedVariableLinkInformation *sharedVariable() const { return _variable.get(); }
  LinkInformation *originalLinker() const { return _originalLinker.get(); }
  LinkInformation *tempLinker() const { return _tempLinker.get(); }
  const std::optional<QString> &nameError() const { return _nameError; }
  bool visibleFlag() const { return _visible; }
  bool closing() const { return _closing; }
  qreal fadeLevel() const { return _fade.value(); }
  qreal topOffset() const { return _topOffset.value(); }
  QWidget *panel() const { return _panel; }
  QLineEdit *nameField() const { return _nameField; }
  QLabel *nameErrorLabel() const { return _errorLabel; }
  LabelEditorDropDown *typePicker() const { return _picker; }
  QWidget *typePanel() const { return _typePanel; }
  DataLinkerTitle *title() const { return _title; }
  ui_widgets::Button *confirmButton() const { return _confirm; }
  ui_widgets::Button *cancelButton() const { return _cancel; }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void onNameEdited(const QString &text);
  void refreshNameState();
  void syncTypePanel();
  void layoutPanel();
  void buildOut();
  void hideAfterFade();
  void applyNameChange();
  void propagateSource();

  shell::OverlayControllers &_overlay;
  QPointer<DataLinker> _dataLinker;
  std::shared_ptr<SharedVariableLinkInformation> _variable;
  std::shared_ptr<LinkInformation> _originalLinker;
  // The wrapped link's settings at opening: Cancel puts them back.
  std::unique_ptr<nlohmann::ordered_json> _originalSettings;
  std::shared_ptr<LinkInformation> _tempLinker;
  std::optional<QString> _nameError;
  bool _visible = false;
  bool _closing = false;
  ui_widgets::ClockAnimation _fade{0};
  ui_widgets::ClockAnimation _topOffset{TopOffsetAtStart};

  QWidget *_panel = nullptr;
  QScrollArea *_scroll = nullptr;
  DataLinkerTitle *_title = nullptr;
  QLineEdit *_nameField = nullptr;
  QLabel *_errorLabel = nullptr;
  LabelEditorDropDown *_picker = nullptr;
  QWidget *_typeSlot = nullptr;
  QWidget *_typePanel = nullptr;
  const LinkInformation *_panelLink = nullptr;
  ui_widgets::Button *_confirm = nullptr;
  ui_widgets::Button *_cancel = nullptr;
};
