/*
 * Exercises the settings cards, top-bar icons, file rows, collapsible sections, tooltips and text
 * labels against a fake settings source. Tests set the fake's flags, build or refresh a widget,
 * send mouse input and then check the calls the fake recorded along with the widget's geometry,
 * colours and cursor. CardTest::card builds a complete function card around a clickable content
 * button, whose clicks are counted in the fixture. Hover effects need settle() or advance() before
 * their result is read.
 */
#include "gui_fixture.h"

#include "shell/widgets/button_svg.h"
#include "shell/widgets/drop_downs.h"
#include "shell/widgets/file_item_widget.h"
#include "shell/widgets/follow_mouse_tooltip.h"
#include "shell/widgets/function_card.h"
#include "shell/widgets/function_icon.h"
#include "shell/widgets/label_editor_function_icon.h"
#include "shell/widgets/plain_text.h"
#include "shell/widgets/settings_sources.h"
#include "shell/widgets/tooltip_custom.h"
#include "shell/widgets/topbar_text.h"

#include <QPushButton>

namespace {

using namespace ui_widgets;

// The two controllers a settings card reads, as plain records of calls.
class FakeSettings : public SettingsFunctionSource, public QuickAccessSource {
 public:
  // An index outside the list counts as supported, because value() returns its second argument
  // there instead of failing.
  bool isFunctionSupported(int i) const override { return supported.value(i, true); }
  bool isBatchSending() const override { return batch; }
  int pendingSectionCount() const override { return pending; }
  void deleteModifiedProperty() override { calls << "delete"; }
  void importSettings() override { calls << "import"; }
  void exportSettings() override { calls << "export"; }
  void exportCurrentModify() override { calls << "exportCurrent"; }
  // Hands out the list itself, so a card can change a flag in place. The save and delete calls
  // just log, which means a changed flag in a test was written by the card.
  QList<bool> &quickAccessFlags() override { return flags; }
  void saveQuickAccess(int i) override { calls << QStringLiteral("save %1").arg(i); }
  void deleteQuickAccess(int i) override { calls << QStringLiteral("remove %1").arg(i); }

  QList<bool> supported = QList<bool>(33, true);
  QList<bool> flags = QList<bool>(33, false);
  bool batch = false;
  int pending = 0;
  QStringList calls;
};

// Given to each card and used again in the assertions, so the checks compare against the same
// strings the card received.
const FunctionCard::Texts kCardTexts{"The current printer does not support this setting",
                                     "Add to quick access", "Remove from quickAccess"};

class CardTest : public GuiFixture {
 protected:
  // Builds and shows a card for one function index. Each call replaces content, so the pointer
  // refers to the newest card's button, while contentClicks keeps counting across cards.
  FunctionCard *card(int index) {
    content = new QPushButton("content");
    content->setFixedSize(200, 40);
    QObject::connect(content, &QPushButton::clicked, [this] { ++contentClicks; });
    auto *c = new FunctionCard({.title = "Print speed",
                                .iconAsset = "assets/forbidden.svg",
                                .active = true,
                                .content = content,
                                .functionIndex = index,
                                .texts = kCardTexts},
                               settings, settings, window.get());
    // The fixed width of 500 makes star positions comparable between two cards.
    c->resize(500, c->sizeHint().height());
    c->show();
    settle();
    return c;
  }

