/*
 * Puts an input validation editor through taps, typed text and commits, and checks what reaches
 * the stored source: two length limits, a pattern and a required switch. A text entry opens the
 * controller's text sheet, changes its text and commits it. The editor then hands a changed copy
 * to the fixture's callback, which makes it the stored source. The tests compare that source with
 * the editor's fields, its warning or the undo stack.
 */
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/text/mobile_text_sheet_options.h"
#include "mobile_label_editor_pages/chrome/mobile_keyboard_editing_sheet.h"
#include "mobile_label_editor_pages/panels/launcher_field.h"
#include "mobile_label_editor_pages/panels/mobile_input_validation_editor.h"
#include "panels/panel_gallery.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/switch_widget.h"

#include <QAccessible>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

namespace {

// The editor on an input source, with the editing screen's keyboard sheet; every
// change the editor reports is counted. The fixture stores what it is handed, as a
// host does: `source` is always the stored source, which the editor then shows.
class ValidationEditor : public PanelGallery {
 protected:
  // The callback reads widget, which stays null until addRow returns, so the editor must not
  // report a change while it is being built.
  ValidationEditor() : controller(editor()) {
    source = std::make_shared<MobileInputLinker>(QString(), QStringLiteral("12345678"));
    widget =
        addRow(QString(), new MobileInputValidationEditor(
                              &controller, source, [this](const std::shared_ptr<MobileInputLinker> &changed) {
                                // Both checks have to come before the assignment: after it, source
                                // and changed are the same pointer and this one would fail.
                                EXPECT_NE(changed, source) << "a changed copy, never the stored source";
                                EXPECT_EQ(changed, widget->source()) << "the editor shows what it handed on";
                                source = changed;
                                ++changes;
                              }));
    sheet = new MobileKeyboardEditingSheet(window.get());
    sheet->setGeometry(0, 400, 390, 300);
    endColumn();
  }

  // Opens a field's sheet and types the text into it, replacing what it holds.
  void type(LauncherField *field, const QString &text) {
    QTest::mouseClick(field, Qt::LeftButton);
    flush();
    // A failed assertion leaves this helper only, not the calling test; it keeps keys from going
    // to a sheet that did not open.
    ASSERT_TRUE(controller.editing().isTextSheetOpen());
    sheet->field()->selectAll();
    QTest::keyClick(sheet->field(), Qt::Key_Backspace);
    QTest::keyClicks(sheet->field(), text);
    controller.editing().commitTextSheet();
    flush();
  }
  // Goes past the field and the keyboard: the whole text arrives as one change, so anything that
  // depends on single keys needs type() instead. An empty text clears the limit.
  void setLimit(bool minimum, const QString &text) {
    widget->editInteger(minimum);
    controller.editing().onTextSheetChanged(text);
    controller.editing().commitTextSheet();
  }

  MobileLabelContentEditorController &controller;
  std::shared_ptr<MobileInputLinker> source;
  MobileInputValidationEditor *widget = nullptr;
  MobileKeyboardEditingSheet *sheet = nullptr;
  int changes = 0;
};

}  // namespace

// The limit entered last wins and takes the other along when the two would cross: minimum 10 over
// maximum 5 gives 10 and 10, then maximum 3 gives 3 and 3. The reported changes add up as 1 + 2 +
// 2 + 1 + 1.
TEST_F(ValidationEditor, LimitsKeepTheLeastAtMostTheMost) {
  setLimit(false, QStringLiteral("5"));
  setLimit(true, QStringLiteral("10"));
  EXPECT_EQ(source->minLength, 10);
  EXPECT_EQ(source->maxLength, 10);
  setLimit(false, QStringLiteral("3"));
  EXPECT_EQ(source->minLength, 3);
  EXPECT_EQ(source->maxLength, 3);

  // A cleared minimum is none; the maximum stays.
  setLimit(true, QString());
  EXPECT_EQ(source->minLength, std::nullopt);
  EXPECT_EQ(source->maxLength, 3);
  // Zero is a limit, not its absence.
  setLimit(true, QStringLiteral("0"));
  EXPECT_EQ(source->minLength, 0);
  EXPECT_EQ(widget->minimumField()->shownText(), QStringLiteral("0"));
  EXPECT_EQ(widget->maximumField()->shownText(), QStringLiteral("3"));
  // Five limits typed; two of them, once entered, moved the other limit.
  EXPECT_EQ(changes, 7);
}

