// The data-link dialog with the constant and input panels: add and edit mode, the
// picker, Confirm and Cancel with the edit session, placement, dragging and clamping.
#include "label_editor/views/data_linking/data_linker_overlay.h"
#include "data_linking_views/data_linking_fixture.h"
#include "label_editor/models/data_link/input_data_link_information.h"
#include "label_editor/models/data_link/serial_data_link_information.h"
#include "label_editor/views/data_linking/link_type_panels.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"
#include "shell/widgets/button_custom.h"

#include "data_linking_views/field_typing.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// Opens the dialog through the linker, as the panels do, and works on whatever the overlay entry
// then holds. The presenter has to be installed before the first opening.
class DataLinkerOverlayTest : public DataLinkingViewsTest {
 protected:
  void SetUp() override {
    DataLinkingViewsTest::SetUp();
    DataLinkerOverlay::installPresenter();
  }

  // Null when the overlay holds nothing or something other than this dialog.
  DataLinkerOverlay *dialog() { return qobject_cast<DataLinkerOverlay *>(overlays().entry()); }

  // The index is the position in the type picker: 3 is the date, 4 the input variable, 5 the
  // constant. With nullopt the dialog opens without a type and so without a panel. The short step
  // between the two settle() calls runs what is due a few milliseconds after the opening.
  DataLinkerOverlay *openAdd(std::optional<int> index) {
    linker().showDataLinker(element, false, index);
    settle();
    step(5);
    settle();
    return dialog();
  }

  DataLinkerOverlay *openEdit(const std::shared_ptr<LinkInformation> &link) {
    linker().openExisitingLinker(link, element);
    settle();
    step(5);
    settle();
    return dialog();
  }

  // Long enough for the closing fade and for the clearing of the current link 200 ms after it.
  // Until then the element and linker() may not show the end result.
  void finish() {
    step(700);
    settle();
  }

  static void type(QLineEdit *field, const QString &text) { typeInto(field, text); }
};

TEST_F(DataLinkerOverlayTest, AddModeInputPanelAddsTheLinkOnConfirm) {
  DataLinkerOverlay *d = openAdd(4);
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(d->isEdit());
  EXPECT_TRUE(d->confirmEnabled());
  auto *panel = qobject_cast<InputDataType *>(d->typePanel());
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->nameField()->text(), "");
  EXPECT_EQ(panel->nameField()->placeholderText(), "Please Enter Input VarName");
  // A fresh input link already has a default value, and Confirm is usable although the name is
  // still empty.
  EXPECT_EQ(panel->defaultValueField()->text(), "12345678");
  EXPECT_EQ(d->picker()->shownText(), "Input Variable");
  step(600);
  saveScreen(QStringLiteral("data_link_dialog_add_input"));
  type(panel->nameField(), "batch");
  d->handleConfirm();
  d->handleConfirm();  // a second Confirm during the fade adds nothing (mend)
  finish();
  ASSERT_EQ(element->dataLinkers().size(), 1u);
  auto *added = qobject_cast<InputDataLinkInformation *>(element->dataLinkers().front().get());
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->varName().value_or(QString()), "batch");
  EXPECT_FALSE(overlays().shown());
  EXPECT_EQ(linker().currentLinker(), nullptr);  // cleared 200 ms after the close
}

TEST_F(DataLinkerOverlayTest, AddModeEmptyNameAndOnlyTheLastTypeIsAdded) {
  DataLinkerOverlay *d = openAdd(std::nullopt);
  EXPECT_FALSE(d->confirmEnabled());
  EXPECT_EQ(d->typePanel(), nullptr);
  // Calls the picker's own callback, as choosing the entry would, without opening its list.
  d->picker()->state().onChange(5);  // constant
  auto *constPanel = qobject_cast<ConstDataType *>(d->typePanel());
  ASSERT_NE(constPanel, nullptr);
  EXPECT_EQ(constPanel->field()->text(), "12345678");
  // Each pick replaces the pending link. Only the input link is added on Confirm; the constant
  // picked before it leaves nothing behind on the element.
  d->picker()->state().onChange(4);  // then input, name left empty
  d->handleConfirm();
  finish();
  ASSERT_EQ(element->dataLinkers().size(), 1u);
  EXPECT_EQ(element->dataLinkers().front()->linkerType(), LinkerType::InputVariable);
}

