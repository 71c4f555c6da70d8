#pragma once

#include "label_editor/elements/rfid/rfid_widget_controller.h"

#include <QPointer>
#include <QWidget>

#include <array>

class CheckboxRow;
class CoalescedRefresh;
class ElementPanel;
class LabelEditorController;
class LabelEditorDropDown;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class RfidPasswordRow;
class SideBarSectionTitle;

// The RFID element's property panel: header, the tag settings in a section that opens
// and closes with the element's own flag (memory bank, data format, start block, the
// access state of five areas, the passwords and the kill password), the data area
// with the Hex data warning, and the label settings. It follows the element in place:
// a list is made anew only when its shown entry changed and it is not open, and the
// text fields live on across every refresh.
class RfidWidgetSidebar : public QWidget {
  Q_OBJECT

 public:
  RfidWidgetSidebar(RfidWidgetController *controller, LabelEditorController *labelEditorController,
                    QWidget *parent = nullptr);
  ~RfidWidgetSidebar() override;

  static constexpr int RowWidth = 234;
  static constexpr int ListWidth = 100;
  static constexpr int ListHeight = 26;

  using LockGroup = RfidWidgetController::LockGroup;

  ElementPanel *panel() const { return _panel; }
  SideBarSectionTitle *section() const { return _section; }
  LabelEditorDropDown *memoryBankList() const { return _memoryBank; }
  LabelEditorDropDown *dataFormatList() const { return _dataFormat; }
  QLineEdit *startBlockField() const { return _startBlock; }
  LabelEditorDropDown *accessList(LockGroup group) const { return _access[size_t(group)]; }
  RfidPasswordRow *passwordRow(RfidPasswordKind kind) const;
  CheckboxRow *modifyKillRow() const { return _modifyKill; }
  QLabel *hexDataError() const { return _hexError; }

  // The entry a list shows for a value: the equal entry, the first when none is; for
  // an access list the first true position, the first entry when none is true.
  static int entryFor(const QStringList &entries, const QString &value);
  static int accessEntryFor(const RfidLockList &list);

  void refresh();

  // The panel the sidebar shows for an RFID element.
  static QWidget *buildPanel(WidgetSpecificController &element, QWidget *parent);

 private:
  QWidget *buildSettings();
  QWidget *labelledRow(const QString &key, QWidget *control, QLabel **label = nullptr);
  QLabel *titleLabel(const QString &key);
  void rebuildLists();
  std::array<int, 7> shownEntries() const;

  QPointer<RfidWidgetController> _rfid;
  LabelEditorController *_editor;
  ElementPanel *_panel = nullptr;
  SideBarSectionTitle *_section = nullptr;
  QWidget *_settings = nullptr;
  // The list rows' holders: memory bank, data format, then the five areas.
  std::array<QWidget *, 7> _listHolders{};
  LabelEditorDropDown *_memoryBank = nullptr;
  LabelEditorDropDown *_dataFormat = nullptr;
  std::array<LabelEditorDropDown *, 5> _access{};
  std::array<int, 7> _shown{};
  QLineEdit *_startBlock = nullptr;
  std::array<RfidPasswordRow *, 3> _passwords{};
  CheckboxRow *_modifyKill = nullptr;
  QLabel *_hexError = nullptr;
  CoalescedRefresh *_refresh = nullptr;
};
