/*
 * Keeps the settings of an RFID element, checks them and converts them to and from a stored map.
 * Setters for the bank, the format, the kill switch and the locks take an undo snapshot first,
 * change the field and then notify listeners, and that order matters. returnCopyValues and
 * updateAllValues are a pair: a key written by one has to be read by the other under the same
 * name. The checks read the current data, locks and password fields on each call, so no result is
 * cached that could go stale.
 */
#include "label_editor/elements/rfid/rfid_widget_controller.h"

#include "core/logger.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/models/data_link/const_data_link_information.h"

#include <QRandomGenerator>

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <utility>

namespace rfid_widget_controller {

// A text under the key when it is not null; another type throws.
void readStoredText(const nlohmann::ordered_json &values, const char *key,
                    const std::function<void(QString)> &take) {
  const auto it = values.find(key);
  // Absent and null mean the same here: take is not called and the field keeps its current value.
  if (it == values.end() || it->is_null())
    return;
  if (!it->is_string())
    throw std::invalid_argument(std::string("\"") + key + "\" is not a text");
  // The type has been checked by now, so a value of the wrong type throws before take can touch
  // the field.
  take(QString::fromStdString(it->get<std::string>()));
}

}  // namespace rfid_widget_controller

RfidWidgetController::RfidWidgetController(LabelEditorController *editor, const QString &uuid)
    : WidgetSpecificController(editor, uuid) {
  setLabelWidgetType(LabelWidgetType::rfid);
  setIcon(kIcon);
  updateName(QStringLiteral("RFID"), false);
  auto constant = std::make_shared<ConstDataLinkInformation>(QStringLiteral("123ABC"));
  // With an editor the starting link is registered through its data linker. Without one there is
  // no linker to go through, so the link is attached to the element directly.
  if (editor)
    editor->dataLinker()->addLinker(this, constant);
  else
    appendDataLinker(constant);
  syncPositionToLabel();
  initializeDescriptionIndex();
  updateTextControllers();
  // The callback captures this, so it must not be called after the controller is gone.
  copyCurrentWidget = [this] { duplicate(); };
}

// The factory receives the editor and the id of the new element, so the copy is built under its
// own id rather than this one's.
void RfidWidgetController::duplicate() {
  addDuplicate([](LabelEditorController *editor, const QString &id) {
    return std::make_shared<RfidWidgetController>(editor, id);
  });
}

void RfidWidgetController::setMemoryBank(const QString &bank) {
  if (bank == _memoryBank)
    return;
  // The snapshot has to come before the assignment, or undo would bring back the new bank instead
  // of the old one.
  storeCurrentValues();
  _memoryBank = bank;
  notifyListeners();
}

void RfidWidgetController::setDataFormat(const QString &format) {
  if (format == _dataFormat)
    return;
  storeCurrentValues();
  _dataFormat = format;
  notifyListeners();
}

void RfidWidgetController::setIsModifyKillPassword(bool on) {
  if (on == _isModifyKillPassword)
    return;
  storeCurrentValues();
  _isModifyKillPassword = on;
  notifyListeners();
}

void RfidWidgetController::setStartBlock(const QString &text) {
  // The stored value and the field can differ. Clearing a field that holds "5" stores "0" but
  // leaves the field empty; clearing it while "0" is stored returns below before anything is
  // touched.
  const QString value = text.isEmpty() ? QStringLiteral("0") : text;
  if (value == _startBlock)
    return;
  _startBlock = value;
  _startBlockTextController.setText(text);
  notifyListeners();
}

// Returns a reference into this object, so writing through it changes the element's own list. The
// kill-password case breaks to the last return, which gives every path a list.
RfidLockList &RfidWidgetController::lockList(LockGroup group) {
  switch (group) {
    case LockGroup::epc:
      return _epcBlockBtn;
    case LockGroup::tid:
      return _tidBlockBtn;
    case LockGroup::user:
      return _userBlockBtn;
    case LockGroup::accessPassword:
      return _accessPwdBtn;
    case LockGroup::killPassword:
      break;
  }
  return _killPwdBtn;
}

void RfidWidgetController::setAccessControl(LockGroup group, int index) {
  if (index < 0 || index > 2)
    return;
  storeCurrentValues();
  RfidLockList &list = lockList(group);
  // Writes all three entries, so exactly one is true afterwards: index 1 turns {true, false,
  // false} into {false, true, false}.
  for (int i = 0; i < 3; ++i)
    list[size_t(i)] = i == index;
  notifyListeners();
}

