/*
 * Puts each test on a simulated cloud with a registered chat client and controller, and restores
 * the process-wide settings it changed when the test ends. Work waits in three places, the
 * simulator, the Qt event loop and the test clock, and drain() serves all three in turn. advance()
 * drains both before and after it moves the clock. The remaining helpers turn chat items and the
 * stored session into values a test can compare.
 */
#include "support/omi_fixture.h"

#include "assistant/chat_history_view_model.h"
#include "assistant/dify_config.h"
#include "cloud/zantor_http_client.h"
#include "core/service_locator.h"
#include "testing/clock_pump.h"
#include "testing/event_pump.h"
#include "testing/printer_globals_reset.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

void OmiFixture::SetUp() {
  ChatHistoryViewModel::setDocumentsFolder(documents.path());
  testing_support::resetPrinterGlobals();
  globals::isNonChineseLanguage = true;
  core::setPreferences(&prefs);
  DifyConfig::resetForTests();
  QString error;
  ASSERT_TRUE(sim.start({}, &error)) << error.toStdString();
  // The simulator must already be running here, because its address is asked for now.
  ZantorHttpClient::setBase(sim.baseUrl());
  ZantorHttpClient::setLanguageCodeProvider([] { return QStringLiteral("en"); });
  client = &DoubaoClient::registerOnce();
  controller = &OmiChatController::registerOnce();
  controller->onInit();
  controller->sessionID = QStringLiteral("session-1");
  drain();
}

void OmiFixture::TearDown() {
  core::ServiceLocator::instance().clear();
  ZantorHttpClient::setLanguageCodeProvider({});
  ZantorHttpClient::setBase(std::nullopt);
  DifyConfig::resetForTests();
  core::setPreferences(nullptr);
  testing_support::resetPrinterGlobals();
  globals::isNonChineseLanguage = false;
  ChatHistoryViewModel::setDocumentsFolder(QString());
}

nlohmann::ordered_json OmiFixture::storedSession() const {
  QFile file(documents.filePath(QStringLiteral("history/unknown_user/") + controller->sessionID));
  if (!file.open(QIODevice::ReadOnly)) {
    return nullptr;
  }
  // Exceptions are off, so malformed JSON gives a discarded value, which differs from the null
  // returned when the file cannot be opened.
  return nlohmann::ordered_json::parse(file.readAll().toStdString(), nullptr, false);
}

void OmiFixture::drain() {
  // One round can create work for the next, such as a reply that starts a timer, so a single pass
  // would not do.
  for (int i = 0; i < 5; ++i) {
    sim.sync();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    log.clock().runDue();
  }
}

void OmiFixture::advance(qint64 ms) {
  drain();
  testing_support::settleBeforeClockMoves();  // what is on its way lands before time moves
  log.clock().advance(ms);
  drain();
}

bool OmiFixture::runUntil(const std::function<bool()> &done, qint64 stepMs, int guardMs) {
  return testing_support::runUntilOnClock(done, log.clock(), stepMs, guardMs, [this] { sim.sync(); });
}

QStringList OmiFixture::itemsText(bool withTags) const {
  QStringList out;
  for (const ChatItem &item : controller->chatItems) {
    if (!withTags && item.kind() == QLatin1String("tag")) {
      continue;
    }
    if (item.kind() == QLatin1String("getFeedBack")) {
      out.append(QStringLiteral("feedback"));
      continue;
    }
    QString text = item.kind() + QLatin1Char(':') + item.content();
    if (item.kind() == QLatin1String("video")) {
      // A video reads "video:content@time", so two videos with the same content but different
      // times stay distinct.
      text += QLatin1Char('@') + item.value(QStringLiteral("time"));
    }
    out.append(text);
  }
  return out;
}

int OmiFixture::logged(const QString &message) const {
  return int(log.text().count(message));
}
