#include "ui/wizard/wizard_runner.h"

#include "ui/wizard/manage_wizard.h"

WizardRunner::WizardRunner(CCorvaneApp &app) : app_(app) {}

WizardRunner::~WizardRunner() = default;

int WizardRunner::Run(const WizardStart &start) {
  if (!wizard_) {
    wizard_ = std::make_unique<CManageWizard>(&app_.installer, nullptr, 0, start.autodetectRequested);
    // The start routines of the unattended starts fill the printers or removal lists
    // before the first page; the normal start begins with the initial action. What an
    // unattended run makes before its ticket (its threads' crash folder, the settings it
    // saves) goes again when it fails.
    if (start.mode != WizardMode::kNormal) {
      wizard_->ticketFolders.Capture();
    }
    switch (start.mode) {
      case WizardMode::kAutodetect:
        wizard_->PrepareAutodetect();
        break;
      case WizardMode::kNormal:
        wizard_->SetAction(start.action);
        break;
      case WizardMode::kRemoveAll:
        wizard_->ProcessRemoveAllDrivers();
        break;
      case WizardMode::kOemUpgrade:
        wizard_->PrepareOemUpgrade();
        break;
    }
  }
  // -1: the sheet could not be made (its pages' dialogs are missing).
  const int code = static_cast<int>(wizard_->DoModal());
  if (code == CCorvaneApp::kInstallAnother) {
    wizard_->SaveSettings();
    wizard_->ResetForNextPrinter();
  } else if (code == CCorvaneApp::kWizardFinished) {
    wizard_->SaveSettings();
  }
  return code;
}
