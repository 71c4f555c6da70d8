#pragma once

#include "mobile_label_editor/data/mobile_data_linker.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/text/mobile_text_editing_controller.h"

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class LabelEditorDropdown;
class LinkerChipStrip;
class MobileDateTimeLinker;
class MobileLabelContentEditorController;
class MobileSerialLinker;
struct SourceEditorProfile;
class QPushButton;
class QVBoxLayout;

// The text element's data tab: its segments as chips, the source-kind menu with the two
// import commands, and the editor of the selected segment's kind. It owns the one text
// field the constant and input editors show and keeps it, the segments and the
// element's text in step both ways: typing goes into the model at once; the model
// overwrites the field only when the selection, the segment or the objects change.
class TextDataConfigPanel : public QWidget {
  Q_OBJECT

 public:
  explicit TextDataConfigPanel(QWidget *parent = nullptr);
  ~TextDataConfigPanel() override;

  // The import commands of the menu (the data import workflow unless set) and the shared
  // variable picker (tests answer them).
  std::function<QCoro::Task<>()> pasteLines;
  std::function<QCoro::Task<>()> importCsv;
  std::function<QCoro::Task<MobileConstSharedVariableLinkerPtr>()> pickSharedVariable;

  std::shared_ptr<const MobileShape> selectedShape() const;
  int linkerIndex() const;
  MobileConstDataLinkerPtr currentLinker() const;
  int currentTypeIndex() const;
  int currentMenuIndex() const;
  QString currentText() const;

  MobileTextEditingController &textController() { return _text; }

  // The user's actions, as the controls make them.
  void addLinker();
  void selectLinker(int index);
  void removeLinker(int index);
  QCoro::Task<> handleDataSourceMenuTap(int index);
  QCoro::Task<> changeLinkerType(int type);
  // An editor's changed segment (or the shared variable wrapping it) put in place.
  // Stores linker as the panel's segment, one undo step.
  void updateCurrentLinker(const MobileDataLinkerPtr &linker);
  // After the label's operation gave a shared variable of the text a new source.
  void afterSharedVariableChange();

  void rebuild();
  // The date and time and the serial editors of a segment, or of the one inside a
  // shared variable (wrapper), applied through this panel.
  QWidget *buildDateTimeView(const std::shared_ptr<const MobileDateTimeLinker> &linker,
                             const MobileConstSharedVariableLinkerPtr &wrapper = {});
  QWidget *buildSerialView(const std::shared_ptr<const MobileSerialLinker> &linker,
                           const MobileConstSharedVariableLinkerPtr &wrapper = {});
  QWidget *buildInputVariableView(const std::shared_ptr<const MobileInputLinker> &source,
                                  const MobileConstSharedVariableLinkerPtr &wrapper = {});
  // The view of the selected shared variable, and its picker row's choice.
  QWidget *buildSharedVariableView(const MobileConstSharedVariableLinkerPtr &variable);
  QCoro::Task<> pickAnotherSharedVariable();

  LinkerChipStrip *strip() const { return _strip; }
  QPushButton *addButton() const { return _add; }
  LabelEditorDropdown *menu() const { return _menu; }
  QWidget *editor() const { return _editor; }

 private:
  // The panel's segment as the label holds it, as stored.
  std::optional<nlohmann::ordered_json> heldSegmentJson() const;
  void onTextChanged();
  void syncTextContentToShape();
  void fillFieldFromModel(bool echoToModel = true);
  void syncFromShape();
  void resyncFieldIfModelSwapped();
  QWidget *buildChipRow();
  QWidget *buildConfigContent();
  // A one-line launcher on the panel's text field, opening the text sheet on it.
  QWidget *buildTextField(const QString &hint);
  QCoro::Task<MobileConstSharedVariableLinkerPtr> pickVariable();
  SourceEditorProfile editorProfile(const MobileConstDataLinkerPtr &linker,
                                    const MobileConstSharedVariableLinkerPtr &wrapper);

  QPointer<MobileLabelContentEditorController> _controller;
  MobileTextEditingController _text;
  // The objects the field was last filled from, compared by identity.
  std::weak_ptr<const MobileShape> _filledShape;
  std::weak_ptr<const MobileDataLinker> _filledLinker;
  bool _filledValid = false;
  bool _suppressEcho = false;
  bool _resyncQueued = false;  // a swapped model's refill waits for the frame's end
  QVBoxLayout *_column = nullptr;
  LinkerChipStrip *_strip = nullptr;
  QPushButton *_add = nullptr;
  LabelEditorDropdown *_menu = nullptr;
  QWidget *_editor = nullptr;
};
