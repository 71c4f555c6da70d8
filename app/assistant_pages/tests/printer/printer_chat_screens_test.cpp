/*
 * Runs assistant replies that carry printer tags through the real controller and chat window, with
 * a recording port in place of the printer. A reply goes in through render(), which returns once
 * it is finished or a dialog is waiting; the test then clicks as a user would, steps the clock and
 * checks the chat items, the recorded calls or the dialog. The tests cover the permission prompt,
 * the confirmation before an action and the answer to an RFID read, and save screens along the
 * way.
 */
#include "assistant/printer_command_service.h"
#include "assistant/printer_interaction_view_model.h"
#include "assistant_pages/omi_chat_page.h"
#include "assistant_pages/omi_chat_text_area.h"
#include "assistant_pages/omi_desktop_launcher.h"
#include "assistant_pages/omi_option_list.h"
#include "assistant_pages/omi_window.h"
#include "link/globals.h"
#include "link/reply_payload_main.h"
#include "mobile_pages/show_mobile_dialog_tips.h"
#include "mobile_pages/show_printer_dialog.h"
#include "shell/overlay_controllers.h"
#include "support/pieces_fixture.h"
#include "testing/saved_screens.h"
#include "testing/task_wait.h"

#include <nlohmann/json.hpp>

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// Counts the actions that reach the printer; the RFID read pushes two tags.
class CountingPrinterPort final : public PrinterCommandPort {
 public:
  QCoro::Task<bool> calibrationMediaAndRfid() override { co_return note("calibrationMediaAndRfid"); }
  QCoro::Task<bool> rfidReadNext() override {
    // Set before the task completes, because the chat's answer is expected to hold these two tags
    // once the command has returned.
    sdk_func::postInfoData = nlohmann::ordered_json{
        {"allRFIDData", nlohmann::ordered_json::array({{{"key", "EPC"}, {"value", "3000ABCD"}},
                                                       {{"key", "TID"}, {"value", "E2801160"}}})}};
    co_return note("rfidReadNext");
  }
  QCoro::Task<bool> checkOtaUpdates() override { co_return note("checkOtaUpdates"); }
  // The recorded name differs from the method's, so a test comparing calls has to expect this
  // string.
  QCoro::Task<bool> otaUpdatePrinterNonQVScript() override { co_return note("otaUpdatesNonQVScript"); }
  // Keeps the names in call order, repeats included, and reports success for every action.
  bool note(const char *name) {
    calls << QLatin1String(name);
    return true;
  }
  QStringList calls;
};

class PrinterChatScreens : public PiecesFixture {
 protected:
  void SetUp() override {
    // The base set-up comes first, as the lines below use its host and controller. The port is
    // swapped in before any reply is rendered, and the fixture shares ownership of it so that
    // tests can read its calls.
    PiecesFixture::SetUp();
    host->resize(1280, 720);
    controller->animateChat = false;
    port = std::make_shared<CountingPrinterPort>();
    controller->printer().commandService.port = port;
    omi_desktop_launcher::openDesktopOmiWithQuestion(QString());
    advance(100);
  }

  // Renders a reply and lets it run until it is whole or a dialog stands.
  std::unique_ptr<RunningTask<void>> render(const QString &reply) {
    // The task may come back unfinished, waiting on a dialog. The caller keeps the pointer,
    // answers the dialog and then advances the clock until done().
    auto rendering =
        std::make_unique<RunningTask<void>>(controller->addMsgToController(reply, std::nullopt, false));
    // Waits at most 40 steps of 100 ms; the 500 ms after the loop pass however it ended.
    for (int i = 0; i < 40 && !rendering->done() && !ShowMobileDialogTips::shownDialog(); ++i) {
      advance(100);
    }
    advance(500);
    return rendering;
  }

  void shot(const QString &name) {
    OmiChatPage *page = chatPage();
    if (page) {
      // Scrolls to the end so that the newest messages are in the picture. Without a chat page the
      // host is grabbed as it stands.
      page->textArea()->jumpTo(page->textArea()->maxExtent());
      advance(0);
    }
    EXPECT_TRUE(testing_support::saveScreenImage(host->grab().toImage(), name));
  }

  OmiChatPage *chatPage() {
    auto *window = qobject_cast<OMIWindow *>(controller->overlayControllers->entry());
    return window ? qobject_cast<OmiChatPage *>(window->page()) : nullptr;
  }

  // Null both when no dialog is shown and when the one shown is of another type, so a non-null
  // check covers both.
  ShowPrinterDialog *dialog() {
    return qobject_cast<ShowPrinterDialog *>(ShowMobileDialogTips::shownDialog());
  }

  std::shared_ptr<CountingPrinterPort> port;
};

