/*
 * Drives the button widgets with simulated mouse and key input and checks which actions run, where
 * the focus goes and what colours, rings and tooltips result. ButtonsTest cases build single
 * widgets under the fixture's window, while KeyboardRow lays out a row of controls that write
 * their activations to a shared log. Time-dependent effects such as ring fades, hover waits and
 * running actions are stepped with advance() before they are checked.
 */
#include "gui_fixture.h"

#include "shell/widgets/button_custom.h"
#include "shell/widgets/button_svg.h"
#include "shell/widgets/buttons.h"
#include "shell/widgets/buttons_close.h"
#include "shell/widgets/buttons_single.h"
#include "shell/widgets/extended_function_button.h"
#include "shell/widgets/responsive_function_button.h"
#include "shell/widgets/tooltip_custom.h"
#include "shell/widgets/ui_style.h"

#include "core/clock.h"

#include <QHBoxLayout>

#include <functional>
#include <stdexcept>

namespace {

using namespace ui_widgets;

class ButtonsTest : public GuiFixture {};

// The parameters leave enabled out, so this pins down its default: the action is set, yet the
// click must not reach it.
TEST_F(ButtonsTest, ButtonWithoutEnabledIsDisabledGreyAndIgnoresClicks) {
  int presses = 0;
  Button button({.onPressed = [&] { ++presses; }, .width = 80, .height = 28, .label = "OK"}, window.get());
  button.show();
  EXPECT_EQ(button.fillColor(), QColor::fromRgba(0xFF464442));
  EXPECT_EQ(button.cursor().shape(), Qt::ForbiddenCursor);
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_EQ(presses, 0);

  // These parameters differ from the first set just in enabled, so the changes in colour, cursor
  // and click below come from that flag.
  button.setParams(
      {.onPressed = [&] { ++presses; }, .width = 80, .height = 28, .label = "OK", .enabled = true});
  EXPECT_EQ(button.fillColor(), QColor::fromRgba(0xFFE77D1F));
  EXPECT_EQ(button.cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(button.size(), QSize(80, 28));
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_EQ(presses, 1);
}

// A row of the four focusable buttons and a plain focusable field after them, each
// counting its activations.
class KeyboardRow : public GuiFixture {
 protected:
  // The base SetUp has to run first, because the layout is built on the window it provides.
  void SetUp() override {
    GuiFixture::SetUp();
    auto *layout = new QHBoxLayout(window.get());
    // Each control with an index reports it through onChanged, so the log entry "option1" proves
    // both which control fired and which index it passed.
    option = new WidgetButton({.onChanged = [this](int i) { hits.push_back("option" + std::to_string(i)); },
                               .selectedFlags = {false, true},
                               .index = 1,
                               .active = true,
                               .label = "Option"});
    icon = new WidgetButtonSVG({.onChanged = [this](int i) { hits.push_back("icon" + std::to_string(i)); },
                                .selectedFlags = {true},
                                .index = 0,
                                .tooltip = "Star",
                                .iconAsset = "assets/pages/utility/like.svg"});
    close = new WidgetButtonClose({.onPressed = [this] { hits.push_back("close"); }});
    single =
        new WidgetButtonSingle({.onChanged = [this](int i) { hits.push_back("single" + std::to_string(i)); },
                                .selectedFlags = {false, false, true},
                                .index = 2});
    after = new QWidget;
    after->setFocusPolicy(Qt::StrongFocus);
    after->setFixedSize(20, 20);
    // Adding a widget to the layout makes the window its parent, which gives it an owner and a
    // place in the focus chain. The order of this list is therefore the Tab order that the tests
    // rely on.
    for (QWidget *w : std::initializer_list<QWidget *>{option, icon, close, single, after}) {
      layout->addWidget(w);
    }
    layout->addStretch(1);
    settle();
  }

  // Activations in the order they happened. Tests compare the whole list, so a missing, doubled or
  // misplaced activation fails.
  std::vector<std::string> hits;
  WidgetButton *option = nullptr;
  WidgetButtonSVG *icon = nullptr;
  WidgetButtonClose *close = nullptr;
  WidgetButtonSingle *single = nullptr;
  QWidget *after = nullptr;
};

// Takes each button in turn, with Return and with Space, and checks that the key runs its action
// once and hands the focus to its right-hand neighbour. The last button hands it to the plain
// field.
TEST_F(KeyboardRow, EnterAndSpaceActivateAndMoveFocusOn) {
  struct Case {
    std::function<QWidget *()> control;
    Qt::Key key;
    std::string hit;
    std::function<QWidget *()> next;
  };
  const Case cases[] = {
      {[this] { return option; }, Qt::Key_Return, "option1", [this] { return icon; }},
      {[this] { return option; }, Qt::Key_Space, "option1", [this] { return icon; }},
      {[this] { return icon; }, Qt::Key_Return, "icon0", [this] { return close; }},
      {[this] { return icon; }, Qt::Key_Space, "icon0", [this] { return close; }},
      {[this] { return close; }, Qt::Key_Return, "close", [this] { return single; }},
      {[this] { return close; }, Qt::Key_Space, "close", [this] { return single; }},
      {[this] { return single; }, Qt::Key_Return, "single2", [this] { return after; }},
      {[this] { return single; }, Qt::Key_Space, "single2", [this] { return after; }},
  };
  for (const Case &c : cases) {
    // The log is shared by all cases, so it must be emptied or the exact comparison below would
    // see earlier hits.
    hits.clear();
    c.control()->setFocus(Qt::TabFocusReason);
    // Without the focus the key would go to another control and the later checks would mislead, so
    // the test stops here.
    ASSERT_TRUE(c.control()->hasFocus());
    QTest::keyClick(focused(), c.key);
    // Comparing with a one-entry list also catches a key press that runs the next control as well
    // once the focus has moved.
    EXPECT_EQ(hits, std::vector<std::string>{c.hit}) << c.hit;
    EXPECT_TRUE(c.next()->hasFocus()) << c.hit;
  }
}

// Qt reports the main Return key as Key_Return and the keypad's as Key_Enter, so a control that
// accepts the first does not accept the second by itself.
TEST_F(KeyboardRow, KeypadEnterAndOtherKeysAreLeftToOthers) {
  option->setFocus(Qt::TabFocusReason);
  QTest::keyClick(focused(), Qt::Key_Enter, Qt::KeypadModifier);
  QTest::keyClick(focused(), Qt::Key_A);
  EXPECT_TRUE(hits.empty());
  EXPECT_TRUE(option->hasFocus());
  // A key-up alone does nothing either.
  QTest::keyRelease(focused(), Qt::Key_Space);
  EXPECT_TRUE(hits.empty());
}

// The first press runs option and moves the focus to icon. Since key events go to the focus
// widget, the next repeat of the held key lands on icon, runs it and moves the focus on again.
TEST_F(KeyboardRow, HeldSpaceActivatesOnceThenTheAutoRepeatsGoToTheNextControl) {
  option->setFocus(Qt::TabFocusReason);
  QTest::keyPress(focused(), Qt::Key_Space);
  EXPECT_EQ(hits, std::vector<std::string>{"option1"});
  ASSERT_TRUE(icon->hasFocus());
  // The final true marks the event as an auto-repeat. sendEvent delivers it synchronously and does
  // not take ownership, so a local object is enough.
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
  QApplication::sendEvent(QApplication::focusWidget(), &repeat);
  EXPECT_EQ(hits, (std::vector<std::string>{"option1", "icon0"}));
  EXPECT_TRUE(close->hasFocus());
}

// Keyboard focus alone leaves option's ring dark but lights icon's ring and close's glyph.
TEST_F(KeyboardRow, TabFocusShowsTheRingOnlyWhereFocusDrivesIt) {
  after->setFocus();
  QTest::keyClick(focused(), Qt::Key_Tab);  // wraps round to the first control
  ASSERT_TRUE(option->hasFocus());
  // Checking at once would prove little, since a ring that is just starting to fade in would still
  // be close to 0.
  advance(600);
  EXPECT_FALSE(option->isHighlighted());
  EXPECT_DOUBLE_EQ(option->ringOpacity(), 0);

  QTest::keyClick(focused(), Qt::Key_Tab);
  ASSERT_TRUE(icon->hasFocus());
  advance(600);
  EXPECT_TRUE(icon->isHighlighted());
  EXPECT_DOUBLE_EQ(icon->ringOpacity(), 0.99);
  EXPECT_DOUBLE_EQ(icon->ringDiameter(), 15);

  QTest::keyClick(focused(), Qt::Key_Tab);
  ASSERT_TRUE(close->hasFocus());
  advance(600);
  EXPECT_DOUBLE_EQ(close->glyphOpacity(), 0.99);
  EXPECT_FALSE(icon->isHighlighted());
  // The wait that lit close's glyph also let icon's ring return from its highlighted diameter of
  // 15 to the resting 18.
  EXPECT_DOUBLE_EQ(icon->ringDiameter(), 18);
}

// The counterpart to reaching option by Tab: here the pointer both gives it the focus and lights
// its ring, and Return then acts as it does after keyboard focus.
TEST_F(KeyboardRow, MouseOverAnOptionTakesTheFocusAndEnterThenActivatesIt) {
  QTest::mouseMove(option, QPoint(40, 10));
  settle();
  EXPECT_TRUE(option->hasFocus());
  EXPECT_TRUE(option->isHighlighted());
  advance(WidgetButton::RingFadeMs);
  EXPECT_DOUBLE_EQ(option->ringOpacity(), 0.99);
  QTest::keyClick(focused(), Qt::Key_Return);
  EXPECT_EQ(hits, std::vector<std::string>{"option1"});
  EXPECT_TRUE(icon->hasFocus());
}

TEST_F(KeyboardRow, MouseOverTheMarkerHighlightsWithoutTakingFocus) {
  // Giving the focus to another widget first makes an unwanted focus change by the hover visible.
  after->setFocus();
  QTest::mouseMove(single, QPoint(9, 9));
  settle();
  EXPECT_TRUE(single->isHighlighted());
  EXPECT_TRUE(after->hasFocus());
  QTest::mouseMove(after, QPoint(5, 5));
  settle();
  EXPECT_FALSE(single->isHighlighted());
}

TEST_F(KeyboardRow, ClicksActivateWithoutMovingFocusOn) {
  QTest::mouseClick(close, Qt::LeftButton, {}, QPoint(15, 15));
  QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(40, 10));
  QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(10, 10));  // the indent takes no press
  // Three clicks leave two entries: the one at x = 10 falls in option's indent, while the one at x
  // = 40 hits its active part.
  EXPECT_EQ(hits, (std::vector<std::string>{"close", "option1"}));
}

