// The advanced-options dialog over a text element with one constant link: live edits,
// Confirm, Cancel with its restore of the values and of the undo history, the count
// fields, the filter field, the inert controls and the keys.
#include "label_editor/views/data_linking/char_template_dialog.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/models/data_link/const_data_link_information.h"
#include "label_editor/views/sidebar/controls/checkbox_row.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"
#include "shell/widgets/button_custom.h"
#include "shell/widgets/tooltip_custom.h"
#include "sidebar_panels/sidebar_panels_fixture.h"

#include "data_linking_views/field_typing.h"

#include <QLineEdit>

namespace {

class CharTemplateDialogTest : public SidebarPanelsTest {
 protected:
  shell::OverlayControllers overlay;
  WidgetSpecificController *element = nullptr;

  void SetUp() override {
    SidebarPanelsTest::SetUp();
    window->resize(900, 700);
    element = add(LabelWidgetType::text, QStringLiteral("t1"));
    ASSERT_NE(element, nullptr);
    while (!element->dataLinkers().empty())
      element->removeLinkFromList(element->dataLinkers().front().get());
    element->appendDataLinker(std::make_shared<ConstDataLinkInformation>(QStringLiteral("ABCD")));
    element->updateData(false);
    settle();
  }

  void TearDown() override {
    overlay.hideOverlay();
    settle();
    SidebarPanelsTest::TearDown();
  }

  CharTemplateDialog *open() {
    overlay.showOverlay(std::make_unique<CharTemplateDialog>(overlay, *element));
    settle();
    step(600);
    settle();
    return qobject_cast<CharTemplateDialog *>(overlay.entry());
  }

  static void type(QLineEdit *field, const QString &text) { typeInto(field, text); }

  // The values that the dialog puts back, read from the element's stored map.
  nlohmann::ordered_json values21() const {
    const nlohmann::ordered_json stored = element->buildCommonCopyValues();
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const QString &key : CharTemplateDialog::advancedKeys())
      out[key.toStdString()] = stored.at(key.toStdString());
    out["enableCharTemplate"] = stored.at("enableCharTemplate");
    out["charTemplate"] = stored.at("charTemplate");
    return out;
  }

  std::vector<std::string> undoDump() {
    std::vector<std::string> out;
    for (const UndoEntry &entry : editor.undoRedoController()->undoList())
      out.push_back(entry.data.dump());
    return out;
  }
};

TEST_F(CharTemplateDialogTest, OpensWithTheOpeningValuesAndItsLook) {
  CharTemplateDialog *dialog = open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(CharTemplateDialog::advancedKeys().size(), 19);
  EXPECT_EQ(CharTemplateDialog::advancedKeys().front(), "filterMode");
  EXPECT_EQ(CharTemplateDialog::advancedKeys().back(), "maxTruncateSide");
  EXPECT_EQ(dialog->initialAdvanced().size(), 19u);
  EXPECT_TRUE(dialog->shownFlag());
  EXPECT_DOUBLE_EQ(dialog->fadeLevel(), 1.0);
  EXPECT_DOUBLE_EQ(dialog->controllerValue(), 1.0);
  EXPECT_EQ(dialog->bodyGeometry().width(), 550);
  EXPECT_GE(dialog->bodyGeometry().height(), 300);
  EXPECT_LE(dialog->bodyGeometry().height(), 500);
  EXPECT_EQ(dialog->templateField()->size(), QSize(470, 32));
  EXPECT_EQ(dialog->templateField()->placeholderText(), "Enter template...");
  EXPECT_FALSE(dialog->templateField()->isEnabled());
  EXPECT_EQ(dialog->minCountField()->size(), QSize(56, 28));
  EXPECT_EQ(dialog->padSideDropDown()->fieldWidth(), 110);
  EXPECT_EQ(dialog->cutSideDropDown()->fieldWidth(), 130);
  EXPECT_EQ(dialog->filterDropDown()->fieldWidth(), 200);
  EXPECT_EQ(dialog->filterDropDown()->items(),
            QStringList({"All", "Numbers Only", "Letters Only", "Alphanumeric", "Custom"}));
  EXPECT_EQ(dialog->filterField()->size(), QSize(470, 28));
  EXPECT_EQ(dialog->filterField()->text(), "ALL");
  EXPECT_TRUE(dialog->filterField()->isReadOnly());
  EXPECT_EQ(dialog->confirmButton()->params().label, "Confirm");
  EXPECT_EQ(dialog->cancelButton()->params().label, "Cancel");
  EXPECT_EQ(dialog->minCountRow()->caption(), "Min Characters");
  EXPECT_EQ(dialog->keepRightRow()->caption(), "Keep Right Characters");
  EXPECT_TRUE(
      CharTemplateDialog::templateHelpMessage().startsWith("Character Template Help: 1234567890\n?  —  "));
  EXPECT_TRUE(CharTemplateDialog::templateHelpMessage().contains("\n*  —  Insert all remaining characters"));
  EXPECT_EQ(dialog->helpTooltip()->hover().message(), CharTemplateDialog::templateHelpMessage());
  EXPECT_TRUE(dialog->hasFocus());  // asked for 550 ms after opening
  saveScreen(QStringLiteral("char_template_dialog_defaults"));
}

