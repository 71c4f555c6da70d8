#pragma once

// The transfer screens as a test answers them: the dialogs give what the test put in
// (and count how often they were asked), every panel event is written down with the
// test clock's time.

#include "printer_files/files_transfer_ui.h"

#include "core/clock.h"

#include <QStringList>

#include <memory>
#include <optional>

namespace files_sim {

struct TransferLog {
  QStringList events;        // "uploadFile loading", "uploadFile message ...", "uploadFile done true"
  qint64 lastFinishMs = -1;  // when the last panel got its mark
};

class RecordingTransferPanel final : public file_management::TransferPanel {
 public:
  RecordingTransferPanel(QString key, std::shared_ptr<TransferLog> log)
      : _key(std::move(key)), _log(std::move(log)) {}
  void showLoading() override { _log->events << _key + QStringLiteral(" loading"); }
  void setMessage(const QString &text) override { _log->events << _key + QStringLiteral(" message ") + text; }
  void finish(bool success) override {
    _log->events << _key + (success ? QStringLiteral(" done true") : QStringLiteral(" done false"));
    _log->lastFinishMs = core::clock().nowMs();
  }
  void dismiss() override { _log->events << _key + QStringLiteral(" dismissed"); }

 private:
  QString _key;
  std::shared_ptr<TransferLog> _log;
};

class FakeTransferUi final : public file_management::FilesTransferUi {
 public:
  std::shared_ptr<file_management::TransferPanel> panel(const QString &textKey) override {
    return std::make_shared<RecordingTransferPanel>(textKey, log);
  }
  QCoro::Task<std::optional<QString>> pickFile() override {
    ++fileAsks;
    std::optional<QString> answer = file;  // a copy: co_return would move the member away
    co_return answer;
  }
  QCoro::Task<QStringList> pickFiles() override {
    ++filesAsks;
    QStringList answer = files;
    co_return answer;
  }
  QCoro::Task<std::optional<QString>> pickFolder() override {
    ++folderAsks;
    std::optional<QString> answer = folder;
    co_return answer;
  }

  // Only the events with a "done" or "dismissed" mark.
  QStringList outcomes() const {
    QStringList out;
    for (const QString &e : log->events) {
      if (e.contains(QLatin1String(" done ")) || e.endsWith(QLatin1String(" dismissed"))) {
        out << e;
      }
    }
    return out;
  }

  std::shared_ptr<TransferLog> log = std::make_shared<TransferLog>();
  std::optional<QString> file;
  QStringList files;
  std::optional<QString> folder;
  int fileAsks = 0;
  int filesAsks = 0;
  int folderAsks = 0;
};

}  // namespace files_sim
