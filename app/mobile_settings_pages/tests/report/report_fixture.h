/*
 * Swaps the phone's localization and notices in the process-wide service locator for test ones
 * while an environment object lives, and records what the code under test tells the user. The
 * constructor first removes whatever is registered under those two types, then puts its own, and
 * the destructor takes both out again. Tests read the recorded toasts through a plain pointer to
 * the object the locator holds.
 */
#pragma once

#include "core/manual_clock.h"
#include "core/memory_preferences.h"
#include "core/preferences.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "mobile/phone_notices.h"
#include "testing/log_capture.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace report_test {

inline QString tx(const char *key) {
  return i18n::tr(QString::fromLatin1(key));
}

// The toasts as "kind:text"; a dismissal as "dismiss"; confirmations answered by `answer`.
class RecordingNotices : public PhoneNotices {
 public:
  void showInfo(const QString &text, int ms) override {
    shown << QStringLiteral("info:") + text, durations << ms;
  }
  void showError(const QString &text, int ms) override {
    shown << QStringLiteral("error:") + text, durations << ms;
  }
  void showSuccess(const QString &text, int ms) override {
    shown << QStringLiteral("success:") + text, durations << ms;
  }
  void showProgress(const QString &text) override { shown << QStringLiteral("progress:") + text; }
  void dismiss() override { shown << QStringLiteral("dismiss"); }
  QCoro::Task<MobileDialogResult> confirm(ConfirmRequest request) override {
    confirmations << request;
    co_return answer;
  }
  QCoro::Task<MobileDialogResult> showWarningDialog(QString, QString, Action, Action, ShouldShow) override {
    co_return MobileDialogResult::abandoned;
  }
  QStringList shown;
  // Gets an entry for an info, error or success toast only; progress and dismissals add none, so
  // an index here need not match the same index in shown.
  QList<int> durations;
  QList<ConfirmRequest> confirmations;
  MobileDialogResult answer = MobileDialogResult::confirm;
};

// English texts, recorded toasts, an in-memory preference store, the log on the manual
// clock and a scratch folder.
class PhoneSettingsEnvironment {
 public:
  explicit PhoneSettingsEnvironment(const char *locale = "en_US") : prefsScope(prefs) {
    auto &locator = core::ServiceLocator::instance();
    locator.remove<Localization>(QString(), true);
    locator.remove<PhoneNotices>(QString(), true);
    locator.put<Localization>(std::make_unique<i18n::AppLocalization>(QLocale(QString::fromLatin1(locale))));
    notices =
        &static_cast<RecordingNotices &>(locator.put<PhoneNotices>(std::make_unique<RecordingNotices>()));
  }
  // The notices pointer must not be used once this has run, as its object is removed here; the
  // members, such as the log and the scratch folder, go after this body.
  ~PhoneSettingsEnvironment() {
    auto &locator = core::ServiceLocator::instance();
    locator.remove<PhoneNotices>(QString(), true);
    locator.remove<Localization>(QString(), true);
  }
  // Stretches the new file to the wanted length instead of writing data, so a size limit can be
  // tested cheaply; 0 leaves it empty. The content is no real picture.
  QString writeFile(const QString &name, qint64 size) {
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    if (size > 0) {
      file.resize(size);
    }
    return path;
  }

  // Must stay declared before prefsScope, which is built from it and has to be destroyed first.
  core::MemoryPreferences prefs;
  core::ScopedPreferences prefsScope;
  // The log goes to a scratch folder; its manual clock is the application's.
  LogCapture log;
  core::ManualClock &clock() { return log.clock(); }
  QTemporaryDir dir;
  RecordingNotices *notices = nullptr;
};

}  // namespace report_test