TEST_F(CharTemplateDialogTest, EveryControlWritesAtOnceWithOneSnapshotEach) {
  CharTemplateDialog *dialog = open();
  const qsizetype before = undoCount();
  click(dialog->minCountRow());
  EXPECT_TRUE(element->dataPipelineConfig().minCharCountEnabled);
  type(dialog->minCountField(), "6");
  type(dialog->fillField(), "0");
  EXPECT_EQ(element->displayCharTemplateData(), "00ABCD");
  EXPECT_EQ(undoCount(), before + 3);
}

TEST_F(CharTemplateDialogTest, EffectsOnAConstantAbcd) {
  const std::vector<std::pair<QString, std::function<void(CharTemplateDialog &, WidgetSpecificController &)>>>
      cases = {
          {"00ABCD",
           [](CharTemplateDialog &d, WidgetSpecificController &) {
             click(d.minCountRow());
             type(d.minCountField(), "6");
             type(d.fillField(), "0");
             d.padSideDropDown()->state().onChange(0);
           }},
          {"BCD",
           [](CharTemplateDialog &d, WidgetSpecificController &) {
             click(d.maxCountRow());
             type(d.maxCountField(), "3");
             d.cutSideDropDown()->state().onChange(1);
           }},
          {"12-34",
           [](CharTemplateDialog &d, WidgetSpecificController &e) {
             static_cast<ConstDataLinkInformation *>(e.dataLinkers().front().get())->updateConstData("1234");
             click(d.templateSwitch());
             type(d.templateField(), QStringLiteral("?") + "?-??");
           }},
      };
  for (const auto &[shown, edit] : cases) {
    SCOPED_TRACE(shown.toStdString());
    CharTemplateDialog *dialog = open();
    ASSERT_NE(dialog, nullptr);
    edit(*dialog, *element);
    EXPECT_EQ(element->displayCharTemplateData(), shown);
    dialog->cancel();
    step(500);
    settle();
    static_cast<ConstDataLinkInformation *>(element->dataLinkers().front().get())->updateConstData("ABCD");
    EXPECT_EQ(element->displayCharTemplateData(), "ABCD");
  }
}

TEST_F(CharTemplateDialogTest, CancelPutsBackAllValuesTheTextAndTheUndoHistory) {
  element->updateDescription(QStringLiteral("before"));  // one entry that must stay
  const nlohmann::ordered_json opening = values21();
  const std::vector<std::string> history = undoDump();
  CharTemplateDialog *dialog = open();
  click(dialog->minCountRow());
  type(dialog->minCountField(), "12");
  type(dialog->fillField(), "xy");
  dialog->filterDropDown()->state().onChange(1);
  click(dialog->templateSwitch());
  type(dialog->templateField(), "??-*");
  ASSERT_NE(values21(), opening);
  ASSERT_GT(undoCount(), qsizetype(history.size()));

  click(dialog->cancelButton());
  EXPECT_TRUE(dialog->closing());
  step(200);
  EXPECT_LT(dialog->fadeLevel(), 1.0);
  step(300);
  settle();
  EXPECT_FALSE(overlay.shown());
  EXPECT_EQ(values21(), opening);
  EXPECT_EQ(element->displayCharTemplateData(), "ABCD");
  EXPECT_EQ(element->minCharCountController()->text(), "0");
  EXPECT_EQ(element->filterCustomCharsController()->text(), "ALL");
  EXPECT_EQ(undoDump(), history);
  // The next undo takes back the step before the dialog, not a cancelled value.
  editor.undoRedoController()->undo();
  EXPECT_NE(element->description(), "before");
  EXPECT_EQ(values21(), opening);
}

