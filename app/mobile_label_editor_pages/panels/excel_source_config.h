#pragma once

#include "mobile_label_editor/data/mobile_data_linker.h"
#include "mobile_label_editor/text/mobile_text_editing_controller.h"

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

struct ExcelCacheData;
class LabelEditorDropdown;
class LauncherField;
struct MobileTextSheetOptions;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace core {
class Timer;
}
namespace ui_widgets {
class SwitchWidget;
}

// Edits one spreadsheet segment: file, sheet, column, header row and row filter, with
// a preview of the first record. It never changes the model: every change is a new
// linker, kept as the view's local copy and handed to onChanged, whose host puts it in
// place. A pasted clipboard table gets only the filter and the preview.
class ExcelSourceConfigView : public QWidget {
  Q_OBJECT

 public:
  using Linker = std::shared_ptr<MobileExcelLinker>;
  // The host's source, read only: a change goes to a copy.
  using HeldLinker = std::shared_ptr<const MobileExcelLinker>;
  using Loader = std::function<QCoro::Task<QString>()>;

  // The most rows a sheet holds: the filter's bound while the column is not loaded.
  static constexpr int kMaxSheetRows = 1048576;
  static constexpr qint64 kWatchIntervalMs = 200;
  static constexpr int kWatchTicks = 100;

  ExcelSourceConfigView(HeldLinker linker, std::function<void(const Linker &)> onChanged,
                        QWidget *parent = nullptr);
  ~ExcelSourceConfigView() override;

  // The host's new linker (its rebuild).
  void setLinker(HeldLinker linker);
  // The newest linker the view made, else the host's.
  HeldLinker linker() const { return _local ? HeldLinker(_local) : _param; }
  bool isBusy() const { return _busy; }
  bool isWatching() const;
  const QString &filterText() const { return _filterController.text(); }

  // What the controls do.
  QCoro::Task<> pickFile();
  QCoro::Task<> applyFile(Loader loader, QString expectedFileName = {});
  bool applyResolvedFile(const QString &path, const std::shared_ptr<const ExcelCacheData> &data);
  void applyRowFilter(const QString &text);
  void chooseSheet(int index);
  void chooseColumn(int index);
  void toggleHeader();
  // What the row filter's keyboard sheet opens with.
  MobileTextSheetOptions filterSheetOptions();

  int columnCountFor(const MobileExcelLinker &linker, const QString &sheet) const;
  int maxDataRow() const;

  // The controls of the last build (null when not shown).
  QLabel *fileNameLabel() const { return _fileName; }
  QPushButton *selectButton() const { return _select; }
  const QList<QPushButton *> &importedChips() const { return _chips; }
  QWidget *parsingRow() const { return _parsing; }
  QLabel *missingHint() const { return _missing; }
  LabelEditorDropdown *sheetDropdown() const { return _sheets; }
  LabelEditorDropdown *columnDropdown() const { return _columns; }
  ui_widgets::SwitchWidget *headerSwitch() const { return _header; }
  LauncherField *filterField() const { return _filter; }
  QLabel *previewValue() const { return _previewValue; }
  QLabel *previewRows() const { return _previewRows; }
  QLabel *clipboardTitle() const { return _clipboardTitle; }

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  void rebuild();
  void buildOrdinary(QVBoxLayout *column);
  void buildClipboardSnapshot(QVBoxLayout *column);
  QWidget *buildFileRow();
  QWidget *buildFilterBlock(bool withLabel);
  QWidget *buildPreviewBox();
  void apply(const Linker &copy);
  void setLocalLinker(const Linker &copy);
  void emitChanged(const Linker &linker);
  void watchForImportedCache(const QString &name);
  void onWatchTick();
  bool matchesImportedBaseName(const QString &path) const;
  void stopWatch();
  QCoro::Task<> reloadCache();
  void setBusy(bool busy);
  Linker copyOfLinker() const;
  bool hasCachedData() const;

  HeldLinker _param;
  Linker _local;
  std::function<void(const Linker &)> _onChanged;
  bool _busy = false;
  bool _built = false;
  core::Timer *_watch = nullptr;
  int _watchTicks = 0;
  QString _expectedBaseName;
  MobileTextEditingController _filterController;

  QWidget *_content = nullptr;
  QLabel *_fileName = nullptr;
  QPushButton *_select = nullptr;
  QList<QPushButton *> _chips;
  QWidget *_parsing = nullptr;
  QLabel *_missing = nullptr;
  LabelEditorDropdown *_sheets = nullptr;
  LabelEditorDropdown *_columns = nullptr;
  ui_widgets::SwitchWidget *_header = nullptr;
  LauncherField *_filter = nullptr;
  QLabel *_previewValue = nullptr;
  QLabel *_previewRows = nullptr;
  QLabel *_clipboardTitle = nullptr;
};
