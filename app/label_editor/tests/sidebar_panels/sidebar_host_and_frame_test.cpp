// The sidebar host and the frame of every element panel: what the host shows, the
// stacking of each kind's panel, the header with its kind menu and description, the
// section title and the rule.
#include "label_editor/views/sidebar/element_panel_builder.h"
#include "label_editor/views/sidebar/side_bar_frame.h"
#include "label_editor/views/sidebar/side_bar_label_details.h"
#include "label_editor/views/sidebar/side_bar_position_widget.h"
#include "label_editor/views/sidebar/ui_edit_box.h"
#include "label_editor/views/sidebar/widget_detail_tree.h"
#include "sidebar_panels_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>

// Drives the sidebar host through selection changes, undo and element removal, then checks the
// panels it can show and the header, section title and rule they are made of. Content reaches the
// host through the editor: focusing an element or setting sidebarContent() asks for a panel, and
// the host answers after pending events have run. Panels come from SidebarPanelFactory, which uses
// a kind's registered builder, while ElementPanelBuilder supplies the stacking and the header
// icons. The header and section tests mount those widgets alone, without a host.
TEST_F(SidebarPanelsTest, TheHostShowsTheLabelSettingsUntilAnElementIsCurrentAndAfterwards) {
  auto *host = mount(new WidgetDetailTree(&editor));
  EXPECT_TRUE(host->showsLabelSettings());
  ASSERT_NE(host->content()->findChild<SideBarLabelDetails *>(), nullptr);
  // The label settings are inset by 20, the same distance the element panels' pieces are checked
  // against through ElementPanel::Inset.
  EXPECT_EQ(host->content()->findChild<SideBarLabelDetails *>()->x(), 20);

  WidgetSpecificController *box = add(LabelWidgetType::unfilledBox, "box");
  WidgetSpecificController *text = add(LabelWidgetType::text, "text");
  struct Step {
    const char *what;
    std::function<void()> act;
    WidgetSpecificController *shown;  // none: the label settings
  };
  // Each step starts where the last one ended. The empty content follows "select" so that there is
  // a shown box to keep, and the removal takes away the text element, which leaves the box to be
  // selected again.
  const Step steps[] = {
      {"select", [&] { box->onFocusChange(); }, box},
      {"a notification without content", [&] { editor.sidebarContent()->set(SidebarContent{}); }, box},
      {"clearSelection", [&] { editor.clearSelection(); }, nullptr},
      {"select another", [&] { text->onFocusChange(); }, text},
      {"remove the current element", [&] { editor.removeCurrentWidget(); }, nullptr},
      {"select again", [&] { box->onFocusChange(); }, box},
      {"clearAllStatus", [&] { editor.clearAllStatus(); }, nullptr},
  };
  for (const Step &s : steps) {
    s.act();
    settle();
    // Both directions are checked: an expected element means the label settings are gone, and none
    // means they are back.
    EXPECT_EQ(host->showsLabelSettings(), s.shown == nullptr) << s.what;
    if (s.shown) {
      EXPECT_EQ(host->shownElement(), s.shown) << s.what;
    }
  }
}

TEST_F(SidebarPanelsTest, AnUndoThatLeavesNothingSelectedAndAnElementGoneShowTheLabelSettings) {
  auto *host = mount(new WidgetDetailTree(&editor));
  WidgetSpecificController *box = add(LabelWidgetType::unfilledBox, "box");
  box->onFocusChange();
  // Made while the box is shown, this gives the undo below a label entry to take back, one that
  // does not belong to the box.
  editor.updateBarcodePrintMode(BarcodePrintMode::command);
  settle();
  ASSERT_EQ(host->shownElement(), box);
  // Undoing a label entry while nothing is selected.
  editor.widgetManager()->setCurrentWidgetController(nullptr);
  // The undo runs with no current controller, so there is no element to return to, and the host
  // must drop the box although it still exists in the editor.
  editor.undoRedoController()->undo();
  settle();
  EXPECT_TRUE(host->showsLabelSettings());

  // A controller destroyed under its panel, with nothing else handed over.
  auto loose = ElementFactory::create(LabelWidgetType::text, &editor, "loose");
  // Created by the factory but not added to the editor, so resetting the pointer destroys it
  // without the removal path of a registered element.
  editor.sidebarContent()->set(SidebarContent::of(loose.get()));
  settle();
  ASSERT_EQ(host->shownElement(), loose.get());
  loose.reset();
  // The host gets its turn only after the controller is gone, so it must not reach for the element
  // it was showing.
  settle();
  EXPECT_TRUE(host->showsLabelSettings());
}

