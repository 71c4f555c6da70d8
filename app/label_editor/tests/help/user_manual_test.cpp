// The manual on screen: opening, navigation, languages, card sizes, the video above it
// and closing.
#include "core/memory_preferences.h"
#include "help_fixture.h"
#include "i18n/app_localization.h"
#include "label_editor/views/help/label_editor_intro_video.h"
#include "label_editor/views/help/label_editor_user_manual.h"
#include "shell/widgets/buttons_close.h"
#include "support/test_elements.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace user_manual_test {

using user_manual_content::BlockKind;

// Opens the manual in the first overlay slot and reads it through its widgets. The interface is
// English unless a test nests another language scope.
class UserManualTest : public HelpFixture {
 protected:
  // Waits 20 ms beyond the opening animation, so that geometry and clicks meet the card at rest.
  // Gives null when the slot does not hold a manual.
  LabelEditorUserManual *open() {
    user_manual::open(*overlays);
    step(LabelEditorUserManual::AnimationMs + 20);
    return qobject_cast<LabelEditorUserManual *>(overlays->entry());
  }
  // Clicks the centre unless a point is given. QPoint::isNull() is true for (0, 0), so that corner
  // cannot be asked for: it also gives the centre.
  static void press(QWidget *widget, QPoint at = {}) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
  }
  // Collects the labels of one object name at any depth below root. The plainText property is read
  // instead of text(), since a label with a link is compared as the sentence a reader sees.
  static QStringList texts(const QWidget *root, const QString &name = QStringLiteral("text")) {
    QStringList all;
    for (const QLabel *label : root->findChildren<QLabel *>(name))
      all << label->property("plainText").toString();
    return all;
  }
  static int scrollOf(const LabelEditorUserManual &manual) {
    return manual.contentScroll()->verticalScrollBar()->value();
  }
  // step(0) lets the layout settle first, as the scroll range is not known before. The ASSERT
  // makes sure that there is something to scroll; otherwise a later check for position 0 would
  // prove nothing. It leaves this helper alone, and the calling test goes on.
  void scrollToBottom(LabelEditorUserManual &manual) {
    step(0);
    QScrollBar *bar = manual.contentScroll()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
  }

  ScopedInterfaceLanguage language{false};
};

TEST_F(UserManualTest, EveryOpeningStartsAtTheInterfaceOverviewScrolledToTheTop) {
  LabelEditorUserManual *manual = open();
  ASSERT_NE(manual, nullptr);
  EXPECT_EQ(manual->selectedSection(), 0);
  EXPECT_EQ(manual->contentTitle()->text(), "Interface Overview");
  EXPECT_DOUBLE_EQ(manual->shownLevel(), 1.0);
  // At level 1.0 the animation no longer changes the card, so it must sit exactly on its base
  // rectangle.
  EXPECT_EQ(manual->card()->geometry(), manual->cardBaseRect());

  // Moves away from both starting values, section and scroll position, so that the second opening
  // could reveal either being carried over.
  manual->_selectSection(8);
  scrollToBottom(*manual);
  press(manual->closeButton());
  step(LabelEditorUserManual::AnimationMs + 20);
  EXPECT_EQ(overlays->entry(), nullptr);

  manual = open();
  ASSERT_NE(manual, nullptr);
  EXPECT_EQ(manual->selectedSection(), 0);
  EXPECT_EQ(scrollOf(*manual), 0);
}

TEST_F(UserManualTest, EveryWayToASectionShowsItScrolledToTheTopAlsoTheSectionAlreadyShown) {
  // A small window, so that the sections used here are longer than the view and can be scrolled.
  resizeWindow(1000, 600);
  LabelEditorUserManual *manual = open();
  ASSERT_NE(manual, nullptr);
  // The sidebar entry of the section shown.
  manual->_selectSection(8);
  scrollToBottom(*manual);
  // Section 8 is already selected. A selection that returned early for the same index would leave
  // the content at the bottom.
  press(manual->sidebarEntries().at(8));
  EXPECT_EQ(manual->selectedSection(), 8);
  EXPECT_EQ(scrollOf(*manual), 0);
  // A related-section chip at the end.
  scrollToBottom(*manual);
  QWidget *chip = nullptr;
  // The related sections are the last block of a section. A chip is recognised by its block kind
  // together with the section it leads to, since other widgets may carry one of these properties.
  for (QWidget *w : manual->contentBlocks().last()->findChildren<QWidget *>())
    if (w->property("manualBlock").toInt() == int(BlockKind::LinkChip) && w->property("section").toInt() == 9)
      chip = w;
  ASSERT_NE(chip, nullptr);
  press(chip);
  EXPECT_EQ(manual->selectedSection(), 9);
  EXPECT_EQ(manual->contentTitle()->text(), "Shared Variables");
  EXPECT_EQ(scrollOf(*manual), 0);
  // A link bullet: its link text is the target's quoted title.
  manual->_selectSection(8);
  scrollToBottom(*manual);
  QLabel *link = nullptr;
  // Only labels that contain a link have a linkText. Section 8 has a single link bullet, so it
  // does not matter that the loop keeps the last match.
  for (QLabel *l : manual->findChildren<QLabel *>())
    if (!l->property("linkText").toString().isEmpty())
      link = l;
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->property("linkText").toString(), "\"Shared Variables\"");
  EXPECT_EQ(link->property("plainText").toString(), "See details in the \"Shared Variables\" section");
  // Emits the signal that Qt sends for a click on the link, which spares the test from finding the
  // link's pixels inside the label. The address carries the target as "section:" and its index.
  emit link->linkActivated(QStringLiteral("section:9"));
  EXPECT_EQ(manual->selectedSection(), 9);
  EXPECT_EQ(scrollOf(*manual), 0);
}