// Qt renders a tooltip as rich text when it looks like markup, so names containing tags or
// ampersands must be escaped to appear literally.
TEST_F(ButtonsTest, TooltipTextIsShownAsWrittenNeverAsMarkup) {
  WidgetButtonSVG icon({.tooltip = "<b>Printer</b> & co", .iconAsset = "assets/forbidden.svg"}, window.get());
  EXPECT_FALSE(icon.toolTip().contains("<b>"));
  EXPECT_TRUE(icon.toolTip().contains("&lt;b&gt;Printer&lt;/b&gt;"));
  EXPECT_TRUE(icon.toolTip().contains("&amp;"));
}

TEST_F(ButtonsTest, SingleMarkerWithColourKeepsItsFillAndShowsTheCheck) {
  WidgetButtonSingle marker(
      {.selectedFlags = {true}, .index = 0, .color = QColor(Qt::red), .showCheck = true}, window.get());
  EXPECT_EQ(marker.discColor(), QColor(Qt::red));
  EXPECT_TRUE(marker.showsCheck());
  // Deselecting removes the check but not the fill, because a given colour applies in both states.
  marker.setParams({.selectedFlags = {false}, .index = 0, .color = QColor(Qt::red), .showCheck = true});
  EXPECT_EQ(marker.discColor(), QColor(Qt::red));
  EXPECT_FALSE(marker.showsCheck());
  // Leaving color and showCheck out resets them: the fill falls back to the standard selected
  // colour instead of staying red.
  marker.setParams({.selectedFlags = {true}, .index = 0});
  EXPECT_EQ(marker.discColor(), QColor::fromRgba(0xFF8CA1BF));
  EXPECT_FALSE(marker.showsCheck());  // showCheck absent
  // The marker without an action still takes the key without failing.
  marker.setFocus();
  QTest::keyClick(&marker, Qt::Key_Space);
}

