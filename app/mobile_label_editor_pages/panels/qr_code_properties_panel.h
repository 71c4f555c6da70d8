#pragma once

#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor_pages/panels/advanced_data_options.h"
#include "mobile_label_editor_pages/panels/data_source_config.h"
#include "mobile_label_editor_pages/panels/label_editor_dropdown.h"
#include "mobile_label_editor_pages/panels/number_input_widget.h"
#include "mobile_label_editor_pages/panels/qr_code_option_rows.h"
#include "mobile_label_editor_pages/panels/queued_rebuild.h"
#include "mobile_label_editor_pages/scan/scan_fill_button.h"

#include <qcoro/qcorotask.h>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

class MobileLabelContentEditorController;
class QPushButton;
class QVBoxLayout;

// What the 2D code panel keeps: the open tab (0 data, 1 2D code), the kind it shows and
// adds (0 QR Code, 1 Data Matrix, 2 PDF417, 3 Han Xin) and its copies of the options.
struct QrCodePropertiesPanelState {
  int selectedTabIndex = 0;
  int qrCodeTypeIndex = 0;
  QrCodePanelCopies copies;
};

// The 2D code tool's bottom panel: adds QR Code, Data Matrix, PDF417 and Han Xin codes,
// changes the selected code's kind, binds or scans its data and edits each kind's
// options. It owns no document state: it reads the selected shape from the editor
// controller and changes it only through the controller's operations. Without a
// selected code of the shown kind its controls edit only the panel's copies.
class QrCodePropertiesPanel : public QWidget {
  Q_OBJECT

 public:
  explicit QrCodePropertiesPanel(QWidget *parent = nullptr);
  ~QrCodePropertiesPanel() override;

  const QrCodePropertiesPanelState &state() const { return _state; }

  // The controls' actions, as a tap or a choice runs them.
  void add();
  void selectTab(int index);
  void chooseCodeType(int index);
  void applyScan(const MobileScanResult &result);
  QCoro::Task<> openAdvancedOptions();
  QCoro::Task<> _openGs1Builder(QPointer<MobileLabelContentEditorController> controller,
                                MobileConstShapePtr shape);
  // The kind and its copies from the selected 2D code, in one rebuild; nothing when the
  // panel is gone, the controller is missing or no 2D code is selected.
  void _syncPropertiesFromSelectedQrCode();

  void rebuild();

  // The controls of the last build (null when not shown).
  QToolButton *addButton() const { return _addButton; }
  QToolButton *tabButton(int index) const;
  QLabel *notReadyLabel() const { return _notReady; }
  LabelEditorDropdownOriginal *typeDropdown() const { return _typeDropdown; }
  ScanFillButton *scanButton() const { return _scan; }
  DataSourceConfig *dataConfig() const { return _dataConfig; }
  AdvancedDataOptionsEntry *advancedEntry() const { return _advanced; }
  // A 2D tab row by its name ("qrVersion", "dataMatrixGs1Builder", ...) and its control.
  QWidget *optionRow(const QString &name) const;
  QWidget *optionControl(const QString &name) const;
  // The option rows shown, in order.
  QStringList optionRowNames() const;

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  std::shared_ptr<const MobileShape> selectedShape() const;
  // The selected shape's 2D kind number, -1 when none is selected.
  int selectedKind() const;
  MobileLabelContentEditorController *findController();
  void scheduleRebuild();
  // The sync from the selection after the next frame.
  void scheduleSync();
  QWidget *buildHeader();
  QWidget *buildPropertyTab(int index, const QString &title);
  QLabel *buildSettingLabel(const QString &text);
  QWidget *buildSettingRow(const QString &name, const QString &label, QWidget *control);
  QWidget *buildPdf417NumberInput(const QString &name, const QString &label, int max, int min,
                                  std::function<void(double)> onChanged, int value);
  QWidget *buildGs1BuilderButton(QPointer<MobileLabelContentEditorController> controller, int shapeIndex);
  void buildDataTab(QVBoxLayout *column);
  void buildCodeTab(QVBoxLayout *column);
  void buildOptionRow(QVBoxLayout *column, const qr_code_option_rows::OptionRow &row, MobileShapeType kind);
  void onOption(const qr_code_option_rows::OptionRow &row, MobileShapeType kind, int value);

  QrCodePropertiesPanelState _state;
  QPointer<MobileLabelContentEditorController> _controller;
  QVBoxLayout *_column = nullptr;
  QPointer<QWidget> _content;
  QPointer<QToolButton> _addButton;
  QPointer<QToolButton> _tabs[2];
  QPointer<QLabel> _notReady;
  QPointer<LabelEditorDropdownOriginal> _typeDropdown;
  QPointer<ScanFillButton> _scan;
  // Kept across rebuilds of the data tab, so a constant being typed keeps its sheet.
  QPointer<DataSourceConfig> _dataConfig;
  QPointer<AdvancedDataOptionsEntry> _advanced;
  QHash<QString, QPointer<QWidget>> _rows;
  QHash<QString, QPointer<QWidget>> _controls;
  QHash<QString, QPointer<NumberInputWidget>> _numberFields;
  QHash<QString, QPointer<NumberInputWidget>> _previousNumberFields;
  QStringList _rowNames;
  QueuedRebuild _rebuild;
};