// Builds one panel for each listed kind and compares its piece list, then the real positions of
// the widgets, since a right list alone would not prove the layout.
TEST_F(SidebarPanelsTest, EveryKindsPanelStacksItsPiecesInTheSharedOrder) {
  using P = PanelPiece;
  struct Row {
    LabelWidgetType kind;
    std::vector<P> pieces;
    const char *icon;
  };
  const std::vector<P> codeTail{P::rule, P::dataArea, P::rule, P::labelSettings};
  // Differences to keep in mind: a line has end points in place of a position, an image has its
  // own data area and no section title, and EAN-13 puts the readable text between the section
  // title and the data area.
  const Row rows[] = {
      {LabelWidgetType::text,
       {P::space, P::header, P::rule, P::position, P::rule, P::sectionTitle, P::rule, P::dataArea, P::rule,
        P::labelSettings},
       "assets/pages/lab_editor/icon_textdetail_head.svg"},
      {LabelWidgetType::line,
       {P::space, P::header, P::rule, P::endPoints, P::rule, P::sectionTitle, P::rule, P::labelSettings},
       "assets/pages/lab_editor/icon_biasline.svg"},
      {LabelWidgetType::unfilledBox,
       {P::space, P::header, P::rule, P::position, P::rule, P::sectionTitle, P::rule, P::labelSettings},
       "assets/label_editor/unfilled_box.svg"},
      {LabelWidgetType::sheet,
       {P::space, P::header, P::rule, P::position, P::rule, P::sectionTitle, P::rule, P::labelSettings},
       "assets/pages/lab_editor/icon_table.svg"},
      {LabelWidgetType::media,
       {P::space, P::header, P::rule, P::position, P::rule, P::imageDataArea, P::rule, P::labelSettings},
       "assets/pages/lab_editor/icon_media.svg"},
      {LabelWidgetType::ean13,
       {P::space, P::header, P::rule, P::position, P::rule, P::sectionTitle, P::rule, P::humanReadableText,
        P::rule, P::dataArea, P::rule, P::labelSettings},
       "assets/pages/lab_editor/icon_code1d.svg"},
      {LabelWidgetType::qrCode,
       {P::space, P::header, P::rule, P::position, P::rule, P::sectionTitle, P::rule, P::dataArea, P::rule,
        P::labelSettings},
       "assets/pages/lab_editor/icon_code2d.svg"},
  };
  for (const Row &row : rows) {
    // The kind's name doubles as the element's uuid, which keeps the elements of the different
    // rows apart.
    WidgetSpecificController *element = add(row.kind, row.kind.widgetType());
    ASSERT_NE(element, nullptr) << row.kind.widgetType().toStdString();
    // Not mounted in the window, so the test owns the panel and it is destroyed at the end of each
    // turn.
    std::unique_ptr<QWidget> built(SidebarPanelFactory::build(*element));
    // A kind's own panel may wrap the shared one (the image panel restacks itself).
    auto *panel = qobject_cast<ElementPanel *>(built.get());
    if (!panel)
      panel = built->findChild<ElementPanel *>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->pieces(), row.pieces) << row.kind.widgetType().toStdString();
    // The widgets are laid out in that order, top to bottom, inset 20.
    panel->resize(277, 2000);
    // Nothing is shown here, so the size is adjusted by hand to have the pieces placed before
    // their positions are read.
    panel->widget()->adjustSize();
    int lastTop = -1;
    // A piece can occur several times, so it is looked up by kind and occurrence. For the box, the
    // rules sit at indexes 2, 4 and 6; at index 6 the inner loop has counted two earlier ones and
    // asks for occurrence 2, the third rule.
    for (size_t i = 0; i < row.pieces.size(); ++i) {
      int occurrence = 0;
      for (size_t j = 0; j < i; ++j)
        occurrence += row.pieces[j] == row.pieces[i];
      QWidget *w = panel->pieceWidget(row.pieces[i], occurrence);
      ASSERT_NE(w, nullptr);
      // Equal tops are allowed, so a piece without height does not fail the order.
      EXPECT_GE(w->y(), lastTop);
      EXPECT_EQ(w->x(), ElementPanel::Inset);
      lastTop = w->y();
    }
    EXPECT_EQ(panel->piece<SideBarHeader>(P::header)->icon(), QString::fromLatin1(row.icon));
    // The image panel has no section title, so the lookup gives null there and these checks are
    // skipped.
    if (auto *title = panel->piece<SideBarSectionTitle>(P::sectionTitle)) {
      EXPECT_FALSE(title->collapsible());
      EXPECT_TRUE(title->content()->isVisibleTo(title));
    }
    EXPECT_EQ(panel->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(panel->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  }
  // With the flag set, the image stacking gains a page picker and a rule after the image data
  // area; the rest stays as in the media row above.
  EXPECT_EQ(ElementPanelBuilder::stackingFor(LabelWidgetType::media, true),
            (std::vector<P>{P::space, P::header, P::rule, P::position, P::rule, P::imageDataArea, P::rule,
                            P::pdfPagePicker, P::rule, P::labelSettings}));
}

// A registered builder can supply only its own piece and still pass through
// ElementPanelBuilder::build, so the shared stacking stays and the label given here takes the end
// points' place.
TEST_F(SidebarPanelsTest, AKindsOwnBuilderReplacesTheSharedOne) {
  WidgetSpecificController *line = add(LabelWidgetType::line, "line");
  auto *own = new QLabel(QStringLiteral("end points"));
  // The registry is static and outlives this test, so the builder in force is kept and put back
  // right after the build, before the check, so that a failure cannot leave the replacement behind
  // for later tests.
  const SidebarPanelFactory::Builder lineBuilder = SidebarPanelFactory::builderFor(LabelWidgetType::line);
  SidebarPanelFactory::registerBuilder(LabelWidgetType::line,
                                       [own](WidgetSpecificController &element, QWidget *parent) {
                                         ElementPanelParts parts;
                                         parts.endPoints = own;
                                         return ElementPanelBuilder::build(element, parts, parent);
                                       });
  std::unique_ptr<QWidget> built(SidebarPanelFactory::build(*line));
  SidebarPanelFactory::registerBuilder(LabelWidgetType::line, lineBuilder);
  EXPECT_EQ(static_cast<ElementPanel *>(built.get())->pieceWidget(PanelPiece::endPoints), own);
}

// Covers the menu's content and place, choosing the kind already present, and a real swap from
// Code 128 to EAN-13.
TEST_F(SidebarPanelsTest, TheKindMenuSwapsToAnotherKindOfTheFamilyOnly) {
  WidgetSpecificController *code = add(LabelWidgetType::code128, "code");
  code->onFocusChange();
  auto *header = mount(new SideBarHeader(code, ElementPanelBuilder::iconFor(LabelWidgetType::code128)));
  ASSERT_NE(header->kindButton(), nullptr);
  EXPECT_EQ(header->kindButton()->text(), LabelWidgetType(LabelWidgetType::code128).widgetType());
  EXPECT_EQ(header->size(), QSize(218, 51));

  click(header->kindButton());
  ASSERT_NE(header->kindMenu(), nullptr);
  QStringList names;
  for (QAction *action : header->kindMenu()->actions())
    names << action->text();
  QStringList expected;
  // The menu is compared with linearKindOrder() and that order with a written list, so a failure
  // tells whether the menu or the order changed.
  for (const LabelWidgetType kind : SideBarHeader::linearKindOrder())
    expected << kind.widgetType();
  EXPECT_EQ(names, expected);
  EXPECT_EQ(SideBarHeader::linearKindOrder(),
            (std::vector<LabelWidgetType>{
                LabelWidgetType::code128, LabelWidgetType::code39, LabelWidgetType::code93,
                LabelWidgetType::itf, LabelWidgetType::itf14, LabelWidgetType::ean8, LabelWidgetType::ean13,
                LabelWidgetType::upca, LabelWidgetType::upce, LabelWidgetType::codabar,
                LabelWidgetType::matrix25, LabelWidgetType::isbn}));
  // Code 128 is the present kind and also first in the order, so the first action must be both
  // checked and active.
  EXPECT_TRUE(header->kindMenu()->actions().front()->isChecked());
  EXPECT_EQ(header->kindMenu()->activeAction(), header->kindMenu()->actions().front());
  // The menu opens no higher than 30 pixels below the button's top: 26 and a gap of 4.
  EXPECT_GE(header->kindMenu()->pos().y(), header->kindButton()->mapToGlobal(QPoint(0, 26 + 4)).y());

  // The present kind: nothing happens.
  const qsizetype undos = undoCount();
  header->kindMenu()->actions().front()->trigger();
  settle();
  // The same pointer comes back, so choosing the present kind did not even replace the element by
  // an equal one.
  EXPECT_EQ(editor.widgetManager()->element("code"), code);

  // A QPointer turns null when its object is deleted, so the old controller can be compared at the
  // end without holding a dangling address.
  QPointer<WidgetSpecificController> old(code);
  header->chooseKind(LabelWidgetType::ean13);
  settle();
  // The new controller is found under the old uuid: the swap replaces the object but keeps its
  // identity in the editor, and it becomes the current one.
  WidgetSpecificController *swapped = editor.widgetManager()->element("code");
  ASSERT_NE(swapped, nullptr);
  EXPECT_EQ(swapped->labelWidgetType(), LabelWidgetType::ean13);
  EXPECT_EQ(editor.currentWidgetController(), swapped);
  // Counted from before the first choice, so neither choosing the present kind nor the swap
  // changes the length of the undo list.
  EXPECT_EQ(undoCount(), undos);
  EXPECT_NE(swapped, old.data());
}

TEST_F(SidebarPanelsTest, KindNamesAreChineseOnlyWhileChineseIsShown) {
  const std::vector<LabelWidgetType> &twoD = SideBarHeader::twoDKindOrder();
  // Stops the test before the entries at 0 and 3 are read from a shorter list.
  ASSERT_EQ(twoD.size(), 4u);
  EXPECT_EQ(twoD[0], LabelWidgetType::qrCode);
  EXPECT_EQ(twoD[3], LabelWidgetType::hanxinCode);
  for (const bool chinese : {false, true}) {
    // Lives for one turn of the loop, so each language holds only for the names checked in that
    // turn.
    ScopedInterfaceLanguage language(chinese);
    for (const LabelWidgetType kind : twoD)
      EXPECT_EQ(SideBarHeader::kindName(kind), chinese ? kind.chineseName() : kind.widgetType());
  }
  // Other elements show their name.
  WidgetSpecificController *box = add(LabelWidgetType::unfilledBox, "box");
  auto *header = mount(new SideBarHeader(box, ElementPanelBuilder::iconFor(LabelWidgetType::unfilledBox)));
  // A box has no family to swap within, so the header offers a plain name label and no button.
  EXPECT_EQ(header->kindButton(), nullptr);
  ASSERT_NE(header->nameLabel(), nullptr);
  EXPECT_EQ(header->nameLabel()->text(), box->name());
}

// An entry is stored even if the text did not change: Enter stores one, leaving the field
// afterwards a second, and a visit without typing a third. The count is therefore start + 1, + 2
// and + 3.
TEST_F(SidebarPanelsTest, EnterAndEveryFocusLossInTheDescriptionStoreOneUndoEntry) {
  WidgetSpecificController *box = add(LabelWidgetType::unfilledBox, "box");
  auto *header = mount(new SideBarHeader(box, ElementPanelBuilder::iconFor(LabelWidgetType::unfilledBox)));
  QLineEdit *field = header->descriptionField();
  const qsizetype start = undoCount();
  field->setFocus();
  // Lets the focus change be handled before keys are sent or the undo list is counted.
  settle();
  QTest::keyClicks(field, QStringLiteral(" 2"));
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(undoCount(), start + 1);
  EXPECT_TRUE(box->description().endsWith(QStringLiteral(" 2")));
  field->clearFocus();
  settle();
  EXPECT_EQ(undoCount(), start + 2);
  field->setFocus();
  settle();
  field->clearFocus();  // nothing typed
  settle();
  EXPECT_EQ(undoCount(), start + 3);
}

// The two flags make the section collapsible and start it collapsed. A click on the row only calls
// the callback, so nothing opens until setExpanded() is called from outside.
TEST_F(SidebarPanelsTest, ACollapsedSectionShowsOnlyItsRowWithTheArrowPointingRight) {
  int toggles = 0;
  auto *content = new QLabel(QStringLiteral("settings"));
  auto *title = mount(new SideBarSectionTitle(content, true, false, [&toggles] { ++toggles; }));
  EXPECT_EQ(title->titleLabel()->text(), QStringLiteral("Additional Parameters:"));
  EXPECT_FALSE(content->isVisibleTo(title));
  EXPECT_TRUE(title->showsArrow());
  EXPECT_DOUBLE_EQ(title->arrowAngle(), -90);
  click(title->titleRow());
  EXPECT_EQ(toggles, 1);
  EXPECT_FALSE(content->isVisibleTo(title));  // the owner flips the flag
  title->setExpanded(true);
  // The arrow turns over time on the test clock; moving it on by the full turn brings the angle
  // from -90 to 0 without waiting.
  step(SideBarSectionTitle::TurnMs);
  EXPECT_DOUBLE_EQ(title->arrowAngle(), 0);
  EXPECT_TRUE(content->isVisibleTo(title));

  SideBarListDivider rule;
  EXPECT_EQ(rule.width(), 240);
  EXPECT_EQ(rule.height(), 6);
}