// While the action is suspended in its delay the button refuses further clicks. It becomes usable
// again when the action ends, whether normally or by an exception.
TEST_F(ButtonsTest, FunctionButtonRunsOnceUntilItsActionEndsAndRecoversFromAThrow) {
  int starts = 0;
  bool throwNext = false;
  // The captures of a coroutine lambda live in the lambda object, not in the coroutine's frame, so
  // the stored action has to outlive the delay. throwNext is read after the delay, so its value at
  // that moment decides.
  ExtendedFunctionBtn button({.base = {.label = "Send",
                                       .iconAsset = "assets/pages/utility/export1.svg",
                                       .onPressed = [&]() -> QCoro::Task<void> {
                                         ++starts;
                                         co_await core::clock().delay(1000);
                                         if (throwNext) {
                                           throw std::runtime_error("printer refused");
                                         }
                                       },
                                       .active = true}},
                             window.get());
  button.show();
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_FALSE(button.isUsable());
  EXPECT_EQ(button.cursor().shape(), Qt::ForbiddenCursor);
  // This click arrives during the 1000 ms delay and must be dropped, not queued: starts is still
  // 1, and the later click brings it to exactly 2.
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_EQ(starts, 1);
  advance(1000);
  EXPECT_TRUE(button.isUsable());

  throwNext = true;
  QTest::mouseClick(&button, Qt::LeftButton);
  advance(1000);
  EXPECT_EQ(starts, 2);
  EXPECT_TRUE(button.isUsable());
  EXPECT_EQ(button.fillColor(), QColor::fromRgba(0xFF516685));
}

