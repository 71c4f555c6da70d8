// The visual check's help: its thirteen sections as the content builds them, the texts
// that stay fixed across languages, the dialog over the window and the "?" button that
// opens it.
#include "page/page_fixture.h"

#include "i18n/app_localization.h"
#include "testing/task_wait.h"
#include "visual_check_pages/floating_help_button.h"
#include "visual_check_pages/help_content.h"
#include "visual_check_pages/help_dialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace visual_check_page_test {
namespace {

using help_content::HelpItem;
using help_content::HelpSection;
using help_content::ItemKind;

// The cast to int lets the result be compared directly with the int counts in the table of
// expected sections.
int count(const HelpSection &section, ItemKind kind) {
  return int(std::count_if(section.items.begin(), section.items.end(),
                           [kind](const HelpItem &item) { return item.kind == kind; }));
}

// The language controller of the test (its choice kept in memory), switched to a
// language by index; English again at the end.
class HelpLanguage {
 public:
  // The locator takes ownership of the object. The pointer kept here is borrowed, and cast back to
  // the concrete type because put returns the interface.
  HelpLanguage() {
    _localization = &static_cast<i18n::AppLocalization &>(core::ServiceLocator::instance().put<Localization>(
        std::make_unique<i18n::AppLocalization>(QLocale(QStringLiteral("en")))));
  }
  // The switch back must come first, because remove takes the object away and _localization must
  // not be used after it.
  ~HelpLanguage() {
    use(0);
    core::ServiceLocator::instance().remove<Localization>();
  }
  // The tests read texts as soon as this returns, so the result of setLanguage goes through finish
  // rather than being dropped.
  void use(int index) { finish(_localization->setLanguage(index)); }

