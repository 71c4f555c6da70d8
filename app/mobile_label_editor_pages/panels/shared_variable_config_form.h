#pragma once

#include "mobile_label_editor/data/mobile_data_linker.h"

#include <QWidget>

#include <functional>

class DialogField;
class MobileDateTimeLinker;
class MobileSerialLinker;
class QVBoxLayout;
struct SourceEditorProfile;

// Edits the source inside a shared variable being created or edited, by its kind: a
// constant's value; an input's prompt and default value (its rules are edited in a
// component's panel); a hint for a spreadsheet column; a date or time, or a serial number,
// in their full editors. It changes the source in place
// and calls onChanged after every edit.
class SharedVariableConfigForm : public QWidget {
  Q_OBJECT

 public:
  SharedVariableConfigForm(MobileDataLinkerPtr source, std::function<void()> onChanged,
                           QWidget *parent = nullptr);

  const MobileDataLinkerPtr &source() const { return _source; }
  // The fields show the source as it is now; a field being typed in keeps its text.
  void refresh();

  DialogField *constValueField() const { return _constValue; }
  DialogField *inputNameField() const { return _inputName; }
  DialogField *inputDefaultField() const { return _inputDefault; }
  // The date and time or serial editor, made afresh after each change.
  QWidget *sourceEditor() const { return _editor; }

 private:
  void buildConst(MobileConstLinker &source);
  void buildInputVariable(MobileInputLinker &source);
  void buildExcelHint();
  SourceEditorProfile editorProfile();
  void buildSourceEditor();
  void apply();
  void takeEdit(const MobileDataLinker &edited);

  MobileDataLinkerPtr _source;
  std::function<void()> _onChanged;
  DialogField *_constValue = nullptr;
  DialogField *_inputName = nullptr;
  DialogField *_inputDefault = nullptr;
  QWidget *_editor = nullptr;
};
