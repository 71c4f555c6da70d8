/*
 * Checks the switch, the dialog and the drop-down of the phone pages by their geometry, their
 * reaction to input and their screenshots. Expected sizes are worked out here again from a design
 * of 360 x 690 scaled to a window of 390 x 844, so widths grow by 390/360 and heights by 844/690.
 * Elements sit on one shared page of the window, while dialogs go through static show and close
 * functions. Animations and delays move only as far as advance takes them, so a test can look at a
 * state halfway.
 */
#include "i18n/app_localization.h"
#include "mobile_pages/bottom_safe_inset.h"
#include "mobile_pages/button_drop_down.h"
#include "mobile_pages/mobile_functional_dialog.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/switch_widget.h"
#include "shell/widgets/ui_style.h"
#include "support/phone_window_fixture.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

class PhoneElements : public PhoneWindowFixture {
 protected:
  // Closes a dialog that a test left open, for instance when an assertion ended it early.
  ~PhoneElements() override { MobileFunctionalDialog::closeTopmost(); }
  ui_widgets::DesignUnits units() const { return ui_widgets::DesignUnits::of(window.get()); }
  // A page of the window to put elements on.
  QWidget *page() {
    // Made at the first call and reused after that. The window owns the page, and the QPointer
    // turns null if the window deletes it, so the next call would make a new one instead of
    // returning a dead pointer.
    if (!_page) {
      _page = new QWidget;
      _page->setStyleSheet(QStringLiteral("background: #1E1E1E;"));
      window->setCentralWidget(_page);
      flush();
    }
    return _page;
  }
  QPointer<QWidget> _page;
};

// The switch.

TEST_F(PhoneElements, SwitchRebuiltOnSlidesItsKnobWhileTheTrackTurnsAtOnce) {
  // On this window the track is 45.5 wide and about 31.8 high. The knob takes the smaller of its
  // two scaled sides, 20.58 instead of 23.24, so that it stays square although width and height
  // scale differently.
  const auto geometry = ui_widgets::SwitchWidget::phoneGeometry(units());
  EXPECT_DOUBLE_EQ(geometry.trackWidth, 42 * 390 / 360.0);
  EXPECT_DOUBLE_EQ(geometry.trackHeight, 26 * 844 / 690.0);
  EXPECT_DOUBLE_EQ(geometry.knobSide, std::min(19 * 390 / 360.0, 19 * 844 / 690.0));
  EXPECT_DOUBLE_EQ(geometry.knobInset, 4 * 390 / 360.0);
  auto *toggle = new ui_widgets::SwitchWidget(geometry, false, page());
  toggle->move(40, 40);
  toggle->show();
  const qreal off = toggle->knobLeft();
  EXPECT_DOUBLE_EQ(off, geometry.knobInset);
  const QColor offColor = toggle->trackColor();
  toggle->setValue(true);
  // The right end keeps the same inset as the left: 45.5 - 4.33 - 20.58 is about 20.58, while the
  // knob starts at 4.33.
  const qreal on = geometry.trackWidth - geometry.knobInset - geometry.knobSide;
  EXPECT_NE(toggle->trackColor(), offColor);  // at once
  EXPECT_EQ(toggle->trackColor(), QColor::fromRgba(ui_widgets::colors::orange));
  // Half of the 250 ms slide: the knob must be strictly between its two ends, which a jump would
  // fail.
  advance(125);
  EXPECT_GT(toggle->knobLeft(), off);
  EXPECT_LT(toggle->knobLeft(), on);
  advance(125);
  EXPECT_DOUBLE_EQ(toggle->knobLeft(), on);
}

// The switch only reports a tap; its value changes when the caller sets it. A caller that refuses
// the change therefore has nothing to turn back.
TEST_F(PhoneElements, SwitchTapAsksTheCallerAndNeverChangesItsValue) {
  auto *toggle =
      new ui_widgets::SwitchWidget(ui_widgets::SwitchWidget::phoneGeometry(units()), false, page());
  toggle->show();
  int taps = 0;
  toggle->onTap = [&] { ++taps; };
  QTest::mousePress(toggle, Qt::LeftButton);
  EXPECT_TRUE(toggle->isPressed());  // dims while pressed
  EXPECT_EQ(taps, 0);                // on release only
  QTest::mouseRelease(toggle, Qt::LeftButton);
  EXPECT_EQ(taps, 1);
  EXPECT_FALSE(toggle->value());
  // Longer than the 250 ms of a slide, so a knob that had wrongly begun to move would have arrived
  // by now.
  advance(300);
  EXPECT_DOUBLE_EQ(toggle->knobLeft(), toggle->knobLeftFor(false));
}

