#pragma once

// What the printer-file transfers need of the screens above them: the bottom result
// panel and the computer's file and folder dialogs. The files screens register their
// implementation; until then transferUi() gives one that shows nothing and answers
// every dialog as cancelled (logged), so no transfer starts unseen.

#include <qcoro/qcorotask.h>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace file_management {

// One bottom result panel: its text with a busy indicator while the transfer runs,
// then its success or failure mark.
class TransferPanel {
 public:
  virtual ~TransferPanel() = default;
  virtual void showLoading() = 0;
  virtual void setMessage(const QString &text) = 0;
  virtual void finish(bool success) = 0;
  // Removes the panel at once, without a mark.
  virtual void dismiss() = 0;
};

class FilesTransferUi {
 public:
  virtual ~FilesTransferUi() = default;
  // A fresh panel with the display text of the key; not shown until showLoading.
  virtual std::shared_ptr<TransferPanel> panel(const QString &textKey) = 0;
  // The chosen local file (files, folder); none (empty) when cancelled.
  virtual QCoro::Task<std::optional<QString>> pickFile() = 0;
  virtual QCoro::Task<QStringList> pickFiles() = 0;
  virtual QCoro::Task<std::optional<QString>> pickFolder() = 0;
};

// The registered transfer screens, or the silent stand-in.
FilesTransferUi &transferUi();
void setTransferUi(std::shared_ptr<FilesTransferUi> ui);

}  // namespace file_management
