// The shortcut tables over a recording target: each row holds keys, fires one key-down
// and checks the one call made and the result.
#include "core/sdk_log.h"
#include "label_editor/utils/key_events.h"
#include "label_editor/utils/shortcut_target.h"
#include "link/globals.h"
#include "testing/log_capture.h"

#include <QFile>
#include <QKeyEvent>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <vector>

namespace key_table_test {

// Takes the editor's place: the queries return members that a test sets directly, and each action
// leaves one line in calls. Comparing that list checks the actions, their arguments, their order
// and that nothing else was called.
class SpyTarget : public ShortcutTarget {
 public:
  bool previewOpen = false;
  bool current = false;
  bool selection = false;
  double zoomValue = 1.0;
  QStringList calls;
  // The call that throws instead of recording.
  QString failing;

  bool isPreviewOpen() const override { return previewOpen; }
  bool hasCurrentElement() const override { return current; }
  bool hasSelection() const override { return selection; }
  double zoom() const override { return zoomValue; }
  void togglePanMode() override { record("togglePanMode"); }
  // QString::arg writes a double in its shortest form up to six digits, so -5.0 becomes "-5" and
  // the tables can hold "nudge 0 -5".
  void nudge(double dx, double dy) override { record(QStringLiteral("nudge %1 %2").arg(dx).arg(dy)); }
  void removeCurrentWidget() override { record("removeCurrentWidget"); }
  void undo() override { record("undo"); }
  void redo() override { record("redo"); }
  void zoomInOut(double zoom) override {
    record(QStringLiteral("zoomInOut %1").arg(zoom));
    // Stored so that the next key press steps on from this zoom. It comes after record(), so a
    // call that throws leaves the zoom as it was.
    zoomValue = zoom;
  }
  void groupWidgets() override { record("groupWidgets"); }
  void cancelGroupWidgets() override { record("cancelGroupWidgets"); }
  void selectAllWidgets() override { record("selectAllWidgets"); }
  void copy() override { record("copy"); }
  void cut() override { record("cut"); }
  void paste() override { record("paste"); }
  void toggleCurrentLock() override { record("toggleCurrentLock"); }
  void bringToFront() override { record("bringToFront"); }
  void bringToBack() override { record("bringToBack"); }
  void bringToNextLayer() override { record("bringToNextLayer"); }
  void bringToPreviousLayer() override { record("bringToPreviousLayer"); }
  void saveOrSaveAs() override { record("saveOrSaveAs"); }
  void showPrintAndPreview() override { record("showPrintAndPreview"); }

 private:
  void record(const QString &call) {
    // The whole text is compared, arguments included, so "nudge" alone would not match "nudge 1
    // 0". The throw comes before the append: a failed call leaves no entry.
    if (call == failing)
      throw std::runtime_error("failed on purpose");
    calls.append(call);
  }
};

// Lets a table row mark a keypad key inside the same int as its key code. Qt's key codes do not
// use this bit, so press() can take it out again; 0x100000E5 does not contain it either.
constexpr int kKeypad = int(Qt::KeypadModifier);

class KeyTableTest : public ::testing::Test {
 protected:
  // The held keys are static and outlive a test, and press() releases nothing. They are cleared
  // before and after, so that a key left down cannot turn the next test's single key into a
  // combination.
  KeyTableTest() { KeyEvents::clearHeldKeys(); }
  ~KeyTableTest() override { KeyEvents::clearHeldKeys(); }

  // Presses the keys in order (the last one is the event handled) and answers for it.
  bool press(const std::vector<int> &keys) {
    bool handled = false;
    for (int key : keys) {
      // A key without the keypad mark carries no modifier, even while Control was pressed before
      // it. The Control and Shift rows therefore pass only if the handler takes the modifiers from
      // the held keys.
      QKeyEvent event(QEvent::KeyPress, key & ~kKeypad,
                      (key & kKeypad) ? Qt::KeypadModifier : Qt::NoModifier);
      // Tracked before it is handled, because the handler judges the held keys and this key must
      // be among them.
      KeyEvents::trackKeyEvent(event);
      // Compared by value, so a list that repeated its last key would be handled more than once.
      // The list must not be empty, as back() needs an element.
      if (key == keys.back())
        handled = KeyEvents().handleGlobalKeyEvent(event, spy);
    }
    return handled;
  }
  // Updates the held keys without asking the handler; the handler's answer to a key-up has a test
  // of its own.
  void release(int key) {
    QKeyEvent event(QEvent::KeyRelease, key, Qt::NoModifier);
    KeyEvents::trackKeyEvent(event);
  }