TEST_F(DataLinkerOverlayTest, PickingTheShownTypeAgainEditsTheFreshLink) {
  DataLinkerOverlay *d = openAdd(std::nullopt);
  d->picker()->state().onChange(5);
  type(qobject_cast<ConstDataType *>(d->typePanel())->field(), "typed");
  d->picker()->state().onChange(5);  // a fresh constant
  auto *panel = qobject_cast<ConstDataType *>(d->typePanel());
  ASSERT_NE(panel, nullptr);
  // The panel has to be bound to the link that Confirm will add. Were it still bound to the first
  // constant, the text would go into a dropped link and the element would show the default.
  EXPECT_EQ(panel->currentLinker(), d->pendingLinker());
  EXPECT_EQ(panel->field()->text(), "12345678");
  type(panel->field(), "shown");
  d->handleConfirm();
  finish();
  ASSERT_EQ(element->dataLinkers().size(), 1u);
  EXPECT_EQ(element->displayData(), "shown");
}

TEST_F(DataLinkerOverlayTest, ConstantPanelLineBreakMarkers) {
  DataLinkerOverlay *d = openAdd(std::nullopt);
  d->picker()->state().onChange(5);
  auto *panel = qobject_cast<ConstDataType *>(d->typePanel());
  // An empty text is a value too and is stored, not replaced by the default.
  type(panel->field(), "");
  EXPECT_EQ(panel->currentLinker()->constData(), "");
  // The field has one line, so a line break is written as the marker pair. The link stores a
  // single "\n" for it, and reopening the dialog turns that back into the markers.
  type(panel->field(), "A<CR><LF>B");
  EXPECT_EQ(panel->currentLinker()->constData(), "A\nB");
  d->handleConfirm();
  finish();
  d = openEdit(element->dataLinkers().front());
  EXPECT_EQ(qobject_cast<ConstDataType *>(d->typePanel())->field()->text(), "A<CR><LF>B");
  step(600);
  saveScreen(QStringLiteral("data_link_dialog_edit_constant"));
}

TEST_F(DataLinkerOverlayTest, EditModeCancelRollsBackTheSameObject) {
  auto original = constant(QStringLiteral("12345678"));
  DataLinkerOverlay *d = openEdit(original);
  EXPECT_TRUE(d->isEdit());
  EXPECT_TRUE(d->confirmEnabled());
  EXPECT_EQ(d->picker()->shownText(), "Constant Data");
  type(qobject_cast<ConstDataType *>(d->typePanel())->field(), "ABC");
  // Edits go into the element's own link while the dialog is open; Cancel therefore has to restore
  // the old value in the same object.
  EXPECT_EQ(original->constData(), "ABC");
  d->handleCancel();
  finish();
  ASSERT_EQ(element->dataLinkers().size(), 1u);
  EXPECT_EQ(element->dataLinkers().front(), original);
  EXPECT_EQ(original->constData(), "12345678");
}

TEST_F(DataLinkerOverlayTest, EditModeTypeSwitchesAndEntryZero) {
  auto original = constant(QStringLiteral("keep"));
  DataLinkerOverlay *d = openEdit(original);
  type(qobject_cast<ConstDataType *>(d->typePanel())->field(), "edited");
  // Another type gets a link of its own with its own defaults. The original is set aside with its
  // edits, so picking the constant again shows the same object with "edited".
  d->picker()->state().onChange(4);
  auto *input = qobject_cast<InputDataType *>(d->typePanel());
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->defaultValueField()->text(), "12345678");  // the new kind's defaults
  d->picker()->state().onChange(5);
  auto *back = qobject_cast<ConstDataType *>(d->typePanel());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->currentLinker(), original.get());
  EXPECT_EQ(back->field()->text(), "edited");
  // Entry 0 stands for no type: the panel goes and Confirm is blocked, but the element keeps its
  // link.
  d->picker()->state().onChange(0);
  EXPECT_EQ(d->typePanel(), nullptr);
  EXPECT_FALSE(d->confirmEnabled());
  EXPECT_FALSE(d->confirmButton()->isUsable());
  EXPECT_EQ(element->dataLinkers().front(), original);
  d->handleCancel();
  finish();
  // Back to the value from before the dialog was opened, across all the type switches, and not to
  // "edited".
  EXPECT_EQ(original->constData(), "keep");
  EXPECT_EQ(element->dataLinkers().front(), original);
}

