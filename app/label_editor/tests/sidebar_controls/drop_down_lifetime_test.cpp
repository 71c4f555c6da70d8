// The open list of a drop-down outliving its field: the field (or the panel holding
// it) goes while the list is open, closing, or while the list is calling back into it.
// Nothing may reach the field afterwards; the list leaves the screen at once and is
// deleted from the event loop.
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"
#include "label_editor/views/sidebar/controls/label_editor_text_field_drop_down.h"
#include "sidebar_controls_fixture.h"

#include <QLineEdit>
#include <QPointer>

#include <functional>

namespace {

class DropDownLifetimeTest : public SidebarControlsTest {
 protected:
  // The panel that holds the field, as the sidebars hold theirs.
  QPointer<QWidget> panel;
  QPointer<LabelEditorDropDown> field;
  ui_widgets::TextModel free;
  int picks = 0;
  int committed = 0;
  // Runs inside the field's callbacks (an owner rebuilding its panel on a change).
  std::function<void()> onPick;

  // The list is hidden at once and deleted when control is back in the event loop.
  static void expectListLeft(const QPointer<LabelEditorDropDownHelper> &list) {
    EXPECT_TRUE(list.isNull() || !list->isVisible()) << "the open list stays on the screen";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(list.isNull()) << "the open list outlives its field";
  }