TEST_F(CharTemplateDialogTest, EveryWayOfCancellingRestores) {
  const std::vector<std::pair<const char *, std::function<void(CharTemplateDialog &)>>> ways = {
      {"close button", [](CharTemplateDialog &d) { click(reinterpret_cast<QWidget *>(d.closeButton())); }},
      {"backdrop", [](CharTemplateDialog &d) { click(&d, QPoint(5, 5)); }},
      {"escape in a field",
       [](CharTemplateDialog &d) {
         d.fillField()->setFocus();
         QTest::keyClick(d.fillField(), Qt::Key_Escape);
       }},
  };
  const nlohmann::ordered_json opening = values21();
  for (const auto &[name, way] : ways) {
    SCOPED_TRACE(name);
    const qsizetype before = undoCount();
    CharTemplateDialog *dialog = open();
    click(dialog->trimLeftRow());
    EXPECT_TRUE(element->dataPipelineConfig().trimLeftSpaces);
    way(*dialog);
    step(500);
    settle();
    EXPECT_FALSE(overlay.shown());
    EXPECT_EQ(values21(), opening);
    EXPECT_EQ(undoCount(), before);
  }
}

TEST_F(CharTemplateDialogTest, ConfirmKeepsTheValuesAndAddsOneSnapshot) {
  CharTemplateDialog *dialog = open();
  const qsizetype before = undoCount();
  dialog->confirm();
  dialog->confirm();  // a second press during the fade does nothing
  EXPECT_EQ(undoCount(), before + 1);
  EXPECT_FALSE(dialog->shownFlag());
  step(449);
  EXPECT_TRUE(overlay.shown());
  step(2);
  settle();
  EXPECT_FALSE(overlay.shown());

  dialog = open();
  click(dialog->keepLeftRow());
  type(dialog->keepLeftField(), "2");
  dialog->keepLeftField()->setFocus();
  QTest::keyClick(dialog->keepLeftField(), Qt::Key_Return);  // Enter in a field confirms
  step(500);
  settle();
  EXPECT_FALSE(overlay.shown());
  EXPECT_EQ(element->displayCharTemplateData(), "AB");
  EXPECT_TRUE(element->dataPipelineConfig().keepLeftEnabled);
}

TEST_F(CharTemplateDialogTest, CountFieldsStoreWholeNumbersAndShowThem) {
  struct Case {
    const char *typed;
    int stored;
    const char *shown;
  };
  const Case cases[] = {
      {"", 0, "0"},
      {"007", 7, "7"},
      {"42", 42, "42"},
      {"4x", 4, "4"},  // letters are refused as they are typed
  };
  CharTemplateDialog *dialog = open();
  click(dialog->discardRightRow());
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typed);
    type(dialog->discardRightField(), "5");
    type(dialog->discardRightField(), QString::fromLatin1(c.typed));
    EXPECT_EQ(element->dataPipelineConfig().discardRightCount, c.stored);
    EXPECT_EQ(dialog->discardRightField()->text(), c.shown);
  }
  // Pasted at once: beyond 64 bits counts as 0.
  const std::pair<const char *, int> pasted[] = {{"99999999999999999999", 0}, {"000012", 12}};
  for (const auto &[text, stored] : pasted) {
    SCOPED_TRACE(text);
    dialog->discardRightField()->selectAll();
    dialog->discardRightField()->insert(QString::fromLatin1(text));
    settle();
    EXPECT_EQ(element->dataPipelineConfig().discardRightCount, stored);
    EXPECT_EQ(dialog->discardRightField()->text(), QString::number(stored));
  }
  EXPECT_EQ(CharTemplateDialog::countFromText("3000000000"), INT_MAX);
}

