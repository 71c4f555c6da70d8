#pragma once

#include "mobile_label_editor/mobile_editor_types.h"
#include "mobile_label_editor/text/mobile_text_editing_controller.h"
#include "mobile_label_editor_pages/panels/queued_rebuild.h"

#include <QPointer>
#include <QRandomGenerator>
#include <QStringList>
#include <QWidget>

struct MobileRfidSettings;

#include "mobile_label_editor_pages/panels/data_source_config.h"

class LabelEditorDropdown;
class LauncherField;
class MobileLabelContentEditorController;
class QCheckBox;
class QLabel;
class QToolButton;
class QVBoxLayout;

// The RFID tool's panel: what is written into the tag when the label prints. The
// data through the shared data-source editor, memory bank, data format and start
// block, and behind the advanced toggle the five lock choices and the access and kill
// passwords. It holds no document state: every control calls a setter of the editor
// controller and the rows are built again from it.
class RfidPropertiesPanel : public QWidget {
  Q_OBJECT

 public:
  static const QStringList &memoryBanks();  // "EPC", "USER"
  static const QStringList &dataFormats();  // "Hex", "ASCII"
  // The value's position among the options, 0 when absent.
  static int _safeIndex(const QStringList &options, const QString &value);
  // The first true entry, 0 when none.
  static int _selectedIndex(const MobileRfidOptionChoice &choice);
  // Eight characters, each drawn uniformly from "0123456789ABCDEF".
  static QString _generatePassword(QRandomGenerator &random = *QRandomGenerator::system());
  // Only hexadecimal digits go through.
  static QString hexDigitsOnly(const QString &oldText, const QString &nextText);
  static QString decimalDigitsOnly(const QString &oldText, const QString &nextText);
  static constexpr int kPasswordLength = 8;

  explicit RfidPropertiesPanel(QWidget *parent = nullptr);

  // The password rows, by what they edit.
  enum class Password { accessNew, accessOld, kill };

  bool advancedOpen() const { return _advancedOpen; }
  void toggleAdvanced();
  // The header's Clear: the content reset, the texts back to their defaults and the
  // data editor started afresh. Asks nothing.
  void clear();
  // Generate on an enabled row: a new password stored at once.
  void generate(Password which);
  bool passwordRowEnabled(Password which) const;
  MobileTextEditingController &passwordText(Password which);
  MobileTextEditingController &startBlockText() { return _startBlock; }
  int dataRevision() const { return _dataRevision; }

  // Parts for the tests: null while not shown.
  QLabel *enabledBadge() const;
  DataSourceConfig *dataConfig() const { return _dataConfig; }
  LabelEditorDropdown *memoryBankDropdown() const;
  LabelEditorDropdown *dataFormatDropdown() const;
  // 0 EPC, 1 TID, 2 user, 3 access password, 4 kill password.
  LabelEditorDropdown *accessDropdown(int row) const;
  LauncherField *startBlockField() const;
  LauncherField *passwordField(Password which) const;
  QToolButton *generateButton(Password which) const;
  QCheckBox *modifyKillPasswordBox() const;

  void rebuild();

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  QWidget *_buildHeader();
  QWidget *_buildSettings();
  void _refillTextHolders();
  QWidget *_buildAdvanced();
  QWidget *_settingRow(const QString &label, QWidget *control, double controlWidth = 180);
  LauncherField *_launcherTextField(const QString &placeholder, std::vector<MobileTextInputFormatter> filters,
                                    std::function<void(const QString &)> onChanged,
                                    MobileTextEditingController &holder, bool enabled,
                                    MobileKeyboardType keyboard, std::optional<int> maxLength);
  QWidget *_passwordRow(bool enabled, const QString &label, Password which, bool showGenerate);
  QWidget *_accessRow(const QString &label, int row);
  QLabel *_sectionTitle(const QString &text);
  static MobileRfidOptionChoice MobileRfidSettings::*accessChoice(int row);
  void setPassword(Password which, const QString &text);
  void scheduleRebuild();

  QPointer<MobileLabelContentEditorController> _controller;
  MobileTextEditingController _startBlock;
  MobileTextEditingController _accessNew;
  MobileTextEditingController _accessOld;
  MobileTextEditingController _kill;
  bool _advancedOpen = false;
  int _dataRevision = 0;
  int _dataConfigRevision = -1;
  QVBoxLayout *_column = nullptr;
  QPointer<QWidget> _header;
  QPointer<DataSourceConfig> _dataConfig;
  QPointer<QWidget> _settings;
  QueuedRebuild _rebuild;
};