// On the way to 15 the field holds 1, which is below the minimum of 10. Ordering the limits at
// that key would pull the minimum down to 1 and leave it there once the 5 follows, so they may be
// compared only when the sheet is committed.
TEST_F(ValidationEditor, TheLimitsAreOrderedByTheValueEnteredNotByEachKey) {
  const struct {
    const char *name;
    bool minimum;
    const char *typed;
    std::optional<int> least, most;
  } cases[] = {
      {"a maximum whose first key lies below the minimum", false, "15", 10, 15},
      {"a minimum whose first keys lie above the maximum", true, "2", 2, 25},
      {"a maximum entered below the minimum moves it", false, "5", 5, 5},
      {"a minimum entered above the maximum moves it", true, "30", 30, 30},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // The values are written straight into the stored source, past the editor and its callback, so
    // rebuild() is needed before the fields show them.
    source->minLength = 10;
    source->maxLength = 25;
    widget->rebuild();
    const std::size_t undoBefore = controller.document().undoStack().size();
    type(c.minimum ? widget->minimumField() : widget->maximumField(), QString::fromLatin1(c.typed));
    EXPECT_EQ(source->minLength, c.least);
    EXPECT_EQ(source->maxLength, c.most);
    EXPECT_EQ(widget->minimumField()->shownText(), QString::number(*c.least));
    EXPECT_EQ(widget->maximumField()->shownText(), QString::number(*c.most));
    EXPECT_EQ(controller.document().undoStack().size(), undoBefore + 1) << "one entered value, one undo step";
  }
  // A cancelled sheet enters nothing: the limits are back as they were.
  source->minLength = 10;
  source->maxLength = 25;
  widget->rebuild();
  QTest::mouseClick(widget->maximumField(), Qt::LeftButton);
  flush();
  QTest::keyClicks(sheet->field(), QStringLiteral("3"));
  controller.editing().cancelTextSheet();
  flush();
  EXPECT_EQ(source->minLength, 10);
  EXPECT_EQ(source->maxLength, 25);
}

// Other characters are dropped and the digits cut at six: 12a34-5678 leaves 12345678, of which
// 123456 is kept. Input that is too long is shortened, not refused.
TEST_F(ValidationEditor, TheLimitSheetTakesSixDigitsAndNothingElse) {
  type(widget->minimumField(), QStringLiteral("12a34-5678"));
  EXPECT_EQ(controller.editing().keyboardType(), MobileKeyboardType::number);
  EXPECT_EQ(controller.editing().textSheetHint(), QStringLiteral("Minimum characters"));
  EXPECT_EQ(source->minLength, 123456);
  EXPECT_EQ(widget->minimumField()->shownText(), QStringLiteral("123456"));

  // The sheet opens on the value, the field's label as its hint.
  QTest::mouseClick(widget->maximumField(), Qt::LeftButton);
  EXPECT_EQ(controller.editing().textSheetHint(), QStringLiteral("Maximum characters"));
  EXPECT_EQ(controller.editing().initialText(), QString());
  controller.editing().commitTextSheet();
  QTest::mouseClick(widget->minimumField(), Qt::LeftButton);
  EXPECT_EQ(controller.editing().initialText(), QStringLiteral("123456"));
  controller.editing().commitTextSheet();
}

