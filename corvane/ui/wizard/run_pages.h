#pragma once
// The pages that end every run: the progress page runs the ticket on a worker thread,
// the restart page offers the restart the run needs, the result page lists what was
// done or where the run failed.

#include <string>
#include <thread>

#include "platform/win_user.h"
#include "ui/wizard/wizard_page.h"

class CProgressPage : public CWizardPage {
 public:
  static constexpr int kDialog = 148;
  static constexpr int kLabel = 1040;
  static constexpr int kBar = 1041;

  CProgressPage();
  ~CProgressPage() override;
  // false: the OEM edition's line descriptions without names.
  void SetShowLineNames(bool show) { showLineNames_ = show; }

 protected:
  win::BOOL OnSetActive() override;

 private:
  static void ProgressThread(CProgressPage *page);
  void RunTicket();
  void StopRun(const OString &failedLine, win::HRESULT runFailure = 0);
  void Pause();

  win::HWND label_ = nullptr;
  win::HWND bar_ = nullptr;
  std::thread thread_;
  bool showLineNames_ = true;
};

class CRestartPage : public CWizardPage {
 public:
  static constexpr int kDialog = 149;
  static constexpr int kText = 1047;
  CRestartPage();

 protected:
  win::BOOL OnSetActive() override;
  win::BOOL OnWizardFinish() override;

 private:
  // An unattended run ends here without the result page: its failure in a box, and the
  // program's exit code.
  void ReportUnattendedFailure();
};

class CResultPage : public CWizardPage {
 public:
  static constexpr int kDialog = 151;
  static constexpr int kTitle = 1036;
  static constexpr int kHeading = 1042;
  static constexpr int kList = 1003;
  CResultPage();

 protected:
  win::BOOL OnSetActive() override;
  win::LRESULT OnWizardBack() override;
  win::LRESULT OnWizardNext() override;
  win::BOOL OnWizardFinish() override;

 private:
  void RestoreButtons();
  std::u16string backText_;
  std::u16string finishText_;
  win::RECT backRect_{};
  win::RECT finishRect_{};
  win::RECT cancelRect_{};
  bool rearranged_ = false;
};

// The Incomplete pages end a removal that has nothing to do: the one whose reason the
// removal pages set stops the wizard with only Back; the others pass themselves over.
class CIncompletePage : public CWizardPage {
 public:
  CIncompletePage(int dialogId, int reason);

 protected:
  win::BOOL OnSetActive() override;
  win::LRESULT OnWizardBack() override;

 private:
  int reason_;
};