TEST_F(CharTemplateDialogTest, FilterFieldFollowsTheMode) {
  CharTemplateDialog *dialog = open();
  dialog->filterDropDown()->state().onChange(4);
  settle();
  EXPECT_FALSE(dialog->filterField()->isReadOnly());
  EXPECT_EQ(dialog->filterField()->text(), "");
  EXPECT_EQ(element->displayCharTemplateData(), "ABCD");  // Custom without characters
  type(dialog->filterField(), "A-C!");
  EXPECT_EQ(element->dataPipelineConfig().filterCustomChars, "AC");
  EXPECT_EQ(element->displayCharTemplateData(), "AC");
  saveScreen(QStringLiteral("char_template_dialog_min_count_custom_filter_before"));

  dialog->filterDropDown()->state().onChange(1);
  settle();
  EXPECT_EQ(dialog->filterField()->text(), "0123456789");
  EXPECT_TRUE(dialog->filterField()->isReadOnly());
  const qsizetype before = undoCount();
  dialog->filterField()->insert("5");  // a read-only field takes nothing
  EXPECT_EQ(undoCount(), before);
  dialog->filterDropDown()->state().onChange(4);
  settle();
  EXPECT_EQ(dialog->filterField()->text(), "AC");
}

TEST_F(CharTemplateDialogTest, SwitchedOffControlsAreInertAndKeepTheirValues) {
  CharTemplateDialog *dialog = open();
  click(dialog->minCountRow());
  type(dialog->minCountField(), "6");
  type(dialog->fillField(), "*");
  dialog->padSideDropDown()->state().onChange(1);
  EXPECT_EQ(element->displayCharTemplateData(), "ABCD**");
  click(dialog->minCountRow());
  settle();
  EXPECT_FALSE(dialog->minCountField()->isEnabled());
  EXPECT_FALSE(dialog->fillField()->isEnabled());
  EXPECT_FALSE(dialog->padSideDropDown()->isEnabled());
  EXPECT_EQ(element->displayCharTemplateData(), "ABCD");
  EXPECT_EQ(dialog->fillField()->text(), "*");
  click(dialog->minCountRow());
  EXPECT_EQ(element->displayCharTemplateData(), "ABCD**");

  click(dialog->templateSwitch());
  type(dialog->templateField(), "[*]");
  EXPECT_EQ(element->displayCharTemplateData(), "[ABCD**]");
  click(dialog->templateSwitch());
  settle();
  EXPECT_FALSE(dialog->templateField()->isEnabled());
  EXPECT_EQ(element->charTemplate(), "[*]");
  EXPECT_EQ(element->displayCharTemplateData(), "ABCD**");
  click(dialog->templateSwitch());
  EXPECT_EQ(element->displayCharTemplateData(), "[ABCD**]");

  dialog->filterDropDown()->state().onChange(4);
  type(dialog->filterField(), "ABC");
  saveScreen(QStringLiteral("char_template_dialog_min_count_custom_filter"));
}

TEST_F(CharTemplateDialogTest, HelpTooltipShowsTheTemplateHelp) {
  CharTemplateDialog *dialog = open();
  dialog->helpTooltip()->hover().show();
  settle();
  ASSERT_TRUE(dialog->helpTooltip()->hover().isShowing());
  EXPECT_EQ(dialog->helpTooltip()->hover().bubble()->message(), CharTemplateDialog::templateHelpMessage());
  saveScreen(QStringLiteral("char_template_dialog_help_tooltip"));
}

TEST_F(CharTemplateDialogTest, CancelAfterTheElementWentDoesNothing) {
  CharTemplateDialog *dialog = open();
  click(dialog->trimRightRow());
  dialog->cancel();
  editor.removeAWidget(element);
  element = nullptr;
  step(500);
  settle();
  EXPECT_FALSE(overlay.shown());
}

}  // namespace
