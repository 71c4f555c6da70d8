#pragma once

#include "mobile_label_editor/data/mobile_data_linker.h"
#include "mobile_label_editor/data/mobile_date_time_linker.h"
#include "mobile_label_editor/data/mobile_serial_linker.h"
#include "platform/camera_scanner/camera_barcode_scanner.h"

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class BarcodePropertiesPanel;
class LabelEditorDropdownOriginal;
class LauncherField;
class LinkerChipsRow;
class MobileLabelContentEditorController;
class MobileShape;
struct MobileScanResult;
struct SourceEditorProfile;
class QVBoxLayout;

// The data tab of the linear barcode panel: the selected barcode's segments, the
// source-kind menu (with the two imports) and the editor of the selected segment's
// kind, or, without a barcode, the data of the next barcode to be added. The tab is made
// afresh on every rebuild of its panel; what must outlive a rebuild (the text holders
// and what they were filled from, the menu index) is the panel's.
class BarcodeDataTab : public QWidget {
  Q_OBJECT

 public:
  explicit BarcodeDataTab(BarcodePropertiesPanel &panel, QWidget *parent = nullptr);

  // The symbology index a scanned format stands for; none for formats without one.
  static std::optional<int> _scanFormatToTypeIndex(MobileScanFormat format);

  // The segment shown (clamped to the barcode's), none without segments or barcode.
  MobileConstDataLinkerPtr linkerInUse() const;
  int sourceType() const;
  // The menu's index for the segment: its kind, or an import's snapshot.
  int menuIndexFor() const;

  // A choice in the menu, as a tap makes it.
  QCoro::Task<> chooseMenuEntry(int index);
  // A scan's result, as the scan button hands it on.
  void _applyScannedToBarcode(const MobileScanResult &result);

  // The editors of the kinds, as the tab builds them (shape: the selected barcode; an
  // absent source: one made from the shape, or a fresh one).
  QWidget *buildSerialView(const std::shared_ptr<const MobileShape> &shape,
                           const std::shared_ptr<const MobileSerialLinker> &linker,
                           const MobileConstSharedVariableLinkerPtr &wrapper = {});
  QWidget *buildVariableView(const std::shared_ptr<const MobileShape> &shape,
                             const std::shared_ptr<const MobileInputLinker> &source,
                             const MobileConstSharedVariableLinkerPtr &wrapper = {});
  QWidget *buildSharedVariableView(const std::shared_ptr<const MobileShape> &shape,
                                   const MobileConstSharedVariableLinkerPtr &variable);

  LinkerChipsRow *chipsRow() const { return _chips; }
  LabelEditorDropdownOriginal *menu() const { return _menu; }
  QWidget *editor() const { return _editor; }
  QWidget *advancedEntry() const { return _advanced; }

 private:
  QWidget *buildDataSourceConfig(const std::shared_ptr<const MobileShape> &shape,
                                 const MobileConstDataLinkerPtr &linker, int type);
  QWidget *buildConstView(const std::shared_ptr<const MobileShape> &shape);
  QWidget *buildDateView(const std::shared_ptr<const MobileDateTimeLinker> &linker,
                         const MobileConstSharedVariableLinkerPtr &wrapper = {});
  QWidget *buildExcelView(const MobileConstDataLinkerPtr &linker);
  SourceEditorProfile editorProfile(const MobileConstSharedVariableLinkerPtr &wrapper);
  // A typed or scanned text into the segment being edited (or the barcode's data, or the
  // next barcode's).
  void storeData(const QString &text);
  void fillDataField(const std::shared_ptr<const MobileShape> &shape);
  void openDataSheet();
  QCoro::Task<> pickSharedVariable();
  void rebuildPanel();

  QPointer<BarcodePropertiesPanel> _panel;
  QPointer<MobileLabelContentEditorController> _controller;
  QVBoxLayout *_column = nullptr;
  LinkerChipsRow *_chips = nullptr;
  LabelEditorDropdownOriginal *_menu = nullptr;
  QWidget *_editor = nullptr;
  QWidget *_advanced = nullptr;
};