  FakeSettings settings;
  QPushButton *content = nullptr;
  int contentClicks = 0;
};

TEST_F(CardTest, UnsupportedFunctionIsDashedInertAndExplained) {
  FunctionCard *supported = card(3);
  // Taken from the supported card as the reference for the shift checked further down.
  const int starXSupported = supported->star()->x();
  EXPECT_FALSE(supported->unsupportedMarker()->isVisible());
  EXPECT_TRUE(supported->contentArea()->message().isEmpty());
  QTest::mouseClick(content, Qt::LeftButton);
  EXPECT_EQ(contentClicks, 1);

  // Has to be set before the card is built, as nothing refreshes the card afterwards.
  settings.supported[4] = false;
  FunctionCard *unsupported = card(4);
  EXPECT_FALSE(unsupported->isSupported());
  EXPECT_TRUE(unsupported->unsupportedMarker()->isVisible());
  // The unsupported marker takes up room in the row, which moves the star 23 pixels to the left.
  EXPECT_EQ(unsupported->star()->x(), starXSupported - 23);
  EXPECT_EQ(unsupported->contentArea()->cursor().shape(), Qt::ForbiddenCursor);
  EXPECT_EQ(unsupported->contentArea()->message(), kCardTexts.notSupportOption);
  EXPECT_TRUE(content->testAttribute(Qt::WA_TransparentForMouseEvents));
  const QPoint inContent = content->mapTo(window.get(), QPoint(10, 10));
  // childAt skips widgets that are transparent for mouse events, so it shows what a real click at
  // this point would hit.
  EXPECT_NE(window->childAt(inContent), content);  // clicks there never reach the content

  // The explanation follows the mouse over the content.
  QTest::mouseMove(unsupported->contentArea(), QPoint(20, 10));
  advance(0);
  FollowTooltipPanel *panel = unsupported->contentArea()->entry();
  ASSERT_NE(panel, nullptr);
  const QPoint pointer = unsupported->contentArea()->mapTo(window.get(), QPoint(20, 10));
  // The pointer was mapped to window coordinates because the panel is positioned in them, 10
  // pixels right of and below the pointer.
  EXPECT_EQ(panel->pos(), pointer + QPoint(10, 10));
}

// One star serves both directions: the first click sets the flag and saves, the second clears it
// and removes. Colour and tooltip follow the flag, with the tooltip naming what the next click
// will do.
TEST_F(CardTest, StarAddsToAndRemovesFromQuickAccess) {
  FunctionCard *c = card(7);
  EXPECT_EQ(c->star()->params().tooltip, kCardTexts.addToQuickAccess);
  EXPECT_EQ(c->star()->iconColor(), QColor::fromRgba(0xFF757575));
  QTest::mouseClick(c->star(), Qt::LeftButton);
  EXPECT_TRUE(settings.flags[7]);
  EXPECT_EQ(c->star()->iconColor(), QColor(Qt::white));
  EXPECT_EQ(c->star()->params().tooltip, kCardTexts.removeFromQuickAccess);
  QTest::mouseClick(c->star(), Qt::LeftButton);
  EXPECT_FALSE(settings.flags[7]);
  EXPECT_EQ(settings.calls, (QStringList{"save 7", "remove 7"}));
}

TEST_F(CardTest, TopBarIconsFollowTheBatchAndThePendingChanges) {
  FunctionIcons icons(settings, {"Delete", "Import", "Export", "Export current modification settings"},
                      window.get());
  icons.show();
  settings.batch = true;
  // The fake sends no change signals, so the icons have to be told to read its state again.
  icons.refresh();
  for (int i = 0; i < 4; ++i) {
    QTest::mouseClick(icons.icon(i), Qt::LeftButton);
  }
  // All four icons were clicked, but during a batch just the export goes through.
  EXPECT_EQ(settings.calls, QStringList{"export"});
  EXPECT_EQ(icons.icon(0)->cursor().shape(), Qt::ForbiddenCursor);
  EXPECT_EQ(icons.icon(3)->cursor().shape(), Qt::ForbiddenCursor);

  settings.batch = false;
  settings.pending = 2;
  // Cleared so that the second list holds nothing from the batch round.
  settings.calls.clear();
  icons.refresh();
  for (int i = 0; i < 4; ++i) {
    QTest::mouseClick(icons.icon(i), Qt::LeftButton);
  }
  EXPECT_EQ(settings.calls, (QStringList{"delete", "import", "export", "exportCurrent"}));
}

// The two classes share a name but live in different namespaces, and they treat enabled = false
// differently: the settings one still runs its action and reacts to hovering, the label editor's
// does neither.
TEST_F(CardTest, IconButtonsDifferOnDisabledClicks) {
  int settingsHits = 0;
  int editorHits = 0;
  FunctionIconsHelper settingsIcon({.iconAsset = "assets/pages/utility/import.svg",
                                    .onPressed = [&] { ++settingsHits; },
                                    .enabled = false},
                                   window.get());
  label_editor::FunctionIconsHelper editorIcon(
      {.iconAsset = "assets/pages/utility/import.svg", .onPressed = [&] { ++editorHits; }, .enabled = false},
      window.get());
  // Moved apart because both would otherwise sit at the window's origin, one covering the other.
  settingsIcon.move(0, 0);
  editorIcon.move(100, 0);
  settingsIcon.show();
  editorIcon.show();
  QTest::mouseClick(&settingsIcon, Qt::LeftButton);
  QTest::mouseClick(&editorIcon, Qt::LeftButton);
  EXPECT_EQ(settingsHits, 1);  // runs whenever an action is given
  EXPECT_EQ(editorHits, 0);
  EXPECT_EQ(editorIcon.iconColor(), QColor::fromRgba(0xFF5A5A5A));
  QTest::mouseMove(&editorIcon, QPoint(10, 10));
  QTest::mouseMove(&settingsIcon, QPoint(10, 10));
  settle();
  EXPECT_TRUE(settingsIcon.isHovered());
  EXPECT_FALSE(editorIcon.isHovered());
}

// The indent is 12 per level, so depth 2 gives 24 and depth 14 gives 168. That is more than the
// 139.5 which indent and name share at depth 2 (24 + 115.5), so the name width stops at 0 instead
// of turning negative.
TEST_F(CardTest, FileRowIndentsByDepthAndNeverGoesNegative) {
  std::vector<std::pair<int, QString>> selected;
  const auto row = [&](int depth) {
    return new FileItemWidgets({.iconAsset = "assets/pages/file_manage/directory.svg",
                                .name = "a_rather_long_script_name_for_this_row.py",
                                .selectedFlags = {false, true},
                                .index = 1,
                                .onSelected = [&](int i, const QString &p) { selected.emplace_back(i, p); },
                                .depth = depth,
                                .path = "/scripts/sub/a.py"},
                               window.get());
  };
  FileItemWidgets *two = row(2);
  EXPECT_DOUBLE_EQ(two->indentWidth(), 24);
  EXPECT_DOUBLE_EQ(two->nameWidth(), 115.5);
  EXPECT_TRUE(two->isSelected());
  // U+2026 is the ellipsis, which shows that the long name was shortened to fit.
  EXPECT_TRUE(two->shownName().endsWith(QChar(0x2026)));
  FileItemWidgets *deep = row(14);
  EXPECT_DOUBLE_EQ(deep->nameWidth(), 0);
  EXPECT_TRUE(deep->shownName().isEmpty());
  deep->show();
  deep->grab();  // paints without trouble
  QTest::mouseClick(deep, Qt::LeftButton);
  // Guards the access to the first element below.
  ASSERT_EQ(selected.size(), 1u);
  EXPECT_EQ(selected[0], std::make_pair(1, QStringLiteral("/scripts/sub/a.py")));
  // The indent stays the one the row was made with.
  deep->setParams({.name = "x", .depth = 0});
  EXPECT_DOUBLE_EQ(deep->indentWidth(), 168);
  // Index 0 has no entry in an empty flag list, and the row must then count as unselected rather
  // than read past the end.
  FileItemWidgets empty({.name = "x", .selectedFlags = {}, .index = 0});
  EXPECT_FALSE(empty.isSelected());
}

TEST_F(CardTest, SectionHeaderTogglesItsContent) {
  auto *body = new QWidget;
  DropDown section({.child = body, .title = "Scripts", .level = 2, .initiallyExpanded = false}, window.get());
  section.resize(200, 100);
  // isVisible() is true just when the ancestors are shown as well, so without this the check after
  // expanding would fail.
  section.show();
  settle();
  EXPECT_DOUBLE_EQ(section.indent(), 24);
  EXPECT_DOUBLE_EQ(section.titleWidth(), 115.5);
  EXPECT_FALSE(body->isVisible());
  QTest::mouseClick(section.header(), Qt::LeftButton);
  EXPECT_TRUE(section.isExpanded());
  EXPECT_TRUE(body->isVisible());
  // Level 20 would indent by 240 at 12 per level, and the title width again stops at 0.
  DropDown deep({.title = "deep", .level = 20}, window.get());
  EXPECT_DOUBLE_EQ(deep.titleWidth(), 0);
}

TEST_F(CardTest, FollowTooltipShowsNothingForAnEmptyMessageAndLeavesWithThePointer) {
  auto *tip = new FollowMouseTooltip(new QWidget, QString(), 0, window.get());
  tip->setGeometry(100, 100, 200, 100);
  tip->show();
  QTest::mouseMove(tip, QPoint(10, 10));
  advance(0);
  ASSERT_NE(tip->entry(), nullptr);
  // With no message the panel object still exists but asks for no space, so nothing is seen.
  EXPECT_EQ(tip->entry()->sizeHint(), QSize(0, 0));

  tip->setMessage("explained");
  QTest::mouseMove(tip, QPoint(50, 20));
  settle();
  ASSERT_NE(tip->entry(), nullptr);
  // The widget stands at (100, 100) and the pointer at (50, 20) inside it; adding the offset of 10
  // each way gives (160, 130).
  EXPECT_EQ(tip->entry()->pos(), QPoint(160, 130));
  EXPECT_GT(tip->entry()->width(), 0);
  QTest::mouseMove(window.get(), QPoint(700, 500));
  settle();
  EXPECT_EQ(tip->entry(), nullptr);
  EXPECT_FALSE(tip->isShowing());
}

TEST_F(CardTest, StyledTooltipStandsBelowItsControl) {
  auto *child = new QWidget;
  child->setFixedSize(35, 28);
  auto *tip = new TooltipCustom("Delete", child, window.get());
  tip->move(300, 100);
  tip->show();
  QTest::mouseMove(child, QPoint(10, 10));
  // Stopping one millisecond short and then adding it pins the hover delay exactly.
  advance(TooltipHover::HoverWaitMs - 1);
  EXPECT_FALSE(tip->hover().isShowing());
  advance(1);
  ASSERT_TRUE(tip->hover().isShowing());
  const QRect bubble = tip->hover().bubble()->geometry();
  // The top is measured from the control's vertical middle: 100 plus half of its height of 28,
  // plus a gap of 20.
  EXPECT_EQ(bubble.top(), 100 + 14 + 20);
  // Half of the width of 35 is 17.5, so whole-pixel rounding may move the centre by one.
  EXPECT_NEAR(bubble.center().x(), 300 + 17, 1);
  QTest::mouseMove(window.get(), QPoint(700, 500));
  settle();
  EXPECT_FALSE(tip->hover().isShowing());
}

TEST_F(CardTest, TextLabelsFollowTheirFlags) {
  WidgetText dim({.text = "Speed"}, window.get());
  // Without the active flag the white text is drawn at about half opacity, alpha 128 of 255.
  EXPECT_EQ(dim.textColor(), QColor(255, 255, 255, 128));
  EXPECT_EQ(dim.textLeft(), 0);
  WidgetText bright({.text = "Speed", .active = true, .indent = true}, window.get());
  EXPECT_EQ(bright.textColor(), QColor(Qt::white));
  EXPECT_EQ(bright.textLeft(), 26);

  TopbarText top({.title = QString(60, QChar('T')), .subtitle = QString(60, QChar('s'))}, window.get());
  EXPECT_EQ(top.width(), 250);
  EXPECT_TRUE(top.shownTitle().endsWith(QChar(0x2026)));
  // The title is shortened to the fixed width of 250, but the subtitle is kept whole at the same
  // length.
  EXPECT_EQ(top.shownSubtitle(), QString(60, QChar('s')));
}

}  // namespace