TEST_F(PrinterChatScreens, PermissionPromptOffersTheFourChoices) {
  // No access is granted beforehand, so the reply ends in a prompt instead of a value. Rendering
  // finishes without waiting for the choice, which arrives later through the click.
  auto rendering = render(QStringLiteral("Let me look at the printer.\n<param>\nbacklashOffset\n</param>"));
  EXPECT_TRUE(rendering->done());
  QStringList options;
  for (const ChatItem &item : controller->chatItems) {
    if (item.kind() == QLatin1String("option")) {
      options << item.content();
    }
  }
  EXPECT_EQ(options, (QStringList{i18n::tr("allowThisTime"), i18n::tr("allowAlways"),
                                  i18n::tr("denyThisTime"), i18n::tr("denyAlways")}));
  shot(QStringLiteral("printer_permission_prompt"));

  // The user's click on "Allow this time" runs the stored request.
  controller->printer().readSettings = []() -> QCoro::Task<> {
    // Stands in for reading the printer: the raw 1.5 put here must reach the chat as "1.50 mm".
    globals::allProperty = nlohmann::ordered_json{{"backlashOffset", 1.5}};
    co_return;
  };
  OmiOptionList *allow = nullptr;
  for (OmiOptionList *option : host->findChildren<OmiOptionList *>()) {
    if (option->accessibleName() == i18n::tr(QStringLiteral("allowThisTime"))) {
      allow = option;
    }
  }
  ASSERT_NE(allow, nullptr);
  QTest::mouseClick(allow, Qt::LeftButton);
  advance(1000);
  // The value is the last item but one, as one more item follows it. The request code is expected
  // at -1 once the stored request has run.
  EXPECT_EQ(controller->chatItems.at(controller->chatItems.size() - 2).content(), QStringLiteral("1.50 mm"));
  EXPECT_EQ(controller->printer().requestCode, -1);
}

// The dialog the program installs: its title and the action's own label, whatever
// access was stored; cancel sends nothing, confirm sends the one action.
struct ConfirmScreenCase {
  const char *name;
  int language;
  const char *shotName;
};

class PrinterConfirmation : public PrinterChatScreens,
                            public ::testing::WithParamInterface<ConfirmScreenCase> {};

TEST_P(PrinterConfirmation, AsksEveryTimeAndOnlyTheConfirmButtonSends) {
  useLanguage(GetParam().language);
  ASSERT_TRUE(PrinterInteractionViewModel::confirmDialog) << "the screens did not install the confirmation";
  // Access is granted on purpose: the dialog must appear all the same.
  prefs.setBool(QStringLiteral("allowOMISendCommand"), true);
  // The installed dialog, watched: the message it gets is built from the action's label.
  const auto installed = PrinterInteractionViewModel::confirmDialog;
  QStringList messages;
  // The wrapper captures a local list by reference, so it must not outlive this test; the
  // installed dialog is put back at the end.
  PrinterInteractionViewModel::confirmDialog = [&](QString title, QString message, QString confirmText) {
    messages << message;
    return installed(title, message, confirmText);
  };
  const QString reply = QStringLiteral("<command>\ncalibrationMediaAndRfid\n</command>");
  auto first = render(reply);
  ASSERT_NE(dialog(), nullptr);
  const QString label = i18n::tr(QStringLiteral("omiActionCalibration"));
  EXPECT_EQ(messages, QStringList{i18n::tr(QStringLiteral("omiConfirmPrinterAction"),
                                           {{QStringLiteral("action"), label}})});
  EXPECT_TRUE(messages.value(0).contains(label));
  EXPECT_EQ(dialog()->titleLines().join(QString()), i18n::tr(QStringLiteral("omiConfirmPrinterActionTitle")));
  EXPECT_EQ(dialog()->confirmButton()->text(), i18n::tr(QStringLiteral("confirm")));
  shot(QString::fromLatin1(GetParam().shotName));
  QTest::mouseClick(dialog()->cancelButton(), Qt::LeftButton);
  for (int i = 0; i < 20 && !first->done(); ++i) {
    advance(100);
  }
  EXPECT_TRUE(port->calls.isEmpty());
  bool cancelled = false;
  for (const ChatItem &item : controller->chatItems) {
    cancelled |= item.content() == i18n::tr(QStringLiteral("omiActionCancelled"));
  }
  EXPECT_TRUE(cancelled);

  // The same reply again must ask again, which brings the messages to two. The exact list of calls
  // below also shows that confirming sends the action once.
  auto second = render(reply);
  ASSERT_NE(dialog(), nullptr);
  QTest::mouseClick(dialog()->confirmButton(), Qt::LeftButton);
  for (int i = 0; i < 20 && !second->done(); ++i) {
    advance(100);
  }
  EXPECT_EQ(port->calls, QStringList{QStringLiteral("calibrationMediaAndRfid")});
  EXPECT_EQ(messages.size(), 2);
  PrinterInteractionViewModel::confirmDialog = installed;
}

INSTANTIATE_TEST_SUITE_P(Languages, PrinterConfirmation,
                         ::testing::Values(ConfirmScreenCase{"English", 0, "printer_confirm_action_en"},
                                           ConfirmScreenCase{"Chinese", 1, "printer_confirm_action_zh"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(PrinterChatScreens, RfidAnswerShowsTheTagsRead) {
  // Nothing in this test answers a dialog, so the read has to go through on this permission alone.
  controller->allowSendCommand = true;
  auto rendering = render(QStringLiteral("Reading the next tag.\n<command>\nrfidReadNext\n</command>"));
  for (int i = 0; i < 30 && !rendering->done(); ++i) {
    advance(100);
  }
  bool shown = false;
  for (const ChatItem &item : controller->chatItems) {
    // Each tag is written as key, colon, value and a blank, which is why the expected text ends in
    // a blank.
    shown |= item.content() == QStringLiteral("RFID Data\uFF1AEPC: 3000ABCD TID: E2801160 ");
  }
  EXPECT_TRUE(shown);
  advance(1000);
  shot(QStringLiteral("printer_rfid_answer"));
}

}  // namespace
