#pragma once
// SettingsElement: the firm's driver settings left in the registry, those of the
// versions before 6.6 (type 0) or of 6.6 and later (type 1), or the per-user devmodes of
// one printer (type 2).

#include "analysis/component_element.h"

class SettingsElement : public ComponentElement {
 public:
  static constexpr int kSettingsPre66 = 0;
  static constexpr int kSettings66 = 1;
  static constexpr int kDevmodes = 2;

  // Type 2: text is the printer's name, or "Devmode: " and the name.
  SettingsElement(int type, const OString &text);

  int GetSettingsType() const { return settingsType_; }
  const OString &GetPrinterName() const { return printerName_; }

  // Deletes the settings of the element's type; failed deletions are passed over: true.
  bool Remove() override;
  // Deletes the printer's values in the per-user devmode keys of every user hive.
  void DeleteDevmodes();
  // The per-user devmode keys DeleteDevmodes deletes in, as alias paths of every user hive.
  static void GetUserDevmodeKeys(OStringArray &aliasPaths);
  // Whether settings of the type are on the system.
  static bool IsPresent(int type);

 private:
  int settingsType_;
  OString printerName_;
};
