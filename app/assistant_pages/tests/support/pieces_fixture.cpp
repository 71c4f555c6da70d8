/*
 * Runs the chat client and controller against a fake cloud started for each test, with a shown
 * window as the root for overlays. Much of what SetUp installs is process-wide (preferences, HTTP
 * base, printer globals, services, overlay root), so TearDown has to undo it or the next test
 * inherits it. The helpers wait by turning the same wheel: sync the cloud, handle Qt events, run
 * the timers that are due.
 */
#include "support/pieces_fixture.h"

#include "support/chat_queries.h"

#include "assistant/chat_history_view_model.h"
#include "assistant_pages/assistant_pages_install.h"
#include "cloud/zantor_http_client.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "mobile_pages/show_mobile_dialog_tips.h"
#include "mobile_pages/toast_manager.h"
#include "shell/overlay_controllers.h"
#include "testing/clock_pump.h"
#include "testing/printer_globals_reset.h"
#include "testing/saved_screens.h"
#include "testing/source_dir.h"
#include "testing/task_wait.h"

#include <nlohmann/json.hpp>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>

void PiecesFixture::SetUp() {
  // The screens' hooks (history window, launcher, dialogs), as the start-up installs them.
  assistant_pages::install();
  ChatHistoryViewModel::setDocumentsFolder(documents.path());
  testing_support::resetPrinterGlobals();
  globals::isNonChineseLanguage = true;
  core::setPreferences(&prefs);
  QString error;
  ASSERT_TRUE(sim.start({}, &error)) << error.toStdString();
  // The address comes from the running simulator, so start comes first, and the client and
  // controller are registered once the base and language are set.
  ZantorHttpClient::setBase(sim.baseUrl());
  ZantorHttpClient::setLanguageCodeProvider([] { return QStringLiteral("en"); });
  useLanguage(0);
  client = &DoubaoClient::registerOnce();
  controller = &OmiChatController::registerOnce();
  controller->onInit();
  controller->sessionID = QStringLiteral("session-1");
  host = std::make_unique<QMainWindow>();
  host->resize(360, 690);
  QPalette dark = host->palette();
  dark.setColor(QPalette::Window, QColor(0x1E, 0x22, 0x2B));  // the chat's background
  host->setPalette(dark);
  host->show();
  shell::overlay_host::setRoot(host.get());
  drain();
}

void PiecesFixture::TearDown() {
  ShowMobileDialogTips::dismissCurrentDialog();
  ToastManager::instance().dismiss();
  advance(1000);  // preparations still waiting end here
  // The clock step above may have let a waiting preparation open another dialog, hence the second
  // dismissal.
  ShowMobileDialogTips::dismissCurrentDialog();
  // The root is cleared before the window is destroyed, so the overlay host is not left with a
  // dangling pointer, and the window goes before the services its widgets use.
  shell::overlay_host::setRoot(nullptr);
  host.reset();
  drain();
  core::ServiceLocator::instance().clear();
  ZantorHttpClient::setLanguageCodeProvider({});
  ZantorHttpClient::setBase(std::nullopt);
  // The preferences are a member of this fixture and die with it, so the global pointer must be
  // dropped here.
  core::setPreferences(nullptr);
  testing_support::resetPrinterGlobals();
  globals::isNonChineseLanguage = false;
  ChatHistoryViewModel::setDocumentsFolder(QString());
}

// Reuses the registered localization or registers one, then waits for the switch to finish. If it
// does not finish within the drain, the assertion returns early and the global flag keeps its old
// value. Index 1 sets the flag to false, index 2 to true.
void PiecesFixture::useLanguage(int index) {
  auto *localization =
      dynamic_cast<i18n::AppLocalization *>(core::ServiceLocator::instance().tryFind<Localization>());
  if (!localization) {
    localization = &static_cast<i18n::AppLocalization &>(
        core::ServiceLocator::instance().put<Localization>(std::make_unique<i18n::AppLocalization>()));
  }
  RunningTask<void> switching(localization->setLanguage(index));
  drain();
  ASSERT_TRUE(switching.done());
  globals::isNonChineseLanguage = index != 1;
}

// Takes several rounds because an answer handled in one may send a request or start a timer that
// only the next can serve. Due timers run without the clock moving.
void PiecesFixture::drain() {
  for (int i = 0; i < 5; ++i) {
    sim.sync();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    log.clock().runDue();
  }
}

void PiecesFixture::advance(qint64 ms) {
  drain();
  testing_support::settleBeforeClockMoves();  // what is on its way lands before time moves
  log.clock().advance(ms);
  // Delivers whatever the timers that have just fired set going.
  drain();
}

void PiecesFixture::grab(QWidget *widget, const QString &name) {
  widget->adjustSize();
  // Leaves 12 pixels on each side: a 300 x 100 widget gives a 324 x 124 image.
  const QSize size = widget->size() + QSize(24, 24);
  QImage image(size, QImage::Format_ARGB32);
  image.fill(QColor(0x1E, 0x22, 0x2B));
  {
    // Rendered at the origin first: a graphics effect would move an offset rendering twice.
    const QPixmap shot = widget->grab();
    QPainter painter(&image);
    painter.drawPixmap(QPoint(12, 12), shot);
  }
  EXPECT_TRUE(testing_support::saveScreenImage(image, name));
}

QStringList PiecesFixture::feedbackSent(int atLeast) {
  QElapsedTimer guard;
  guard.start();
  do {
    // Drains at least once, even when atLeast is 0. After five seconds the wait gives up and
    // returns what has arrived, so the caller's comparison has to notice a shortage.
    drain();
  } while ((countFeedback() < atLeast && guard.elapsed() < 5000));
  QStringList out;
  for (const auto &request : sim.requests()) {
    if (request.path.startsWith(QLatin1String("/api/omi/messages/")) &&
        request.path.endsWith(QLatin1String("/feedback"))) {
      // Parsing without exceptions turns a malformed body into a non-object, which is then listed
      // as raw text.
      const auto body = nlohmann::json::parse(request.body.toStdString(), nullptr, false);
      out << (body.is_object() && body.contains("feedback")
                  ? QString::fromStdString(body["feedback"].get<std::string>())
                  : QString::fromUtf8(request.body));
    }
  }
  return out;
}

// Waits on the number of requests but lists only those with a string query, so the list can be
// shorter than atLeast.
QStringList PiecesFixture::chatQueries(int atLeast) {
  QElapsedTimer guard;
  guard.start();
  do {
    drain();
  } while (sim.requestsTo(QStringLiteral("/api/omi/chat")).size() < atLeast && guard.elapsed() < 5000);
  return chatQueriesOf(sim);
}

// Must keep the same path test as feedbackSent, or the wait there would count other requests than
// it lists. Each match adds 1, as /api/omi/messages/7/feedback does.
int PiecesFixture::countFeedback() {
  int n = 0;
  for (const auto &request : sim.requests()) {
    n += request.path.startsWith(QLatin1String("/api/omi/messages/")) &&
         request.path.endsWith(QLatin1String("/feedback"));
  }
  return n;
}

bool PiecesFixture::untilReplied() {
  QElapsedTimer guard;
  guard.start();
  // Both conditions matter, since a reply may still be rendering after its question has left
  // flight. With nothing asked yet this already holds, so ask before waiting.
  const auto replied = [this] { return !client->inFlightSeq && !controller->isRenderingResponse(); };
  while (!replied() && guard.elapsed() < 5000) {
    sim.sync();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    log.clock().runDue();
  }
  return replied();
}
