// The setters of the linear symbologies' options: each one's undo snapshot, write,
// re-encode, refresh of the entry fields and notification, counted over one call.
#include "label_editor/elements/one_dimensional/codabar.h"
#include "label_editor/elements/one_dimensional/code128.h"
#include "label_editor/elements/one_dimensional/code39.h"
#include "label_editor/elements/one_dimensional/code93.h"
#include "label_editor/elements/one_dimensional/ean_upc.h"
#include "label_editor/elements/one_dimensional/itf14.h"
#include "label_editor/elements/one_dimensional/two_of_five.h"
#include "label_editor/models/data_link/const_data_link_information.h"
#include "linear_panels_fixture.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace linear_option_setters_test {

using linear_panels::Counted;
using Json = nlohmann::ordered_json;

// Shared measuring for the setter tests. observe() runs one call on an element of its own and
// reports what changed around it, so the rows of the table don't influence each other even though
// they share one editor.
class LinearOptionSettersTest : public linear_panels::LinearPanelsTest {
 protected:
  // What one setter call did.
  struct Observed {
    // A difference of the undo count around the call, so entries from earlier rows don't matter.
    qsizetype undoEntries = 0;
    // Taken straight from the element's counter with no starting value subtracted; this works
    // because the element is new for each call.
    int encodes = 0;
    int notifies = 0;
    // True only if the call rewrote the module-size entry, as its text was spoiled beforehand.
    bool entriesRefreshed = false;
  };

  // Runs the call on a fresh counting element of the symbology; the entries count as
  // refreshed when a spoiled module-size entry shows the module size again.
  template <class Code>
  Observed observe(const std::function<void(Code &)> &call, std::function<void(Code &)> check = {}) {
    // The growing number gives each element its own id, c1, c2 and so on, within one test.
    Counted<Code> *code = addCounted<Code>(QStringLiteral("c%1").arg(++_made));
    // Must come before the call: without the spoiled text the entry would match the module size
    // anyway and a missing refresh would go unnoticed.
    code->xDimensionController()->setText(QStringLiteral("spoiled"));
    // Created after the element is set up, so the signals of adding it and of spoiling the entry
    // aren't counted.
    QSignalSpy changed(code, &WidgetSpecificController::changed);
    const qsizetype before = undoCount();
    call(*code);
    // The measurements are taken before check runs, so nothing that check does can alter them.
    Observed seen{undoCount() - before, code->encodes, int(changed.count()),
                  code->xDimensionController()->text() == QString::number(code->xDimension())};
    if (check)
      check(*code);
    return seen;
  }

  // Reads the front of the undo list, where the newest entry sits. The values are returned as a
  // copy and stay valid when the list changes.
  static Json lastUndoValues(LabelEditorController &editor) {
    return editor.undoRedoController()->undoList().front().data["values"];
  }

 private:
  int _made = 0;
};

