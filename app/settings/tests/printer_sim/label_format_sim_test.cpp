/*
 * Drives the label format controller against a simulated printer and compares the list it shows,
 * the files the printer holds and the setProperty bodies the printer logged. An operation puts one
 * labelFormat key into the shared globals::setProperty, sends it through the settings controller
 * and takes the key out again. After a successful save, rename or delete the list matches the
 * printer's files; after a refusal it is left as it was. Each test runs once per channel.
 */
#include "../../../command/tests/files_sim/command_sim_fixture.h"
#include "support/settings_fixture.h"

#include "settings/label_format_controller.h"

namespace {

using command_sim::CommandSimTest;
using nlohmann::ordered_json;
using settings_test::SettingsControllerFixture;

// The label formats of a simulated printer of its own, on both channels, through the
// settings controller's send.
class LabelFormatSimTest : public CommandSimTest {
 protected:
  // The base has to come first: the lines below use its simulator and its connection. The shipped
  // file is removed so that tests can compare whole lists and not just look for a name.
  void SetUp() override {
    CommandSimTest::SetUp();
    fixture = std::make_unique<SettingsControllerFixture>();
    controller = fixture->controller;
    connectPrinter();
    // The persona's one label format goes; each test lays out its own.
    sim->state().removeFile(6, QStringLiteral("shipping.json"));
  }
  // The base is taken down while the settings controller still exists; the fixture goes last.
  void TearDown() override {
    CommandSimTest::TearDown();
    fixture.reset();
  }
  // Names are in the order of the controller's list, so a position here is the index that
  // applyFormat(), renameFormat() and removeFormat() take.
  QStringList listed() const {
    QStringList names;
    for (int i = 0; i < formats.labelFormats.size(); ++i) {
      names << formats.fileNameAt(i);
    }
    return names;
  }
  // Reads the simulator's state directly and sends no command, so it shows what the printer really
  // holds and does not raise the fileInquire count.
  QStringList filesOnPrinter() const {
    QStringList names;
    for (const auto &file : sim->state().files(6)) {
      names << file.name;
    }
    return names;
  }
  // Looks for the four action keys and not for an empty map, because ordinary settings edits may
  // rightly still be pending.
  static bool noLabelFormatKeyPending() {
    for (const char *key :
         {"labelFormatSave", "labelFormatApply", "labelFormatRemove", "labelFormatModify"}) {
      if (globals::setProperty.contains(key)) {
        return false;
      }
    }
    return true;
  }

