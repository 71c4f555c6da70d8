// The contact form as the chat shows it in the desktop assistant window, asked for by
// the demo script: refused while incomplete, then recorded and reported, after which
// the chat keeps everything but the form.
#include "assistant_pages/omi_chat_page.h"
#include "assistant_pages/omi_chat_text_area.h"
#include "assistant_pages/omi_desktop_launcher.h"
#include "assistant_pages/omi_get_user_info.h"
#include "assistant_pages/omi_window.h"
#include "i18n/app_localization.h"
#include "mobile_pages/show_mobile_dialog_tips.h"
#include "mobile_pages/show_printer_dialog.h"
#include "shell/overlay_controllers.h"
#include "support/pieces_fixture.h"
#include "testing/saved_screens.h"
#include "testing/source_dir.h"

#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace {

using ContactChat = PiecesFixture;

TEST_F(ContactChat, TheFormInTheWindowIsRecordedAndLeavesTheRestOfTheChat) {
  QFile demo(testing_support::sourceDir() + QStringLiteral("/tools/cloud_sim/omi/demo.json"));
  ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
  ASSERT_TRUE(sim.setOmiScript(demo.readAll()));
  controller->animateChat = false;
  host->resize(1280, 720);
  drain();
  omi_desktop_launcher::openDesktopOmiWithQuestion(QStringLiteral("Please contact me"));
  advance(0);
  auto *window = qobject_cast<OMIWindow *>(controller->overlayControllers->entry());
  ASSERT_NE(window, nullptr);
  OmiChatTextArea *list = qobject_cast<OmiChatPage *>(window->page())->textArea();
  chatQueries(1);
  OmiGetUserInfo *form = nullptr;
  for (int i = 0; i < 40 && !form; ++i) {
    advance(500);
    form = window->findChild<OmiGetUserInfo *>();
  }
  ASSERT_NE(form, nullptr);
  advance(3000);
  // The question and the answer before the form; the spacing after it goes with it.
  QList<QPointer<QWidget>> others;
  for (QWidget *view : list->itemViews()) {
    if (view == form) {
      break;
    }
    if (view) {
      others << view;
    }
  }
  ASSERT_GE(others.size(), 3);
  list->jumpTo(list->maxExtent());
  drain();
  testing_support::saveScreenImage(host->grab().toImage(), QStringLiteral("contact_form_in_chat"));

  form->nameField()->setText(QStringLiteral("Ann Lee"));
  QTest::mouseClick(form->submitButton(), Qt::LeftButton);
  drain();
  auto *refused = qobject_cast<ShowPrinterDialog *>(ShowMobileDialogTips::shownDialog());
  ASSERT_NE(refused, nullptr);
  EXPECT_EQ(refused->message(), i18n::tr(QStringLiteral("infoNotCompleted")));
  testing_support::saveScreenImage(host->grab().toImage(), QStringLiteral("contact_form_error_dialog"));
  ShowMobileDialogTips::dismissCurrentDialog();
  advance(400);

  form->emailField()->setText(QStringLiteral("ann@example.com"));
  form->phoneField()->setText(QStringLiteral("+420 123 456"));
  QPointer<OmiGetUserInfo> submitted = form;
  QTest::mouseClick(form->submitButton(), Qt::LeftButton);
  drain();
  auto *recorded = qobject_cast<ShowPrinterDialog *>(ShowMobileDialogTips::shownDialog());
  ASSERT_NE(recorded, nullptr);
  EXPECT_EQ(recorded->message(), i18n::tr(QStringLiteral("infoHasRecord")));
  testing_support::saveScreenImage(host->grab().toImage(), QStringLiteral("contact_form_info_dialog"));
  advance(100);
  for (int i = 0; i < 50 && sim.requestsTo(QStringLiteral("/api/feedback")).isEmpty(); ++i) {
    advance(100);
  }
  ASSERT_EQ(sim.requestsTo(QStringLiteral("/api/feedback")).size(), 1);
  // The form went from the chat; the views before it stayed as they were, and the
  // recorded notice follows them.
  EXPECT_TRUE(submitted.isNull());
  for (const QPointer<QWidget> &view : others) {
    EXPECT_FALSE(view.isNull());
    EXPECT_TRUE(list->itemViews().contains(view.data()));
  }
  ASSERT_FALSE(controller->chatItems.isEmpty());
  EXPECT_EQ(controller->chatItems.at(controller->chatItems.size() - 2).content(),
            i18n::tr(QStringLiteral("infoHasRecord")));
  EXPECT_EQ(list->itemViews().size(), others.size() + 2);
  EXPECT_EQ(ShowMobileDialogTips::shownDialog(), recorded);  // the dialog outlives the form
}

}  // namespace
