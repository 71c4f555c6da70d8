#pragma once

#include "label_editor/editor/rfid_data_linking_controller.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/models/rfid_data_validation.h"

#include <QPointF>
#include <QString>

#include <functional>
#include <optional>

// The RFID element: what the printer writes into the tag of each printed label (memory
// bank, data format, start block, the data of its links with the template applied),
// the three passwords and the access state of five protected groups. It prints no
// image: the command builder writes its lines in the label's header. On the canvas it
// is a badge centred under the label; it cannot be moved.
class RfidWidgetController : public WidgetSpecificController {
  Q_OBJECT

 public:
  static inline const QString kIcon = QStringLiteral("assets/label_editor/rfid_active.svg");
  static constexpr double kBadgeWidth = 180;
  static constexpr double kBadgeHeight = 40;

  RfidWidgetController(LabelEditorController *editor, const QString &uuid);

  const QString &memoryBank() const { return _memoryBank; }
  const QString &dataFormat() const { return _dataFormat; }
  const QString &startBlock() const { return _startBlock; }
  const RfidLockList &epcBlockBtn() const { return _epcBlockBtn; }
  const RfidLockList &tidBlockBtn() const { return _tidBlockBtn; }
  const RfidLockList &userBlockBtn() const { return _userBlockBtn; }
  const RfidLockList &accessPwdBtn() const { return _accessPwdBtn; }
  const RfidLockList &killPwdBtn() const { return _killPwdBtn; }
  bool isModifyKillPassword() const { return _isModifyKillPassword; }
  bool isAdvancedExpanded() const { return _advancedExpanded; }

  // Each stores an undo snapshot, sets and notifies only when the value differs.
  void setMemoryBank(const QString &bank);
  void setDataFormat(const QString &format);
  void setIsModifyKillPassword(bool on);
  // An empty text means "0"; nothing happens when that equals the current start
  // block; otherwise it is stored (no undo snapshot), the field takes the given text
  // when it differs, and listeners are notified.
  void setStartBlock(const QString &text);
  // Which of the five lists setAccessControl changes.
  enum class LockGroup { epc, tid, user, accessPassword, killPassword };
  // An index outside 0..2 is ignored; otherwise an undo snapshot (even when nothing
  // changes), that index alone set, and listeners notified.
  void setAccessControl(LockGroup group, int index);
  void toggleAdvancedExpanded();

  QString getNewAccessPwd() const { return _accessNewPasswordController.text(); }
  QString getOldAccessPwd() const { return _accessOldPasswordController.text(); }
  QString getKillPwd() const { return _killPasswordController.text(); }
  ui_widgets::TextModel *startBlockTextController() { return &_startBlockTextController; }
  ui_widgets::TextModel *accessNewPasswordController() { return &_accessNewPasswordController; }
  ui_widgets::TextModel *accessOldPasswordController() { return &_accessOldPasswordController; }
  ui_widgets::TextModel *killPasswordController() { return &_killPasswordController; }

  // Five "1"/"0" characters for index 1 (lock) or 2 (unlock) of the kill-password,
  // access-password, EPC, TID and USER lists, in that order.
  QString getOperationModeNewPassword() const;
  QString getOperationModeOldPassword() const;
  bool anyLockSet() const;
  bool anyUnlockSet() const;

  // The data is not empty (after the character template).
  bool rfidActive() const;
  std::optional<RfidHexDataIssue> hexDataIssue() const;
  std::optional<QString> hexDataErrorKey() const;
  std::optional<RfidPasswordIssue> passwordIssueFor(RfidPasswordKind kind) const;
  std::optional<QString> passwordErrorKeyFor(RfidPasswordKind kind) const;

  // Eight upper-case hexadecimal characters with at least one letter, drawn and
  // shuffled with the system's secure random source.
  static QString generateRandomPassword();

  // Centres the 180 x 40 box under the label.
  void syncPositionToLabel();
  // The element cannot be moved or nudged.
  void updatePosition(double x, double y, bool storeUndo = true, bool moveSelection = true) override;
  void addToPosition(double dx, double dy, bool dragGroup = true) override;
  // The badge keeps to the label's corner.
  bool moveWithSelection(double, double) override { return false; }

  nlohmann::ordered_json returnCopyValues() const override;
  void updateAllValues(const nlohmann::ordered_json &values) override;
  // No image and no line of its own: the builder writes the tag lines.
  QCoro::Task<QByteArray> generateCommand() override;

 private:
  RfidLockList &lockList(LockGroup group);
  void duplicate();

  QString _memoryBank = QStringLiteral("EPC");
  QString _dataFormat = QStringLiteral("Hex");
  QString _startBlock = QStringLiteral("0");
  RfidLockList _epcBlockBtn = RFIDDataLinkingController::kInitialLocks;
  RfidLockList _tidBlockBtn = RFIDDataLinkingController::kInitialLocks;
  RfidLockList _userBlockBtn = RFIDDataLinkingController::kInitialLocks;
  RfidLockList _accessPwdBtn = RFIDDataLinkingController::kInitialLocks;
  RfidLockList _killPwdBtn = RFIDDataLinkingController::kInitialLocks;
  bool _isModifyKillPassword = false;
  bool _advancedExpanded = false;
  ui_widgets::TextModel _startBlockTextController{QStringLiteral("0")};
  ui_widgets::TextModel _accessNewPasswordController;
  ui_widgets::TextModel _accessOldPasswordController;
  ui_widgets::TextModel _killPasswordController;
};
