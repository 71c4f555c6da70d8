/*
 * Sets up the surroundings in which the about window and the report form are tested, and offers
 * helpers to drive them. The constructor replaces the host resolver and the device reader with
 * stubs and writes a configuration that points at the fixture's own cloud. The destructor takes
 * these replacements out again, so they do not reach the next test. The helpers look widgets up
 * afresh on each call, because overlays come and go during a test.
 */
#include "about/about_fixture.h"

#include "cloud/auth_controller.h"
#include "cloud/zantor_http_client.h"
#include "core/app_config.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/app_secrets.h"
#include "printers_page/about_software.h"
#include "printers_page/report_issue.h"
#include "printers_page/system_information.h"
#include "shell/dialog_tips.h"
#include "shell/show_dialog_tips.h"
#include "shell/widgets/overlays_dropdown.h"
#include "shell/widgets/widget_list.h"
#include "testing/event_pump.h"

#include <nlohmann/json.hpp>

#include <QFile>
#include <QMetaObject>
#include <QPlainTextEdit>

// Records every lookup, including those it leaves unanswered. The returned ids start at 1: the
// first call returns 1 for _ids[0], which is why abort() subtracts 1.
int StubResolver::lookUp(const QString &host, std::function<void(QList<QHostAddress>)> done) {
  lookups << host;
  _ids << host;
  // A host without an entry in answers counts as Never, so its callback does not run.
  const Answer answer = answers.value(host, Answer::Never);
  if (answer != Answer::Never) {
    const QList<QHostAddress> addresses = answer == Answer::Address
                                              ? QList<QHostAddress>{QHostAddress(QStringLiteral("192.0.2.7"))}
                                              : QList<QHostAddress>{};
    // The answer is queued and not given directly, so the caller has the lookup's id before done
    // runs.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [done, addresses] { done(addresses); }, Qt::QueuedConnection);
  }
  return int(_ids.size());
}

void StubResolver::abort(int id) {
  aborted << _ids.value(id - 1);
}

QFuture<platform::DeviceInformation> StubDeviceInformation::read() {
  ++reads;
  auto promise = std::make_unique<QPromise<platform::DeviceInformation>>();
  promise->start();
  QFuture<platform::DeviceInformation> future = promise->future();
  if (answer) {
    promise->addResult(*answer);
    promise->finish();
  } else {
    // A QPromise destroyed before it has finished cancels its future. Keeping it here leaves the
    // read open, as a test of the timeout needs.
    _pending.push_back(std::move(promise));
  }
  return future;
}

AboutFixture::AboutFixture() {
  auto &locator = core::ServiceLocator::instance();
  locator.put<Localization>(std::make_unique<i18n::AppLocalization>(QLocale(QLocale::English)));
  auto stubResolver = std::make_unique<StubResolver>();
  // Ownership moves to setResolver in the next step, so the raw pointer is taken first. It serves
  // the tests until the destructor replaces the resolver; device works the same way.
  resolver = stubResolver.get();
  internet_check::setResolver(std::move(stubResolver));
  auto stubDevice = std::make_unique<StubDeviceInformation>();
  device = stubDevice.get();
  system_information::setDeviceInformation(std::move(stubDevice));

  QString error;
  EXPECT_TRUE(cloud.start({}, &error)) << error.toStdString();
  cloud.setOssCredentials(QStringLiteral("about-bucket"), QStringLiteral("ABOUTKEYID00000000000000"),
                          QStringLiteral("about-secret-000000000000000000"));
  const QString config = configDir.filePath(QStringLiteral("zantor.json"));
  QFile file(config);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray::fromStdString(nlohmann::ordered_json{
      {"ossAccessKeyId", "ABOUTKEYID00000000000000"},
      {"ossAccessKeySecret", "about-secret-000000000000000000"},
      {"ossBucket", "about-bucket"},
      {"ossEndpointUrl", cloud.ossUrl().toStdString()},
      {"cloudBaseUrl", cloud.baseUrl().toStdString()},
      {"internetProbeHosts",
       "probe-one.test, probe-two.test"}}.dump()));
  // Closing writes out the buffered text, which has to be in the file before AppConfig is given
  // its path.
  file.close();
  file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  core::AppConfig::setCurrent(
      std::make_shared<const core::AppConfig>(core::AppConfig::Sources{config, {}, false}));
  // The reload follows the change of configuration, here and in the destructor; keep that order.
  app_secrets::reload();
  // Only the first probe host gets an address; the second has no entry and stays silent. Tests can
  // change answers to try other cases.
  resolver->answers[QStringLiteral("probe-one.test")] = StubResolver::Answer::Address;
}

AboutFixture::~AboutFixture() {
  internet_check::setResolver(nullptr);
  // With null in the slot, the next deviceInformation() call creates the platform's reader.
  system_information::setDeviceInformation(nullptr);
  core::AppConfig::setCurrent(nullptr);
  app_secrets::reload();
}

AboutSoftware *AboutFixture::openAbout() {
  AboutSoftware::open();
  advance(500);
  return about();
}

AboutSoftware *AboutFixture::about() const {
  // Windows that have been closed may still be children until they are deleted, so only one that
  // is on screen counts.
  for (AboutSoftware *found : window->findChildren<AboutSoftware *>()) {
    if (found->isOnScreen()) {
      return found;
    }
  }
  return nullptr;
}

ReportIssueOverlay *AboutFixture::reportOverlay() const {
  for (ReportIssueOverlay *found : window->findChildren<ReportIssueOverlay *>()) {
    if (found->isOnScreen()) {
      return found;
    }
  }
  return nullptr;
}

ReportIssueDialogWrapper *AboutFixture::reportDialog() const {
  ReportIssueOverlay *overlay = reportOverlay();
  return overlay ? overlay->dialog() : nullptr;
}

shell::DialogTips *AboutFixture::shownTip() const {
  // The cast gives null both when no entry is present and when the entry is some other kind of
  // overlay.
  return qobject_cast<shell::DialogTips *>(shell::ShowDialogTips::overlayControllers().entry());
}

// The report form must be open, since reportDialog() is used without a null test. A failed
// ASSERT_NE leaves only this helper and the calling test runs on.
void AboutFixture::pickType(int index) {
  ui_widgets::WidgetList *list = reportDialog()->typeList();
  list->open();
  ASSERT_NE(list->openList(), nullptr);
  list->openList()->pick(index);
  advance(400);
}

void AboutFixture::typeDescription(const QString &text) {
  reportDialog()->descriptionField()->setPlainText(text);
}

bool AboutFixture::until(const std::function<bool()> &done) {
  // Ordinary event processing passes over deleteLater() requests, so they are delivered by hand.
  // Otherwise a condition that waits for an object to disappear would not come true.
  return testing_support::processEventsUntil(done, 10000, QEventLoop::AllEvents, [] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  });
}