 private:
  // Declaration order matters: the preferences are in place before the constructor body builds the
  // localization, and they go only after the destructor body has removed it.
  core::MemoryPreferences _prefs;
  core::ScopedPreferences _scopedPrefs{_prefs};
  i18n::AppLocalization *_localization;
};

TEST(HelpContentSections, ThirteenSectionsWithTheirItems) {
  const QList<HelpSection> sections = help_content::sections();
  // An assertion rather than an expectation, since the loop below indexes sections 0 to 12.
  ASSERT_EQ(sections.size(), 13);
  struct Expected {
    const char *title;
    ItemKind kind;
    int items;
    bool tip;
  };
  // The rows stand in the order of the sections. The other tests pick sections by the same index,
  // for example 4 for the rectangles, 8 for OCR and 11 for the shortcuts, so moving a section
  // means changing those indexes too.
  const Expected expected[] = {
      {"Operation Guide", ItemKind::flowStep, 5, false},
      {"Features", ItemKind::toolbar, 3, false},
      {"Toolbar Buttons", ItemKind::toolbar, 10, false},
      {"Inspection Failure Dialog", ItemKind::toolbar, 6, false},
      {"Rectangle Region Types", ItemKind::rectangle, 6, false},
      {"Accepted Region Workflow", ItemKind::flowStep, 4, true},
      {"Manually Adding Accepted Regions", ItemKind::flowStep, 4, true},
      {"No-Detect Region Types", ItemKind::flowStep, 4, true},
      {"OCR Recognition & Comparison", ItemKind::flowStep, 6, true},
      {"Status Indicators", ItemKind::statusRow, 7, false},
      {"Notes", ItemKind::note, 6, false},
      {"Keyboard Shortcuts", ItemKind::shortcut, 7, false},
      {"Troubleshooting", ItemKind::troubleshooting, 4, false},
  };
  for (int i = 0; i < 13; ++i) {
    const Expected &e = expected[i];
    const HelpSection &s = sections[i];
    EXPECT_EQ(s.title, QString::fromUtf8(e.title)) << i;
    EXPECT_EQ(count(s, e.kind), e.items) << e.title;
    // Section 4 opens with its introduction; nothing else is mixed in.
    const int intro = i == 3 ? 1 : 0;
    EXPECT_EQ(count(s, ItemKind::introduction), intro) << e.title;
    // With the count by kind, the total rules out items of any other kind. The fourth section must
    // hold 6 toolbar items plus 1 introduction, 7 in all; a stray note would leave the kind count
    // at 6 but make the total 8.
    EXPECT_EQ(s.items.size(), e.items + intro) << e.title;
    EXPECT_EQ(s.tip.has_value(), e.tip) << e.title;
  }
  // Steps are numbered from 1 within each section.
  QStringList numbers;
  for (const HelpItem &item : sections[8].items)
    numbers << item.number;
  EXPECT_EQ(numbers, (QStringList{"1", "2", "3", "4", "5", "6"}));
  // The introduction has to be the first item. Only its first 40 characters are compared, which is
  // why the expected text stops after the first letter of a word.
  EXPECT_EQ(sections[3].items[0].text.left(40), QStringLiteral("When the printer detects an inspection f"));
}

TEST(HelpContentSections, StatusRowsJoinTheirTextsOnlyWhenThereIsASecond) {
  const QList<HelpItem> rows = help_content::sections()[9].items;
  ASSERT_EQ(rows.size(), 7);
  // A row with one text shows it alone, with no separator left at the end.
  EXPECT_EQ(help_content::statusText(rows[6].text, rows[6].second), QStringLiteral("Red: error"));
  // Four parts need three separators, but joining two texts adds only one, so the others already
  // belong to the texts themselves.
  EXPECT_EQ(help_content::statusText(rows[5].text, rows[5].second),
            QStringLiteral("Blue: anchor box | Orange: recognize-only box | Green: comparison pass | Red: "
                           "comparison fail"));
  EXPECT_EQ(help_content::statusText(rows[0].text, rows[0].second),
            QStringLiteral("Highlighted: connected | Gray: disconnected"));
  // The row as the content draws it.
  QWidget *row = HelpContent::_buildStatusRow(rows[6].title, rows[6].text, rows[6].second);
  // The label is found by its object name, so renaming it in the content breaks this lookup. The
  // text must be read before the row is deleted, as the label goes with it.
  EXPECT_EQ(row->findChild<QLabel *>(QStringLiteral("helpStatusText"))->text(), QStringLiteral("Red: error"));
  delete row;
}

TEST(HelpContentSections, TheSkipCheckSwatchIsWhiteUnderABlackBorderCaption) {
  const HelpSection rectangles = help_content::sections()[4];
  const HelpItem &skip = rectangles.items[3];
  EXPECT_EQ(skip.title, QStringLiteral("Skip-check"));
  EXPECT_EQ(skip.colorCaption, QStringLiteral("Black border"));
  // The caption names the border while the colour is the fill, so the two differ on purpose in
  // what they describe.
  EXPECT_EQ(skip.color, QColor(Qt::white));
  // The card is built from the item's own fields, so the checks below follow the colour from the
  // content into the drawn swatch.
  QWidget *card = HelpContent::_buildRectangleItem(skip.title, skip.colorCaption, skip.text, skip.interaction,
                                                   skip.color);
  auto *swatch = card->findChild<HelpContent::Swatch *>();
  ASSERT_NE(swatch, nullptr);
  EXPECT_EQ(swatch->size(), QSize(16, 16));
  EXPECT_EQ(swatch->color(), QColor(Qt::white));
  EXPECT_EQ(card->findChild<QLabel *>(QStringLiteral("helpColorCaption"))->text(),
            QStringLiteral("Black border"));
  delete card;
  // The other swatches in their region colours.
  EXPECT_EQ(rectangles.items[0].color, QColor::fromRgba(visual_area::GreenRgb));
  EXPECT_EQ(rectangles.items[4].color, QColor(255, 152, 0));
  EXPECT_EQ(rectangles.items[5].color, QColor::fromRgba(visual_area::RedRgb));
}

TEST(HelpContentSections, FixedTextsStayAndTheRestFollowsTheLanguage) {
  HelpLanguage language;
  language.use(0);
  const QList<HelpSection> english = help_content::sections();
  // The English tip is the reference for the loop, which compares the same section's tip in each
  // other language with it.
  const QString englishTip = *english[8].tip;
  EXPECT_TRUE(englishTip.startsWith(QStringLiteral("• OCR templates are stored on the printer")));
  // Three line breaks mean four lines.
  EXPECT_EQ(englishTip.count(QLatin1Char('\n')), 3);
  for (int index : {1, 2, 3}) {
    language.use(index);
    // The texts are fetched again after each switch; the list in english keeps the strings it was
    // built with.
    const QList<HelpSection> other = help_content::sections();
    EXPECT_EQ(*other[8].tip, englishTip) << index;
    // The key names stay as they are, while the description of the same item, checked further
    // down, must change.
    EXPECT_EQ(other[11].items[0].title, QStringLiteral("Ctrl + +")) << index;
    EXPECT_EQ(other[11].items[1].title, QStringLiteral("Ctrl + -")) << index;
    // Everything else is looked up: the titles, the other tips, the descriptions.
    EXPECT_NE(other[0].title, english[0].title) << index;
    EXPECT_NE(*other[5].tip, *english[5].tip) << index;
    EXPECT_NE(other[11].items[0].text, english[11].items[0].text) << index;
  }
}

class HelpOnPage : public PageTest {
 protected:
  // Returns the visible dialog, or null if the click opened none. A closed dialog may still exist
  // as a hidden child of the window, so the first one found is not necessarily the one just
  // opened.
  visual_check::HelpDialog *openHelp() {
    QTest::mouseClick(page->helpButton(), Qt::LeftButton);
    QApplication::processEvents();
    for (auto *help : window->findChildren<visual_check::HelpDialog *>())
      if (help->isVisible())
        return help;
    return nullptr;
  }
};

TEST_F(HelpOnPage, TheButtonSitsOverTheImageAndOpensTheHelpAtFourFifthsOfTheWindow) {
  openPage({1000, 700});
  FloatingHelpButton *button = page->helpButton();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->size(), QSize(36, 36));
  const QRect areaBox = area().geometry();
  EXPECT_EQ(button->x() - areaBox.left(), 30);
  // QRect::bottom() is the last row inside the rectangle, one less than top plus height, so 1 is
  // added to get the true edge before measuring the gap of 50.
  EXPECT_EQ(areaBox.bottom() + 1 - (button->y() + button->height()), 50);
  EXPECT_TRUE(button->isVisible());