TEST_F(DataLinkerOverlayTest, EditModeConfirmOfAnotherTypeReplacesInPlace) {
  constant(QStringLiteral("a"));
  auto middle = constant(QStringLiteral("b"));
  constant(QStringLiteral("c"));
  DataLinkerOverlay *d = openEdit(middle);
  d->picker()->state().onChange(4);
  d->handleConfirm();
  finish();
  ASSERT_EQ(element->dataLinkers().size(), 3u);
  EXPECT_EQ(element->dataLinkers()[1]->linkerType(), LinkerType::InputVariable);
  // The new link takes over both the place and the stable id of the one it replaces. The local
  // pointer keeps the old link alive for this comparison.
  EXPECT_EQ(element->dataLinkers()[1]->stableId(), middle->stableId());
  EXPECT_EQ(element->displayData(), "a12345678c");
}

TEST_F(DataLinkerOverlayTest, PlacementByWindowHeight) {
  window->resize(900, 700);
  settle();
  DataLinkerOverlay *d = openAdd(5);
  step(600);
  settle();
  EXPECT_EQ(d->panel()->y(), 50);
  EXPECT_LE(d->panel()->height(), 700 - 66);
  // With the panel 550 wide: (900 - 550) / 2 is 175, plus 47.5 gives 222.5, rounded to 223. In
  // height, 50 above and at most 634 for the panel leave 16 below in the 700 high window.
  EXPECT_EQ(d->panel()->x(), qRound((900 - 550) / 2.0 + 47.5));
  overlays().hideOverlay();
  finish();

  window->resize(900, 900);
  settle();
  // Opened without openAdd(), whose step of 5 ms could already have moved the panel. This way its
  // starting place, 240, is read before it slides down by 10 to its resting place.
  linker().showDataLinker(element, false, 5);
  settle();
  d = dialog();
  EXPECT_EQ(d->panel()->y(), 240);
  step(2 + 100 + 460);
  settle();
  EXPECT_EQ(d->panel()->y(), 250);
  // Closing slides the panel a further 20 down, from 250 to 270.
  d->handleCancel();
  step(460);
  EXPECT_EQ(d->panel()->y(), 270);
  finish();
}

// In a window with room for it the panel is as tall as its content: every choice and
// Confirm are there without scrolling.
TEST_F(DataLinkerOverlayTest, ThePanelIsAsTallAsItsContentWhereTheWindowHasRoom) {
  window->resize(1600, 1000);
  settle();
  for (int type : {1, 2, 3, 4, 5, 6}) {
    SCOPED_TRACE(type);
    DataLinkerOverlay *d = openAdd(type);
    step(600);
    settle();
    QScrollArea *scroll = d->panelScroll();
    const int content = scroll->widget()->sizeHint().height();
    EXPECT_GT(d->panel()->height(), 150);
    EXPECT_LE(d->panel()->y() + d->panel()->height(), 1000);
    // Leaves 200 for the parts of the panel around the content: up to 734 it has to fit without
    // scrolling, a taller content may scroll.
    if (content <= 1000 - 66 - 200) {
      EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0)
          << "the panel (" << d->panel()->height() << " high) scrolls a content of " << content;
    }
    EXPECT_TRUE(d->confirmButton()->isVisible());
    // The point at the button's full height is its lower edge, so the whole of Confirm has to lie
    // inside the panel.
    const QPoint confirm = d->confirmButton()->mapTo(d->panel(), QPoint(0, d->confirmButton()->height()));
    EXPECT_LE(confirm.y(), d->panel()->height()) << "Confirm is below the panel's visible part";
    overlays().hideOverlay();
    finish();
  }
}

