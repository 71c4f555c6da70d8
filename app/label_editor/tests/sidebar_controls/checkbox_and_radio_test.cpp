// The check-box row, the radio options with the panels' groups, and the
// expand-from-centre box bound to an element.
#include "i18n/app_localization.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/undo_redo_controller.h"
#include "label_editor/views/sidebar/controls/checkbox_row.h"
#include "label_editor/views/sidebar/controls/encoding_radio.h"
#include "label_editor/views/sidebar/controls/expand_from_center_checkbox.h"
#include "sidebar_controls_fixture.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QVBoxLayout>

#include <vector>

namespace {

using CheckboxRadioTest = SidebarControlsTest;

// Reads the drawn colour a little below the middle of the box. For a box at (12.25, 4.25) with
// sides of 13.5 the centre is (19, 11) and the pixel read is (19, 14). This takes row coordinates
// as picture pixels, which holds at a device pixel ratio of 1.
QColor checkboxCentreColour(CheckboxRow &row) {
  const QImage picture = row.grab().toImage();
  return picture.pixelColor(row.boxRect().center().toPoint() + QPoint(0, 3));
}

TEST_F(CheckboxRadioTest, ACheckboxRowReportsTheNegatedValueOnlyWhileEnabled) {
  // An empty list means the callback must not run at all. An enabled row reports the opposite of
  // what it shows: false gives true, and true gives false.
  struct RowCase {
    bool value;
    bool enabled;
    std::vector<bool> reported;
  };
  for (const RowCase &c : {RowCase{false, true, {true}}, RowCase{true, true, {false}},
                           RowCase{true, false, {}}, RowCase{false, false, {}}}) {
    SCOPED_TRACE(testing::Message() << "value " << c.value << " enabled " << c.enabled);
    // Declared before the row, whose callback refers to it, so it outlives the row.
    std::vector<bool> reported;
    CheckboxRow row(
        QStringLiteral("Bold"), c.value, [&](bool v) { reported.push_back(v); }, c.enabled, 200, 22,
        window.get());
    row.show();
    click(&row, QPoint(150, 11));  // the caption's side of the row takes the click too
    EXPECT_EQ(reported, c.reported);
    EXPECT_EQ(row.value(), c.value) << "the owner sets the new value";
  }
}

TEST_F(CheckboxRadioTest, ADisabledRowDrawsItsMarkInGrey) {
  CheckboxRow on(QStringLiteral("On"), true, {}, true, 200, 22, window.get());
  CheckboxRow dimmed(QStringLiteral("Dimmed"), true, {}, false, 200, 22, window.get());
  CheckboxRow off(QStringLiteral("Off"), false, {}, true, 200, 22, window.get());
  // grab() renders a widget that was never shown, so these rows need no show() call.
  const QColor enabledMark = checkboxCentreColour(on);
  const QColor greyMark = checkboxCentreColour(dimmed);
  // The colours are compared by channel distance and not by exact value, which leaves room for
  // smoothing: blue must exceed red by more than 30, while a grey has the two within 8 of each
  // other.
  EXPECT_GT(enabledMark.blue() - enabledMark.red(), 30) << "the enabled mark is the light blue";
  EXPECT_LT(std::abs(greyMark.blue() - greyMark.red()), 8) << "the disabled mark is grey";
  EXPECT_LT(greyMark.lightness(), enabledMark.lightness());
  // The 13.5 side and an inset of 2.25 on both sides make 18, and 18 with 2 above and 2 below
  // fills the row height of 22.
  EXPECT_EQ(on.boxRect(), QRectF(10 + 2.25, 2 + 2.25, 13.5, 13.5));

  auto *column = new QWidget(window.get());
  auto *layout = new QVBoxLayout(column);
  // The four combinations of value and enabled, side by side for the saved picture.
  for (auto [caption, value, enabled] :
       {std::tuple{"Checked", true, true}, std::tuple{"Unchecked", false, true},
        std::tuple{"Disabled checked", true, false}, std::tuple{"Disabled", false, false}}) {
    layout->addWidget(new CheckboxRow(QString::fromUtf8(caption), value, {}, enabled, 200, 22, column));
  }
  column->move(20, 20);
  column->show();
  saveScreen(QStringLiteral("checkbox_rows"));
}

TEST_F(CheckboxRadioTest, ClickingTheChosenRadioOptionReportsItAgain) {
  std::vector<int> reported;
  // An option is chosen when its own value equals the group's. Both options get the group value 1,
  // so the one with value 1 is chosen and the one with value 2 is not.
  EncodingRadio chosen(
      QStringLiteral("GS1"), 1, 1, [&](int v) { reported.push_back(v); }, window.get());
  EncodingRadio other(
      QStringLiteral("HIBC"), 2, 1, [&](int v) { reported.push_back(v); }, window.get());
  chosen.show();
  other.show();
  EXPECT_TRUE(chosen.chosen());
  EXPECT_FALSE(other.chosen());
  click(&chosen);
  // A click on the option already chosen is not swallowed, so an owner must cope with hearing the
  // same value twice.
  click(&chosen);
  click(&other);
  EXPECT_EQ(reported, (std::vector<int>{1, 1, 2}));
  // The owner moves the choice by passing the new group value to an option; here 2 now equals the
  // option's own value.
  other.setGroupValue(2);
  EXPECT_TRUE(other.chosen());
}

TEST_F(CheckboxRadioTest, ThePanelsRadioGroupsHoldTheirOptionsAndCaptions) {
  struct GroupCase {
    const encoding_radio_groups::Group &group;
    QString captionKey;
    std::vector<std::pair<QString, int>> options;  // shown text, value
  };
  // The values are part of what is checked, and they are neither positions nor shared between
  // groups: HIBC is 2 for code128 but 1 for pdf417, and the digit supplements use 0, 2 and 5. A
  // value from one group can't be reused in another.
  const std::vector<GroupCase> cases = {
      {encoding_radio_groups::code128(), "encodingMode", {{"Standard", 0}, {"GS1", 1}, {"HIBC", 2}}},
      {encoding_radio_groups::qrAndDataMatrix(), "encodingMode", {{"Standard", 0}, {"GS1", 1}, {"HIBC", 2}}},
      {encoding_radio_groups::pdf417(), "encodingMode", {{"Standard", 0}, {"HIBC", 1}, {"Compact", 2}}},
      {encoding_radio_groups::digitSupplement(),
       "addDigitSupplement",
       {{"None", 0}, {"2-digit", 2}, {"5-digit", 5}}},
      {encoding_radio_groups::itf14Border(), "border", {{"Bounding Box", 0}, {"Top & Bottom Border", 1}}},
      {encoding_radio_groups::labelShape(),
       "shape",
       {{"Rounded Rectangle", 0}, {"Rectangle", 1}, {"Ellipse", 2}}},
  };
  // A group added to all() without a case here fails at this line.
  ASSERT_EQ(encoding_radio_groups::all().size(), cases.size());
  auto *panel = new QWidget(window.get());
  auto *column = new QVBoxLayout(panel);
  for (const GroupCase &c : cases) {
    SCOPED_TRACE(c.group.panel.toStdString());
    EXPECT_EQ(c.group.captionKey, c.captionKey);
    // Must stop the test on a mismatch, because the loop below indexes both lists with the same i.
    ASSERT_EQ(c.group.options.size(), c.options.size());
    auto *row = new QHBoxLayout;
    auto *caption = new QLabel(i18n::tr(c.group.captionKey), panel);
    caption->setStyleSheet(QStringLiteral("color: #E6E6E6;"));
    row->addWidget(caption);
    for (std::size_t i = 0; i < c.options.size(); ++i) {
      EXPECT_EQ(encoding_radio_groups::optionText(c.group.options[i]), c.options[i].first);
      EXPECT_EQ(c.group.options[i].value, c.options[i].second);
      // The first option's value serves as the group value, so the first option of each row is
      // drawn as chosen. The callback is empty because nothing is clicked here.
      row->addWidget(new EncodingRadio(encoding_radio_groups::optionText(c.group.options[i]),
                                       c.group.options[i].value, c.group.options.front().value, {}, panel));
    }
    row->addStretch();
    column->addLayout(row);
  }
  panel->move(10, 10);
  panel->resize(460, 300);
  panel->show();
  saveScreen(QStringLiteral("radio_groups"));
}

class ExpandFromCenterTest : public SidebarControlsTest {
 protected:
  ScopedLabelEditor scoped;
  // Bound to the editor inside scoped, so scoped has to stay declared first: members are
  // initialised in order of declaration.
  LabelEditorController &editor = scoped.editor();
};

TEST_F(ExpandFromCenterTest, AClickTurnsTheSettingOnAndRecordsOneUndoStep) {
  auto element = std::make_shared<TestTextElement>(&editor, QStringLiteral("t1"));
  ExpandFromCenterCheckbox box(element, window.get());
  box.move(10, 10);
  box.show();
  EXPECT_EQ(box.size(), QSize(234, 30));
  EXPECT_EQ(box.row()->size(), QSize(234, 20));
  EXPECT_EQ(box.row()->caption(), "Expand from Center");
  EXPECT_FALSE(box.row()->value());
  // Steps are counted from here, so whatever creating the element and the box may have recorded
  // does not matter.
  const auto before = editor.undoRedoController()->undoList().size();
  // The click goes from the row to the element, and the row then shows what the element holds.
  // Both ends are checked, since a row does not change its own value.
  click(box.row());
  EXPECT_TRUE(element->expandFromCenter());
  EXPECT_TRUE(box.row()->value()) << "the box follows the element";
  EXPECT_EQ(editor.undoRedoController()->undoList().size(), before + 1);
  saveScreen(QStringLiteral("expand_from_center"));
  // Setting the value it already has records nothing.
  element->setExpandFromCenter(true);
  EXPECT_EQ(editor.undoRedoController()->undoList().size(), before + 1);
  // Turning the setting off is a change like any other and records a second step, hence before +
  // 2.
  click(box.row());
  EXPECT_FALSE(element->expandFromCenter());
  EXPECT_EQ(editor.undoRedoController()->undoList().size(), before + 2);
}

}  // namespace