  visual_check::HelpDialog *help = openHelp();
  ASSERT_NE(help, nullptr);
  // Four fifths of 1000 by 700 is 800 by 560, which leaves margins of 100 at the sides and 70
  // above and below.
  EXPECT_EQ(help->panelRect().size(), QSize(800, 560));
  EXPECT_EQ(help->panelRect().center(), window->rect().center());
  // The body scrolls below the 50-high header with the content 20 in.
  EXPECT_EQ(help->body()->geometry().top(), help->panelRect().top() + 50);
  // Mapping to the scrolled widget instead of the window makes the result independent of the
  // scroll position.
  EXPECT_EQ(help->content()->mapTo(help->body()->widget(), QPoint(0, 0)), QPoint(20, 20));
  QScrollBar *bar = help->body()->verticalScrollBar();
  EXPECT_GT(bar->maximum(), 0);
  EXPECT_EQ(help->findChildren<QLabel *>(QStringLiteral("helpSectionTitle")).size(), 13);
  saveScreen(QStringLiteral("visual_check_help_top"));
  bar->setValue(bar->maximum() / 2);
  saveScreen(QStringLiteral("visual_check_help_scrolled"));
  // The region-type cards with their swatches.
  const QList<QLabel *> titles = help->findChildren<QLabel *>(QStringLiteral("helpSectionTitle"));
  // The title's y is taken within the scrolled widget, so it serves directly as a scroll value; 10
  // less leaves a small gap above the title. Index 4 is the section of rectangle types.
  bar->setValue(titles[4]->mapTo(help->body()->widget(), QPoint(0, 0)).y() - 10);
  saveScreen(QStringLiteral("visual_check_help_region_types"));

  auto *title = help->findChild<QLabel *>(QStringLiteral("helpTitle"));
  EXPECT_EQ(title->text(), QStringLiteral("ZANTOR Cortalis Online Visual Inspection System Help"));
  // It follows the window; a header too narrow for the title ends it in "…".
  resizeWindow({1920, 1080});
  // Four fifths again: 1920 by 1080 gives 1536 by 864, and 500 by 500 gives 400 by 400.
  EXPECT_EQ(help->panelRect().size(), QSize(1536, 864));
  resizeWindow({500, 500});
  EXPECT_EQ(help->panelRect().size(), QSize(400, 400));
  EXPECT_TRUE(title->text().endsWith(QChar(0x2026)));
  // The shortened title keeps its full text in the tooltip.
  EXPECT_EQ(title->toolTip(), QStringLiteral("ZANTOR Cortalis Online Visual Inspection System Help"));
}