  LabelEditorDropDownHelper *openField() {
    panel = new QWidget(window.get());
    panel->setGeometry(0, 0, 300, 200);
    LabelEditorDropDownOptions options;
    options.jumpToIndex = false;
    options.textController = &free;
    options.onTextControllerChange = [this](const QString &) {
      ++committed;
      if (onPick) {
        onPick();
      }
    };
    field = new LabelEditorDropDown(
        {"a", "b", "c"},
        [this](int) {
          ++picks;
          if (onPick) {
            onPick();
          }
        },
        28, 160, options, panel);
    field->move(20, 20);
    panel->show();
    QApplication::processEvents();
    click(field);
    LabelEditorDropDownHelper *list = field->state().helper();
    EXPECT_NE(list, nullptr);
    step(400);
    return list;
  }
};

enum class Gone { Field, Panel };

struct LaterCase {
  const char *name;
  Gone gone;
  // What the user does with the list after the field has gone, before the list is deleted.
  std::function<void(LabelEditorDropDownHelper *)> then;
};

TEST_F(DropDownLifetimeTest, AListWhoseFieldHasGoneCallsNothingAndLeaves) {
  const std::vector<LaterCase> cases = {
      {"a click on a row", Gone::Field, [](LabelEditorDropDownHelper *list) { click(list->row(1)); }},
      {"a row chosen by code", Gone::Panel, [](LabelEditorDropDownHelper *list) { list->choose(0); }},
      {"Enter in the free-value field", Gone::Panel,
       [](LabelEditorDropDownHelper *list) {
         QTest::keyClicks(list->freeValueField(), QStringLiteral("3"));
         QTest::keyClick(list->freeValueField(), Qt::Key_Return);
       }},
      {"a click on the cover, then the closing time running out", Gone::Field,
       [this](LabelEditorDropDownHelper *list) {
         click(list, QPoint(470, 410));
         step(1000);
       }},
  };
  for (const LaterCase &c : cases) {
    SCOPED_TRACE(c.name);
    picks = 0;
    committed = 0;
    LabelEditorDropDownHelper *opened = openField();
    ASSERT_NE(opened, nullptr);
    QPointer<LabelEditorDropDownHelper> list = opened;
    // The user is typing a free value when the panel goes.
    list->freeValueField()->setFocus();
    QApplication::processEvents();
    if (c.gone == Gone::Field) {
      delete field.data();
    } else {
      delete panel.data();
    }
    ASSERT_FALSE(list.isNull()) << "the list waits for the event loop to be deleted";
    EXPECT_FALSE(list->isVisible());
    EXPECT_TRUE(list->released());
    c.then(list);
    step(1000);
    expectListLeft(list);
    EXPECT_EQ(picks, 0);
    EXPECT_EQ(committed, 0) << "the free value went nowhere";
    delete panel.data();
  }
}

struct InsideCase {
  const char *name;
  Gone gone;
  // The user's act that calls the field back; the callback destroys it.
  std::function<void(LabelEditorDropDownHelper *)> act;
  int picks;
  int committed;
};

TEST_F(DropDownLifetimeTest, AFieldDestroyedByItsOwnCallbackTakesTheListWithIt) {
  const std::vector<InsideCase> cases = {
      {"a click on a row", Gone::Field, [](LabelEditorDropDownHelper *list) { click(list->row(1)); }, 1, 0},
      {"a row chosen by the panel's own code", Gone::Panel,
       [](LabelEditorDropDownHelper *list) { list->choose(2); }, 1, 0},
      {"Enter in the free-value field", Gone::Panel,
       [](LabelEditorDropDownHelper *list) {
         list->freeValueField()->setFocus();
         QTest::keyClicks(list->freeValueField(), QStringLiteral("4"));
         QTest::keyClick(list->freeValueField(), Qt::Key_Return);
       },
       0, 1},
      {"the free-value field losing the focus", Gone::Field,
       [this](LabelEditorDropDownHelper *list) {
         auto *elsewhere = new QLineEdit(window.get());
         elsewhere->move(300, 300);
         elsewhere->show();
         list->freeValueField()->setFocus();
         QTest::keyClicks(list->freeValueField(), QStringLiteral("5"));
         elsewhere->setFocus();
       },
       0, 1},
  };
  for (const InsideCase &c : cases) {
    SCOPED_TRACE(c.name);
    picks = 0;
    committed = 0;
    free.setText(QString());
    LabelEditorDropDownHelper *opened = openField();
    ASSERT_NE(opened, nullptr);
    QPointer<LabelEditorDropDownHelper> list = opened;
    const Gone gone = c.gone;
    onPick = [this, gone] {
      onPick = nullptr;
      if (gone == Gone::Field) {
        delete field.data();
      } else {
        delete panel.data();
      }
    };
    c.act(list);
    QApplication::processEvents();
    EXPECT_TRUE(field.isNull());
    step(1000);
    expectListLeft(list);
    EXPECT_EQ(picks, c.picks);
    EXPECT_EQ(committed, c.committed);
    onPick = nullptr;
    delete panel.data();
  }
}

TEST_F(DropDownLifetimeTest, AFieldDestroyedWhileItsListClosesLeavesNoTimerBehind) {
  LabelEditorDropDownHelper *opened = openField();
  ASSERT_NE(opened, nullptr);
  QPointer<LabelEditorDropDownHelper> list = opened;
  click(list->row(0));
  EXPECT_TRUE(list->closing());
  step(LabelEditorDropDownHelper::CloseFadeAfterMs + 10);
  delete field.data();
  step(1000);
  expectListLeft(list);
  EXPECT_EQ(picks, 1);
}

TEST_F(DropDownLifetimeTest, ATextFieldDropDownDestroyedByItsOwnPickTakesItsListWithIt) {
  ui_widgets::TextModel text;
  QPointer<LabelEditorTextFieldDropDown> owner;
  int changes = 0;
  owner = new LabelEditorTextFieldDropDown(
      std::nullopt, 0, {"Arial", "Inter"},
      [&](int) {
        ++changes;
        delete owner.data();
      },
      {}, &text, false, window.get());
  owner->show();
  QApplication::processEvents();
  click(owner->arrowButton());
  QPointer<LabelEditorDropDownHelper> list =
      qobject_cast<LabelEditorDropDownHelper *>(owner->overlay().entry());
  ASSERT_FALSE(list.isNull());
  step(400);
  click(list->row(1));
  EXPECT_TRUE(owner.isNull());
  EXPECT_EQ(changes, 1);
  step(1000);
  expectListLeft(list);
}

}  // namespace