// The dialog.

TEST_F(PhoneElements, TextFieldCountsRefusesTheFiftyFirstCharacterAndKeepsItsText) {
  QString changed;
  QString submitted;
  DialogTextField::Options options;
  options.maxLength = 50;
  auto *field = MobileFunctionalDialog::textField(
      QStringLiteral("0123456789"), [&](const QString &t) { changed = t; },
      [&](const QString &t) { submitted = t; }, options);
  field->setParent(page());
  field->show();
  EXPECT_EQ(field->counterText(), "10/50");
  field->editor()->setFocus();
  // Puts the cursor behind the ten characters without selecting them, so the forty typed ones are
  // added: 10 + 40 is exactly the limit of 50.
  field->editor()->end(false);
  QTest::keyClicks(field->editor(), QString(40, QLatin1Char('a')));
  EXPECT_EQ(field->text().size(), 50);
  EXPECT_EQ(changed, field->text());  // the whole text
  QTest::keyClicks(field->editor(), QStringLiteral("b"));
  EXPECT_EQ(field->text().size(), 50);
  EXPECT_EQ(field->counterText(), "50/50");
  // A new initial text does not overwrite what the user has typed.
  field->setInitialText(QStringLiteral("other"));
  EXPECT_EQ(field->text(), QStringLiteral("0123456789") + QString(40, QLatin1Char('a')));
  QTest::keyClick(field->editor(), Qt::Key_Return);
  EXPECT_EQ(submitted, field->text());
}

TEST_F(PhoneElements, ThreeActionsShareTheRowEquallyAndTheCloseButtonIsOptional) {
  auto dialog = std::make_unique<MobileFunctionalDialog>(
      MobileFunctionalDialog::titleText(QStringLiteral("Pick")), nullptr,
      QList<QWidget *>{MobileFunctionalDialog::cancelButton([] {}),
                       MobileFunctionalDialog::primaryButton(QStringLiteral("A much longer label"), [] {}),
                       MobileFunctionalDialog::primaryButton(QStringLiteral("C"), nullptr)},
      false);
  // Taken before the move: show receives the ownership, and the unique_ptr is empty afterwards.
  MobileFunctionalDialog *shown = dialog.get();
  MobileFunctionalDialog::show(std::move(dialog));
  flush();
  ASSERT_EQ(MobileFunctionalDialog::shown(), shown);
  EXPECT_EQ(shown->closeButton(), nullptr);
  const auto &actions = shown->actions();
  ASSERT_EQ(actions.size(), 3);
  // One pixel of difference is allowed, as a row's width need not divide evenly by three. The long
  // label in the middle must not make its button wider than the others.
  EXPECT_LE(std::abs(actions[0]->width() - actions[1]->width()), 1);
  EXPECT_LE(std::abs(actions[1]->width() - actions[2]->width()), 1);
  EXPECT_FALSE(actions[2]->isEnabled());  // no callback: the disabled look
  EXPECT_LE(shown->panel()->width(), qRound(units().w(360)));
  EXPECT_TRUE(shown->rect().contains(shown->panel()->geometry()));
  MobileFunctionalDialog::closeTopmost();
  EXPECT_EQ(MobileFunctionalDialog::shown(), nullptr);
}

TEST_F(PhoneElements, RenameDialogAsShown) {
  DialogTextField::Options options;
  options.maxLength = 50;
  options.hint = QStringLiteral("Name");
  // Both ways to confirm, the Return key in the field and the confirm button, set this flag. It
  // must still be false after the close button was used.
  bool confirmed = false;
  auto dialog = std::make_unique<MobileFunctionalDialog>(
      MobileFunctionalDialog::titleText(i18n::tr(QStringLiteral("rename"))),
      MobileFunctionalDialog::textField(
          QStringLiteral("Warehouse label"), {}, [&](const QString &) { confirmed = true; }, options),
      QList<QWidget *>{MobileFunctionalDialog::cancelButton([] { MobileFunctionalDialog::closeTopmost(); }),
                       MobileFunctionalDialog::primaryButton(i18n::tr(QStringLiteral("confirm")),
                                                             [&] { confirmed = true; })},
      true);
  MobileFunctionalDialog *shown = dialog.get();
  MobileFunctionalDialog::show(std::move(dialog));
  flush();
  ASSERT_NE(shown->closeButton(), nullptr);
  EXPECT_EQ(shown->closeButton()->toolTip(), i18n::tr(QStringLiteral("cancel")));
  saveScreen(QStringLiteral("dialog_rename"));
  QTest::mouseClick(shown->closeButton(), Qt::LeftButton);
  flush();
  EXPECT_EQ(MobileFunctionalDialog::shown(), nullptr);
  EXPECT_FALSE(confirmed);
}