struct LanguageCase {
  const char *name;
  int languageIndex;
  bool chinese;
};

void PrintTo(const LanguageCase &c, std::ostream *os) {
  *os << c.name;
}

class UserManualLanguageTest : public UserManualTest, public ::testing::WithParamInterface<LanguageCase> {};

// Switches the language through AppLocalization, as opposed to the fixture's scope, so the path
// from a language index to the texts of the manual is covered too.
TEST_P(UserManualLanguageTest, ShowsTheTextsOfItsLanguageAndTheVideoButtonOnlyInChinese) {
  // Created before the localization, so that what setLanguage stores goes to memory.
  core::MemoryPreferences store;
  core::ScopedPreferences scopedStore{store};
  // A default-constructed QLocale is the current default. It is put back below, so that a default
  // changed by the switch does not reach later tests.
  const QLocale previousLocale;
  i18n::AppLocalization localization(QLocale(QStringLiteral("en")));
  localization.setLanguage(GetParam().languageIndex);
  step(0);
  QLocale::setDefault(previousLocale);
  ASSERT_EQ(localization.languageIndex(), GetParam().languageIndex);
  const bool zh = GetParam().chinese;
  LabelEditorUserManual *manual = open();
  ASSERT_NE(manual, nullptr);
  EXPECT_EQ(manual->sidebarTitle()->text(), zh ? "用户手册" : "User Manual");
  // isVisibleTo asks whether the button would be seen if the manual were, so the answer does not
  // depend on the window's own state.
  EXPECT_EQ(manual->videoButton()->isVisibleTo(manual), zh);
  QStringList titles;
  for (QWidget *entry : manual->sidebarEntries())
    titles << entry->findChild<QLabel *>(QStringLiteral("title"))->text();
  ASSERT_EQ(titles.size(), 16);
  EXPECT_EQ(titles.first(), zh ? "界面概览" : "Interface Overview");
  EXPECT_EQ(titles.last(), zh ? "快捷键" : "Shortcuts");
  manual->_selectSection(13);
  EXPECT_EQ(manual->contentTitle()->text(), zh ? "RFID编程" : "RFID Programming");
  const QStringList shown = texts(manual);
  EXPECT_TRUE(shown.contains(zh ? "基本概念" : "Basic Concepts"));
  EXPECT_TRUE(
      shown.contains(zh ? "可使用序列号、Excel数据等动态生成RFID数据，详细配置请参阅「数据链接」章节"
                        : "Use serial numbers, Excel data, etc. to dynamically generate RFID data. For "
                          "details see the \"Data Linking\" section"));
  EXPECT_EQ(manual->findChild<QLabel *>(QStringLiteral("caption"))->text(),
            zh ? "相关章节" : "Related Sections");
  // Every block's text is the one of this language.
  const auto column = user_manual_content::buildSectionContent(13);
  EXPECT_TRUE(shown.contains(column.first().text.in(zh)));
  // The opposite language must be absent; finding the right text alone would also pass if both
  // were shown.
  EXPECT_FALSE(shown.contains(column.first().text.in(!zh)));
}

