#pragma once

#include "platform/share/share_sheet.h"

class QToolButton;

// This desktop's share sheet: there is no system one, so the phone-styled sheet offers
// to save a copy of the file where the user picks in the desktop save dialog (shared)
// or is dismissed. Registered in the service locator as the platform::ShareSheet.
class LinuxShareSheet final : public platform::ShareSheet {
 public:
  QCoro::Task<platform::ShareStatus> share(platform::ShareRequest request) override;

  // Registers a LinuxShareSheet unless a share sheet is registered already.
  static void installIfNone();
  // Copies source to target, replacing what is there only once the copy is whole.
  static bool copyWhole(const QString &source, const QString &target);

  // The object names of the sheet's two buttons.
  static constexpr const char *kSaveButton = "linuxShareSheetSave";
  static constexpr const char *kCancelButton = "linuxShareSheetCancel";
};
