#pragma once

// The stored values of MobileLabelCodesAndData's observables with their defaults, and their getters.
// MobileLabelCodesAndData declares the properties, the setters and the change signals; its
// stored values are its own: the controller and the other two parts read them here.

#include "mobile_label_editor/mobile_editor_types.h"
#include "mobile_label_editor/mobile_label_field_families.h"

#include <QByteArrayList>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

// The RFID content's settings as the label stores them: the three data rows, the memory
// bank, format and start block written, the passwords and the five lock actions.
struct MobileRfidSettings {
  std::vector<MobileRfidDataRow> dataList = {MobileRfidDataRow{}, MobileRfidDataRow{}, MobileRfidDataRow{}};
  QString memoryBank = QStringLiteral("EPC");
  QString dataFormat = QStringLiteral("Hex");
  QString startBlock = QStringLiteral("0");
  QString accessNewPassword;
  QString accessOldPassword;
  QString killPassword;
  bool isModifyKillPassword = false;
  MobileRfidOptionChoice epcBlockBtn = kRfidOptionDefault;
  MobileRfidOptionChoice tidBlockBtn = kRfidOptionDefault;
  MobileRfidOptionChoice userBlockBtn = kRfidOptionDefault;
  MobileRfidOptionChoice accessPwdBtn = kRfidOptionDefault;
  MobileRfidOptionChoice killPwdBtn = kRfidOptionDefault;
};

class MobileLabelCodesAndDataFields {
 public:
  // Getters.
  const MobileSharedLinkerList &sharedLinkers() const { return _sharedLinkers; }
  int previewRecordIndex() const { return _previewRecordIndex; }
  int rfidRevision() const { return _rfidRevision; }
  int selectedLinkerIndex() const { return _selectedLinkerIndex; }
  const MobileRfidSettings &rfidSettings() const { return _rfid; }

 protected:
  // Stored values, the part's alone: the other parts read them through the getters above
  // and change them through the part's setters and operations.
  MobileSharedLinkerList _sharedLinkers;
  int _previewRecordIndex = 0;
  int _rfidRevision = 0;
  int _selectedLinkerIndex = 0;
  MobileRfidSettings _rfid;
};
