/*
 * Builds and takes down the surroundings the account screen tests run in, and lets them drive the
 * clock, the events and the input fields. SetUp installs the in-memory stores before the session
 * is cleared and the controller registered. TearDown clears the session while the fake cloud is
 * still set as the base, destroys the window, and removes the stores last.
 */
#include "support/account_fixture.h"

#include "cloud/auth_controller.h"
#include "cloud/zantor_http_client.h"
#include "cloud/zantor_session.h"
#include "core/service_locator.h"
#include "shell/overlay_controllers.h"
#include "testing/event_pump.h"
#include "testing/saved_screens.h"
#include "testing/task_wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>

void AccountFixture::SetUp() {
  scopedSecure = std::make_unique<platform::ScopedSecureStore>(secure);
  scopedPrefs = std::make_unique<core::ScopedPreferences>(prefs);
  QString error;
  ASSERT_TRUE(sim.start({}, &error)) << error.toStdString();
  sim.addUser({QString::fromLatin1(kEmail), QString::fromLatin1(kPassword)});
  ZantorHttpClient::setBase(sim.baseUrl());
  ZantorHttpClient::setSession(&ZantorSession::instance());
  RunningTask<void> clearing(ZantorSession::instance().clear());
  ASSERT_TRUE(until([&] { return clearing.done(); }));
  AuthController::registerOnce();
  window = std::make_unique<QWidget>();
  window->resize(1000, 700);
  window->setObjectName(QStringLiteral("root"));
  window->setStyleSheet(QStringLiteral("#root { background: #252423; }"));
  window->show();
  shell::overlay_host::setRoot(window.get());
  settle();
}

void AccountFixture::TearDown() {
  settle();
  RunningTask<void> clearing(ZantorSession::instance().clear());
  until([&] { return clearing.done(); });
  // The host was given a bare pointer, so it is cleared before the window it points to is
  // destroyed.
  shell::overlay_host::setRoot(nullptr);
  window.reset();
  settle();
  core::ServiceLocator::instance().clear();
  ZantorHttpClient::setSession(nullptr);
  ZantorHttpClient::setBase(std::nullopt);
  scopedPrefs.reset();
  scopedSecure.reset();
}

AuthController &AccountFixture::auth() {
  return *AuthController::registered();
}

void AccountFixture::advance(qint64 ms) {
  clock().runDue();
  settle(1);
  for (qint64 done = 0; done < ms;) {
    // An advance of 25 ms goes as 10, 10 and 5, so a timer started by the events of one step can
    // still fire in a later one.
    const qint64 step = qMin<qint64>(10, ms - done);
    clock().advance(step);
    done += step;
    settle(1);
  }
  settle(2);
}

void AccountFixture::settle(int rounds) {
  testing_support::processEventsFor(rounds);
  // Outside a running event loop processEvents leaves deleteLater objects alive, so their deletion
  // is sent explicitly.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool AccountFixture::until(const std::function<bool()> &done) {
  return testing_support::processEventsUntil(done, 10000);
}

void AccountFixture::grab(const QString &name) {
  settle();
  testing_support::saveScreenImage(window->grab().toImage(), name);
}

void AccountFixture::type(QWidget *lineEdit, const QString &text) {
  auto *edit = qobject_cast<QLineEdit *>(lineEdit);
  ASSERT_NE(edit, nullptr);
  edit->selectAll();
  edit->del();
  if (text.isEmpty()) {
    // An emptied field is an edit too.
    emit edit->textEdited(QString());
    return;
  }
  // Unlike setText, insert emits textEdited.
  edit->insert(text);
}
