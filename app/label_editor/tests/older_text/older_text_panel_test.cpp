// The older text's property panel: its own settings under the section title, each
// choice one undo step; the text element keeps the shared panel.
#include "support/editor_fixture.h"

#include "label_editor/deprecated/editor_widgets/text_widget.h"
#include "label_editor/editor/label_settings_manager.h"
#include "label_editor/editor/undo_redo_controller.h"
#include "label_editor/elements/non_code/text_widget.h"
#include "label_editor/models/data_link/const_data_link_information.h"
#include "label_editor/repositories/font_repository.h"
#include "label_editor/views/deprecated/editor_widgets/text_widget_panel.h"
#include "label_editor/views/sidebar/controls/font_family_picker.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"
#include "label_editor/views/sidebar/element_panel_builder.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// Two of the tests drive the panel through its callbacks and then read the element's state back.
// Elements go into the fixture's editor with constant data, and the panel under test comes either
// from the sidebar factory or straight from its constructor. Undo checks compare the list length
// before and after an action, so steps recorded earlier do not matter. The last test builds the
// panel of the other text element and checks that these settings are absent from it.
class OlderTextPanelTest : public EditorFixture {
 protected:
  // The data link is added before updateData, so the refresh has "Phone" to work with. The local
  // shared pointer ends here; the returned raw pointer stays usable while the editor holds the
  // element.
  deprecated::TextWidgetController *addOlder() {
    auto text = std::make_shared<deprecated::TextWidgetController>(&editor, "older");
    editor.addLabelItem(text, text->returnCopyValues());
    editor.dataLinker()->addLinker(text.get(), std::make_shared<ConstDataLinkInformation>("Phone"));
    text->updateData(false);
    return text.get();
  }
  qsizetype undoCount() { return editor.undoRedoController()->undoList().size(); }
};

TEST_F(OlderTextPanelTest, ItsSettingsAreOneUndoStepEach) {
  deprecated::TextWidgetController *text = addOlder();
  std::unique_ptr<QWidget> panel(SidebarPanelFactory::build(*text));
  ASSERT_NE(panel, nullptr);
  auto *settings = panel->findChild<deprecated::TextSettingsPanel *>();
  ASSERT_NE(settings, nullptr);
  panel->resize(300, 900);
  panel->show();
  QApplication::processEvents();
  EXPECT_EQ(settings->fontSizeList()->items().size(), 22);
  EXPECT_EQ(settings->fontSizeList()->options().leadingText, "Font Size   ");
  EXPECT_TRUE(settings->alignmentList()->isHidden());
  EXPECT_EQ(settings->styleToggle(0)->toolTip(), "Bold");

  qsizetype before = undoCount();
  // The toggle acts on the release (a press on the panel first moves the keyboard focus,
  // which the position block answers on its own).
  QTest::mouseRelease(settings->styleToggle(0), Qt::LeftButton);
  EXPECT_TRUE(text->isTextBold());
  EXPECT_EQ(undoCount(), before + 1);
  // The element's value is checked right after the release, but the toggle's own state is read
  // after the pending events have run.
  QApplication::processEvents();
  EXPECT_TRUE(settings->styleToggle(0)->isOn());

  before = undoCount();
  // The drop-down's change callback is called with an index, so no popup has to be opened.
  settings->backgroundList()->state().onChange(1);
  EXPECT_TRUE(text->textBackReverse());
  EXPECT_EQ(undoCount(), before + 1);

  before = undoCount();
  // Indexes count from zero: 18 is the nineteenth of the 22 sizes counted above.
  settings->fontSizeList()->state().onChange(18);  // "32"
  EXPECT_EQ(text->fontSize(), "32");
  EXPECT_EQ(undoCount(), before + 1);
  // A typed size that is no positive number changes nothing.
  settings->fontSizeList()->options().onTextControllerChange("-3");
  // "32" is what the step before left, so an accepted "-3" would show here as another value.
  EXPECT_EQ(text->fontSize(), "32");

  // The alignment: no undo step.
  before = undoCount();
  // The callback works although the list is hidden, as checked above; index 2 gives centerRight.
  settings->alignmentList()->state().onChange(2);
  EXPECT_EQ(text->alignment(), deprecated::OlderTextAlign::centerRight);
  EXPECT_EQ(undoCount(), before);

  const QString dir = qEnvironmentVariable("ZANTOR_SCREENS_DIR", QStringLiteral("/tmp/label_canvas_screens"));
  QDir().mkpath(dir);
  QApplication::processEvents();
  panel->grab().save(dir + "/older_text_panel.png");
}

TEST_F(OlderTextPanelTest, ATypedFamilyIsTakenByItsTrimmedLowerCaseName) {
  deprecated::TextWidgetController *text = addOlder();
  // The list is replaced with two known families, so the result does not depend on which fonts the
  // repository would otherwise hold.
  editor.settingsManager()->fontRepository().fontFamilies = QStringList{"Inter", "Noto Sans"};
  deprecated::TextSettingsPanel settings(text);
  const qsizetype before = undoCount();
  // Trimmed and lower-cased, the input is "noto sans", which equals "Noto Sans" in lower case. The
  // element takes the repository's spelling, not the typed one.
  settings.submitFamily("  noto SANS ");
  EXPECT_EQ(text->fontFamily(), "Noto Sans");
  EXPECT_EQ(undoCount(), before + 1);
  settings.submitFamily("Unknown");
  EXPECT_EQ(text->fontFamily(), "Noto Sans");

  // Typed but not confirmed: leaving the field shows the element's family again.
  QWidget window;
  auto *layout = new QVBoxLayout(&window);
  // The settings panel lives on the stack and gets a parent that is also on the stack. The window
  // is declared later, so it is destroyed first and would delete its children.
  settings.setParent(&window);
  layout->addWidget(&settings);
  auto *other = new QLineEdit(&window);
  layout->addWidget(other);
  window.show();
  // A widget gets the keyboard focus only in the active window, so without this the focus change
  // below would not happen.
  QApplication::setActiveWindow(&window);
  settings.familyPicker()->field()->setFocus();
  QApplication::processEvents();
  // This changes the field's text without calling submitFamily, so the element still has "Noto
  // Sans" when the focus leaves.
  text->fontFamilyTextController()->setText("Half typed");
  other->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(text->fontFamilyTextController()->text(), "Noto Sans");
  // Taken out of the window before the window's destructor runs, so the panel is destroyed once,
  // by its own scope.
  settings.setParent(nullptr);
}

TEST_F(OlderTextPanelTest, TheTextElementKeepsTheSharedPanel) {
  auto text = std::make_shared<TextWidgetController>(&editor, "text");
  editor.addLabelItem(text, text->returnCopyValues());
  std::unique_ptr<QWidget> panel(SidebarPanelFactory::build(*text));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->findChild<deprecated::TextSettingsPanel *>(), nullptr);
  EXPECT_EQ(static_cast<ElementPanel *>(panel.get())->pieces(),
            ElementPanelBuilder::stackingFor(LabelWidgetType::text));
}

}  // namespace
