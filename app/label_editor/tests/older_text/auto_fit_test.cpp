// Barcode width auto-fit with a stand-in barcode: the fit, the re-fit on a data
// change, the settings dialog's fields and confirm, and the panel's button.
#include "support/editor_fixture.h"

#include "label_editor/editor/undo_redo_controller.h"
#include "label_editor/elements/auto_fit_mixin.h"
#include "label_editor/models/data_link/const_data_link_information.h"
#include "label_editor/views/elements/auto_fit_button.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QTest>

#include <nlohmann/json.hpp>

namespace {

// A barcode of a fixed width per module (canvas units at one dot), or none yet.
class FitStandIn : public TestElement, public AutoFitMixin {
 public:
  FitStandIn(LabelEditorController *editor, const QString &id, int upperBound = 30)
      : TestElement(editor, id, LabelWidgetType::code128), upper(upperBound) {}

  int xDimUpperBound() const override { return upper; }
  void updateData(bool undo = true) override {
    TestElement::updateData(undo);
    applyAutoFitOnDataChange(displayData());
  }
  void updateAllValues(const nlohmann::ordered_json &values) override {
    TestElement::updateAllValues(values);
    applyAutoFitValues(values);
  }
  nlohmann::ordered_json returnCopyValues() const override {
    nlohmann::ordered_json entry = TestElement::returnCopyValues();
    entry["values"]["x_dimension"] = xDimension;
    mergeAutoFitIntoCopy(entry["values"]);
    return entry;
  }

  int xDimension = 2;
  double unitWidth = 0;
  int upper;
  int regenerations = 0;