// A panel whose content grows once the dialog is open (a file row that says why a file
// was refused, a link's rows shown after a file was read): the dialog grows with it.
TEST_F(DataLinkerOverlayTest, ThePanelGrowsWithAContentThatGrowsAfterItOpened) {
  window->resize(1600, 1000);
  settle();
  for (int type : {1, 2, 5}) {
    SCOPED_TRACE(type);
    DataLinkerOverlay *d = openAdd(type);
    step(600);
    settle();
    ASSERT_NE(d->typePanel(), nullptr);
    ASSERT_NE(d->typePanel()->layout(), nullptr);
    const int before = d->panel()->height();
    // Stands in for any row that appears later. The layout gives it a parent, so it goes with the
    // dialog.
    auto *grown = new QWidget();
    grown->setFixedHeight(80);
    d->typePanel()->layout()->addWidget(grown);
    settle();
    QScrollArea *scroll = d->panelScroll();
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0)
        << "the panel (" << d->panel()->height() << " high) scrolls a content of "
        << scroll->widget()->sizeHint().height();
    EXPECT_GE(d->panel()->height(), before + 80);
    const QPoint confirm = d->confirmButton()->mapTo(d->panel(), QPoint(0, d->confirmButton()->height()));
    EXPECT_LE(confirm.y(), d->panel()->height()) << "Confirm is below the panel's visible part";
    overlays().hideOverlay();
    finish();
  }
}

TEST_F(DataLinkerOverlayTest, ADateLinkIsCentredAndAnotherTypeGoesToTheTop) {
  DataLinkerOverlay *d = openAdd(3);
  step(600);
  settle();
  const QRect box = d->panel()->geometry();
  EXPECT_LE(box.height(), 900 - 32);
  // Centred in the 900 high window, with one pixel allowed for rounding. A picked constant then
  // has no use for the centring and goes to 250, where such a panel rests in a window of this
  // height.
  EXPECT_NEAR(box.top(), (900 - box.height()) / 2.0, 1);
  d->picker()->state().onChange(5);
  settle();
  EXPECT_EQ(d->panel()->y(), 250);
}

TEST_F(DataLinkerOverlayTest, DraggingStopsFlushAndReopeningStartsAtZero) {
  DataLinkerOverlay *d = openAdd(5);
  step(600);
  settle();
  const QRect start = d->panel()->geometry();
  d->panelPanStart(QPointF(start.center()));
  // The update takes the pointer's position, and the move is its distance from the start point. A
  // pull far beyond the window ends with the panel flush in the corner.
  d->panelPanUpdate(QPointF(start.center()) + QPointF(-5000, -5000));
  EXPECT_EQ(d->panel()->x(), 0);
  EXPECT_EQ(d->panel()->y(), 0);
  d->panelPanUpdate(QPointF(start.center()) + QPointF(5000, 5000));
  // QRect::right() and bottom() name the last pixel inside, hence the 1.
  EXPECT_EQ(d->panel()->geometry().right() + 1, d->width());
  EXPECT_EQ(d->panel()->geometry().bottom() + 1, d->height());
  d->handleCancel();
  finish();
  d = openAdd(5);
  EXPECT_EQ(d->panelOffset(), QPointF());
}

TEST_F(DataLinkerOverlayTest, DismissSkipsAnElementDeletedMeanwhile) {
  DataLinkerOverlay *d = openAdd(5);
  d->handleConfirm();
  // Confirm comes first, so the element goes while the close is still running and its delayed
  // refresh is still to come. The member is set to null because it would point to a deleted
  // element.
  editor.removeAWidget(element);
  element = nullptr;
  finish();  // the 200 ms refresh must not touch the deleted element
  EXPECT_EQ(linker().currentLinker(), nullptr);
}

}  // namespace
