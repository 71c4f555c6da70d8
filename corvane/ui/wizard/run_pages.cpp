#include "ui/wizard/run_pages.h"

#include <new>
#include <stdexcept>

#include "engine/cmd_line_interpreter.h"
#include "engine/engine_log.h"
#include "engine/engine_strings.h"
#include "engine/installer.h"
#include "engine/line_description.h"
#include "engine/run_report.h"
#include "engine/script_engine.h"
#include "engine/ticket_line.h"
#include "foundation/oexception.h"
#include "foundation/system_utils.h"
#include "platform/win_system.h"
#include "ui/app_strings.h"
#include "ui/corvane_app.h"
#include "ui/corvane_event_log.h"
#include "ui/wizard/branding.h"
#include "ui/wizard/manage_wizard.h"

namespace {

constexpr std::uint32_t kRunDetails = 1u << 28;
constexpr std::uint32_t kRestartCaption = 111;
constexpr std::uint32_t kComponentsInUse = 113;
constexpr std::uint32_t kCloseCaption = 167;
constexpr std::uint32_t kCompletedTitle = 168;
constexpr std::uint32_t kFailedTitle = 169;
constexpr std::uint32_t kCompletedHeading = 170;
constexpr std::uint32_t kFailedHeading = 171;
constexpr std::uint32_t kInstallPrinterCaption = 174;
constexpr std::uint32_t kInstallAnotherCaption = 175;
constexpr std::uint32_t kPnpInstalled = 501;
constexpr std::uint32_t kPnpBeingInstalled = 403;
constexpr int kPnpTries = 3;
constexpr win::DWORD kPnpWaitMs = 10000;
constexpr int kRunBackButton = 12323;
constexpr int kRunFinishButton = 12325;
constexpr int kRunCancelButton = 2;
constexpr win::DWORD kLinePauseMs = 75;
constexpr win::DWORD kShiftLinePauseMs = 5000;

bool RunShiftHeld() {
  return (win::user().GetKeyState(win::VK_SHIFT) & 0x8000) != 0;
}

// The width of texts in a window's font, for the line descriptions that fit the label.
class WindowTextMeasure : public TextMeasure {
 public:
  explicit WindowTextMeasure(win::HWND window) : window_(window) {}
  int TextWidth(const OString &text) const override {
    win::HDC dc = win::user().GetDC(window_);
    win::HGDIOBJ font =
        reinterpret_cast<win::HGDIOBJ>(win::user().SendMessageW(window_, win::WM_GETFONT, 0, 0));
    win::HGDIOBJ old = font ? win::user().SelectObject(dc, font) : nullptr;
    win::SIZE size{};
    win::user().GetTextExtentPoint32W(dc, text.GetWide(), text.GetLength(), &size);
    if (old) {
      win::user().SelectObject(dc, old);
    }
    win::user().ReleaseDC(window_, dc);
    return size.cx;
  }

