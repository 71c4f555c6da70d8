/*
 * Checks how the maintenance log is fetched from a simulated printer, what is kept locally and
 * when an empty log is uploaded. Most tests describe one printer as a LogRetrieveCase and pass it
 * to a shared check, which fetches the log and then compares the entries, the local copy and the
 * printer's files. The main rule is that an upload happens only when the printer has no log file.
 * The last test goes the whole way from recording a service to seeing it in the log and in the
 * part.
 */
#include "support/maintenance_sim_fixture.h"

#include "maintenance/maintenance_log_dedup.h"
#include "maintenance/maintenance_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using maintenance_sim::kLogName;
using maintenance_sim::LogFile;
using maintenance_sim::MaintenanceSimTest;
using nlohmann::ordered_json;

// One printer's log file and what retrieving it must leave.
struct LogRetrieveCase {
  const char *name;
  const char *model;
  LogFile file;
  const char *downloadFault;  // a refusal of the download that is not "no such file"
  size_t entries;
  const char *uploadedTo;  // the printer name the empty log is uploaded as, or none
};

// Returns nothing because the ASSERT macros leave the current function with a plain return. A
// failed one ends this check only, not the test that called it.
class LogRetrieveTest : public MaintenanceSimTest {
 protected:
  void expectRetrieved(const LogRetrieveCase &c) {
    connectMaintenancePrinter(QString::fromLatin1(c.model), c.file);
    // Armed after connecting, so that the refusal meets the log download and not the connection.
    if (c.downloadFault) {
      armFault(c.downloadFault, 500);
    }
    const auto before = sim->state().files(0);
    EXPECT_TRUE(run(controller->retrieveMaintenanceLog()));
    // The log object has its list even when nothing could be read, so zero entries and a missing
    // list are different results.
    ASSERT_TRUE(controller->maintenanceLog().contains("log"));
    EXPECT_EQ(controller->maintenanceLog()["log"].size(), c.entries);
    EXPECT_TRUE(QFileInfo::exists(documents.path() + QLatin1Char('/') + kLogName));
    EXPECT_TRUE(sdk_func::downloadFolder.isEmpty());
    if (c.uploadedTo) {
      EXPECT_EQ(commandCount(QStringLiteral("fileUpload")), 1) << logText().toStdString();
      const auto uploaded = sim->state().file(0, QString::fromLatin1(c.uploadedTo));
      ASSERT_TRUE(uploaded);
      EXPECT_TRUE(uploaded->content.isEmpty());
      // The upload has changed the printer's files on purpose, so the comparison with the earlier
      // state is left out.
      return;
    }
    EXPECT_EQ(commandCount(QStringLiteral("fileUpload")), 0);
    // The printer's own file is left as it was.
    const auto after = sim->state().files(0);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
      EXPECT_EQ(after[i].content, before[i].content);
    }
  }
};

TEST_P(LogRetrieveTest, APrintersLogIsLoadedAsItIs) {
  expectRetrieved({"a log with an entry", "QV-420", LogFile::entries, nullptr, 1, nullptr});
}

// The uploaded file has no content. A later fetch finds it as a zero-byte log, which reads as
// empty and causes no upload, so this happens once per printer.
TEST_P(LogRetrieveTest, APrinterWithoutALogGetsTheEmptyOneOnce) {
  expectRetrieved(
      {"no log file", "QV-420", LogFile::none, nullptr, 0, "config/maintenance/maintenanceLogs.json"});
}

// The upload goes to the same folder that _getMaintenanceLogFolderPath() gives for the Kelmar
// series.
TEST_P(LogRetrieveTest, AKelmarWithoutALogGetsItInItsDataFolder) {
  expectRetrieved({"no log file on a Kelmar", "Kelmar-K1", LogFile::none, nullptr, 0,
                   "usr/data/config/maintenance/maintenanceLogs.json"});
}

TEST_P(LogRetrieveTest, UnreadableLogsBecomeEmptyWithoutTouchingThePrinter) {
  expectRetrieved({"a zero-byte log", "QV-420", LogFile::zeroBytes, nullptr, 0, nullptr});
}

