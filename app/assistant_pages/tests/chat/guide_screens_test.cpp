// A guided answer in the desktop chat window: its sections with their numbered option
// buttons, walked by clicking them, and the warning dialog for a choice that does not fit.
#include "assistant/long_form_view_model.h"
#include "assistant_pages/omi_chat_page.h"
#include "assistant_pages/omi_chat_text_area.h"
#include "assistant_pages/omi_desktop_launcher.h"
#include "assistant_pages/omi_option_list.h"
#include "assistant_pages/omi_window.h"
#include "i18n/app_localization.h"
#include "mobile_pages/show_mobile_dialog_tips.h"
#include "mobile_pages/show_printer_dialog.h"
#include "shell/overlay_controllers.h"
#include "support/pieces_fixture.h"
#include "testing/saved_screens.h"
#include "testing/source_dir.h"
#include "testing/task_wait.h"

#include <QFile>
#include <QPushButton>
#include <QTest>

namespace {

// Gives each test a desktop chat window that is already open and a simulated service that serves
// the guide files. Tests load a guide with openGuide() and then find its buttons by label.
class GuideScreens : public PiecesFixture {
 protected:
  void SetUp() override {
    // The base goes first: host, controller and sim, all used below, come from it.
    PiecesFixture::SetUp();
    host->resize(1280, 720);
    controller->animateChat = false;
    sim.setOmiFiles(testing_support::sourceDir() + QStringLiteral("/tools/cloud_sim/omi/files"));
    omi_desktop_launcher::openDesktopOmiWithQuestion(QString());
    advance(100);
  }

  // Feeds the controller a reply whose link points to a guide file. Only %1 and %2 are filled in
  // here; {language} stays in the address for the code that loads it. The wait ends when the task
  // is done and options exist, or after 50 * 100 ms. Reaching that limit raises no failure here,
  // so callers check the result themselves.
  void openGuide(const QString &name) {
    const QString reply =
        QStringLiteral("<link>\n%1/omi-files/docs/{language}/%2\n</link>").arg(sim.baseUrl(), name);
    RunningTask<void> rendering(controller->addMsgToController(reply, std::nullopt, false));
    for (int i = 0; i < 50 && (!rendering.done() || controller->longForm().currentAnswerOptions.isEmpty());
         ++i) {
      advance(100);
    }
    advance(1000);
  }

  // Matches part of the accessible name, as that may hold more than the label, such as a number.
  // Returns the first match, or null, so callers assert before clicking.
  OmiOptionList *optionButton(const QString &label) {
    for (OmiOptionList *option : host->findChildren<OmiOptionList *>()) {
      if (option->accessibleName().contains(label)) {
        return option;
      }
    }
    return nullptr;
  }

  // Scrolls the chat to its end when there is a page, then captures the whole host, so a dialog
  // above the window is in the picture too.
  void shot(const QString &name) {
    auto *window = qobject_cast<OMIWindow *>(controller->overlayControllers->entry());
    if (auto *page = window ? qobject_cast<OmiChatPage *>(window->page()) : nullptr) {
      page->textArea()->jumpTo(page->textArea()->maxExtent());
      advance(0);
    }
    EXPECT_TRUE(testing_support::saveScreenImage(host->grab().toImage(), name));
  }

  // Looked up anew on each call, so after closing it gives null instead of a stale pointer. A
  // shown dialog of another type also gives null.
  ShowPrinterDialog *dialog() {
    return qobject_cast<ShowPrinterDialog *>(ShowMobileDialogTips::shownDialog());
  }
};

TEST_F(GuideScreens, TheOptionButtonsWalkTheGuide) {
  openGuide(QStringLiteral("no_labels.txt"));
  ASSERT_TRUE(controller->longForm().longFormAnswerActive);
  OmiOptionList *noMotion = optionButton(QStringLiteral("No, nothing moves"));
  ASSERT_NE(noMotion, nullptr);
  shot(QStringLiteral("guide_section"));

  QTest::mouseClick(noMotion, Qt::LeftButton);
  advance(3000);
  // The choice jumps from the first section, index 0, straight to index 2.
  EXPECT_EQ(controller->longForm().longFormAnswerIndex, 2);
  OmiOptionList *fixed = optionButton(QStringLiteral("Labels feed now"));
  ASSERT_NE(fixed, nullptr);
  QTest::mouseClick(fixed, Qt::LeftButton);
  advance(3000);
  EXPECT_FALSE(controller->longForm().longFormAnswerActive);
  bool ended = false;
  for (const ChatItem &item : controller->chatItems) {
    // The guide ends with a message in the chat, compared with its translated text so that the
    // check holds in the current language.
    ended |= item.content() == i18n::tr(QStringLiteral("questionSuccessful"));
  }
  EXPECT_TRUE(ended);
}

TEST_F(GuideScreens, AChoiceThatDoesNotFitRaisesTheWarningDialog) {
  // The view model raises the warning through a replaceable function. If none were installed, the
  // rest of the test would have no dialog to look at.
  ASSERT_TRUE(LongFormViewModel::selectionErrorDialog) << "the screens did not install the dialog";
  openGuide(QStringLiteral("no_labels.txt"));
  // The answer is passed in directly because no button offers it. Its command names section 1, but
  // the label does not fit the current options, so the index must still be 0 at the end.
  RunningTask<void> choosing(
      controller->longForm().handleLongFormAnswer(QStringLiteral("Something else#appCmd JumpTo:1")));
  advance(500);
  ASSERT_NE(dialog(), nullptr);
  // The title may be broken into several lines; joined without a separator they must give the
  // whole text.
  EXPECT_EQ(dialog()->titleLines().join(QString()), i18n::tr(QStringLiteral("selectionError")));
  EXPECT_EQ(dialog()->confirmButton()->text(), i18n::tr(QStringLiteral("DEF_LANG_YES")));
  shot(QStringLiteral("guide_selection_error"));
  QTest::mouseClick(dialog()->confirmButton(), Qt::LeftButton);
  advance(500);
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_EQ(controller->longForm().longFormAnswerIndex, 0);
  EXPECT_TRUE(controller->longForm().longFormAnswerActive);
}

}  // namespace
