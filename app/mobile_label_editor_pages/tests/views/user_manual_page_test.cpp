/*
 * Checks how the manual's markup becomes elements, what its nine sections hold, and how the phone
 * pages show them. The markup tests call manual_markup directly and need no window. The page tests
 * register the manual's route, put a shell in the fixture's window and open the list through that
 * route. They compare a section page with sectionContent() for the same index, so the parser's
 * result is also the yardstick for the pages. Page changes are slides, which a test either
 * finishes at once or steps through with advance().
 */
#include "mobile_label_editor_pages/manual/manual_markup.h"
#include "mobile_label_editor_pages/manual/mobile_user_manual_page.h"

#include "i18n/app_localization.h"
#include "mobile_pages/phone_page_slide.h"
#include "mobile_pages/phone_shell.h"
#include "mobile_pages/tests/support/phone_window_fixture.h"

#include <QAbstractButton>
#include <QLabel>

namespace {

using Kind = ManualElement::Kind;

ManualElement para(const char *text) {
  return {Kind::paragraph, QString::fromUtf8(text), {}};
}
ManualElement sub(const char *text) {
  return {Kind::subtitle, QString::fromUtf8(text), {}};
}
ManualElement tip(const char *text) {
  return {Kind::tipBox, QString::fromUtf8(text), {}};
}
ManualElement list(QStringList items) {
  return {Kind::bulletList, QString(), std::move(items)};
}

// Reduces a section to the order of its kinds, so a test can pin the structure without repeating
// the texts.
std::vector<Kind> kindsOf(const std::vector<ManualElement> &elements) {
  std::vector<Kind> kinds;
  for (const ManualElement &e : elements) {
    kinds.push_back(e.kind);
  }
  return kinds;
}

}  // namespace