// The setter table: snapshot, re-encode, refresh and own notification. A re-encode
// notifies twice before the setter's own: the new symbol, and the resize to it.
TEST_F(LinearOptionSettersTest, EachSetterTakesItsStepsOnce) {
  // One expected outcome per setter. The name is only there to label a failure; run holds the call
  // and is not executed until the loop below.
  struct Row {
    const char *setter;
    std::function<Observed()> run;
    qsizetype undo;
    int encodes;
    bool refreshed;
    int notifies;
  };
  const Row rows[] = {
      {"CodebarController::updateStartChar",
       [&] {
         // Three notifications: the new symbol, the resize and the setter's own. The check reads
         // the option back, since the counts alone would not show a wrong value.
         return observe<CodebarController>([](auto &c) { c.updateStartChar(2); },
                                           [](auto &c) { EXPECT_EQ(c.startChar(), 2); });
       },
       1, 1, true, 3},
      {"CodebarController::updateStopChar",
       [&] {
         return observe<CodebarController>([](auto &c) { c.updateStopChar(3); },
                                           [](auto &c) { EXPECT_EQ(c.stopChar(), 3); });
       },
       1, 1, true, 3},
      {"CodebarController::updateShowStartStopChar",
       [&] {
         // No re-encode is expected here, so the spoiled entry stays spoiled and just the setter's
         // own notification arrives. The undo entry is still required.
         return observe<CodebarController>([](auto &c) { c.updateShowStartStopChar(true); },
                                           [](auto &c) { EXPECT_TRUE(c.showStartStopChar()); });
       },
       1, 0, false, 1},
      {"Code39Controller::updateShowStartStopChar",
       [&] {
         // Same expectation as for the Codabar setter of this name: stored and announced, with no
         // new symbol.
         return observe<Code39Controller>([](auto &c) { c.updateShowStartStopChar(true); },
                                          [](auto &c) { EXPECT_TRUE(c.showStartStopChar()); });
       },
       1, 0, false, 1},
      {"CodebarController::updateMod16Check",
       [&] {
         // Expects one notification fewer than the start and stop characters, although the encode
         // and the refresh of the entry still take place.
         return observe<CodebarController>([](auto &c) { c.updateMod16Check(true); },
                                           [](auto &c) { EXPECT_TRUE(c.mod16Check()); });
       },
       1, 1, true, 2},
      {"CodeItfController::updateMod10Check",
       [&] {
         // Counts as for the mod 16 check: one encode, two notifications.
         return observe<CodeItfController>([](auto &c) { c.updateMod10Check(true); },
                                           [](auto &c) { EXPECT_TRUE(c.mod10Check()); });
       },
       1, 1, true, 2},
      {"Matrix25Controller::updateMod10Check",
       [&] {
         return observe<Matrix25Controller>([](auto &c) { c.updateMod10Check(true); },
                                            [](auto &c) { EXPECT_TRUE(c.mod10Check()); });
       },
       1, 1, true, 2},
      {"Code39Controller::updateMod43Check",
       [&] {
         // This check digit expects three notifications where the mod 10 and mod 16 ones expect
         // two, so the rows cannot be merged into one rule for check digits.
         return observe<Code39Controller>([](auto &c) { c.updateMod43Check(true); },
                                          [](auto &c) { EXPECT_TRUE(c.mod43Check()); });
       },
       1, 1, true, 3},
      {"Code93Controller::updateShowCheckDigit",
       [&] {
         // Despite the similar name this differs from updateShowStartStopChar: changing it
         // re-encodes and refreshes the entries.
         return observe<Code93Controller>([](auto &c) { c.updateShowCheckDigit(true); },
                                          [](auto &c) { EXPECT_TRUE(c.showCheckDigit()); });
       },
       1, 1, true, 3},
      {"Code128Controller::updateEncodingMode (HIBC)",
       [&] {
         // Mode 2 is the HIBC case. The next row passes false as the second argument and differs
         // in the undo count alone, 0 instead of 1.
         return observe<Code128Controller>([](auto &c) { c.updateEncodingMode(2); },
                                           [](auto &c) { EXPECT_EQ(c.encodingMode(), 2); });
       },
       1, 1, true, 3},
      {"Code128Controller::updateEncodingMode without a snapshot",
       [&] { return observe<Code128Controller>([](auto &c) { c.updateEncodingMode(2, false); }); }, 0, 1,
       true, 3},
      {"Code128Controller::updateCodeSetMode",
       [&] {
         return observe<Code128Controller>([](auto &c) { c.updateCodeSetMode(2); },
                                           [](auto &c) { EXPECT_EQ(c.codeSetMode(), 2); });
       },
       1, 1, true, 3},
      {"Code128Controller::updateGs1ParensMode",
       [&] {
         // The parentheses option also goes through a full re-encode, with the same counts as the
         // code set.
         return observe<Code128Controller>([](auto &c) { c.updateGs1ParensMode(true); },
                                           [](auto &c) { EXPECT_TRUE(c.gs1ParensMode()); });
       },
       1, 1, true, 3},
      {"EanUpcController::updateGuardBarHeight",
       [&] {
         // Run on an EAN-13 element, while the supplement setter below uses EAN-8, so the shared
         // EAN/UPC setters are exercised on more than one symbology.
         return observe<CodeEan13Controller>([](auto &c) { c.updateGuardBarHeight(12.5); },
                                             [](auto &c) {
                                               // 12.5 has an exact binary form, so plain equality
                                               // is enough for the double.
                                               EXPECT_EQ(c.guardBarHeight(), 12.5);
                                               // The setter has to bring the descent's own entry up
                                               // to date too, which the module-size flag doesn't
                                               // cover.
                                               EXPECT_EQ(c.guardBarDescentController()->text(), "12.5");
                                             });
       },
       1, 1, true, 3},
      {"EanUpcController::updateAddDigitSupplement",
       [&] {
         return observe<CodeEan8Controller>([](auto &c) { c.updateAddDigitSupplement(5); },
                                            [](auto &c) { EXPECT_EQ(c.addDigitSupplement(), 5); });
       },
       1, 1, true, 3},
      {"EanUpcController::updateAddDigitSupplement without a snapshot",
       [&] { return observe<CodeEan13Controller>([](auto &c) { c.updateAddDigitSupplement(2, false); }); }, 0,
       1, true, 3},
      {"CodeUpcAController::updateAddTwoDigitSupplement",
       [&] {
         // Read back through addDigitSupplement(), so this setter must store its value where the
         // general supplement getter finds it.
         return observe<CodeUpcAController>([](auto &c) { c.updateAddTwoDigitSupplement(2); },
                                            [](auto &c) { EXPECT_EQ(c.addDigitSupplement(), 2); });
       },
       1, 1, true, 3},
      {"CodeItf14Controller::updateBorderType",
       [&] {
         return observe<CodeItf14Controller>([](auto &c) { c.updateBorderType(1); },
                                             [](auto &c) { EXPECT_EQ(c.borderType(), 1); });
       },
       1, 1, true, 3},
      {"CodeItf14Controller::updateBorderType without a snapshot",
       [&] { return observe<CodeItf14Controller>([](auto &c) { c.updateBorderType(1, false); }); }, 0, 1,
       true, 3},
      {"CodeItf14Controller::updateBorderWidth",
       [&] {
         // 9 lies inside 0..16 and is therefore stored unchanged; the limits have a test of their
         // own.
         return observe<CodeItf14Controller>([](auto &c) { c.updateBorderWidth(9); },
                                             [](auto &c) {
                                               EXPECT_EQ(c.borderWidth(), 9);
                                               EXPECT_EQ(c.borderWidthController()->text(), "9");
                                             });
       },
       1, 1, true, 3},
  };
  for (const Row &row : rows) {
    // Each row runs once and its result is compared four times. The checks don't stop the test, so
    // one run reports every row that deviates.
    const Observed seen = row.run();
    EXPECT_EQ(seen.undoEntries, row.undo) << row.setter;
    EXPECT_EQ(seen.encodes, row.encodes) << row.setter;
    EXPECT_EQ(seen.entriesRefreshed, row.refreshed) << row.setter;
    EXPECT_EQ(seen.notifies, row.notifies) << row.setter;
  }
}