TEST_F(HelpOnPage, ATapOutsideOrTheCloseButtonClosesItAndTheDigitsWaitMeanwhile) {
  openPage({1000, 700});
  for (bool outside : {true, false}) {
    // A QPointer turns null when the dialog is deleted, so the check after closing works whether
    // the dialog is gone or only hidden.
    QPointer<visual_check::HelpDialog> help = openHelp();
    ASSERT_FALSE(help.isNull());
    // Inside the panel: it stays.
    QTest::mouseClick(help, Qt::LeftButton, {}, help->panelRect().center());
    ASSERT_FALSE(help.isNull());
    // The page's view keys do not reach it while the help is open.
    QKeyEvent two(QEvent::KeyPress, Qt::Key_2, Qt::NoModifier, QStringLiteral("2"));
    // False means the page did not take the key. The same event must be taken once the help is
    // closed, which shows that the open help made the difference.
    EXPECT_FALSE(page->_onGlobalKey(two));
    EXPECT_EQ(controller->viewMode, InspectionViewMode::normal);
    // The point (5, 5) lies outside the panel, whose corner is at (100, 70) in a window of 1000 by
    // 700.
    if (outside)
      QTest::mouseClick(help, Qt::LeftButton, {}, QPoint(5, 5));
    else
      QTest::mouseClick(help->closeButton(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(help.isNull() || !help->isVisible()) << outside;
    QApplication::processEvents();
    EXPECT_TRUE(page->_onGlobalKey(two));
    // The accepted key may have changed the view, so the mode is put back for the check in the
    // second pass.
    controller->setViewMode(InspectionViewMode::normal);
  }
}

TEST_F(HelpOnPage, TheQuestionMarkLightensOverTwoHundredMillisecondsUnderThePointer) {
  openPage({1000, 700});
  FloatingHelpButton *button = page->helpButton();
  const QColor rest = button->glyphColor();
  // The event is sent by hand at the middle of the 36 by 36 button, so the test does not depend on
  // the real pointer.
  QEnterEvent enter(QPointF(18, 18), button->mapToGlobal(QPointF(18, 18)),
                    button->mapToGlobal(QPointF(18, 18)));
  QApplication::sendEvent(button, &enter);
  EXPECT_TRUE(button->hovering());
  clock.advance(100);
  QApplication::processEvents();
  // Halfway through the 200 milliseconds the share only has to be clearly between its ends; the
  // exact curve is left open.
  EXPECT_GT(button->hoverShare(), 0.1);
  EXPECT_LT(button->hoverShare(), 0.9);
  // This brings the total to 220 milliseconds, past the end of the change, so the share must be
  // exactly 1.
  clock.advance(120);
  QApplication::processEvents();
  EXPECT_DOUBLE_EQ(button->hoverShare(), 1.0);
  EXPECT_GT(button->glyphColor().lightness(), rest.lightness());
  saveScreen(QStringLiteral("visual_check_help_button_hovered"));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(button, &leave);
  // The way back gets 220 milliseconds too, enough to return to the resting colour.
  clock.advance(220);
  QApplication::processEvents();
  EXPECT_FALSE(button->hovering());
  EXPECT_EQ(button->glyphColor(), rest);
}

TEST_F(HelpOnPage, EachOpeningIsBuiltInTheLanguageOfThatMoment) {
  HelpLanguage language;
  openPage({1000, 700});
  language.use(1);
  visual_check::HelpDialog *help = openHelp();
  ASSERT_NE(help, nullptr);
  const QString chineseTitle = help->findChild<QLabel *>(QStringLiteral("helpTitle"))->text();
  EXPECT_NE(chineseTitle, QStringLiteral("ZANTOR Cortalis Online Visual Inspection System Help"));
  // The expected title is looked up by its key, so rewording the translation does not break the
  // test.
  EXPECT_EQ(chineseTitle, i18n::tr(QStringLiteral("visualCheckHelpTitle")));
  const QList<QLabel *> tips = help->findChildren<QLabel *>(QStringLiteral("helpTipText"));
  ASSERT_EQ(tips.size(), 4);
  // The four tips belong to sections 5 to 8, so the last is the OCR one, which stays English in
  // this language as well.
  EXPECT_TRUE(tips[3]->text().startsWith(QStringLiteral("• OCR templates are stored on the printer")));
  saveScreen(QStringLiteral("visual_check_help_zh"));
  // A language change while it is open changes nothing there; the next opening follows.
  language.use(0);
  EXPECT_EQ(help->findChild<QLabel *>(QStringLiteral("helpTitle"))->text(), chineseTitle);
  // The old dialog is closed and its events are handled before the next opening, so openHelp
  // cannot return it again.
  help->closeHelp();
  QApplication::processEvents();
  help = openHelp();
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->findChild<QLabel *>(QStringLiteral("helpTitle"))->text(),
            QStringLiteral("ZANTOR Cortalis Online Visual Inspection System Help"));
}

}  // namespace
}  // namespace visual_check_page_test