// Covers two separate reasons not to run: blocked wins over active, and a button whose active flag
// is left out stays inert. Both share one counter, so a start from either would show.
TEST_F(ButtonsTest, FunctionButtonBlockedOrInactiveNeverRuns) {
  int starts = 0;
  auto action = [&]() -> QCoro::Task<void> {
    ++starts;
    // The co_return is what makes this lambda a coroutine, as its Task return type needs.
    co_return;
  };
  ExtendedFunctionBtn blocked({.base = {.label = "A", .onPressed = action, .blocked = true, .active = true}},
                              window.get());
  ExtendedFunctionBtn inactive({.base = {.label = "B", .onPressed = action}}, window.get());
  blocked.show();
  inactive.show();
  QTest::mouseClick(&blocked, Qt::LeftButton);
  QTest::mouseClick(&inactive, Qt::LeftButton);
  EXPECT_EQ(starts, 0);
  EXPECT_EQ(inactive.fillColor(), QColor(Qt::transparent));
  EXPECT_EQ(inactive.borderColor(), QColor::fromRgba(0xFF464442));
  EXPECT_EQ(inactive.contentColor(), QColor::fromRgba(0xFF9B9B9A));
}

// The compact form is a 28 by 28 square, so the label is offered through the tooltip instead.
TEST_F(ButtonsTest, CompactResponsiveButtonIsSquareAndStillExplainsItself) {
  ResponsiveFunctionBtn button(
      {.base = {.label = "Settings", .iconAsset = "assets/forbidden.svg", .active = true}, .compact = true},
      window.get());
  button.show();
  settle();
  EXPECT_EQ(button.size(), QSize(28, 28));
  EXPECT_EQ(button.tooltip().message(), QStringLiteral("Settings"));
  QTest::mouseMove(&button, QPoint(14, 14));
  advance(TooltipHover::HoverWaitMs);
  // bubble() is dereferenced next, so the test must stop here if no tooltip is showing.
  ASSERT_TRUE(button.tooltip().isShowing());
  EXPECT_EQ(button.tooltip().bubble()->message(), QStringLiteral("Settings"));

  button.setParams({.base = {.label = "Settings", .active = true}, .compact = false});
  // Leaving compact mode must also release the square size, or the button would stay 28 wide.
  EXPECT_GT(button.width(), 28);
}

}  // namespace
