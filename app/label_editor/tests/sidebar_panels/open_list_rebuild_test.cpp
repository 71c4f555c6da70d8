// The panels whose lists are made anew when a shown value changes (the text's panel and
// a linear code's text details) never replace a list while one is open: the change
// made meanwhile shows once the open list has gone, even when closing it changed
// nothing itself.
#include "label_editor/elements/non_code/text_widget.h"
#include "label_editor/elements/one_dimensional/barcode1d_controller.h"
#include "label_editor/views/elements/text_widget_panel_view.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"
#include "label_editor/views/sidebar/text_field_details.h"
#include "sidebar_panels_fixture.h"

#include <QPointer>

namespace {

class OpenListRebuildTest : public SidebarPanelsTest {
 protected:
  // Opens list, runs the change while it is open, then picks the entry it already
  // shows and lets the list go.
  void changeWhileOpen(LabelEditorDropDown *list, const std::function<void()> &change) {
    click(list);
    step(400);
    LabelEditorDropDownHelper *helper = list->state().helper();
    ASSERT_NE(helper, nullptr);
    change();
    settle();
    helper->choose(list->options().initialSelectedIndex);
    step(400);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle();
  }

  QPointF labelAt(double dx, double dy) {
    return editor.settingsManager()->getLabelPosition() + QPointF(dx, dy);
  }
};

TEST_F(OpenListRebuildTest, TheTextPanelShowsALetterSpacingSetWhileTheSizeListWasOpen) {
  const QPointF at = labelAt(60, 60);
  auto *text =
      qobject_cast<TextWidgetController *>(add(LabelWidgetType::text, "text", at.x(), at.y(), 120, 40));
  ASSERT_NE(text, nullptr);
  auto *panel = mount(new TextWidgetSettingsPanel(text));
  QPointer<LabelEditorDropDown> spacing = panel->letterSpacingList();
  LabelEditorDropDown *size = panel->fontSizeList();

  changeWhileOpen(size, [&] {
    editor.setLetterSpacingForSelection(text, 1.0);
    settle();
    EXPECT_EQ(panel->letterSpacingList(), spacing.data()) << "no list is replaced while one is open";
  });

  EXPECT_TRUE(spacing.isNull()) << "made anew once the open list had gone";
  ASSERT_NE(panel->letterSpacingList(), nullptr);
  EXPECT_EQ(panel->letterSpacingList()->options().initialSelectedIndex,
            TextWidgetSettingsPanel::letterSpacingIndexFor(1.0));
}

TEST_F(OpenListRebuildTest, TheTextDetailsShowAnAlignmentSetWhileTheSizeListWasOpen) {
  const QPointF at = labelAt(40, 60);
  auto *code =
      qobject_cast<Barcode1DController *>(add(LabelWidgetType::code128, "code", at.x(), at.y(), 200, 80));
  ASSERT_NE(code, nullptr);
  auto *details =
      mount(new TextFieldDetails(code, true, true, code->hrtVerticalOffsetController(), [](double) {}));
  QPointer<LabelEditorDropDown> alignment = details->alignmentList();

  changeWhileOpen(details->fontSizeList(), [&] {
    code->updateTextAlign(TextAlign::right);
    settle();
    EXPECT_EQ(details->alignmentList(), alignment.data()) << "no list is replaced while one is open";
  });

  EXPECT_TRUE(alignment.isNull()) << "made anew once the open list had gone";
  ASSERT_NE(details->alignmentList(), nullptr);
  EXPECT_EQ(details->alignmentList()->options().initialSelectedIndex, 2) << "right";
}

}  // namespace