  SpyTarget spy;
};

// The call and the answer are separate columns because they can differ: Control+L without a
// current element makes no call and is still answered as handled.
struct KeyRow {
  const char *name;
  std::vector<int> keys;
  bool current;
  bool selection;
  const char *call;  // "" for none
  bool handled;
};

void PrintTo(const KeyRow &c, std::ostream *os) {
  *os << c.name;
}

// WithParamInterface adds just the parameter. TestWithParam would bring in ::testing::Test a
// second time beside the one from KeyTableTest and make the base ambiguous.
class KeyRows : public KeyTableTest, public ::testing::WithParamInterface<KeyRow> {};

TEST_P(KeyRows, MakeTheirCallAndAnswer) {
  const KeyRow &row = GetParam();
  spy.current = row.current;
  spy.selection = row.selection;
  EXPECT_EQ(press(row.keys), row.handled);
  // An empty text stands for no call at all, so it must become an empty list and not a list
  // holding one empty string.
  const QStringList expected = QString(row.call).isEmpty() ? QStringList() : QStringList{row.call};
  EXPECT_EQ(spy.calls, expected);
}

// These are key codes, not modifier flags: a row presses them as keys of their own before the
// action key.
const Qt::Key C = Qt::Key_Control;
const Qt::Key S = Qt::Key_Shift;

// Arrows step by 1, with Shift by 5, and need a current element; a selection is not enough. Delete
// and Backspace accept either. From zoom 1.0 the Control steps give 0.9 and 1.1, but the keypad's
// plus and minus do nothing. Alt held with Control+Z is ignored, whereas a second action key, as
// in Control+Z+X, cancels the shortcut. The last row stays unhandled because Z without Control has
// no action.
INSTANTIATE_TEST_SUITE_P(
    Shortcuts, KeyRows,
    ::testing::Values(
        // Plain keys.
        KeyRow{"H", {Qt::Key_H}, false, false, "togglePanMode", true},
        KeyRow{"Up", {Qt::Key_Up}, true, false, "nudge 0 -1", true},
        KeyRow{"Down", {Qt::Key_Down}, true, false, "nudge 0 1", true},
        KeyRow{"Left", {Qt::Key_Left}, true, false, "nudge -1 0", true},
        KeyRow{"Right", {Qt::Key_Right}, true, false, "nudge 1 0", true},
        KeyRow{"RightWithoutCurrent", {Qt::Key_Right}, false, true, "", false},
        KeyRow{"DeleteWithCurrent", {Qt::Key_Delete}, true, false, "removeCurrentWidget", true},
        KeyRow{"BackspaceWithSelection", {Qt::Key_Backspace}, false, true, "removeCurrentWidget", true},
        KeyRow{"DeleteWithNothing", {Qt::Key_Delete}, false, false, "", false},
        KeyRow{"OtherPlainKey", {Qt::Key_Q}, true, true, "", false},
        // Shift.
        KeyRow{"ShiftUp", {S, Qt::Key_Up}, true, false, "nudge 0 -5", true},
        KeyRow{"ShiftDown", {S, Qt::Key_Down}, true, false, "nudge 0 5", true},
        KeyRow{"ShiftLeft", {S, Qt::Key_Left}, true, false, "nudge -5 0", true},
        KeyRow{"ShiftRight", {S, Qt::Key_Right}, true, false, "nudge 5 0", true},
        KeyRow{"ShiftUpWithoutCurrent", {S, Qt::Key_Up}, false, true, "", false},
        KeyRow{"ShiftOtherKey", {S, Qt::Key_H}, true, false, "", false},
        // Control.
        KeyRow{"ControlZ", {C, Qt::Key_Z}, false, false, "undo", true},
        KeyRow{"ControlMinus", {C, Qt::Key_Minus}, false, false, "zoomInOut 0.9", true},
        KeyRow{"ControlEqual", {C, Qt::Key_Equal}, false, false, "zoomInOut 1.1", true},
        KeyRow{"ControlG", {C, Qt::Key_G}, false, false, "groupWidgets", true},
        KeyRow{"ControlA", {C, Qt::Key_A}, false, false, "selectAllWidgets", true},
        KeyRow{"ControlC", {C, Qt::Key_C}, false, false, "copy", true},
        KeyRow{"ControlX", {C, Qt::Key_X}, false, false, "cut", true},
        KeyRow{"ControlV", {C, Qt::Key_V}, false, false, "paste", true},
        KeyRow{"ControlL", {C, Qt::Key_L}, true, false, "toggleCurrentLock", true},
        KeyRow{"ControlLWithoutCurrent", {C, Qt::Key_L}, false, true, "", true},
        KeyRow{"ControlUp", {C, Qt::Key_Up}, false, false, "bringToFront", true},
        KeyRow{"ControlDown", {C, Qt::Key_Down}, false, false, "bringToBack", true},
        KeyRow{"ControlS", {C, Qt::Key_S}, false, false, "saveOrSaveAs", true},
        KeyRow{"ControlP", {C, Qt::Key_P}, false, false, "showPrintAndPreview", true},
        KeyRow{"ControlOther", {C, Qt::Key_Q}, true, true, "", false},
        KeyRow{"ControlAltZ", {C, Qt::Key_Alt, Qt::Key_Z}, false, false, "undo", true},
        KeyRow{"ControlKeypadMinus", {C, Qt::Key_Minus | kKeypad}, false, false, "", false},
        KeyRow{"ControlKeypadPlus", {C, Qt::Key_Plus | kKeypad}, false, false, "", false},
        // Control+Shift.
        KeyRow{"ControlShiftZ", {C, S, Qt::Key_Z}, false, false, "redo", true},
        KeyRow{"ControlShiftG", {C, S, Qt::Key_G}, false, false, "cancelGroupWidgets", true},
        KeyRow{"ControlShiftUp", {C, S, Qt::Key_Up}, false, false, "bringToNextLayer", true},
        KeyRow{"ControlShiftDown", {C, S, Qt::Key_Down}, false, false, "bringToPreviousLayer", true},
        KeyRow{"ControlShiftOther", {C, S, Qt::Key_A}, false, false, "", false},
        // Two keys held together do nothing.
        KeyRow{"UpAndLeft", {Qt::Key_Up, Qt::Key_Left}, true, false, "", false},
        KeyRow{"ControlZAndX", {C, Qt::Key_Z, Qt::Key_X}, true, false, "", false},
        // Modifiers alone.
        KeyRow{"ControlAlone", {C}, true, false, "", false},
        KeyRow{"InputMethodKey", {0x100000E5, Qt::Key_Z}, false, false, "", false}),
    [](const ::testing::TestParamInfo<KeyRow> &info) { return std::string(info.param.name); });

TEST_F(KeyTableTest, TheInputMethodsProcessingKeyIsNoActionKey) {
  EXPECT_TRUE(KeyEvents::_isNonActionKey(0x100000E5));
  // Held together with Z it is left out, so Z alone counts.
  KeyEvents::clearHeldKeys();
  QKeyEvent ime(QEvent::KeyPress, 0x100000E5, Qt::NoModifier);
  KeyEvents::trackKeyEvent(ime);
  QKeyEvent control(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
  KeyEvents::trackKeyEvent(control);
  // This event carries ControlModifier, unlike those from press(), and gives the same undo.
  QKeyEvent z(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier);
  KeyEvents::trackKeyEvent(z);
  // If the input method's key counted, two action keys would be held, as in the ControlZAndX row,
  // and nothing would be called.
  EXPECT_TRUE(KeyEvents().handleGlobalKeyEvent(z, spy));
  EXPECT_EQ(spy.calls, QStringList{"undo"});
}

TEST_F(KeyTableTest, ZoomStepsHaveNoLimitButTheirOwn) {
  struct Case {
    double start;
    int key;
    // The zoom expected after each press in turn, every press starting from the result of the one
    // before.
    std::vector<double> steps;
  };
  // At the ends the zoom jumps instead of stopping. Downwards 0.2 gives 0.1, but a press at 0.1 or
  // at 0.15 gives 0.2. Upwards 5.0 gives 5.1, and a press at 5.1 gives 5.0. A NaN zoom also comes
  // back as 5.0, so it does not stick.
  const Case cases[] = {
      {0.2, Qt::Key_Minus, {0.1, 0.2, 0.1}},
      {0.25, Qt::Key_Minus, {0.15, 0.2}},
      {5.0, Qt::Key_Equal, {5.1, 5.0, 5.1}},
      {std::nan(""), Qt::Key_Equal, {5.0}},
  };
  for (const Case &c : cases) {
    spy.zoomValue = c.start;
    for (double expected : c.steps) {
      // Nothing is released between the steps, so the keys of the last press are dropped here and
      // each step is a fresh Control combination.
      KeyEvents::clearHeldKeys();
      EXPECT_TRUE(press({C, c.key}));
      // Steps of 0.1 are not exact in binary, hence the tolerance.
      EXPECT_NEAR(spy.zoomValue, expected, 1e-9) << "from " << c.start;
    }
  }
}

TEST_F(KeyTableTest, KeyUpIsNeverHandledAndARepeatActsAgain) {
  spy.current = true;
  EXPECT_TRUE(press({Qt::Key_Right}));
  // The last argument marks the event as an auto-repeat. The key is still held, and tracking it
  // again must not count it as a second key, or the nudge would be refused like two keys held
  // together.
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true);
  KeyEvents::trackKeyEvent(repeat);
  EXPECT_TRUE(KeyEvents().handleGlobalKeyEvent(repeat, spy));
  QKeyEvent up(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
  // The list below still has two entries after this, so the key-up made no call either.
  EXPECT_FALSE(KeyEvents().handleGlobalKeyEvent(up, spy));
  EXPECT_EQ(spy.calls, (QStringList{"nudge 1 0", "nudge 1 0"}));
}

TEST_F(KeyTableTest, ReleasingShiftTurnsRedoBackIntoUndo) {
  EXPECT_TRUE(press({C, S, Qt::Key_Z}));
  // press() left Control, Shift and Z down. Once Z and Shift are up, Control is still held, which
  // is why pressing Z by itself next means undo.
  release(Qt::Key_Z);
  release(Qt::Key_Shift);
  EXPECT_TRUE(press({Qt::Key_Z}));
  EXPECT_EQ(spy.calls, (QStringList{"redo", "undo"}));
}

TEST_F(KeyTableTest, AKeyReleasedAfterItsModifierStillLeaves) {
  // Shift+2 names one key going down and another coming up; the physical key decides.
  QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier, 50, 50, 0);
  // The scan code, 11 here and in the release below, ties the two events together. The virtual key
  // cannot do it, as the four events share the value 50.
  QKeyEvent down(QEvent::KeyPress, Qt::Key_At, Qt::ShiftModifier, 11, 50, 0);
  QKeyEvent shiftUp(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier, 50, 50, 0);
  QKeyEvent up(QEvent::KeyRelease, Qt::Key_2, Qt::NoModifier, 11, 50, 0);
  for (QKeyEvent *event : {&shift, &down, &shiftUp, &up})
    KeyEvents::trackKeyEvent(*event);
  // Matching by key name would leave Key_At held for good, since no release ever names it.
  EXPECT_TRUE(KeyEvents::heldKeys().isEmpty());
  // A key left behind would make H the second of two held keys, and the shortcut would do nothing.
  EXPECT_TRUE(press({Qt::Key_H}));
}

TEST_F(KeyTableTest, ThePreviewSwitchesTheShortcutsOff) {
  spy.previewOpen = true;
  spy.current = true;
  EXPECT_FALSE(press({C, Qt::Key_Z}));
  // Control and Z are still down from the line before, so this is Control+Z once more and not a
  // plain Z. Both answers are false, which leaves the keys unhandled while the preview is open.
  EXPECT_FALSE(press({Qt::Key_Z}));
  EXPECT_TRUE(spy.calls.isEmpty());
}

TEST_F(KeyTableTest, AFailingActionIsLoggedAndTheKeyStaysHandled) {
  LogCapture log;
  // The error log goes to a folder of the test's own, not into the working folder.
  QTemporaryDir errorDir;
  ASSERT_TRUE(errorDir.isValid());
  sdk_func::setErrorLogPath(errorDir.filePath(QStringLiteral("Error.log")));
  for (const char *failing : {"paste", "cut", "undo", "redo", "groupWidgets"}) {
    spy.failing = failing;
    KeyEvents::clearHeldKeys();
    // Picks the keys that lead to the failing call; the last branch, Control+Z, serves "undo".
    const std::vector<int> keys = QString(failing) == "redo"           ? std::vector<int>{C, S, Qt::Key_Z}
                                  : QString(failing) == "paste"        ? std::vector<int>{C, Qt::Key_V}
                                  : QString(failing) == "cut"          ? std::vector<int>{C, Qt::Key_X}
                                  : QString(failing) == "groupWidgets" ? std::vector<int>{C, Qt::Key_G}
                                                                       : std::vector<int>{C, Qt::Key_Z};
    // The exception must be caught inside the handler, as press() would pass it on. The key counts
    // as handled although its action failed.
    EXPECT_TRUE(press(keys)) << failing;
  }
  EXPECT_TRUE(spy.calls.isEmpty());
  // The log has its own name for each action: the call groupWidgets is reported as "group", so
  // this list differs from the one above.
  for (const char *action : {"paste", "cut", "undo", "redo", "group"})
    EXPECT_TRUE(log.contains(QStringLiteral("shortcut %1 failed: failed on purpose").arg(action)))
        << action << log.text().toStdString();
  // The same message must also be in the error file, which is checked apart from the captured log.
  QFile errors(errorDir.filePath(QStringLiteral("Error.log")));
  ASSERT_TRUE(errors.open(QIODevice::ReadOnly));
  const QString written = QString::fromUtf8(errors.readAll());
  for (const char *action : {"paste", "cut", "undo", "redo", "group"})
    EXPECT_TRUE(written.contains(QStringLiteral("shortcut %1 failed: failed on purpose").arg(action)))
        << action;
  // The path is kept outside this test and would outlive it, while the folder is deleted together
  // with errorDir.
  sdk_func::setErrorLogPath({});
}

}  // namespace key_table_test
