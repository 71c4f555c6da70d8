#pragma once

// The program as it starts (in-process, on the test clock), with the fake cloud on a
// loopback address of its own as its cloud and as the assistant's routes.
#include "assistant/omi_chat_controller.h"
#include "assistant_pages/omi_chat_page.h"
#include "assistant_pages/omi_text_box.h"
#include "assistant_pages/omi_window.h"
#include "cloud_sim/cloud_simulator.h"
#include "maintenance/ui/maintenance_details_page.h"
#include "mobile_pages/phone_shell.h"
#include "mobile_pages/show_mobile_dialog_tips.h"
#include "mobile_pages/show_printer_dialog.h"
#include "mobile_pages/tests/support/phone_startup_fixture.h"
#include "shell/overlay_controllers.h"
#include "support/chat_queries.h"
#include "testing/source_dir.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>

class AssistantStartup : public PhoneStartupTest {
 protected:
  AssistantStartup() : PhoneStartupTest(QByteArrayLiteral("assistant-o3-k16")) {
    QString error;
    EXPECT_TRUE(sim.start({}, &error)) << error.toStdString();
    QFile demo(testing_support::sourceDir() + QStringLiteral("/tools/cloud_sim/omi/demo.json"));
    EXPECT_TRUE(demo.open(QIODevice::ReadOnly));
    EXPECT_TRUE(sim.setOmiScript(demo.readAll()));
    qputenv("ZANTOR_CLOUD_BASE_URL", sim.baseUrl().toUtf8());
    qputenv("ZANTOR_CLOUD_ALLOW_LOCAL_BASE", "1");
  }
  void TearDown() override {
    qunsetenv("ZANTOR_CLOUD_ALLOW_LOCAL_BASE");
    PhoneStartupTest::TearDown();
  }
  void syncPrinters() override { sim.sync(); }

  // Moves the clock on in steps, letting the fake cloud and the event loop answer.
  void step(qint64 ms, int rounds = 1) {
    for (int i = 0; i < rounds; ++i) {
      sim.sync();
      testing_support::processEventsFor(5);
      clock().advance(ms);
      sim.sync();
      testing_support::processEventsFor(5);
    }
  }
  OmiChatController *chat() const { return core::ServiceLocator::instance().tryFind<OmiChatController>(); }
  // The phone layout at its window's size with the chat page pushed as its route.
  OmiChatPage *openPhoneChat() {
    window->resize(390, 844);
    startPhone();
    if (!shell()->pushNamed(QStringLiteral("/omi"))) {
      return nullptr;
    }
    auto *page = qobject_cast<OmiChatPage *>(shell()->currentPage());
    step(500, 8);
    return page;
  }
  // Types the question into the chat's input box and presses send.
  void ask(OmiChatPage *page, const QString &question) {
    page->textBox()->field()->setPlainText(question);
    step(0);
    page->textBox()->sendButton()->click();
    step(0);
  }
  QStringList queries() { return chatQueriesOf(sim); }
  // "New chat" and its confirmation: the chat begins again.
  void startNewChat(OmiChatPage *page) {
    page->textBox()->newChatButton()->click();
    step(0);
    auto *confirm = qobject_cast<ShowPrinterDialog *>(ShowMobileDialogTips::shownDialog());
    ASSERT_NE(confirm, nullptr);
    confirm->confirmButton()->click();
    step(500, 2);
  }

  // The desktop program with the chat window opened by the maintenance page's hook.
  OmiChatPage *openDesktopChat() {
    startApplication();
    maintenance_ui::omi_desktop_launcher::openDesktopOmiWithQuestion(QStringLiteral("Paper Out"));
    step(500, 4);
    auto *shown =
        chat()->overlayControllers ? qobject_cast<OMIWindow *>(chat()->overlayControllers->entry()) : nullptr;
    return shown ? qobject_cast<OmiChatPage *>(shown->page()) : nullptr;
  }

  cloud_sim::CloudSimulator sim;
};
