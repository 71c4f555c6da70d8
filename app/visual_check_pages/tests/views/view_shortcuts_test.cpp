// The digit keys 1 to 4 switch the inspection view from anywhere on the page, except
// in a text field, with a modifier, on a repeat, or under a dialog.
#include "page/page_fixture.h"

#include "shell/show_dialog_tips.h"
#include "shell/tips.h"
#include "visual_check_pages/keyboard_utils.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace visual_check_page_test {
namespace {

using visual_verification_page::resolveViewModeShortcut;

TEST(ViewShortcuts, DigitsOnAFreshKeyDownWithoutModifiers) {
  // An empty mode means that the key is no shortcut and is left to the widget. Shift and the
  // keypad flag are let through, while Control, Alt and Meta rule the key out.
  struct Case {
    QEvent::Type type;
    int key;
    Qt::KeyboardModifiers modifiers;
    bool repeat;
    std::optional<InspectionViewMode> mode;
  };
  const Case cases[] = {
      {QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, false, InspectionViewMode::normal},
      {QEvent::KeyPress, Qt::Key_2, Qt::NoModifier, false, InspectionViewMode::ocr},
      {QEvent::KeyPress, Qt::Key_3, Qt::KeypadModifier, false, InspectionViewMode::offset},
      {QEvent::KeyPress, Qt::Key_4, Qt::ShiftModifier, false, InspectionViewMode::printCheck},
      {QEvent::KeyPress, Qt::Key_2, Qt::ControlModifier, false, std::nullopt},
      {QEvent::KeyPress, Qt::Key_2, Qt::AltModifier, false, std::nullopt},
      {QEvent::KeyPress, Qt::Key_2, Qt::MetaModifier, false, std::nullopt},
      {QEvent::KeyPress, Qt::Key_2, Qt::NoModifier, true, std::nullopt},
      {QEvent::KeyRelease, Qt::Key_2, Qt::NoModifier, false, std::nullopt},
      {QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, false, std::nullopt},
  };
  for (const Case &c : cases) {
    // The event carries no text, so the choice has to come from the key code, not from the typed
    // character.
    const QKeyEvent event(c.type, c.key, c.modifiers, QString(), c.repeat);
    // Key and modifiers are added to the message because the loop would otherwise not tell which
    // case failed.
    EXPECT_EQ(resolveViewModeShortcut(event), c.mode) << c.key << " " << int(c.modifiers);
  }
}

using ViewShortcutsOnPage = PageTest;

TEST_F(ViewShortcutsOnPage, TheKeySwitchesFromAnyWidgetButNotATextFieldOrUnderADialog) {
  openPage();
  window->activateWindow();
  QKeyEvent first(QEvent::KeyPress, Qt::Key_3, Qt::NoModifier);
  // Sent to the area, not to the page, and checked without running events: the switch happens
  // while the key is being delivered.
  QApplication::sendEvent(&area(), &first);
  EXPECT_EQ(controller->viewMode, InspectionViewMode::offset);
  // Held down: the repeats switch nothing.
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QString(), true);
  // Key 1 would change the mode to normal if the repeat were taken, so an unchanged mode proves
  // something here.
  QApplication::sendEvent(page->topbar(), &repeat);
  EXPECT_EQ(controller->viewMode, InspectionViewMode::offset);

  // In a text field the digit is text.
  auto *field = new QLineEdit(page);
  field->show();
  field->setFocus();
  QApplication::processEvents();
  // Stops the test if the field did not get the focus; the window was activated above for this,
  // and without focus the next key would switch the view.
  ASSERT_TRUE(keyboard_utils::isTextEditingFocused());
  // The text "2" goes with the key because a line edit inserts the event's text.
  QKeyEvent two(QEvent::KeyPress, Qt::Key_2, Qt::NoModifier, QStringLiteral("2"));
  QApplication::sendEvent(field, &two);
  EXPECT_EQ(controller->viewMode, InspectionViewMode::offset);
  EXPECT_EQ(field->text(), QStringLiteral("2"));
  // A read-only field takes no typing, so it no longer holds the digits back although it keeps the
  // focus.
  field->setReadOnly(true);
  EXPECT_FALSE(keyboard_utils::isTextEditingFocused());
  delete field;

  // The current mode still takes its key (nothing reaches the widget).
  area().setFocus();
  QKeyEvent three(QEvent::KeyPress, Qt::Key_3, Qt::NoModifier);
  // The mode cannot show this, as it is offset already; the return value of sendEvent tells that
  // the key was taken.
  EXPECT_TRUE(QApplication::sendEvent(&area(), &three));
  EXPECT_EQ(controller->viewMode, InspectionViewMode::offset);

  // A dialog above the page takes the keys.
  shell::ShowDialogTips(shell::Tips().connectFail(), QStringLiteral("tips")).show();
  QKeyEvent four(QEvent::KeyPress, Qt::Key_4, Qt::NoModifier);
  QApplication::sendEvent(&area(), &four);
  EXPECT_EQ(controller->viewMode, InspectionViewMode::offset);
  shell::ShowDialogTips::overlayControllers().hideOverlay();
  // Gives the overlay time to go away before the next key; key 1 then shows that the shortcuts
  // work again.
  clock.advance(1000);
  QApplication::processEvents();
  QKeyEvent one(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier);
  QApplication::sendEvent(&area(), &one);
  EXPECT_EQ(controller->viewMode, InspectionViewMode::normal);
}

}  // namespace
}  // namespace visual_check_page_test
