#pragma once

// The phone editor's file picker over the shell's file dialog.

#include "mobile_label_editor/image/mobile_file_picker.h"

class DesktopMobileFilePicker final : public MobileFilePicker {
 public:
  QCoro::Task<std::optional<QString>> pickFile(QStringList extensions) override;
  QCoro::Task<std::optional<QList<MobilePickedFile>>> pickFiles(QStringList extensions,
                                                                qint64 maxBytes) override;
  // The shell's save dialog (it has no title of its own).
  QCoro::Task<std::optional<QString>> saveFile(QString title, QString suggestedName,
                                               QStringList extensions) override;
  // Asks the phone's question "File Already Exists, Overwrite?" with the file's name.
  QCoro::Task<bool> confirmReplace(QString path) override;

  // Installs this picker unless another one (a test's) is installed already.
  static void installIfNone();
};
