// The class library's wizard sheet on the simulated system, driven as a user would.
#include "ui/framework/tests/wizard_fixture.h"

namespace wizard_test {
namespace {

// Each of the four ids from 1100 to 1400 belongs to one page, so a test knows which page is up by
// which of them is visible.
constexpr int kWelcomeText = 1100;
constexpr int kMiddleText = 1200;
constexpr int kNameLabel = 1300;
constexpr int kReplacementText = 1400;
constexpr int kHeaderTitle = 0x3030;
constexpr int kHeaderSubtitle = 0x3031;

using WizardSheetTest = WizardFixture;

TEST_F(WizardSheetTest, APageThatPressesOnFromItsActivationIsPassedOverBothWays) {
  // Set before Run, because the middle page reads it on the sheet's thread. Its activation then
  // presses Next or Back according to movingBack, which the last WizNext or WizBack handler left
  // behind.
  state_.passOverMiddle = true;
  Run();
  ASSERT_TRUE(WaitFor([&] { return Shows(kWelcomeText); }));
  // The exterior page has no header band.
  EXPECT_FALSE(Shows(kHeaderTitle));

  ASSERT_TRUE(PressSoon("next"));
  ASSERT_TRUE(WaitFor([&] { return Shows(kNameLabel); }));
  // The passed-over page was shown to the sheet and its Next ran (it moved on itself).
  EXPECT_TRUE(Logged("SetActive 302"));
  EXPECT_TRUE(Logged("WizNext 302"));
  EXPECT_FALSE(Shows(kMiddleText));
  EXPECT_EQ(TextOf(kHeaderTitle), u"Printer name");
  EXPECT_EQ(TextOf(kHeaderSubtitle), u"Type a name for the printer.");

  ASSERT_TRUE(PressSoon("back"));
  ASSERT_TRUE(WaitFor([&] { return Shows(kWelcomeText); }));
  // The test pressed Back once, on page 303, so this event comes from page 302 pressing Back
  // itself.
  EXPECT_TRUE(Logged("WizBack 302"));
  auto events = state_.Events();
  // Page 301 is activated at the start and again on the return.
  EXPECT_EQ(std::count(events.begin(), events.end(), "SetActive 301"), 2);
  // Each page's window was made once, on its first showing.
  EXPECT_EQ(std::count(events.begin(), events.end(), "InitDialog 302"), 1);
}

TEST_F(WizardSheetTest, WizardButtonsShowAsThePageSetsThem) {
  state_.nameButtons = win::PSWIZB_BACK | win::PSWIZB_DISABLEDFINISH;
  Run();
  // The welcome page allows only Next. Buttons are set by a posted message that may arrive after
  // the page shows, so the wait covers the button's state too.
  ASSERT_TRUE(WaitFor([&] { return Shows(kWelcomeText) && !Usable(win::ID_WIZBACK); }));
  EXPECT_TRUE(Usable(win::ID_WIZNEXT));
  ASSERT_TRUE(PressSoon("next"));
  ASSERT_TRUE(WaitFor([&] { return Shows(kMiddleText) && Usable(win::ID_WIZBACK); }));
  ASSERT_TRUE(PressSoon("next"));
  ASSERT_TRUE(WaitFor([&] { return Shows(win::ID_WIZFINISH); }));

  // PSWIZB_DISABLEDFINISH: Finish in Next's place, greyed.
  auto finish = Dumped(win::ID_WIZFINISH);
  ASSERT_FALSE(finish.is_null());
  EXPECT_EQ(finish["text"], "Finish");
  EXPECT_EQ(finish["enabled"], false);
  // Dumped finds visible controls only: null means that Next is hidden, not that its window is
  // gone.
  EXPECT_TRUE(Dumped(win::ID_WIZNEXT).is_null());
  EXPECT_EQ(Dumped(win::ID_WIZBACK)["enabled"], true);
  // Press is called directly because a refusal is expected; PressSoon would keep trying for at
  // least 10 seconds (2000 tries, 5 ms apart).
  EXPECT_FALSE(ui_->Press("finish"));

  // PSM_SETFINISHTEXT: the text, enabled, and Back gone.
  sheet_->SetFinishText(u"Restart");
  finish = Dumped(win::ID_WIZFINISH);
  EXPECT_EQ(finish["text"], "Restart");
  EXPECT_EQ(finish["enabled"], true);
  EXPECT_TRUE(Dumped(win::ID_WIZBACK).is_null());
  // The Finish button's rectangle is Next's.
  win::RECT next{}, finishRect{};
  // Find still gives the hidden Next button, whose rectangle serves as the reference.
  win::user().GetWindowRect(ui_->Find(win::ID_WIZNEXT), &next);
  win::user().GetWindowRect(ui_->Find(win::ID_WIZFINISH), &finishRect);
  EXPECT_EQ(finishRect.left, next.left);
  EXPECT_EQ(finishRect.right - finishRect.left, 75);

  // PSM_SETTITLE: the sheet's caption.
  sheet_->SetTitle(u"Corvane Setup");
  EXPECT_EQ(nlohmann::json::parse(ui_->Dump())["windows"][0]["text"], "Corvane Setup");

  ASSERT_TRUE(PressSoon("finish"));
  // The class library's DoModal reports the button's id, where the system's own sheet gives 1.
  EXPECT_EQ(Finish(), win::ID_WIZFINISH);
  EXPECT_TRUE(Logged("WizFinish 303"));
}

// The system's own modal sheet, without the class library's loop: 1 after Finish, 0
// after Cancel, and its pages' windows gone when it returns.
TEST_F(WizardSheetTest, TheSystemsModalSheetGivesOneAfterFinishAndZeroAfterCancel) {
  for (const char *end : {"finish", "cancel"}) {
    SCOPED_TRACE(end);
    // -2 is none of the results PropertySheetW gives here, so an unset result can't pass for one.
    std::atomic<win::INT_PTR> result{-2};
    std::thread ui([&] {
      // The page handles are used up by the sheet that shows them, so each pass creates new ones
      // from the same page objects.
      win::HPROPSHEETPAGE pages[] = {welcome_.CreatePage(), name_.CreatePage()};
      win::PROPSHEETHEADERW header{};
      header.dwSize = sizeof(header);
      // PSH_USEHBMHEADER makes the sheet read hbmHeader as a bitmap handle instead of a resource
      // name.
      header.dwFlags = win::PSH_WIZARD97 | win::PSH_HEADER | win::PSH_USEHBMHEADER;
      header.pszCaption = u"Modal";
      header.nPages = 2;
      header.phpage = pages;
      header.hbmHeader =
          win::user().LoadBitmapW(win::modules().GetModuleHandleW(nullptr), win::MAKEINTRESOURCEW(145));
      result = win::user().PropertySheetW(&header);
    });
    ASSERT_TRUE(WaitFor([&] { return Shows(kWelcomeText); }));
    ASSERT_TRUE(PressSoon("next"));
    // The name page asks for Back and Finish by default, so Finish becomes usable on this last
    // page.
    ASSERT_TRUE(WaitFor([&] { return Shows(kNameLabel) && Usable(win::ID_WIZFINISH); }));
    ASSERT_TRUE(PressSoon(end));
    ui.join();
    EXPECT_EQ(result, std::string(end) == "finish" ? 1 : 0);
    EXPECT_EQ(name_.GetSafeHwnd(), nullptr);
    EXPECT_TRUE(ui_->Dump().find("\"windows\": []") != std::string::npos);
  }
}

TEST_F(WizardSheetTest, PagesBehindTheFirstPageAreReplacedWhileTheSheetIsShown) {
  state_.replaceBehindFirst = true;
  Run();
  ASSERT_TRUE(WaitFor([&] { return Shows(kWelcomeText); }));
  // The welcome page's Next handler removes pages until one is left, then adds the replacement and
  // the name page: 3, 1, then 3 again. This happens before the sheet picks the page to show, so
  // page 302 is never activated.
  ASSERT_TRUE(PressSoon("next"));
  // The replacement comes next, not the page that was there.
  ASSERT_TRUE(WaitFor([&] { return Shows(kReplacementText); }));
  EXPECT_FALSE(Logged("SetActive 302"));
  EXPECT_EQ(TextOf(kHeaderTitle), u"Replacement");
  EXPECT_EQ(sheet_->GetPageCount(), 3);
  EXPECT_EQ(sheet_->GetPage(1), &replacement_);
  EXPECT_EQ(sheet_->GetPage(2), &name_);
  EXPECT_EQ(sheet_->GetActivePage(), &replacement_);
  ASSERT_TRUE(PressSoon("next"));
  ASSERT_TRUE(WaitFor([&] { return Shows(kNameLabel); }));
  ASSERT_TRUE(PressSoon("back"));
  ASSERT_TRUE(WaitFor([&] { return Shows(kReplacementText); }));
  ASSERT_TRUE(PressSoon("back"));
  ASSERT_TRUE(WaitFor([&] { return Shows(kWelcomeText); }));
  ASSERT_TRUE(PressSoon("cancel"));
  EXPECT_EQ(Finish(), win::IDCANCEL);
}

TEST_F(WizardSheetTest, APageEndsTheSheetWithItsOwnCodeAndTheSheetRunsAgain) {
  // 4: another printer; 1: the post-install program has run.
  int runs = 0;
  for (int code : {4, 1}) {
    SCOPED_TRACE(code);
    state_.endWithCode = code;
    // Run builds the sheet and adds the pages only when sheet_ is null, so later passes show the
    // same object again without doubling its pages.
    Run();
    ++runs;
    ASSERT_TRUE(WaitFor([&] { return Shows(kWelcomeText); }));
    ASSERT_TRUE(PressSoon("next"));
    ASSERT_TRUE(WaitFor([&] { return Shows(kMiddleText); }));
    ASSERT_TRUE(PressSoon("next"));
    ASSERT_TRUE(WaitFor([&] { return Shows(kNameLabel); }));
    // With a code set, the name page's Back handler calls EndDialog and returns -1, so the sheet
    // ends instead of moving to page 302.
    ASSERT_TRUE(PressSoon("back"));
    // Finish also joins the thread, which must happen before the next Run assigns a new one to
    // thread_.
    EXPECT_EQ(Finish(), code);
    EXPECT_TRUE(ui_->Dump().find("\"windows\": []") != std::string::npos) << ui_->Dump();
    // Each showing makes the pages afresh.
    EXPECT_EQ(welcome_.initCount, runs);
  }
  // Zero means that Back no longer ends the sheet.
  state_.endWithCode = 0;
  Run();
  ASSERT_TRUE(WaitFor([&] { return Shows(kWelcomeText); }));
  ASSERT_TRUE(PressSoon("cancel"));
  EXPECT_EQ(Finish(), win::IDCANCEL);
}

TEST_F(WizardSheetTest, AWorkerThreadPostingPressButtonMovesTheSheetOn) {
  state_.workerMovesOn = true;
  Run();
  ASSERT_TRUE(WaitFor([&] { return Shows(kWelcomeText); }));
  // This is the test's only press: the step from page 302 to 303 comes from the worker's
  // PSM_PRESSBUTTON.
  ASSERT_TRUE(PressSoon("next"));
  ASSERT_TRUE(WaitFor([&] { return Shows(kNameLabel); }));
  // Both searches use one copy of the log, so their iterators can be compared as positions.
  auto events = state_.Events();
  auto worker = std::find(events.begin(), events.end(), "worker done");
  auto next = std::find(events.begin(), events.end(), "WizNext 302");
  ASSERT_NE(worker, events.end());
  EXPECT_LT(worker, next);  // the sheet moved on after the worker had done its work
}

TEST_F(WizardSheetTest, CancelAsksTheCurrentPage) {
  state_.refuseCancel = true;
  Run();
  ASSERT_TRUE(WaitFor([&] { return Shows(kWelcomeText); }));
  ASSERT_TRUE(PressSoon("cancel"));
  // The handler logs before it returns FALSE, which keeps the sheet open on the same page.
  EXPECT_TRUE(Logged("QueryCancel 301"));
  EXPECT_TRUE(Shows(kWelcomeText));
  // Cleared before the second press, since the page reads the flag each time it is asked.
  state_.refuseCancel = false;
  ASSERT_TRUE(PressSoon("cancel"));
  EXPECT_EQ(Finish(), win::IDCANCEL);
}

}  // namespace
}  // namespace wizard_test