void RfidWidgetController::toggleAdvancedExpanded() {
  _advancedExpanded = !_advancedExpanded;
  notifyListeners();
}

QString RfidWidgetController::getOperationModeNewPassword() const {
  return rfid_locks::operationMode(
      {&_killPwdBtn, &_accessPwdBtn, &_epcBlockBtn, &_tidBlockBtn, &_userBlockBtn}, 1);
}

QString RfidWidgetController::getOperationModeOldPassword() const {
  return rfid_locks::operationMode(
      {&_killPwdBtn, &_accessPwdBtn, &_epcBlockBtn, &_tidBlockBtn, &_userBlockBtn}, 2);
}

bool RfidWidgetController::anyLockSet() const {
  // Uses the same index 1 as getOperationModeNewPassword, so the check of the new access password
  // and the lock flags depend on the same entries.
  return rfid_locks::anySet({&_killPwdBtn, &_accessPwdBtn, &_epcBlockBtn, &_tidBlockBtn, &_userBlockBtn}, 1);
}

bool RfidWidgetController::anyUnlockSet() const {
  return rfid_locks::anySet({&_killPwdBtn, &_accessPwdBtn, &_epcBlockBtn, &_tidBlockBtn, &_userBlockBtn}, 2);
}

bool RfidWidgetController::rfidActive() const {
  return !displayCharTemplateData().isEmpty();
}

std::optional<RfidHexDataIssue> RfidWidgetController::hexDataIssue() const {
  return RfidDataValidation::check(displayCharTemplateData(), _dataFormat);
}

std::optional<QString> RfidWidgetController::hexDataErrorKey() const {
  if (const std::optional<RfidHexDataIssue> issue = hexDataIssue())
    return rfidHexDataMessageKey(*issue);
  return std::nullopt;
}

// A password is checked only when something uses it: the kill password when it is to be modified,
// the new access password when some group is set to lock, and the old one when some group is set
// to unlock.
std::optional<RfidPasswordIssue> RfidWidgetController::passwordIssueFor(RfidPasswordKind kind) const {
  switch (kind) {
    case RfidPasswordKind::kill:
      return RfidDataValidation::checkPasswordIfEnabled(_isModifyKillPassword, getKillPwd());
    case RfidPasswordKind::newAccess:
      return RfidDataValidation::checkPasswordIfEnabled(anyLockSet(), getNewAccessPwd());
    case RfidPasswordKind::oldAccess:
      break;
  }
  return RfidDataValidation::checkPasswordIfEnabled(anyUnlockSet(), getOldAccessPwd());
}

std::optional<QString> RfidWidgetController::passwordErrorKeyFor(RfidPasswordKind kind) const {
  // The kind of issue is dropped here: each password problem gives the same message key.
  if (passwordIssueFor(kind))
    return QStringLiteral("rfidPasswordInputError");
  return std::nullopt;
}

// Draws one letter, then seven characters out of sixteen, and shuffles them. The first draw
// guarantees a letter; without the shuffle that letter would always stand first.
QString RfidWidgetController::generateRandomPassword() {
  static const QString letters = QStringLiteral("ABCDEF");
  static const QString digits = QStringLiteral("ABCDEF0123456789");
  QRandomGenerator *random = QRandomGenerator::system();
  QString password;
  // The bound is exclusive, so the index runs from 0 to 5 for the six letters.
  password += letters.at(int(random->bounded(quint32(letters.size()))));
  for (int i = 0; i < 7; ++i)
    password += digits.at(int(random->bounded(quint32(digits.size()))));
  // Fisher-Yates, every swap drawn from the same source.
  for (qsizetype i = password.size() - 1; i > 0; --i) {
    // The bound i + 1 lets j equal i, so a character may stay where it is. With i as the bound,
    // some arrangements could not occur.
    const qsizetype j = qsizetype(random->bounded(quint32(i + 1)));
    std::swap(password[i], password[j]);
  }
  return password;
}

