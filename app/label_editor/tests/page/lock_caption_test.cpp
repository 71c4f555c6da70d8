// The position panel's "Lock position" caption is whole in every interface language, in
// the editor page's sidebar as the program shows it (Czech has the longest text). Once
// more on a real X server (scripts/test).
#include "core/manual_clock.h"
#include "core/memory_preferences.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/non_code/text_widget.h"
#include "label_editor/label_editor_page.h"
#include "label_editor/views/sidebar/controls/checkbox_row.h"
#include "label_editor/views/sidebar/side_bar_position_widget.h"
#include "label_editor/views/sidebar/widget_detail_tree.h"
#include "shell/widgets/ui_style.h"
#include "testing/real_display.h"
#include "testing/task_wait.h"

#include <nlohmann/json.hpp>

#include <QApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Measures the caption with font metrics and compares it with the row that the laid-out page gives
// it. showPanel sets the language, builds a page with a current text element and returns the
// visible position panel; expectWhole then checks the row against the caption and the sidebar. The
// language is set before the page is built, so the layout starts out with the right texts. Tests
// drop the page and return to language 0 when done.
class LockCaption : public ::testing::Test {
 protected:
  LockCaption() {
    // The locator owns the localization; the member is a borrowed pointer of the concrete type,
    // valid until the destructor removes the service.
    localization = &static_cast<i18n::AppLocalization &>(core::ServiceLocator::instance().put<Localization>(
        std::make_unique<i18n::AppLocalization>(QLocale(QStringLiteral("en")))));
  }
  ~LockCaption() override { core::ServiceLocator::instance().remove<Localization>(); }

  // The page with a text element current, in the language, and its position panel.
  SideBarPositionWidget *showPanel(int language) {
    finish(localization->setLanguage(language));
    page = std::make_unique<LabelEditor>(&editor);
    page->resize(LabelEditor::pageWidthFor(1400), 860);
    page->show();
    settle();
    if (editor.tabManager()->tabs().isEmpty())
      editor.tabManager()->addTab();
    settle();
    const QPointF corner = editor.settingsManager()->getLabelPosition();
    auto text = std::make_shared<TextWidgetController>(&editor, "text");
    editor.addLabelItem(text, text->returnCopyValues());
    text->setXPos(corner.x() + 60);
    text->setYPos(corner.y() + 60);
    editor.setCurrentWidgetController(text.get());
    settle();
    // The tree may hold position panels that are not on show, so the visible one is taken; a
    // hidden one's layout would prove nothing.
    const QList<SideBarPositionWidget *> panels = page->detailTree()->findChildren<SideBarPositionWidget *>();
    for (SideBarPositionWidget *panel : panels)
      if (panel->isVisible())
        return panel;
    // A null result is caught by the first assertion in expectWhole.
    return nullptr;
  }
  // Moves the clock 250 ms in five steps with events run in between, so that a timer started in
  // one round can fire in a later one.
  void settle() {
    for (int i = 0; i < 5; ++i) {
      clock.advance(50);
      QApplication::processEvents();
    }
  }

  // The caption's whole width is inside the row, and the row inside the sidebar.
  void expectWhole(SideBarPositionWidget *panel) {
    // A fatal assertion leaves this helper only; the calling test goes on to its own clean-up.
    ASSERT_NE(panel, nullptr);
    CheckboxRow *row = panel->lockRow();
    ASSERT_NE(row, nullptr);
    const QFontMetricsF metrics(ui_widgets::uiFont(12, 500));
    // Everything left of the caption counts too: the box's offset, the box and the gap, then the
    // text's advance in the 12 pixel font.
    const qreal needed = CheckboxRow::BoxLeft + CheckboxRow::BoxSize + CheckboxRow::CaptionGap +
                         metrics.horizontalAdvance(row->caption());
    EXPECT_GE(row->width(), needed) << row->caption().toStdString();
    QWidget *tree = page->detailTree();
    // QRect::right() is the last pixel inside, hence the - 1: a row at x 10 and 267 wide ends at
    // 276, which just fits a tree 277 wide.
    const QRect inTree(row->mapTo(tree, QPoint(0, 0)), row->size());
    EXPECT_LE(inTree.right(), tree->width() - 1) << row->caption().toStdString();
    EXPECT_GE(inTree.left(), 0);
  }

  void saveScreen(const QString &name) {
    const QString dir =
        qEnvironmentVariable("ZANTOR_SCREENS_DIR", QStringLiteral("/tmp/label_editor_screens"));
    QDir().mkpath(dir);
    page->detailTree()->grab().save(dir + "/" + name + ".png");
  }

  // The clock and the preferences store stand before the editor, so both are in place when it is
  // built and still there when it is destroyed.
  core::ManualClock clock;
  core::ScopedClock scopedClock{clock};
  core::MemoryPreferences store;
  core::ScopedPreferences scopedStore{store};
  i18n::AppLocalization *localization = nullptr;
  ScopedLabelEditor scoped;
  LabelEditorController &editor = scoped.editor();
  // Declared last and so destroyed first, while the editor it points to still exists.
  std::unique_ptr<LabelEditor> page;
};

TEST_F(LockCaption, IsWholeInEveryLanguage) {
  for (int language = 0; language < 4; ++language) {
    SCOPED_TRACE(language);
    SideBarPositionWidget *panel = showPanel(language);
    expectWhole(panel);
    // Index 2 is Czech, the longest caption, so that one is pictured.
    if (language == 2)
      saveScreen(QStringLiteral("position_panel_czech"));
    // The page goes before the elements it shows, and the label is emptied because the next
    // language adds its text under the same key.
    page.reset();
    editor.clearLabelItems();
  }
  finish(localization->setLanguage(0));
}

class LockCaptionOnRealDisplay : public LockCaption {};

TEST_F(LockCaptionOnRealDisplay, TheCzechCaptionIsWholeAndShownAsDrawn) {
  if (!testing_support::onRealDisplay())
    GTEST_SKIP() << "needs a real X display (scripts/test runs this under Xvfb)";
  SideBarPositionWidget *panel = showPanel(2);
  // The window must be exposed on the display before its pixels can be compared with what the page
  // draws.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
  settle();
  expectWhole(panel);
  // Some difference between the screen and the drawing is tolerated, up to the allowed share.
  EXPECT_LE(testing_support::shownAgainstDrawn(*page, QStringLiteral("position_panel_czech")),
            testing_support::kScreenAllowedShare);
  page.reset();
  finish(localization->setLanguage(0));
}

}  // namespace