// The snapshot holds the values before the change; the same value is stored again with
// a snapshot and a re-encode of its own.
TEST_F(LinearOptionSettersTest, TheSnapshotComesBeforeTheWriteAndTheSameValueCountsAgain) {
  Counted<Code128Controller> *code = addCounted<Code128Controller>();
  // The first change goes from the initial 0 to 3, and its undo entry must therefore hold 0.
  code->updateCodeSetMode(3);
  EXPECT_EQ(lastUndoValues(editor)["codeSetMode"], 0);
  const qsizetype steps = undoCount();
  // Clears the encodes counted so far, so that the expected 1 belongs to the repeated call alone.
  code->encodes = 0;
  code->updateCodeSetMode(3);
  EXPECT_EQ(undoCount(), steps + 1);
  // The second entry holds 3, the value already in place, which shows that an unchanged value is
  // not skipped.
  EXPECT_EQ(lastUndoValues(editor)["codeSetMode"], 3);
  EXPECT_EQ(code->encodes, 1);

  // Two steps are needed: the first restores 3 from the repeated call, the second restores the
  // initial 0.
  editor.undoRedoController()->undo();
  editor.undoRedoController()->undo();
  EXPECT_EQ(code->codeSetMode(), 0) << "undo restores the option through the element's restore";
}