// Each row gives a markup text and the exact elements expected. Tags are case-sensitive: in "b|a",
// "plain words", "B|not a tag", "b|b" the two middle lines show nothing and the result is one list
// of a and b, while an empty line between two bullets gives two lists.
TEST(ManualMarkup, LinesBecomeElements) {
  struct Case {
    const char *name;
    const char *markup;
    std::vector<ManualElement> elements;
  } cases[] = {
      {"consecutive bullets make one list", "b|one\nb|two", {list({"one", "two"})}},
      {"an empty line splits the list", "b|one\n\nb|two", {list({"one"}), list({"two"})}},
      {"a bullet after a paragraph starts a list below it",
       "b|a\np|text\nb|b",
       {list({"a"}), para("text"), list({"b"})}},
      {"an untagged line shows nothing and keeps the list open",
       "b|a\nplain words\nB|not a tag\nb|b",
       {list({"a", "b"})}},
      {"blanks before a tag are ignored, the rest stands",
       "   h|Title\n\tt|Tip  text  \n  p| spaced",
       {sub("Title"), tip("Tip  text"), para(" spaced")}},
      {"headings and tips close the list",
       "b|a\nh|Next\nb|b\nt|Mind",
       {list({"a"}), sub("Next"), list({"b"}), tip("Mind")}},
      {"nothing", "", {}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(manual_markup::parse(QString::fromUtf8(c.markup)), c.elements) << c.name;
  }
}

TEST(ManualMarkup, TheFixedSectionsAndTheMarkupSections) {
  const auto overview = manual_markup::sectionContent(0);
  EXPECT_EQ(
      kindsOf(overview),
      (std::vector<Kind>{Kind::paragraph, Kind::subtitle, Kind::bulletList, Kind::subtitle, Kind::bulletList,
                         Kind::subtitle, Kind::bulletList, Kind::subtitle, Kind::bulletList, Kind::tipBox}));
  EXPECT_EQ(overview[2].items.size(), 4);
  EXPECT_EQ(overview[2].items.front(), i18n::tr(QStringLiteral("mobileManualOverviewTopBarBack")));
  EXPECT_EQ(overview.back().text, i18n::tr(QStringLiteral("mobileManualOverviewTouchTip")));

  const auto files = manual_markup::sectionContent(1);
  // Fatal on purpose: the lines below index up to element 10, which would read past the end of a
  // shorter section.
  ASSERT_EQ(files.size(), 12u);
  EXPECT_EQ(files[2].items.size(), 7);
  EXPECT_EQ(files[9].kind, Kind::tipBox);  // before the draft features
  EXPECT_EQ(files[10].text, i18n::tr(QStringLiteral("mobileManualDraftFeatures")));

  const auto label = manual_markup::sectionContent(2);
  ASSERT_EQ(label.size(), 12u);
  EXPECT_EQ(label[9].text, i18n::tr(QStringLiteral("DEF_LANG_PRINT_DIRECTION")));
  EXPECT_EQ(label.back().kind, Kind::tipBox);

  // Print & Preview: its first tip box between the opening paragraph and the first subtitle.
  const auto print = manual_markup::sectionContent(8);
  // Three elements have to exist before the range begin() to begin() + 3 may be formed.
  ASSERT_GE(print.size(), 3u);
  EXPECT_EQ(kindsOf({print.begin(), print.begin() + 3}),
            (std::vector<Kind>{Kind::paragraph, Kind::tipBox, Kind::subtitle}));
  // The remaining sections are held to a looser rule: they have content and open with a paragraph.
  for (int i = 3; i <= 7; ++i) {
    const auto section = manual_markup::sectionContent(i);
    ASSERT_FALSE(section.empty()) << i;
    EXPECT_EQ(section.front().kind, Kind::paragraph) << i;
  }
  // The indexes just outside 0 to 8 give an empty section rather than an error.
  EXPECT_TRUE(manual_markup::sectionContent(-1).empty());
  EXPECT_TRUE(manual_markup::sectionContent(9).empty());
}

namespace {

class UserManualPageTest : public PhoneWindowFixture {
 protected:
  // The route has to be registered before openManual() pushes it by name. setCentralWidget() hands
  // the shell to the window, so the fixture does not delete it.
  UserManualPageTest() {
    phone_shell_parts::setRoute(QStringLiteral("/manual"), [] { return new MobileUserManualPage; });
    shell = new PhoneShell(nullptr);
    window->setCentralWidget(shell);
  }
  // The manual's list, pushed and in its place.
  MobileUserManualPage *openManual() {
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value; callers check the returned page for null instead.
    EXPECT_TRUE(shell->pushNamed(QStringLiteral("/manual")));
    finishSlides();
    flush();
    return qobject_cast<MobileUserManualPage *>(shell->currentPage());
  }
  PhoneShell *shell = nullptr;
};

}  // namespace

TEST_F(UserManualPageTest, TheListOpensEachSection) {
  auto *manual = openManual();
  ASSERT_NE(manual, nullptr);
  EXPECT_EQ(manual->findChild<QLabel *>(QStringLiteral("manualTitle"))->text(),
            QStringLiteral("User Manual"));
  // The order matters as much as the words: a tile's position is the section index that its click
  // opens.
  QStringList titles;
  for (QAbstractButton *tile : manual->tiles()) {
    titles << tile->text();
  }
  EXPECT_EQ(titles, (QStringList{"Interface Overview", "File Management", "Label Setting", "Add Components",
                                 "Edit Components", "Text Widget", "Barcode Components", "Data Link",
                                 "Print & Preview"}));
  saveScreen(QStringLiteral("manual_list"));

  // The first section, one from the middle and the last.
  for (int index : {0, 2, 8}) {
    manual->tiles()[index]->click();
    finishSlides();
    flush();
    auto *section = qobject_cast<MobileManualSectionPage *>(shell->currentPage());
    ASSERT_NE(section, nullptr) << index;
    EXPECT_EQ(section->sectionIndex(), index);
    EXPECT_EQ(section->content()->elements(), manual_markup::sectionContent(index));
    saveScreen(QStringLiteral("manual_section_%1").arg(index));
    section->findChild<QAbstractButton *>(QStringLiteral("manualBack"))->click();
    // No finishSlides() here: the list has to be the current page again as soon as back is
    // pressed, with the slide still to run.
    flush();
    EXPECT_EQ(shell->currentPage(), manual);
  }
  // An index outside the table: a page without content.
  MobileManualSectionPage outside(9);
  EXPECT_TRUE(outside.content()->elements().empty());
}

// A section slides in over the list on the clock and is the current page from its
// first frame; its back, pressed while it still slides, turns it back.
TEST_F(UserManualPageTest, ASectionSlidesInOverTheListAndItsBackTurnsItBackMidway) {
  auto *manual = openManual();
  ASSERT_NE(manual, nullptr);
  manual->tiles()[2]->click();
  // Held by QPointer because the test later expects the page to have been deleted once the slide
  // back is over.
  QPointer<MobileManualSectionPage> section = qobject_cast<MobileManualSectionPage *>(shell->currentPage());
  ASSERT_NE(section, nullptr);
  EXPECT_TRUE(shell->isSliding());
  EXPECT_FALSE(manual->isVisible()) << "the list is a picture under the section while it slides";
  // Part of the way in: the section has covered more than half of the shell's width but has not
  // reached x = 0.
  advance(160);
  EXPECT_GT(section->x(), 0);
  EXPECT_LT(section->x(), shell->width() / 2);
  saveScreen(QStringLiteral("manual_section_sliding_in"));
  section->findChild<QAbstractButton *>(QStringLiteral("manualBack"))->click();
  // Checked before the clock moves on, so the change of current page cannot depend on the slide
  // finishing.
  EXPECT_EQ(shell->currentPage(), manual);
  EXPECT_TRUE(manual->isVisible());
  // A full duration is enough for the way back, which starts from the middle; after it the section
  // is gone and the list fills the shell again.
  advance(PhonePageSlide::DurationMs);
  EXPECT_FALSE(shell->isSliding());
  EXPECT_TRUE(section.isNull());
  EXPECT_EQ(manual->geometry(), shell->rect());
}