  std::unique_ptr<SettingsControllerFixture> fixture;
  // Points at the fixture's controller, so it is good only as long as the fixture lives.
  settings::UtilityFunctionController *controller = nullptr;
  settings::LabelFormatController formats;
};

// The ending is compared with its case: of the three files only A.json is listed, while C.JSON is
// left out like B.txt.
TEST_P(LabelFormatSimTest, TheListHoldsOnlyFilesEndingInLowerCaseJson) {
  for (const char *name : {"A.json", "B.txt", "C.JSON"}) {
    sim->state().putFile(6, QString::fromLatin1(name), QByteArrayLiteral("{}"), {});
  }
  int notified = 0;
  QObject::connect(&formats, &settings::LabelFormatController::changed, [&] { ++notified; });
  run(formats.refreshUI());
  EXPECT_EQ(listed(), QStringList{"A.json"});
  EXPECT_EQ(notified, 1);
  // The entry carries the number the file was stored under on the printer.
  EXPECT_EQ(formats.labelFormats[0].value(QStringLiteral("type")).toInt(), 6);
}

TEST_P(LabelFormatSimTest, AFailedInquiryEmptiesTheListWithoutTellingTheScreens) {
  sim->state().putFile(6, QStringLiteral("A.json"), QByteArrayLiteral("{}"), {});
  run(formats.refreshUI());
  // The list must hold something first, or finding it empty after the failure would prove nothing.
  ASSERT_EQ(listed(), QStringList{"A.json"});
  sim->faults().update([](printer_sim::Faults &f) { f.commandFaults["fileInquire"] = {1, 500}; });
  sim->sync();
  int notified = 0;
  QObject::connect(&formats, &settings::LabelFormatController::changed, [&] { ++notified; });
  run(formats.refreshUI());
  EXPECT_TRUE(formats.labelFormats.isEmpty());
  EXPECT_EQ(notified, 0);
}

TEST_P(LabelFormatSimTest, SaveRenameApplyAndDeleteActOnThePrintersFiles) {
  ASSERT_TRUE(run(formats.saveFormat(QStringLiteral("Shelf")), 5000));
  ASSERT_EQ(sim->state().setPropertyLog().size(), 1u);
  // The name is typed without an ending; the controller adds .json for the printer and shownName()
  // takes it off again for display.
  EXPECT_EQ(sim->state().setPropertyLog()[0], (ordered_json{{"labelFormatSave", "Shelf.json"}}));
  EXPECT_EQ(filesOnPrinter(), QStringList{"Shelf.json"});
  EXPECT_EQ(listed(), QStringList{"Shelf.json"});
  EXPECT_EQ(settings::LabelFormatController::shownName(listed()[0]), QStringLiteral("Shelf"));
  EXPECT_TRUE(noLabelFormatKeyPending());
  EXPECT_FALSE(sim->state().allProperty().contains("labelFormatSave"));  // an action, not a setting

  ASSERT_TRUE(run(formats.renameFormat(0, QStringLiteral("Box")), 5000));
  // A rename sends the old and the new file name in one array, in that order.
  EXPECT_EQ(sim->state().setPropertyLog().back(),
            (ordered_json{{"labelFormatModify", ordered_json::array({"Shelf.json", "Box.json"})}}));
  EXPECT_EQ(filesOnPrinter(), QStringList{"Box.json"});
  EXPECT_EQ(listed(), QStringList{"Box.json"});

  ASSERT_TRUE(run(formats.applyFormat(0), 5000));
  EXPECT_EQ(sim->state().setPropertyLog().back(), (ordered_json{{"labelFormatApply", "Box.json"}}));

  ASSERT_TRUE(run(formats.removeFormat(0), 5000));
  EXPECT_EQ(sim->state().setPropertyLog().back(), (ordered_json{{"labelFormatRemove", "Box.json"}}));
  EXPECT_TRUE(filesOnPrinter().isEmpty());
  EXPECT_TRUE(formats.labelFormats.isEmpty());
  EXPECT_TRUE(noLabelFormatKeyPending());
  // Save, rename, apply and remove each open one loading notice and close it again.
  EXPECT_EQ(fixture->ui->loadingNotices.size(), 4);
  EXPECT_EQ(fixture->ui->closedNotices, 4);
}

TEST_P(LabelFormatSimTest, APendingEditTravelsWithTheOperationAndStaysPending) {
  sim->state().putFile(6, QStringLiteral("Shelf.json"), QByteArrayLiteral("{}"), {});
  run(formats.refreshUI());
  // Leaves an edit pending before the operation, so both share one setProperty body, the earlier
  // key first.
  controller->updateDarknessValue(12.5);
  ASSERT_TRUE(run(formats.applyFormat(0), 5000));
  ASSERT_EQ(sim->state().setPropertyLog().size(), 1u);
  EXPECT_EQ(sim->state().setPropertyLog()[0],
            (ordered_json{{"printDarkness", 12.5}, {"labelFormatApply", "Shelf.json"}}));
  // Only the action key is taken out after the send. The darkness went out in the same body but
  // still counts as an edit.
  EXPECT_EQ(globals::setProperty, (ordered_json{{"printDarkness", 12.5}}));
  EXPECT_TRUE(controller->changed_PrintDarkness);
}

TEST_P(LabelFormatSimTest, ARefusedOperationTakesItsKeyOutAndKeepsTheList) {
  sim->state().putFile(6, QStringLiteral("Shelf.json"), QByteArrayLiteral("{}"), {});
  // The list is read while the file still exists, so index 0 remains valid after the file is gone.
  run(formats.refreshUI());
  // Another program removed the file meanwhile: the printer refuses to apply it.
  sim->state().removeFile(6, QStringLiteral("Shelf.json"));
  // Connected after the first refresh, whose notification is therefore not counted.
  int notified = 0;
  QObject::connect(&formats, &settings::LabelFormatController::changed, [&] { ++notified; });
  EXPECT_FALSE(run(formats.applyFormat(0), 5000));
  EXPECT_TRUE(noLabelFormatKeyPending());
  EXPECT_EQ(listed(), QStringList{"Shelf.json"});  // not read again
  EXPECT_EQ(notified, 0);
  // The one inquiry is the test's own refresh; the refused apply made no further one.
  EXPECT_EQ(sim->state().commands().count(QStringLiteral("fileInquire")), 1);
}

TEST_P(LabelFormatSimTest, NamesThatCannotBeFileNamesNeverReachThePrinter) {
  // Covers an empty name, blanks only, both kinds of path separator and a line break. Each must
  // make saveFormat() return false.
  for (const char *name : {"", "   ", "a/b", "..\\x", "line\nbreak"}) {
    EXPECT_FALSE(run(formats.saveFormat(QString::fromLatin1(name)))) << name;
  }
  EXPECT_TRUE(sim->state().setPropertyLog().empty());
  // Blanks around a name are dropped.
  ASSERT_TRUE(run(formats.saveFormat(QStringLiteral("  Shelf ")), 5000));
  EXPECT_EQ(sim->state().setPropertyLog()[0], (ordered_json{{"labelFormatSave", "Shelf.json"}}));
}

// The parameter picks the channel, and the generator puts its name into the test's name, so a
// failure tells which channel it was on.
INSTANTIATE_TEST_SUITE_P(Channels, LabelFormatSimTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "encrypted" : "plain"; });

}  // namespace