// Options are stored as given; only the border width is clamped, to 0..16.
TEST_F(LinearOptionSettersTest, OnlyTheBorderWidthIsClamped) {
  struct Case {
    int given;
    int stored;
  };
  Counted<CodeItf14Controller> *itf = addCounted<CodeItf14Controller>();
  // Covers both sides of each limit: 17 and 400 drop to 16, -1 rises to 0, and the limits 16 and 0
  // themselves pass unchanged.
  for (const Case c : {Case{17, 16}, Case{400, 16}, Case{-1, 0}, Case{16, 16}, Case{0, 0}}) {
    itf->updateBorderWidth(c.given);
    EXPECT_EQ(itf->borderWidth(), c.stored) << c.given;
    // The entry has to show the stored width, not the given one: after 17 it reads 16.
    EXPECT_EQ(itf->borderWidthController()->text(), QString::number(c.stored)) << c.given;
  }
  Counted<CodeEan13Controller> *ean = addCounted<CodeEan13Controller>(QStringLiteral("ean"));
  // 25 is more than the typed entry's filter accepts, yet the setter takes it as it is.
  ean->updateGuardBarHeight(25.0);
  EXPECT_EQ(ean->guardBarHeight(), 25.0);
  ean->updateAddDigitSupplement(3);
  EXPECT_EQ(ean->addDigitSupplement(), 3);
}

// A re-encode that zint refuses keeps the new option and its undo entry and leaves the
// size: GS1-128 of data without application identifiers.
TEST_F(LinearOptionSettersTest, ARefusedReencodeKeepsTheOptionTheUndoEntryAndTheSize) {
  Counted<Code128Controller> *code = addCounted<Code128Controller>();
  // Remembered as the size of the last good symbol, which a refused encode must not touch.
  const double width = code->width();
  QSignalSpy changed(code, &WidgetSpecificController::changed);
  const qsizetype steps = undoCount();
  // Mode 1 is GS1-128, which the element's initial data cannot satisfy, so the encode is attempted
  // and fails.
  code->updateEncodingMode(1);
  EXPECT_EQ(code->encodingMode(), 1);
  EXPECT_EQ(undoCount(), steps + 1);
  EXPECT_EQ(code->encodes, 1);
  // The refusal is visible through the cached error alone; the option and the undo entry stay as
  // after a successful change.
  EXPECT_TRUE(code->cachedError().has_value());
  EXPECT_EQ(code->width(), width);
  EXPECT_EQ(changed.count(), 2) << "the failed symbol and the setter's own, no resize";

  // Valid GS1 data encodes, and the box takes the new symbol's width.
  auto link = std::dynamic_pointer_cast<ConstDataLinkInformation>(code->dataLinkers().front());
  // Stops the test here if the first linker is of another type, because the next line dereferences
  // it.
  ASSERT_TRUE(link);
  // The application identifier 01 in brackets, followed by its 14 digits.
  link->updateConstData(QStringLiteral("[01]09501101530003"));
  // The mode set earlier is still in force, so new data is all it takes to clear the error and
  // resize the box.
  code->updateData(false);
  EXPECT_FALSE(code->cachedError().has_value());
  EXPECT_NE(code->width(), width);
}

// A stored map restores every option of the symbology in one re-encode.
TEST_F(LinearOptionSettersTest, ARestoreAppliesTheOptionsBeforeItsOneEncode) {
  Counted<CodeItf14Controller> *itf = addCounted<CodeItf14Controller>();
  // Starts from the element's own complete map and alters two options, so every other value is
  // restored to what it already was.
  Json values = itf->returnCopyValues()["values"];
  values["borderType"] = 1;
  values["borderWidth"] = 12;
  // Leaves out the encodes from creating the element; the count below covers the restore alone.
  itf->encodes = 0;
  itf->updateAllValues(values);
  EXPECT_EQ(itf->borderType(), 1);
  EXPECT_EQ(itf->borderWidth(), 12);
  EXPECT_EQ(itf->borderWidthController()->text(), "12");
  // Passing the two options through their setters would encode twice. A single encode means that
  // both are written first, and the symbol is built from the finished set.
  EXPECT_EQ(itf->encodes, 1);
}

}  // namespace linear_option_setters_test