TEST_P(LogRetrieveTest, AListInsteadOfAnObjectIsUnreadable) {
  expectRetrieved({"a list instead of an object", "QV-420", LogFile::list, nullptr, 0, nullptr});
}

// The printer has a log here, but its download fails. Taking that for a missing file would replace
// the real entries with an empty log, so the result is zero entries and no upload.
TEST_P(LogRetrieveTest, ALostDownloadNeverOverwritesThePrintersLog) {
  expectRetrieved({"the reply lost", "QV-420", LogFile::entries, "fileDownload", 0, nullptr});
}

TEST_P(LogRetrieveTest, TheLogDownloadUsesItsOwnFolderAndLeavesTheSharedOneAlone) {
  connectMaintenancePrinter();
  QTemporaryDir shared;
  ASSERT_TRUE(shared.isValid());
  // The folder is a global that other downloads use as well. The fetch has to leave it at this
  // path, just as the shared check expects an empty one to stay empty.
  sdk_func::downloadFolder = shared.path();
  EXPECT_TRUE(run(controller->retrieveMaintenanceLog()));
  EXPECT_EQ(sdk_func::downloadFolder, shared.path());
  // With a download folder set, the local copy lies below it.
  EXPECT_TRUE(QFileInfo::exists(shared.path() + QLatin1Char('/') + kLogName));
  EXPECT_EQ(controller->maintenanceLog()["log"].size(), 1u);
  EXPECT_FALSE(QFileInfo::exists(documents.path() + QLatin1Char('/') + kLogName));
}

TEST_P(LogRetrieveTest, ARecordedServiceAppearsInTheRetrievedLog) {
  connectMaintenancePrinter(QStringLiteral("QV-420"), LogFile::none);
  ASSERT_TRUE(run(controller->updateMaintenanceData()));
  ASSERT_TRUE(run(controller->retrieveMaintenanceLog()));  // the printer now has an empty log
  EXPECT_EQ(commandCount(QStringLiteral("fileUpload")), 1) << logText().toStdString();

  // Copied by value, because the tables are loaded again before the test ends.
  const Part head = *part(TaskType::cleanPrintheadAndPlaten);
  const SdkReplyValue reply =
      run(MaintenanceService::instance().resetMaintenancePartAndRecord(
              head, QStringLiteral("ann"), QStringLiteral("ann@example.org"), std::nullopt),
          5000);
  EXPECT_TRUE(reply.isTrue());
  const ordered_json sent = bodies().back();
  EXPECT_EQ(sent["fun"], "reset");
  EXPECT_EQ(sent["taskEnum"], 0);
  EXPECT_EQ(sent["partEnum"], 0);
  EXPECT_EQ(sent["lastResetDate"], clock.nowMs() / 1000);
  EXPECT_EQ(sent["contactInfo"], "ann@example.org");
  // No annotation was given, so the key is left out and not sent as null or empty text.
  EXPECT_FALSE(sent.contains("annotation"));

  ASSERT_TRUE(run(controller->retrieveMaintenanceLog()));
  EXPECT_EQ(commandCount(QStringLiteral("fileUpload")), 1);  // never a second upload
  const ordered_json shown = maintenance_log_dedup::dedupMaintenanceLogs(controller->maintenanceLog()["log"]);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]["operatorName"], "ann");
  EXPECT_EQ(shown[0]["taskEnum"], 0);
  // The part now counts its days from the recorded service.
  ASSERT_TRUE(run(controller->updateMaintenanceData()));
  EXPECT_TRUE(part(TaskType::cleanPrintheadAndPlaten)->hasMaintenanceRecord());
  EXPECT_EQ(part(TaskType::cleanPrintheadAndPlaten)->lastResetDate, clock.nowMs() / 1000);
  EXPECT_DOUBLE_EQ(part(TaskType::cleanPrintheadAndPlaten)->currentPrintLengthUser(), 0.0);
}

// Instantiation works per fixture class, so the one for MaintenanceSimTest does not reach this
// derived class. These tests run once, with the parameter false.
INSTANTIATE_TEST_SUITE_P(Channels, LogRetrieveTest, ::testing::Values(false));

}  // namespace