// The drop-down.

qreal interWidth(const ButtonDropDown &button, const QString &text) {
  QFont font(QStringLiteral("Inter"));
  // Rounded to whole pixels because setPixelSize takes an int. The widths are compared as exact
  // doubles, so measuring with another font or rounding would break the checks that use this.
  font.setPixelSize(qRound(ui_widgets::DesignUnits::of(&button).sp(14)));
  return QFontMetricsF(font).horizontalAdvance(text);
}

TEST_F(PhoneElements, DropDownWithoutAChoiceShowsTheFirstItemAsAPlaceholder) {
  ButtonDropDown::Options options;
  options.items = {QStringLiteral("Fast"), QStringLiteral("Much slower")};
  auto *drop = new ButtonDropDown(options, page());
  EXPECT_TRUE(drop->isPlaceholder());
  EXPECT_EQ(drop->shownText(), "Fast");
  // The closed button is as wide as its shown text plus 33 design units, here 35.75 pixels. The
  // maximum width follows the longest item plus 40 units, about 43.3 pixels, and so does not
  // depend on the choice.
  EXPECT_DOUBLE_EQ(drop->selectedWidth(), interWidth(*drop, "Fast") + units().w(33));
  EXPECT_DOUBLE_EQ(drop->maxWidth(), interWidth(*drop, "Much slower") + units().w(40));
  EXPECT_DOUBLE_EQ(drop->buttonSize().height(), units().h(35));
  // A choice ends the placeholder state and the button grows to the new text.
  drop->setSelectedIndex(1);
  EXPECT_FALSE(drop->isPlaceholder());
  EXPECT_DOUBLE_EQ(drop->selectedWidth(), interWidth(*drop, "Much slower") + units().w(33));
}

TEST_F(PhoneElements, DropDownOfEmptyItemsIsOnlyItsPadding) {
  ButtonDropDown::Options options;
  options.items = {QString(), QString()};
  auto *drop = new ButtonDropDown(options, page());
  // Empty texts measure zero, so only the fixed parts are left, and neither width becomes zero.
  EXPECT_DOUBLE_EQ(drop->maxWidth(), units().w(40));
  EXPECT_DOUBLE_EQ(drop->selectedWidth(), units().w(33));
}

// Keeps each open or closed message in order, so a test can check when the drop-down told its host
// and how often.
struct RecordingHost : DropdownHost {
  QList<bool> states;
  void updateDropdownState(bool open) override { states << open; }
};

// A long scrolled page with the drop-down near the bottom of the screen.
class DropDownOnAPage : public PhoneElements {
 protected:
  // Builds the same page for both tests; only the scroll controller differs. The content is 2000
  // high in a view of 844, so there is room to scroll, and the button at 760 leaves too little
  // space for the list below it.
  ButtonDropDown *build(bool withController) {
    scroll = new QScrollArea(page());
    scroll->setGeometry(0, 0, 390, 844);
    scroll->setWidgetResizable(true);
    auto *content = new QWidget;
    content->setMinimumHeight(2000);
    ButtonDropDown::Options options;
    options.items = {QStringLiteral("203 dpi"), QStringLiteral("300 dpi"), QStringLiteral("600 dpi")};
    options.itemHeight = units().h(35);
    options.onSelected = [this](int index) { picked = index; };
    options.scrollController = withController ? scroll : nullptr;
    options.dropdownHost = &host;
    auto *drop = new ButtonDropDown(options, content);
    drop->move(200, 760);
    scroll->setWidget(content);
    scroll->show();
    flush();
    return drop;
  }
  QScrollArea *scroll = nullptr;
  int picked = -1;
  RecordingHost host;
};

