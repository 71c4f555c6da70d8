#pragma once

#include "maintenance/maintenance_ui_hooks.h"

#include <QList>
#include <QStringList>

#include <deque>

namespace maintenance_test {

// What the controller showed: results, tips and the questions it asked (answered
// from a queue; an empty queue is a dialog that closed without an answer).
class RecordingMaintenanceUi : public MaintenanceUiHooks {
 public:
  struct Result {
    QString message;
    bool success;
  };
  QCoro::Task<bool> confirm(QString message) override {
    questions.append(message);
    if (answers.empty()) {
      co_return false;
    }
    const bool answer = answers.front();
    answers.pop_front();
    co_return answer;
  }
  void showResult(const QString &message, bool success) override { results.append({message, success}); }
  void showTip(const QString &code, const QString &messageKey) override {
    tips.append(code + ":" + messageKey);
  }

  QStringList questions;
  std::deque<bool> answers;
  QList<Result> results;
  QStringList tips;
};

}  // namespace maintenance_test