// The warning only informs; it does not keep a pattern from being stored. The cases share one
// editor, so a valid pattern after an invalid one, such as the empty one after [A-Z, also shows
// that the warning goes away again.
TEST_F(ValidationEditor, AnInvalidRuleShowsTheWarningAndIsStoredAsTyped) {
  const QString nested = QString(5000, QLatin1Char('('));
  const struct {
    const char *name;
    QString pattern;
    bool warning;
  } cases[] = {
      {"unclosed bracket", QStringLiteral("[A-Z"), true},
      {"empty", QString(), false},
      {"two capitals then digits", QStringLiteral("^[A-Z]{2}\\d+$"), false},
      {"unbalanced group", QStringLiteral("(ab"), true},
      {"nothing to repeat", QStringLiteral("*a"), true},
      {"5000 nested groups", nested, true},
      {"1000 nested groups, at the limit", QString(1000, QLatin1Char('(')), true},
      {"a huge repeat", QStringLiteral("a{100000000}"), true},
      {"letters outside ASCII", QStringLiteral("^[äöü]+$"), false},
  };
  for (const auto &c : cases) {
    widget->editPattern();
    EXPECT_EQ(controller.editing().keyboardType(), MobileKeyboardType::text) << c.name;
    controller.editing().onTextSheetChanged(c.pattern);
    controller.editing().commitTextSheet();
    EXPECT_EQ(source->validationPattern, c.pattern) << c.name;
    // isVisible() is true only while the parents are shown too, so this check needs the window on
    // screen.
    EXPECT_EQ(widget->patternWarning()->isVisible(), c.warning) << c.name;
    EXPECT_EQ(MobileInputValidationEditor::patternIsValid(c.pattern), !c.warning) << c.name;
  }
}

// A new input source is required by default, so one click must turn it off. The accessible state
// is read after the click and must have followed it: still checkable, no longer checked.
TEST_F(ValidationEditor, TheRequiredSwitchRecordsOneUndoStepAndIsAnnouncedAsAToggle) {
  ASSERT_TRUE(source->requiredInput);
  const std::size_t before = controller.document().undoStack().size();
  QTest::mouseClick(widget->requiredSwitch(), Qt::LeftButton);
  flush();
  EXPECT_FALSE(source->requiredInput);
  EXPECT_FALSE(widget->requiredSwitch()->value());
  EXPECT_EQ(controller.document().undoStack().size(), before + 1);
  EXPECT_EQ(changes, 1);

  QAccessibleInterface *announced = QAccessible::queryAccessibleInterface(widget->requiredSwitch());
  ASSERT_NE(announced, nullptr);
  EXPECT_EQ(announced->role(), QAccessible::CheckBox);
  EXPECT_EQ(announced->text(QAccessible::Name), QStringLiteral("Required"));
  EXPECT_TRUE(announced->state().checkable);
  EXPECT_FALSE(announced->state().checked);
}

TEST_F(ValidationEditor, FieldsAreAtLeast44HighWithTheOptionalHint) {
  // The 44 design units are scaled for this widget and rounded, since field heights are whole
  // pixels. The fresh source has neither limits nor a pattern, so the three fields are empty and
  // show their hint.
  const qreal least = ui_widgets::DesignUnits::of(widget).h(44);
  for (LauncherField *field : {widget->minimumField(), widget->maximumField(), widget->patternField()}) {
    EXPECT_GE(field->height(), qRound(least));
    EXPECT_TRUE(field->showsHint());
    EXPECT_EQ(field->params().hint, QStringLiteral("Optional; leave empty for no limit"));
  }
}

TEST_F(ValidationEditor, Screen) {
  // 2 and 12 do not cross, so neither entry moves the other limit; the unclosed bracket then
  // brings the warning into the picture.
  setLimit(true, QStringLiteral("2"));
  setLimit(false, QStringLiteral("12"));
  widget->editPattern();
  controller.editing().onTextSheetChanged(QStringLiteral("[A-Z"));
  controller.editing().commitTextSheet();
  flush();
  EXPECT_TRUE(widget->patternWarning()->isVisible());
  saveScreen(QStringLiteral("mobile_input_validation_editor"));
}