void RfidWidgetController::syncPositionToLabel() {
  // The size is set even without an editor; only the position needs the label.
  setWidthValue(kBadgeWidth);
  setHeightValue(kBadgeHeight);
  LabelEditorController *editor = labelEditorController();
  if (!editor)
    return;
  const LabelSettingsManager *settings = editor->settingsManager();
  const QPointF label = settings->getLabelPosition();
  // Half the label's width less half the badge's. If perMm were 8, a label 50 wide at x 0 would
  // give 200 - 90 = 110. A label narrower than the badge gives an x left of the label.
  setXPos(label.x() + settings->labelWidth * canvas_units::perMm / 2 - kBadgeWidth / 2);
  setYPos(label.y() + settings->labelHeight * canvas_units::perMm);
}

void RfidWidgetController::updatePosition(double, double, bool, bool) {}

void RfidWidgetController::addToPosition(double, double, bool) {}

// The expanded state of the advanced section is not written, so it is neither copied nor restored.
// The passwords come from the text fields, which are their only storage.
nlohmann::ordered_json RfidWidgetController::returnCopyValues() const {
  nlohmann::ordered_json values = buildCommonCopyValues();
  values["memoryBank"] = _memoryBank.toStdString();
  values["dataFormat"] = _dataFormat.toStdString();
  values["startBlock"] = _startBlock.toStdString();
  values["epcBlockBtn"] = rfid_locks::toJson(_epcBlockBtn);
  values["tidBlockBtn"] = rfid_locks::toJson(_tidBlockBtn);
  values["userBlockBtn"] = rfid_locks::toJson(_userBlockBtn);
  values["accessPwdBtn"] = rfid_locks::toJson(_accessPwdBtn);
  values["killPwdBtn"] = rfid_locks::toJson(_killPwdBtn);
  values["accessNewPassword"] = getNewAccessPwd().toStdString();
  values["accessOldPassword"] = getOldAccessPwd().toStdString();
  values["killPassword"] = getKillPwd().toStdString();
  values["isModifyKillPassword"] = _isModifyKillPassword;
  // Each inner pair starts with a string, so nlohmann builds an object from the braces, not an
  // array.
  return {{"uuid", uuid().toStdString()}, {"values", values}, {"type", "update"}};
}

// Values are applied one after the other. The first one of a wrong type ends the reading: what
// came before it stays applied, and what follows keeps its old value.
void RfidWidgetController::updateAllValues(const nlohmann::ordered_json &values) {
  using rfid_widget_controller::readStoredText;
  try {
    applyCommonValues(values);
    readStoredText(values, "memoryBank", [this](QString text) { _memoryBank = std::move(text); });
    readStoredText(values, "dataFormat", [this](QString text) { _dataFormat = std::move(text); });
    const auto startBlock = values.find("startBlock");
    if (startBlock != values.end() && !startBlock->is_null()) {
      // Unlike the other texts, the start block may be stored as another type: the number 3 is
      // dumped as "3".
      _startBlock = startBlock->is_string() ? QString::fromStdString(startBlock->get<std::string>())
                                            : QString::fromStdString(startBlock->dump());
      _startBlockTextController.setText(_startBlock);
    }
    rfid_locks::read(values, "epcBlockBtn", _epcBlockBtn);
    rfid_locks::read(values, "tidBlockBtn", _tidBlockBtn);
    rfid_locks::read(values, "userBlockBtn", _userBlockBtn);
    rfid_locks::read(values, "accessPwdBtn", _accessPwdBtn);
    rfid_locks::read(values, "killPwdBtn", _killPwdBtn);
    readStoredText(values, "accessNewPassword",
                   [this](const QString &text) { _accessNewPasswordController.setText(text); });
    readStoredText(values, "accessOldPassword",
                   [this](const QString &text) { _accessOldPasswordController.setText(text); });
    readStoredText(values, "killPassword",
                   [this](const QString &text) { _killPasswordController.setText(text); });
    const auto kill = values.find("isModifyKillPassword");
    if (kill != values.end() && !kill->is_null()) {
      // Only a JSON boolean is accepted; 1 or "true" throws.
      if (!kill->is_boolean())
        throw std::invalid_argument("\"isModifyKillPassword\" is not a bool");
      _isModifyKillPassword = kill->get<bool>();
    }
  } catch (const std::exception &error) {
    Logger::error(QStringLiteral("RfidWidgetController.updateAllValues error: ") +
                  QString::fromUtf8(error.what()));
  }
  // Runs after a failed read as well, because some fields may already have changed by then.
  updateTextControllers();
  notifyListeners();
}

QCoro::Task<QByteArray> RfidWidgetController::generateCommand() {
  co_return QByteArray();
}
