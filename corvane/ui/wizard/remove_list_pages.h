#pragma once
// The removal's list pages: printers, drivers, ports, components and files, each a check
// list of the elements the analysis found whose ticked entries become the page's removal
// selection. An entry that something outside all selections still uses is greyed and
// unticked on every showing.

#include <cstdint>

#include "foundation/ostring.h"
#include "foundation/ostring_array.h"
#include "ui/framework/check_list_box.h"
#include "ui/wizard/wizard_page.h"

class InstallationElement;

class CRemoveListPage : public CWizardPage {
 public:
  static constexpr int kList = 1001;

  // The keys of the ticked entries, in list order.
  void GetTickedKeys(OStringArray &keys) const;
  int GetEntryCount() const { return list_.GetCount(); }
  CCheckListBox &List() { return list_; }

 protected:
  // context: the class name the detail log lines carry; pageName: "Printers", "Drivers"...
  CRemoveListPage(int dialog, std::uint32_t title, std::uint32_t subtitle, const char *context,
                  const char *pageName);

  // The page's entries, on the first showing.
  virtual void Fill() = 0;
  // The ticks of the first showing, given back after Back.
  virtual void RestoreTicks();
  // Whether the page is passed over (after the greying).
  virtual bool Skips() = 0;
  // The wizard's removal selection this page fills.
  virtual OStringArray &Selection() = 0;

  win::BOOL OnInitDialog() override;
  win::BOOL OnSetActive() override;
  win::LRESULT OnWizardBack() override;
  win::LRESULT OnWizardNext() override;

  void AddEntry(const OString &text, InstallationElement *element, bool ticked);
  InstallationElement *ElementAt(int index) const;
  void TickAll();
  // Greys and unticks the entries something outside all selections lists, enables the rest.
  void GreyReferenced();
  void ActiveLog() const;
  // The element keys of every element of the kind, sorted (the map keeps no order).
  void KeysOf(const char *kind, OStringArray &keys) const;

  CCheckListBox list_;

 private:
  const char *context_;
  const char *pageName_;
};

class CRemovePage_Printers : public CRemoveListPage {
 public:
  static constexpr int kDialog = 108;
  static constexpr int kSelectAll = 1058;

  CRemovePage_Printers();

 protected:
  void Fill() override;
  bool Skips() override;
  OStringArray &Selection() override;
  win::BOOL OnSetActive() override;
  win::LRESULT OnWizardBack() override;
  win::LRESULT OnWizardNext() override;
  bool OnCommand(int id, win::WORD code, win::HWND control) override;

 private:
  // The ticks of printers the user may delete: the firm's ticked, others not.
  void TickByOrigin();
  // Next when a printer is ticked (or the method is not "remove printers"); the check
  // box shows whether every entry is ticked.
  void UpdateControls();

  bool retick_ = true;
};

class CRemovePage_Drivers : public CRemoveListPage {
 public:
  static constexpr int kDialog = 109;

  CRemovePage_Drivers();

 protected:
  void Fill() override;
  void RestoreTicks() override;
  bool Skips() override;
  OStringArray &Selection() override;
};

class CRemovePage_Ports : public CRemoveListPage {
 public:
  static constexpr int kDialog = 113;

  CRemovePage_Ports();

 protected:
  void Fill() override;
  bool Skips() override;
  OStringArray &Selection() override;
};

class CRemovePage_Components : public CRemoveListPage {
 public:
  static constexpr int kDialog = 110;

  CRemovePage_Components();

 protected:
  void Fill() override;
  bool Skips() override;
  OStringArray &Selection() override;
};

class CRemovePage_Files : public CRemoveListPage {
 public:
  static constexpr int kDialog = 112;

  CRemovePage_Files();

 protected:
  void Fill() override;
  bool Skips() override;
  OStringArray &Selection() override;
  win::LRESULT OnWizardNext() override;
};
