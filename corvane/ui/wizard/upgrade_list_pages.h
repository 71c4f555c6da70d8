#pragma once
// The lists of installed printers whose driver the driver package would replace by a
// newer one: the install sequence's list before its summary (the printers the chosen
// model upgrades), and the upgrade sequence's first page (the package folder and every
// printer it upgrades). The ticked printers become the page's selection.

#include <cstdint>

#include "foundation/ostring.h"
#include "ui/framework/list_ctrl.h"
#include "ui/wizard/wizard_page.h"

class DriverElement;
class Installer_Model;
class PrinterElement;

// Positive when the package's driver of the model is newer than the installed one: by
// version, and at equal versions by the configuration files' last write times.
int CompareModelWithInstalledDriver(Installer_Model &model, const DriverElement &driver);

// While a USB printer's device is absent, asks the user to plug it in (Retry or Cancel);
// false when the user gives up.
bool WaitForUsbPrinterConnected(win::HWND owner, const PrinterElement &printer);

class CUpgradeListPage : public CWizardPage {
 public:
  static constexpr int kSelectAll = 1058;
  static constexpr int kList = 1029;

  int GetEntryCount() const { return list_.GetItemCount(); }
  CListCtrl &List() { return list_; }

 protected:
  explicit CUpgradeListPage(int dialog);

  void InsertColumns();
  // A ticked entry in its sorted place: the printer, its driver's provider and version,
  // and the version the package offers.
  int AddEntry(PrinterElement &printer, const DriverElement &driver, Installer_Model &model);
  PrinterElement *PrinterAt(int index) const;
  int TickedCount() const;
  // The check box shows whether any entry is ticked and how many are.
  void ShowCount();
  // The catalogue model for an installed printer's driver: the firm's by its name (and
  // manufacturer), another maker's by hardware id.
  Installer_Model *ModelFor(DriverElement &driver, bool byManufacturer);

  bool OnNotify(int id, const win::NMHDR &header, win::LRESULT &result) override;
  bool OnCommand(int id, win::WORD code, win::HWND control) override;
  // Whether the list keeps an entry as it is instead of making this change (asked
  // only while the page is not filling the list).
  virtual bool RefusesChange(const win::NMLISTVIEW &change) const = 0;
  // Whether the check box leaves this entry as it is.
  virtual bool KeepsTick(int index) const = 0;
  virtual void Update() = 0;

  CListCtrl list_;
  bool filling_ = false;
};

class CInstallPage_UpgradeList : public CUpgradeListPage {
 public:
  static constexpr int kDialog = 206;

  CInstallPage_UpgradeList();

  void Populate();
  int GetFixedCount() const { return fixedCount_; }

 protected:
  win::BOOL OnInitDialog() override;
  win::BOOL OnSetActive() override;
  win::LRESULT OnWizardNext() override;
  bool RefusesChange(const win::NMLISTVIEW &change) const override;
  bool KeepsTick(int index) const override;
  void Update() override;

 private:
  OString driverFolder_;
  OString modelName_;
  int fixedCount_ = 0;
};

class CUpgradePage_Model : public CUpgradeListPage {
 public:
  static constexpr int kDialog = 143;
  static constexpr int kSource = 1043;
  static constexpr int kBrowse = 1010;

  CUpgradePage_Model();

  void SetSourceFolder(const OString &folder);

 protected:
  win::BOOL OnInitDialog() override;
  win::BOOL OnSetActive() override;
  win::LRESULT OnWizardNext() override;
  bool OnCommand(int id, win::WORD code, win::HWND control) override;
  bool RefusesChange(const win::NMLISTVIEW &change) const override;
  bool KeepsTick(int) const override { return false; }
  void Update() override;

 private:
  std::uint32_t platformBits_ = 0;
};
