#pragma once

#include "mobile_label_editor/data/mobile_data_linker.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/text/mobile_text_editing_controller.h"

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class LabelEditorDropdown;
class LinkerChipsRow;
class MobileDateTimeLinker;
class MobileLabelContentEditorController;
class MobileSerialLinker;
struct SourceEditorProfile;
class QVBoxLayout;

struct DataSourceConfigParams {
  std::function<std::shared_ptr<const MobileShape>()> getShape;  // none: only the hint
  std::function<QString(const MobileShape &)> getFallbackData;
  std::function<void(int)> onTypeChanged;  // kinds 0, 1, 2, 3 and 5
  std::function<void(const MobileDataLinkerPtr &)> onLinkerChanged;
  std::function<void()> onAddLinker;
  std::function<void(int)> onRemoveLinker;
  std::function<void(int)> onSelectLinker;
  bool showImportEntries = false;  // the clipboard paste and CSV import commands
  // The menu's two import commands; the data import workflow's paste and CSV import unless set.
  std::function<QCoro::Task<>()> pasteLines;
  std::function<QCoro::Task<>()> importCsv;
  // The shared variable picker, answerable in tests; the real picker when not given.
  std::function<QCoro::Task<MobileConstSharedVariableLinkerPtr>()> pickSharedVariable;
};

// The data tab of an element whose segments its host manages (2D codes, the RFID
// content): the chips, the source-kind menu and the editor of the selected segment's
// kind. Every choice goes to the host's callbacks; the host decides how the model
// changes and calls rebuild().
class DataSourceConfig : public QWidget {
  Q_OBJECT

 public:
  // Menu positions: the six source kinds, then the two import commands.
  enum Kind { constant = 0, serial, dateTime, input, sharedVariable, excel, pasteCommand, csvCommand };
  static constexpr int kSourceKindCount = 6;

  DataSourceConfig(QPointer<MobileLabelContentEditorController> controller, DataSourceConfigParams params,
                   QWidget *parent = nullptr);
  ~DataSourceConfig() override;

  void rebuild();

  static QStringList sourceNames();
  QStringList sourceMenuNames() const;
  // For the element getShape returns.
  int linkerIndex() const;
  MobileConstDataLinkerPtr currentLinker() const;
  int currentType() const;
  int currentMenuIndex() const;

  // A choice in the menu, as a tap makes it.
  QCoro::Task<> chooseMenuEntry(int index);

  MobileTextEditingController &textController() { return _text; }
  LinkerChipsRow *chipsRow() const { return _chips; }
  LabelEditorDropdown *menu() const { return _menu; }
  QWidget *editor() const { return _editor; }

  static int kindOf(const MobileDataLinker *linker);
  // The date and time and the serial editors of a segment, or of the one inside a
  // shared variable (wrapper), applied through this panel.
  QWidget *buildDateTimeView(const std::shared_ptr<const MobileDateTimeLinker> &linker,
                             const MobileConstSharedVariableLinkerPtr &wrapper = {});
  QWidget *buildSerialView(const std::shared_ptr<const MobileSerialLinker> &linker,
                           const MobileConstSharedVariableLinkerPtr &wrapper = {});
  // The input editor of a segment (none: a fresh source) or of a variable's source.
  QWidget *buildInputVariableView(const std::shared_ptr<const MobileInputLinker> &source,
                                  const MobileConstSharedVariableLinkerPtr &wrapper = {});
  // The view of the selected shared variable; none shows only the picker row.
  QWidget *buildSharedView(const MobileConstSharedVariableLinkerPtr &variable);

 private:
  void resyncSeed(const std::shared_ptr<const MobileShape> &shape);
  void rebuildOnNextTurn();
  QWidget *buildEditor(const std::shared_ptr<const MobileShape> &shape);
  SourceEditorProfile editorProfile(const MobileConstDataLinkerPtr &linker,
                                    const MobileConstSharedVariableLinkerPtr &wrapper);
  void openConstantSheet();

  // The combination the field was last seeded for: element, segment and its kind and
  // index. The segment counts because an undo or redo gives its element new segments
  // while the element may stay the same object (the RFID holder always does). Both are
  // held weakly and compared by owner, so a new one at the address of a deleted one is
  // never taken for it.
  struct SeedKey {
    std::weak_ptr<const MobileShape> shape;
    std::weak_ptr<const MobileDataLinker> linker;
    int kind = -1;
    int index = -1;
    bool valid = false;
  };

  QPointer<MobileLabelContentEditorController> _controller;
  DataSourceConfigParams _params;
  MobileTextEditingController _text;
  SeedKey _seed;
  QVBoxLayout *_column = nullptr;
  LinkerChipsRow *_chips = nullptr;
  LabelEditorDropdown *_menu = nullptr;
  QWidget *_editor = nullptr;
};