 private:
  win::HWND window_;
};

win::RECT RunClientRect(win::HWND sheet, int id) {
  win::RECT rect{};
  win::HWND control = win::user().GetDlgItem(sheet, id);
  win::user().GetWindowRect(control, &rect);
  win::POINT topLeft{rect.left, rect.top};
  win::POINT bottomRight{rect.right, rect.bottom};
  win::user().ScreenToClient(sheet, &topLeft);
  win::user().ScreenToClient(sheet, &bottomRight);
  return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

void RunMove(win::HWND sheet, int id, const win::RECT &rect) {
  win::user().MoveWindow(win::user().GetDlgItem(sheet, id), rect.left, rect.top, rect.right - rect.left,
                         rect.bottom - rect.top, win::TRUE);
}

std::u16string RunText(win::HWND sheet, int id) {
  win::WCHAR buffer[256] = {};
  win::user().GetWindowTextW(win::user().GetDlgItem(sheet, id), buffer, 256);
  return buffer;
}

int RunTextWidth(win::HWND sheet, int id, const OString &text) {
  return WindowTextMeasure(win::user().GetDlgItem(sheet, id)).TextWidth(text);
}

// Windows installs a Plug and Play printer by itself: whether its queue can be opened
// for use within three tries ten seconds apart.
bool WaitForPnpPrinter(const OString &printer) {
  for (int attempt = 0; attempt < kPnpTries; ++attempt) {
    win::kernel().Sleep(kPnpWaitMs);
    win::HANDLE handle = nullptr;
    win::PRINTER_DEFAULTSW defaults;
    defaults.DesiredAccess = win::PRINTER_ACCESS_USE;
    if (win::spooler().OpenPrinterW(printer.GetWide(), &handle, &defaults) && handle) {
      win::spooler().ClosePrinter(handle);
      return true;
    }
  }
  return false;
}

// A ticket line without its done or failed mark.
OString WithoutMark(const OString &line) {
  const char16_t mark = line.GetLength() > 0 ? line.GetWide()[0] : u'\0';
  return mark == u'!' || mark == u';' ? line.Mid(1) : line;
}

bool ListsName(const OStringArray &names, const OString &name) {
  for (int i = 0; i < names.GetSize(); ++i) {
    if (names[i].CompareNoCase(name) == 0) {
      return true;
    }
  }
  return false;
}

// An install or upgrade pass that failed was taken back as a whole, with what its
// ticket had removed for it: the list says so, and names what was put back.
// Whether the run marked the ticket's line as failed.
bool LineFailed(const CManageWizard &wizard, int index) {
  return index < wizard.lineResults.GetSize() && wizard.lineResults[index].GetLength() > 0 &&
         wizard.lineResults[index].GetWide()[0] == u'!';
}

bool AnyLineFailed(const CManageWizard &wizard) {
  for (int i = 0; i < wizard.lineResults.GetSize(); ++i) {
    if (LineFailed(wizard, i)) {
      return true;
    }
  }
  return false;
}

void AppendTakenBack(const CManageWizard &wizard, OString &list) {
  const ticket_line::CommandCode code = ticket_line::GetCommandCode(wizard.failedLine);
  if (code != ticket_line::kInstall && code != ticket_line::kUpgrade) {
    return;
  }
  if (wizard.refusal.GetLength() > 0) {
    list += "\r\n" + wizard.refusal;
  }
  list += "\r\n" + run_report::TakenBack(wizard.notPutBack, wizard.putBackPrinters, wizard.putBackDrivers);
}

}  // namespace

// Progress page.

CProgressPage::CProgressPage() : CWizardPage(kDialog) {}

CProgressPage::~CProgressPage() {
  if (thread_.joinable()) {
    thread_.join();
  }
}

win::BOOL CProgressPage::OnSetActive() {
  SetWizardButtons(win::PSWIZB_DISABLEDFINISH);
  engine_log::Write("CProgressPage::OnSetActive", OString("Progress Page Active"), kRunDetails);
  GetSheet()->SetTitle(TheCorvaneApp()->GetWizardTitle().GetWide());
  win::user().EnableWindow(win::user().GetDlgItem(GetSheetWindow(), kRunCancelButton), win::FALSE);
  label_ = GetDlgItem(kLabel);
  bar_ = GetDlgItem(kBar);
  if (thread_.joinable()) {
    thread_.join();
  }
  thread_ = std::thread(&CProgressPage::ProgressThread, this);
  return CWizardPage::OnSetActive();
}

void CProgressPage::ProgressThread(CProgressPage *page) {
  std::shared_ptr<CorvaneEventLog> log = CreateEventLog();
  log->SetContextName(OString("CProgressPage ProgressThread"));
  OExceptionHandler handler("ProgressThread", 9);
  handler.SetEventLog(log);
  try {
    page->RunTicket();
  } catch (const OException &e) {
    handler.HandleException(e);
  } catch (const std::bad_alloc &) {
    handler.HandleBadAlloc();
  } catch (const std::exception &e) {
    handler.HandleStdException(OStdException{e.what()});
  }
}

void CProgressPage::Pause() {
  win::kernel().Sleep(RunShiftHeld() ? kShiftLinePauseMs : kLinePauseMs);
}

void CProgressPage::StopRun(const OString &failedLine, win::HRESULT runFailure) {
  CManageWizard &wizard = Wizard();
  wizard.showResults = false;
  wizard.failedLine = failedLine;
  wizard.runFailure = runFailure;
  wizard.restartRequired = false;
  wizard.putBackPrinters.RemoveAll();
  wizard.putBackDrivers.RemoveAll();
  wizard.notPutBack = RemovedItems::Failures();
  wizard.refusal = OString();
  if (wizard.installer) {
    wizard.notPutBack = wizard.installer->GetUndo().GetNotPutBack();
    wizard.refusal = wizard.installer->GetRefusal();
    wizard.putBackPrinters.Append(wizard.installer->GetUndo().GetPutBackPrinters());
    wizard.putBackDrivers.Append(wizard.installer->GetUndo().GetPutBackDrivers());
  }
  wizard.DiscardSavedSettings();
  // Last: the result page reads all of the above on the wizard's thread as soon as this is posted.
  wizard.SkipPage();
}

void CProgressPage::RunTicket() {
  CManageWizard &wizard = Wizard();
  const char *context = "CProgressPage::ProgressThread";
  Script &ticket = wizard.GetTicket();
  wizard.absentPrinters.RemoveAll();
  wizard.lineResults.RemoveAll();
  if (ticket.GetSize() == 0) {
    wizard.showResults = !wizard.resumeMode;
    wizard.restartRequired = false;
    wizard.SkipPage();
    return;
  }
  ScriptEngine engine(wizard.installer, ticket, wizard.driverFolder, wizard.SheetWindow());
  if (wizard.installer) {
    wizard.installer->Clear();
  }
  engine.LogTicket();
  win::user().SendMessageW(bar_, win::PBM_SETRANGE32, 0, ticket.GetSize() + 2);
  win::user().SendMessageW(bar_, win::PBM_SETSTEP, 1, 0);
  win::RECT labelRect{};
  win::user().GetClientRect(label_, &labelRect);
  const int width = labelRect.right - labelRect.left;
  const WindowTextMeasure measure(label_);
  bool installScheduled = false;
  bool upgradeScheduled = false;
  bool reboot = false;
  auto step = [this] { win::user().SendMessageW(bar_, win::PBM_STEPIT, 0, 0); };
  auto restartNow = [&](const char *where) {
    engine.ScheduleResume();
    engine_log::Write(context,
                      OString("ScriptEngine::ProcessLine_RebootNow turning on Restart Page ") + where,
                      kRunDetails);
    wizard.restartRequired = true;
    wizard.SkipPage();
  };
  OString current;
  for (;;) {
    current = engine.GetCurrentLine();
    const OString description = engine.GetLineDescription(current, &measure, width, 0, showLineNames_);
    if (description.GetLength() > 0) {
      win::user().SetWindowTextW(label_, description.GetWide());
    }
    const std::uint32_t result = engine.ProcessLine();
    wizard.absentPrinters.RemoveAll();
    wizard.absentPrinters.Append(engine.GetAbsentPrinters());
    if (result & Process_Terminate) {
      StopRun(current);
      engine.RestartServices();
      return;
    }
    // The last line's result carries the end of the ticket with its own bits.
    const bool end = (result & ProcessLine_EndOfTicket) != 0;
    if (result & ProcessLine_Skipped) {
      step();
      if (end) {
        break;
      }
      continue;
    }
    if (result & ProcessLine_RebootNow) {
      restartNow("after processing line");
      return;
    }
    installScheduled = installScheduled || (result & ProcessLine_InstallScheduled);
    upgradeScheduled = upgradeScheduled || (result & ProcessLine_UpgradeScheduled);
    if (result & ProcessLine_Reboot) {
      engine_log::Write(context, OString("ScriptEngine::ProcessLine_Reboot setting reboot flag"),
                        kRunDetails);
      reboot = true;
    }
    if (result & ProcessLine_Success) {
      step();
    }
    if (end) {
      break;
    }
    Pause();
  }
  if (upgradeScheduled) {
    const std::uint32_t result = engine.Upgrade();
    if (result & ProcessLine_Reboot) {
      reboot = true;
    } else if (result & ProcessLine_RebootNow) {
      restartNow("after engine.Upgrade");
      return;
    } else if (result & Process_Terminate) {
      // A file that could not be copied: every file is back, the upgrade line is named.
      StopRun(engine.GetFailedLine().GetLength() > 0 ? engine.GetFailedLine() : current);
      engine.RestartServices();
      return;
    }
  }
  step();
  if (installScheduled) {
    const std::uint32_t result = engine.Install(false);
    if (result & ProcessLine_RebootNow) {
      restartNow("after engine.Install");
      return;
    }
    if (result & Process_Terminate) {
      // The install line that failed, not the ticket's last line (a settings line may
      // follow it, which describes nothing).
      StopRun(engine.GetFailedLine().GetLength() > 0 ? engine.GetFailedLine() : current,
              engine.GetRunFailure());
      engine.RestartServices();
      return;
    }
  }
  step();
  wizard.showResults = true;
  // What happened to each line, as the engine marked it ("!" failed), for the result page.
  wizard.lineResults.RemoveAll();
  for (int i = 0; i < engine.GetSize(); ++i) {
    wizard.lineResults.Add(engine[i]);
  }
  wizard.postInstallPending = engine.GetPostInstallFlag();
  if (reboot || engine.GetDelayedFiles() > 0) {
    engine.ScheduleResume();
    engine_log::Write(context, OString("reboot flag set or delayMovedFiles > 0, turning on Restart Page"),
                      kRunDetails);
    wizard.restartRequired = true;
  } else {
    engine.RestartServices();
    wizard.restartRequired = false;
  }
  wizard.SkipPage();
}

// Restart page.

CRestartPage::CRestartPage() : CWizardPage(kDialog) {}

win::BOOL CRestartPage::OnSetActive() {
  CManageWizard &wizard = Wizard();
  engine_log::Write("CRestartPage::OnSetActive", OString("Restart Page Active"), kRunDetails);
  const win::HWND sheet = GetSheetWindow();
  win::user().EnableWindow(win::user().GetDlgItem(sheet, kRunCancelButton), win::FALSE);
  if (wizard.action == CManageWizard::kInstall || wizard.action == CManageWizard::kUpgrade) {
    win::user().SetWindowTextW(GetDlgItem(kText), LoadResString(kComponentsInUse).GetWide());
  }
  if (!wizard.restartRequired) {
    const bool unattended = (wizard.autoDetect && !wizard.postInstallPending) ||
                            wizard.removeFromCommandLine || wizard.oemUpgrade;
    if (unattended) {
      // A run that failed, or left a line it was given undone, says so.
      if (!wizard.showResults || AnyLineFailed(wizard)) {
        ReportUnattendedFailure();
      }
      SetWizardButtons(win::PSWIZB_FINISH);
      wizard.PressFinish();
    } else {
      SetWizardButtons(win::PSWIZB_BACK | win::PSWIZB_NEXT);
      wizard.SkipPage();
    }
  } else {
    const OString restart = LoadResString(kRestartCaption);
    GetSheet()->SetFinishText(restart.GetWide());
    SetWizardButtons(win::PSWIZB_FINISH);
    // A caption wider than the button widens it to the left; its right edge stays.
    win::RECT finish = RunClientRect(sheet, kRunFinishButton);
    const int needed = RunTextWidth(sheet, kRunFinishButton, restart) + 16;
    if (needed > finish.right - finish.left) {
      finish.left = finish.right - needed;
      RunMove(sheet, kRunFinishButton, finish);
    }
  }
  return CWizardPage::OnSetActive();
}

void CRestartPage::ReportUnattendedFailure() {
  // No page shows it: the box a failed silent command shows, and the program's failure.
  const CManageWizard &wizard = Wizard();
  const OString text = LoadResString(engine_strings::kOperationFailed);
  engine_log::WriteAlways("CRestartPage::OnSetActive",
                          text + " Command line:\"" + OString(win::kernel().GetCommandLineW()) + "\"",
                          OEventLog::kError);
  const OString title = TheCorvaneApp()->GetWizardTitle();
  const OString box = text + run_report::FailureDetails(wizard.refusal, wizard.notPutBack);
  win::systemInfo().MessageBoxW(GetSheetWindow(), box.GetWide(), title.GetWide(), win::MB_ICONWARNING);
  TheCorvaneApp()->SetRunFailed();
}

win::BOOL CRestartPage::OnWizardFinish() {
  CManageWizard &wizard = Wizard();
  if (!wizard.restartRequired) {
    return win::TRUE;
  }
  wizard.SaveSettings();
  if (RunShiftHeld()) {
    return win::TRUE;  // held Shift: finish without restarting
  }
  engine_log::Write("CRestartPage::OnWizardFinish", OString("Restarting System"), kRunDetails);
  return RequestSystemRestart() ? win::TRUE : win::FALSE;
}

// Result page.

CResultPage::CResultPage() : CWizardPage(kDialog) {
  SetExterior(true);
}

win::BOOL CResultPage::OnSetActive() {
  CManageWizard &wizard = Wizard();
  engine_log::Write("CResultPage::OnSetActive", OString("Results Page Active"), kRunDetails);
  const win::HWND sheet = GetSheetWindow();
  if (wizard.postInstallPending && wizard.showResults) {
    // The post-install program follows: no way out of the sheet but Next.
    SetWizardButtons(win::PSWIZB_NEXT);
    win::user().ShowWindow(win::user().GetDlgItem(sheet, kRunCancelButton), win::SW_HIDE);
    const win::LONG_PTR style = win::user().GetWindowLongPtrW(sheet, win::GWL_STYLE);
    win::user().SetWindowLongPtrW(sheet, win::GWL_STYLE,
                                  style & ~static_cast<win::LONG_PTR>(win::WS_SYSMENU));
  } else {
    SetWizardButtons(win::PSWIZB_BACK | win::PSWIZB_FINISH);
    if (!rearranged_) {
      backText_ = RunText(sheet, kRunBackButton);
      finishText_ = RunText(sheet, kRunFinishButton);
      backRect_ = RunClientRect(sheet, kRunBackButton);
      finishRect_ = RunClientRect(sheet, kRunFinishButton);
      cancelRect_ = RunClientRect(sheet, kRunCancelButton);
      rearranged_ = true;
    }
    const OString back = LoadResString(wizard.action == CManageWizard::kInstall ? kInstallAnotherCaption
                                                                                : kInstallPrinterCaption);
    win::user().SetWindowTextW(win::user().GetDlgItem(sheet, kRunBackButton), back.GetWide());
    win::RECT backPlace = finishRect_;
    backPlace.left = finishRect_.right - (RunTextWidth(sheet, kRunBackButton, back) + 16);
    RunMove(sheet, kRunBackButton, backPlace);
    win::user().ShowWindow(win::user().GetDlgItem(sheet, kRunCancelButton), win::SW_HIDE);
    GetSheet()->SetFinishText(LoadResString(kCloseCaption).GetWide());
    RunMove(sheet, kRunFinishButton, cancelRect_);
  }
  wizard.SetTitleFont(GetDlgItem(kTitle));
  Script &ticket = wizard.GetTicket();
  ScriptEngine describer;
  OString list;
  if (wizard.showResults) {
    // A line that failed: the page does not say that everything was completed.
    const bool lineFailed = AnyLineFailed(wizard);
    win::user().SetWindowTextW(GetDlgItem(kTitle),
                               LoadResString(lineFailed ? kFailedTitle : kCompletedTitle).GetWide());
    win::user().SetWindowTextW(GetDlgItem(kHeading),
                               LoadResString(lineFailed ? kFailedHeading : kCompletedHeading).GetWide());
    for (int i = 0; i < ticket.GetSize(); ++i) {
      // Each line as it went: one the engine refused or that failed is not shown as done,
      // and the run ends with a failure.
      const bool failed = LineFailed(wizard, i);
      if (failed) {
        TheCorvaneApp()->SetRunFailed();
      }
      OString description = describer.GetLineDescription(
          ticket[i], nullptr, 0, failed ? line_description::kFailed : line_description::kDone, true);
      // Never "Removed" for a printer that was not there.
      const OString printer = GetCommandLineSwitchValue(ticket[i], OString("/printer"));
      if (ticket_line::GetCommandCode(WithoutMark(ticket[i])) == ticket_line::kRemove &&
          printer.GetLength() > 0 && ListsName(wizard.absentPrinters, printer)) {
        description = LoadResString(engine_strings::kPrinterNotThere);
        description.Replace(OString("%1"), printer);
      }
      if (description.GetLength() == 0) {
        continue;
      }
      if (list.GetLength() > 0) {
        list += "\r\n";
      }
      list += description;
    }
    if (wizard.pnpMode && ticket.GetSize() == 0 && wizard.printerOnPort.GetLength() > 0) {
      OString text =
          LoadResString(WaitForPnpPrinter(wizard.printerOnPort) ? kPnpInstalled : kPnpBeingInstalled);
      text.Replace(OString("%1"), wizard.printerOnPort);
      list = text;
    }
  } else {
    // Whatever started the run (a ticket file, the wizard, a resumed run): a caller's
    // script learns that it failed.
    TheCorvaneApp()->SetRunFailed();
    win::user().SetWindowTextW(GetDlgItem(kTitle), LoadResString(kFailedTitle).GetWide());
    win::user().SetWindowTextW(GetDlgItem(kHeading), LoadResString(kFailedHeading).GetWide());
    if (wizard.runFailure != 0) {
      // The driver, its files or the disk failed the whole pass: no printer's line is to blame.
      list = LoadResString(engine_strings::kInstallRunFailed);
      list.Replace(OString("%1"), OString::Hex(static_cast<std::uint32_t>(wizard.runFailure)));
    } else {
      list = describer.GetLineDescription(wizard.failedLine, nullptr, 0, line_description::kFailed, true);
    }
    AppendTakenBack(wizard, list);
  }
  win::user().SetWindowTextW(GetDlgItem(kList), list.GetWide());
  ApplyBranding(*TheCorvaneApp(), GetSafeHwnd());
  return CWizardPage::OnSetActive();
}

void CResultPage::RestoreButtons() {
  const win::HWND sheet = GetSheetWindow();
  if (rearranged_) {
    win::user().SetWindowTextW(win::user().GetDlgItem(sheet, kRunBackButton), backText_.c_str());
    win::user().SetWindowTextW(win::user().GetDlgItem(sheet, kRunFinishButton), finishText_.c_str());
    RunMove(sheet, kRunBackButton, backRect_);
    RunMove(sheet, kRunFinishButton, finishRect_);
    rearranged_ = false;
  }
  win::user().EnableWindow(win::user().GetDlgItem(sheet, kRunCancelButton), win::TRUE);
  win::user().ShowWindow(win::user().GetDlgItem(sheet, kRunCancelButton), win::SW_SHOW);
}

win::LRESULT CResultPage::OnWizardBack() {
  engine_log::Write("CResultPage::OnWizardBack", OString("Install Another Printer"), kRunDetails);
  RestoreButtons();
  Wizard().SetInstallOnly(true);
  GetSheet()->EndDialog(CCorvaneApp::kInstallAnother);
  return -1;
}

win::LRESULT CResultPage::OnWizardNext() {
  CManageWizard &wizard = Wizard();
  if (wizard.postInstallPending) {
    win::user().ShowWindow(GetSheetWindow(), win::SW_HIDE);
    ScriptEngine runner;
    runner.RunPostInstall(wizard.GetTicket());
  }
  GetSheet()->EndDialog(1);
  return -1;
}

win::BOOL CResultPage::OnWizardFinish() {
  engine_log::Write("CResultPage::OnWizardFinish", OString("Corvane Finished"), kRunDetails);
  return win::TRUE;
}

// Incomplete pages.

CIncompletePage::CIncompletePage(int dialogId, int reason) : CWizardPage(dialogId), reason_(reason) {
  SetHeaderTitle(LoadResString(114).GetWide());
  SetHeaderSubTitle(LoadResString(119).GetWide());
}

win::BOOL CIncompletePage::OnSetActive() {
  if (Wizard().incompleteReason != reason_) {
    Wizard().SkipPage();
  }
  SetWizardButtons(win::PSWIZB_BACK);
  return CWizardPage::OnSetActive();
}

win::LRESULT CIncompletePage::OnWizardBack() {
  // Only the component page records the direction; the other two keep the default Back.
  if (reason_ == 3) {
    Wizard().movingBack = true;
  }
  return 0;
}