TEST_F(DropDownOnAPage, WithAScrollControllerThePageScrollsFirst) {
  ButtonDropDown *drop = build(true);
  const int top = drop->mapTo(window.get(), QPoint(0, 0)).y();
  // Four rows are the button itself and its three items, each about 42.8 high. With the button at
  // 760 the list would end near 931, but the limit, 80 units above the window's lower edge, is
  // near 746.
  const qreal bottom = top + units().h(35) * 4;
  const qreal limit = 844 - units().h(80);
  ASSERT_GT(bottom, limit);
  auto opening = drop->showDropdown();
  advance(ButtonDropDown::OpenDelayMs);
  EXPECT_EQ(drop->openList(), nullptr);
  advance(ButtonDropDown::ScrollMs);
  // The page moves by what is missing plus a margin of 16: 931.2 - 746.1 + 16 gives 201. The list
  // exists only after the opening delay and the scrolling are both over.
  EXPECT_EQ(scroll->verticalScrollBar()->value(), qRound(bottom - limit + 16));
  ASSERT_NE(drop->openList(), nullptr);
}

TEST_F(DropDownOnAPage, WithoutOneItOpensInPlaceAndAPickReportsTheIndex) {
  ButtonDropDown *drop = build(false);
  auto opening = drop->showDropdown();
  EXPECT_EQ(host.states, QList<bool>{true});  // told before the wait
  advance(ButtonDropDown::OpenDelayMs);
  EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
  QWidget *list = drop->openList();
  ASSERT_NE(list, nullptr);
  // Above the button: under it the list does not fit.
  const QPoint button = drop->mapTo(window.get(), QPoint(0, 0));
  const qreal rowHeight = units().h(35);
  // The middle of the second item: the list of three rows ends at the button's top, so its start
  // is three rows higher and the target one and a half rows below that. For a button at 760 this
  // is y 696, and the pick must report index 1.
  const QPoint second(button.x() + 10, qRound(button.y() - 3 * rowHeight + 1.5 * rowHeight));
  QTest::mouseClick(list, Qt::LeftButton, {}, list->mapFrom(window.get(), second));
  flush();
  EXPECT_EQ(picked, 1);
  EXPECT_EQ(drop->openList(), nullptr);
  // Opened again, a press and release outside the list closes it and picks nothing.
  picked = -1;
  auto again = drop->showDropdown();
  advance(ButtonDropDown::OpenDelayMs);
  list = drop->openList();
  ASSERT_NE(list, nullptr);
  // The point is in the list widget's own coordinates and still counts as outside the items, so
  // the widget reaches beyond its rows and catches such clicks itself.
  QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(10, 10));
  flush();
  EXPECT_EQ(drop->openList(), nullptr);
  EXPECT_EQ(picked, -1);
}

TEST_F(PhoneElements, DropDownsAsShown) {
  auto *column = new QVBoxLayout(page());
  column->setAlignment(Qt::AlignTop);
  auto *row1 = new QHBoxLayout;
  auto *row2 = new QHBoxLayout;
  ButtonDropDown::Options options;
  options.items = {QStringLiteral("Choose a speed"), QStringLiteral("4 ips"), QStringLiteral("6 ips")};
  options.itemHeight = units().h(35);
  auto *placeholder = new ButtonDropDown(options, page());
  // The second drop-down has a choice and a trailing gap, the first neither, so one picture shows
  // both looks.
  options.selectedIndex = 2;
  options.trailingGap = true;
  auto *chosen = new ButtonDropDown(options, page());
  row1->addStretch(1);
  row1->addWidget(placeholder);
  row2->addStretch(1);
  row2->addWidget(chosen);
  column->addSpacing(80);
  column->addLayout(row1);
  column->addSpacing(20);
  column->addLayout(row2);
  auto *off = new ui_widgets::SwitchWidget(ui_widgets::SwitchWidget::phoneGeometry(units()), false, page());
  auto *on = new ui_widgets::SwitchWidget(ui_widgets::SwitchWidget::phoneGeometry(units()), true, page());
  auto *row3 = new QHBoxLayout;
  row3->addStretch(1);
  row3->addWidget(off);
  row3->addSpacing(20);
  row3->addWidget(on);
  row3->addStretch(1);
  column->addSpacing(40);
  column->addLayout(row3);
  flush();
  saveScreen(QStringLiteral("elements_closed_and_switches"));
  // Opened only after the first picture was saved, since that one shows the elements closed.
  auto opening = chosen->showDropdown();
  advance(ButtonDropDown::OpenDelayMs);
  ASSERT_NE(chosen->openList(), nullptr);
  saveScreen(QStringLiteral("drop_down_open"));
}

TEST_F(PhoneElements, NoBottomInsetOnThisDesktop) {
  EXPECT_EQ(bottom_safe_inset::bottomSafeInset(window.get()), 0.0);
}

}  // namespace