 protected:
  int autoFitXDimension() const override { return xDimension; }
  void setAutoFitXDimension(int x) override { xDimension = x; }
  double autoFitUnitWidth() const override { return unitWidth; }
  void regenerateAfterAutoFit() override { ++regenerations; }
  void refreshAutoFitFields() override { updateTextControllers(); }
};

class AutoFitTest : public EditorFixture {
 protected:
  FitStandIn *addCode(const QString &id, int upper = 30) {
    auto code = std::make_shared<FitStandIn>(&editor, id, upper);
    editor.addLabelItem(code, code->returnCopyValues());
    return code.get();
  }
  void setData(FitStandIn *code, const QString &data) {
    qobject_cast<ConstDataLinkInformation *>(code->dataLinkers().front().get())->updateConstData(data);
    code->updateData(false);
  }
  qsizetype undoCount() { return editor.undoRedoController()->undoList().size(); }
};

TEST_F(AutoFitTest, TheFitPicksTheNearestModuleSizeWithinTheRange) {
  FitStandIn *code = addCode("c");
  code->unitWidth = 10 * canvas_units::perMm;  // 10 mm at one dot
  struct Case {
    int min, max;
    double target;
    int xDimension;
  };
  const Case cases[] = {
      {1, 10, 32.5, 3},  // 3.25
      {4, 10, 32.5, 4},  // raised to the smallest
      {1, 2, 32.5, 2},   // lowered to the largest
      {5, 2, 32.5, 5},   // a stored range upside down: the smallest wins
      {1, 10, 35, 4},    // 3.5: halves away from zero
  };
  for (const Case &c : cases) {
    code->updateAllValues({{"autoFitWidth", true},
                           {"autoFitTargetWidthMM", c.target},
                           {"autoFitMinXDim", c.min},
                           {"autoFitMaxXDim", c.max}});
    code->xDimension = 7;
    code->applyAutoFitWidth();
    EXPECT_EQ(code->xDimension, c.xDimension) << c.min << "-" << c.max << " " << c.target;
  }
  // No symbol yet: left alone.
  code->unitWidth = 0;
  code->xDimension = 7;
  code->applyAutoFitWidth();
  EXPECT_EQ(code->xDimension, 7);
}

TEST_F(AutoFitTest, LongerDataLowersTheModuleSizeAndTheSameDataDoesNotRefit) {
  FitStandIn *code = addCode("c");
  code->updateAllValues({{"autoFitWidth", true}, {"autoFitMinXDim", 2}, {"autoFitMaxXDim", 10}});
  code->unitWidth = 5 * canvas_units::perMm;
  setData(code, "12");
  EXPECT_EQ(code->xDimension, 7);  // 32.5 / 5 = 6.5
  // Longer data: a wider symbol at one dot.
  code->unitWidth = 20 * canvas_units::perMm;
  setData(code, "1234567890");
  EXPECT_EQ(code->xDimension, 2);  // 1.6, not below the smallest
  // The same data again, after a manual change: no fit.
  code->xDimension = 9;
  const int regenerations = code->regenerations;
  setData(code, "1234567890");
  EXPECT_EQ(code->xDimension, 9);
  EXPECT_EQ(code->regenerations, regenerations);
  // Off: the data changes, the module size stays.
  code->updateAllValues({{"autoFitWidth", false}});
  setData(code, "9");
  EXPECT_EQ(code->xDimension, 9);
}

TEST_F(AutoFitTest, TheDialogReadsItsFieldsWithTheirDefaultsAndBounds) {
  struct Case {
    const char *target, *min, *max;
    int upper;
    double wantTarget;
    int wantMin, wantMax;
  };
  const Case cases[] = {
      {"", "", "", 30, 32.5, 1, 10},      {".", "abc", "", 30, 32.5, 1, 10},
      {"40.5", "5", "2", 30, 40.5, 5, 5}, {"12", "31", "40", 30, 12, 30, 30},
      {"12", "0", "99", 99, 12, 1, 99},
  };
  for (const Case &c : cases) {
    const AutoFitChoice choice = AutoFitChoice::read(true, c.target, c.min, c.max, c.upper);
    EXPECT_DOUBLE_EQ(choice.targetWidthMM, c.wantTarget) << c.target;
    EXPECT_EQ(choice.minXDim, c.wantMin) << c.min;
    EXPECT_EQ(choice.maxXDim, c.wantMax) << c.max;
  }
}

TEST_F(AutoFitTest, TheRangeFieldsTakeThirtyForLinearCodesAndNinetyNineFor2DCodes) {
  struct Case {
    int upper;
    const char *typed;
    const char *shown;
  };
  const Case cases[] = {{30, "30", "30"}, {30, "31", "3"},   {30, "0", ""},
                        {99, "99", "99"}, {99, "100", "10"}, {99, "05", "5"}};
  int n = 0;
  for (const Case &c : cases) {
    FitStandIn *code = addCode(QString("c%1").arg(n++), c.upper);
    AutoFitDialog dialog(code);
    dialog.show();
    dialog.enableBox()->setChecked(true);
    dialog.minField()->clear();
    QTest::keyClicks(dialog.minField(), QString::fromLatin1(c.typed));
    EXPECT_EQ(dialog.minField()->text(), QString::fromLatin1(c.shown)) << c.upper << " " << c.typed;
  }
  // The target keeps a leading run of digits with one point.
  FitStandIn *code = addCode("t");
  AutoFitDialog dialog(code);
  dialog.show();
  dialog.enableBox()->setChecked(true);
  dialog.targetField()->clear();
  QTest::keyClicks(dialog.targetField(), "12.5.3a");
  EXPECT_EQ(dialog.targetField()->text(), "12.53");
}

TEST_F(AutoFitTest, ConfirmIsOneUndoStepAndFitsOnlyWhenOn) {
  FitStandIn *code = addCode("c");
  code->unitWidth = 10 * canvas_units::perMm;
  code->xDimension = 7;
  {
    // Off: the values and an undo entry, no fit.
    AutoFitDialog dialog(code);
    EXPECT_FALSE(dialog.targetField()->isEnabled());
    EXPECT_EQ(dialog.targetField()->text(), "32.5");
    const qsizetype before = undoCount();
    dialog.confirm();
    EXPECT_EQ(undoCount(), before + 1);
    EXPECT_EQ(code->xDimension, 7);
    EXPECT_FALSE(code->autoFitWidth());
  }
  {
    AutoFitDialog dialog(code);
    dialog.enableBox()->setChecked(true);
    EXPECT_TRUE(dialog.targetField()->isEnabled());
    dialog.targetField()->setText("50");
    dialog.maxField()->setText("");
    const qsizetype before = undoCount();
    dialog.confirm();
    EXPECT_EQ(undoCount(), before + 1);
    EXPECT_TRUE(code->autoFitWidth());
    EXPECT_DOUBLE_EQ(code->autoFitTargetWidthMM(), 50);
    EXPECT_EQ(code->autoFitMaxXDim(), 10);
    EXPECT_EQ(code->xDimension, 5);
  }
  // The values travel with the element's entry.
  const nlohmann::ordered_json values = code->returnCopyValues()["values"];
  EXPECT_EQ(values["autoFitWidth"], true);
  EXPECT_EQ(values["autoFitTargetWidthMM"], 50.0);
}

TEST_F(AutoFitTest, TheButtonShowsTheStateAndOpensTheDialog) {
  FitStandIn *code = addCode("c");
  QWidget host;
  host.resize(420, 120);
  auto *button = new AutoFitButton(code, &host);
  host.show();
  EXPECT_EQ(button->size(), QSize(26, 28));
  EXPECT_EQ(button->toolTip(), "Auto Fit Width");
  EXPECT_EQ(button->iconColor(), QColor::fromRgba(AutoFitButton::offColor));
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_NE(button->dialog(), nullptr);
  const QString dir = qEnvironmentVariable("ZANTOR_SCREENS_DIR", QStringLiteral("/tmp/label_canvas_screens"));
  QDir().mkpath(dir);
  button->dialog()->adjustSize();
  button->dialog()->grab().save(dir + "/auto_fit_dialog_off.png");
  button->dialog()->enableBox()->click();
  button->dialog()->grab().save(dir + "/auto_fit_dialog_on.png");
  button->dialog()->confirm();
  QApplication::processEvents();
  EXPECT_EQ(button->iconColor(), QColor::fromRgba(AutoFitButton::onColor));
}

}  // namespace
