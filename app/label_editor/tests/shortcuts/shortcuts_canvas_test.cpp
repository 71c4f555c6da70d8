// The shortcuts as the canvas's global handler runs them: real key events at the
// window, a real editor and its design area.
#include "core/manual_clock.h"
#include "label_editor/canvas/elements/text_widget_view.h"
#include "label_editor/canvas/label_canvas_view.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/non_code/text_widget.h"
#include "label_editor/utils/key_events.h"
#include "label_editor/views/design_area/design_area.h"
#include "support/editor_fixture.h"
#include "testing/clock_steps.h"

#include <nlohmann/json.hpp>

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace shortcuts_canvas_test {

// A focusable widget that counts the key presses that reach it.
class KeySink : public QWidget {
 public:
  using QWidget::QWidget;
  int presses = 0;

 protected:
  // Accepting the event stops Qt from offering it to the parent widget as well. A modifier counts
  // as a press of its own: Control+L from QTest::keyClick arrives as Control, then L.
  void keyPressEvent(QKeyEvent *event) override {
    ++presses;
    event->accept();
  }
};

class ShortcutsCanvasTest : public EditorFixture {
 protected:
  // The held keys belong to KeyEvents itself and not to an editor, so a key left down by an
  // earlier test would change how this one's keys are read. They are cleared before the area
  // exists.
  ShortcutsCanvasTest() {
    KeyEvents::clearHeldKeys();
    area = std::make_unique<EditableArea>(&editor);
    area->resize(1200, 900);
    // The area owns the sink as its child, so this pointer is good only until the area is reset.
    sink = new KeySink(area.get());
    sink->setFocusPolicy(Qt::StrongFocus);
    sink->setGeometry(0, 0, 10, 10);
    area->show();
    // A widget gets the keyboard focus only in the active window, which is why the area is shown
    // and activated before the sink asks for it.
    QApplication::setActiveWindow(area.get());
    testing_support::stepClock(clock, 0);
    sink->setFocus();
    QApplication::processEvents();
  }
  ~ShortcutsCanvasTest() override {
    // The area was built on a pointer to the editor, so it goes while the base fixture still holds
    // the editor.
    area.reset();
    KeyEvents::clearHeldKeys();
  }

  // Keys sent to the native window let Qt find the focused widget, as it does for real input. The
  // handle is there only because the constructor has shown the area.
  QWindow *window() { return area->windowHandle(); }
  void click(Qt::Key key, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(window(), key, mods); }
  // A key event as the window system sends it (key repeat included).
  void send(QEvent::Type type, Qt::Key key, bool repeat = false) {
    // The event carries no modifiers and no text; the repeat flag alone tells a held key from a
    // new press. It can live on the stack because sendEvent delivers it before returning.
    QKeyEvent event(type, key, Qt::NoModifier, QString(), repeat);
    QCoreApplication::sendEvent(window(), &event);
  }

  // Takes the element's own saved values and replaces just the position, so the entry stays
  // complete when values are added to the format. The uuid is the key under which tests look the
  // element up in labelItems. Adding it is an undoable step, which the undo test relies on.
  TextWidgetController *addRealText(const QString &uuid, double x = 4600, double y = 4800) {
    auto element = std::make_shared<TextWidgetController>(&editor, uuid);
    nlohmann::ordered_json entry = element->returnCopyValues();
    entry["values"]["xPos"] = x;
    entry["values"]["yPos"] = y;
    return static_cast<TextWidgetController *>(editor.addLabelItem(element, entry));
  }

  std::unique_ptr<EditableArea> area;
  KeySink *sink = nullptr;
};

TEST_F(ShortcutsCanvasTest, KeysTypedIntoAPropertyFieldStayThere) {
  TextWidgetController *text = addRealText("t");
  editor.setCurrentWidgetController(text);
  auto *field = new QLineEdit(area.get());
  field->show();
  // Takes the focus from the sink, so the keys below go to a text input while an element is still
  // the current one.
  field->setFocus();
  QApplication::processEvents();
  click(Qt::Key_A);
  click(Qt::Key_H);
  EXPECT_EQ(field->text(), "ah");
  // With the focus outside a text input, H would have switched to the hand tool.
  EXPECT_FALSE(editor.cursorChange());
  // Control+A selects the field's text, not the elements; Delete and the arrows edit it.
  click(Qt::Key_A, Qt::ControlModifier);
  EXPECT_TRUE(editor.collidingWidgets().isEmpty());
  EXPECT_EQ(field->selectedText(), "ah");
  const double x = text->xPos();
  // Right drops the selection and leaves the cursor after the last letter, so Backspace removes
  // only the "h" and "ah" becomes "a". With the selection still there the field would end up
  // empty.
  click(Qt::Key_Right);
  click(Qt::Key_Backspace);
  EXPECT_EQ(field->text(), "a");
  // The element is still the current one, so an arrow taken as a shortcut would have moved it by
  // one unit.
  EXPECT_DOUBLE_EQ(text->xPos(), x);
  EXPECT_TRUE(editor.widgetManager()->labelItems.contains("t"));
}

TEST_F(ShortcutsCanvasTest, ARightArrowHeldDownMovesOneUnitPerPressAndRepeat) {
  TextWidgetController *text = addRealText("t");
  editor.setCurrentWidgetController(text);
  const double x = text->xPos();
  // One real press and two repeats make 3 units. The releases in between carry the repeat flag
  // because the key has not gone up; only the last release is a real one.
  send(QEvent::KeyPress, Qt::Key_Right);
  send(QEvent::KeyRelease, Qt::Key_Right, true);
  send(QEvent::KeyPress, Qt::Key_Right, true);
  send(QEvent::KeyRelease, Qt::Key_Right, true);
  send(QEvent::KeyPress, Qt::Key_Right, true);
  send(QEvent::KeyRelease, Qt::Key_Right);
  EXPECT_DOUBLE_EQ(text->xPos(), x + 3);
  // Handled keys never reach the focused widget.
  EXPECT_EQ(sink->presses, 0);
}

TEST_F(ShortcutsCanvasTest, ControlZUndoesAndControlShiftZRedoes) {
  addRealText("t");
  click(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_FALSE(editor.widgetManager()->labelItems.contains("t"));
  click(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(editor.widgetManager()->labelItems.contains("t"));
  // A second undo shows that the redo put the step back on the undo list, not just the element
  // back on the label.
  click(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_FALSE(editor.widgetManager()->labelItems.contains("t"));
}

TEST_F(ShortcutsCanvasTest, ControlLWithoutACurrentElementIsHandledAndChangesNothing) {
  TextWidgetController *text = addRealText("t");
  editor.setCurrentWidgetController(nullptr);
  // Adding the element has already recorded a step, so the size is compared with this value and
  // not with zero.
  const int steps = int(editor.undoRedoController()->undoList().size());
  click(Qt::Key_L, Qt::ControlModifier);
  // Only the Control key itself went on to the focused widget.
  EXPECT_EQ(sink->presses, 1);
  EXPECT_FALSE(text->isLocked());
  EXPECT_EQ(int(editor.undoRedoController()->undoList().size()), steps);
  // With one, the lock flips.
  editor.setCurrentWidgetController(text);
  click(Qt::Key_L, Qt::ControlModifier);
  EXPECT_TRUE(text->isLocked());
}

TEST_F(ShortcutsCanvasTest, WhileThePreviewIsOpenControlZDoesNothing) {
  addRealText("t");
  editor.printAndPreview()->showPrintAndPreview();
  // Unlike the handled Control+L, where the sink sees Control alone, both keys pass through here.
  click(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(editor.widgetManager()->labelItems.contains("t"));
  // The key went on to the focused widget (twice: Control, then Z).
  EXPECT_EQ(sink->presses, 2);
}

TEST_F(ShortcutsCanvasTest, ZoomStepsReachTheCanvas) {
  struct Case {
    double start;
    Qt::Key key;
    double first;
    double second;
  };
  // The same key is pressed twice and the second press comes back: minus takes 0.2 to 0.1 and then
  // to 0.2, equal takes 5.0 to 5.1 and then to 5.0. The comparisons allow 1e-9 because tenths have
  // no exact binary form.
  for (const Case &c : {Case{0.2, Qt::Key_Minus, 0.1, 0.2}, Case{5.0, Qt::Key_Equal, 5.1, 5.0}}) {
    area->zoomInOut(c.start);
    click(c.key, Qt::ControlModifier);
    EXPECT_NEAR(editor.zoom(), c.first, 1e-9) << c.start;
    EXPECT_NEAR(area->viewTransform().zoom(), c.first, 1e-9) << c.start;
    click(c.key, Qt::ControlModifier);
    EXPECT_NEAR(editor.zoom(), c.second, 1e-9) << c.start;
  }
}

TEST_F(ShortcutsCanvasTest, TheKeypadsMinusIsNoShortcut) {
  area->zoomInOut(1.0);
  // The key code is the same as for the main minus key; only the keypad modifier differs. Both
  // Control and the minus therefore reach the sink, and the zoom stays exactly 1.0.
  click(Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
  EXPECT_DOUBLE_EQ(editor.zoom(), 1.0);
  EXPECT_EQ(sink->presses, 2);
}

TEST_F(ShortcutsCanvasTest, TypingIntoAnInlineTextEditIsNotAShortcut) {
  TextWidgetController *text = addRealText("t");
  editor.setCurrentWidgetController(text);
  text->startEditing();
  QApplication::processEvents();
  // An inline edit has its focus inside the scene, on a text item, and not on a widget of its own.
  // A check for a focused QLineEdit alone would miss it.
  QGraphicsItem *focused = area->canvasView()->scene()->focusItem();
  ASSERT_NE(dynamic_cast<QGraphicsTextItem *>(focused), nullptr);
  // The scene's focus item receives keys only while the view has the widget focus, which the
  // fixture gave to the sink.
  area->canvasView()->setFocus();
  QApplication::processEvents();
  click(Qt::Key_H);
  EXPECT_FALSE(editor.cursorChange());
  EXPECT_TRUE(text->inlineTextController()->text().endsWith("h"));
  // Delete belongs to the text being edited, so the element itself must survive it.
  click(Qt::Key_Delete);
  EXPECT_TRUE(editor.widgetManager()->labelItems.contains("t"));
  // Once the edit is over, H is the hand tool again.
  text->stopEditing(true);
  // Takes the focus off the canvas, so that H is typed outside any text input.
  sink->setFocus();
  QApplication::processEvents();
  click(Qt::Key_H);
  EXPECT_TRUE(editor.cursorChange());
  EXPECT_TRUE(area->isPanMode());
}

TEST_F(ShortcutsCanvasTest, LosingTheFocusForgetsTheHeldKeys) {
  // A press without its release leaves Control in the held keys, as when the user switches to
  // another application with the key down.
  QTest::keyPress(window(), Qt::Key_Control);
  EXPECT_TRUE(KeyEvents::heldKeys().contains(Qt::Key_Control));
  QEvent deactivate(QEvent::ApplicationDeactivate);
  QCoreApplication::sendEvent(qApp, &deactivate);
  EXPECT_TRUE(KeyEvents::heldKeys().isEmpty());
  // The Control release went elsewhere; H is plain again.
  click(Qt::Key_H);
  EXPECT_TRUE(editor.cursorChange());
}

// Answers every question with "cancelled" and counts the save questions.
class CancellingDialogs final : public label_editor::FileOperationDialogs {
 public:
  int saveQuestions = 0;
  QCoro::Task<QStringList> openLabelFiles() override { co_return QStringList(); }
  // An empty optional means no place was chosen, so the question is counted and the save has
  // nowhere to write.
  QCoro::Task<std::optional<QString>> saveLabelLocation(QString) override {
    ++saveQuestions;
    co_return std::nullopt;
  }
  QCoro::Task<bool> confirm(QString) override { co_return false; }
};

class SilentTips final : public label_editor::FileOperationTips {
 public:
  void showLoading() override {}
  void operationDone(bool) override {}
};

// Adds the two conditions one at a time: no notice, then a notice without a screen, then both.
// Only the last may raise the question.
TEST_F(ShortcutsCanvasTest, ControlSSavesOnlyWhileAPageGivesItsNoticeAndTheTabBarItsScreen) {
  auto dialogs = std::make_shared<CancellingDialogs>();
  editor.computerFiles()->setDialogs(dialogs);
  click(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(dialogs->saveQuestions, 0);
  editor.saveNotice = [] { return std::make_shared<SilentTips>(); };
  // A notice but no screen for the dialogs: still nothing.
  click(Qt::Key_S, Qt::ControlModifier);
  // Twenty steps of 50 ms give a late question a whole second to appear before its absence is
  // checked.
  for (int i = 0; i < 20; ++i)
    testing_support::stepClock(clock, 50);
  EXPECT_EQ(dialogs->saveQuestions, 0);
  QObject tabBarScreen;
  // The getter refers to a local object, so it must be removed before the test body ends; the
  // editor belongs to the fixture and lives longer.
  editor.tabManager()->setContextGetter([&tabBarScreen]() -> QObject * { return &tabBarScreen; });
  click(Qt::Key_S, Qt::ControlModifier);
  // An untitled document asks where to save it.
  for (int i = 0; i < 20 && dialogs->saveQuestions == 0; ++i)
    testing_support::stepClock(clock, 50);
  EXPECT_EQ(dialogs->saveQuestions, 1);
  editor.saveNotice = nullptr;
  editor.tabManager()->setContextGetter({});
}

}  // namespace shortcuts_canvas_test