// The manual has texts in two languages, so Czech and Spanish, index 2 and 3, must show the
// English ones and no video button.
INSTANTIATE_TEST_SUITE_P(Languages, UserManualLanguageTest,
                         ::testing::Values(LanguageCase{"English", 0, false},
                                           LanguageCase{"Chinese", 1, true}, LanguageCase{"Czech", 2, false},
                                           LanguageCase{"Spanish", 3, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(UserManualTest, TheCardKeepsWithinItsLimitsAndTheWindow) {
  struct Case {
    QSize window, card;
  };
  // 1280x720 gives 1280 * 0.75 = 960 by 720 * 0.8 = 576. By the same shares 1000x600 would give
  // 750x480 but is raised to 800x500, and 2000x1200 would give 1500x960 but stops at a width of
  // 1100. In a 700 wide window the card keeps to 700, so the window outweighs the lower limit.
  const Case cases[] = {{{1000, 600}, {800, 500}},
                        {{2000, 1200}, {1100, 960}},
                        {{700, 500}, {700, 500}},
                        {{1280, 720}, {960, 576}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.window.width());
    EXPECT_EQ(LabelEditorUserManual::cardSizeFor(c.window.width(), c.window.height()), c.card);
    resizeWindow(c.window.width(), c.window.height());
    // Each round opens the manual again, which takes the slot over from the one of the round
    // before.
    LabelEditorUserManual *manual = open();
    ASSERT_NE(manual, nullptr);
    EXPECT_EQ(manual->card()->size(), c.card);
    EXPECT_EQ(manual->card()->geometry().center(), manual->rect().center());
  }
}

TEST_F(UserManualTest, TheVideoOpensAboveTheManualAndClosesIntoTheSecondSlotOnly) {
  // The video button is hidden in other languages, and a click on it needs it visible.
  ScopedInterfaceLanguage chinese{true};
  LabelEditorUserManual *manual = open();
  ASSERT_NE(manual, nullptr);
  manual->_selectSection(3);
  press(manual->videoButton());
  step(LabelEditorIntroVideo::AnimationMs + 20);
  auto *video = qobject_cast<LabelEditorIntroVideo *>(overlays->entry1());
  ASSERT_NE(video, nullptr);
  EXPECT_TRUE(video->openedFromManual());
  EXPECT_EQ(video->titleLabel()->text(), "操作演示");
  // Qt draws later siblings above earlier ones, so the higher index means that the video lies on
  // top of the manual.
  EXPECT_GT(window->children().indexOf(video), window->children().indexOf(manual));
  press(video->closeButton());
  step(LabelEditorIntroVideo::AnimationMs + 20);
  EXPECT_EQ(overlays->entry1(), nullptr);
  // The same object as before, with its section kept: closing the video must not rebuild or close
  // the manual.
  EXPECT_EQ(overlays->entry(), manual);
  EXPECT_EQ(manual->selectedSection(), 3);
  EXPECT_TRUE(manual->shownFlag());
}

TEST_F(UserManualTest, TheShortcutTablesAlternateRowShadesDarkerFirstWithMonospacedKeys) {
  LabelEditorUserManual *manual = open();
  ASSERT_NE(manual, nullptr);
  manual->_selectSection(15);
  QList<QWidget *> tables;
  for (QWidget *block : manual->contentBlocks())
    if (block->property("manualBlock").toInt() == int(BlockKind::ShortcutTable))
      tables << block;
  // The row counts are read by index below, so the test stops here if a table is missing.
  ASSERT_EQ(tables.size(), 3);
  const QList<int> rowCounts = {2, 10, 9};
  for (int t = 0; t < 3; ++t) {
    const QList<QWidget *> rows = tables.at(t)->findChildren<QWidget *>(QStringLiteral("shortcutRow"));
    ASSERT_EQ(rows.size(), rowCounts.at(t));
    // Lets the new rows be laid out and polished before they are drawn into images.
    QApplication::processEvents();
    const QImage first = rows.at(0)->grab().toImage();
    const QImage second = rows.at(1)->grab().toImage();
    // Compares one pixel of each row, 4 from the right edge at half height, where the background
    // is expected and not text. A lower gray is darker, so the first row must have the lower
    // value.
    EXPECT_LT(qGray(first.pixel(first.width() - 4, first.height() / 2)),
              qGray(second.pixel(second.width() - 4, second.height() / 2)));
    const QLabel *key = rows.at(0)->findChild<QLabel *>(QStringLiteral("key"));
    EXPECT_EQ(key->font().families().value(0), "Consolas");
    EXPECT_EQ(key->font().styleHint(), QFont::Monospace);
    // The label sits two levels inside the key column, so the fixed width is found on its
    // grandparent.
    EXPECT_EQ(key->parentWidget()->parentWidget()->width(), LabelEditorUserManual::KeyColumnWidth);
  }
  const QList<QWidget *> rows = tables.at(2)->findChildren<QWidget *>(QStringLiteral("shortcutRow"));
  EXPECT_EQ(rows.at(0)->findChild<QLabel *>(QStringLiteral("key"))->text(), "H");
  EXPECT_EQ(rows.at(0)->findChild<QLabel *>(QStringLiteral("description"))->text(),
            "Toggle Mouse Mode (Pan / Select)");
}

}  // namespace user_manual_test
