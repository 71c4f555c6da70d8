/*
 * Builds a simulated printer with known wear parts and connects the maintenance controller to it.
 * A test picks a model and a kind of log file, the persona is assembled from those, and
 * connectMaintenancePrinter hands it to the simulator and copies the resulting state into the
 * globals. The service locator owns the controller and the recording UI, while the fixture keeps
 * plain pointers that hold only between SetUp and TearDown. Tests then drive the controller and
 * look at the commands the simulator received or at what the UI recorded.
 */
#pragma once

#include "../../../command/tests/files_sim/command_sim_fixture.h"
#include "../../../settings/tests/support/settings_fixture.h"

#include "maintenance/maintenance_controller.h"
#include "maintenance/maintenance_ui_hooks.h"
#include "support/recording_maintenance_ui.h"

#include <QList>
#include <QTemporaryDir>

#include <deque>

namespace maintenance_sim {

using nlohmann::ordered_json;

using RecordingMaintenanceUi = maintenance_test::RecordingMaintenanceUi;

inline constexpr qint64 kDay = 86400;
inline const QString kLogName = QStringLiteral("config/maintenance/maintenanceLogs.json");

// The wear parts of a printer: two routine tasks (one in alarm by length, one whose
// interval the printer lost) and two preventative ones (one of them the belt).
inline ordered_json maintenanceTable() {
  // With the persona's printLength of 1250.5, the first part has run 250.5 of its 300 since the
  // reset at 1000. That leaves 49.5, or 16.5 percent, against an alarmThreshold of 20. The dates
  // are in seconds: 7776000 is 90 days, 2592000 is 30 and 157680000 is 1825.
  return ordered_json::parse(R"([
    {"taskEnum": 0, "section": 0, "partList": [{"partEnum": 0, "intervalLen": 300, "lastResetPrintDistance": 1000,
        "intervalDate": 7776000, "lastResetDate": 1767000000, "alarmThreshold": 20}]},
    {"taskEnum": 3, "section": 0, "partList": [{"partEnum": 5, "intervalLen": 0, "lastResetPrintDistance": 0,
        "intervalDate": 2592000, "lastResetDate": 0, "alarmThreshold": 10}]},
    {"taskEnum": 5, "section": 1, "partList": [{"partEnum": 6, "intervalLen": 150000, "lastResetPrintDistance": 0,
        "intervalDate": 157680000, "lastResetDate": 1767000000, "alarmThreshold": 5}]},
    {"taskEnum": 7, "section": 1, "partList": [{"partEnum": 10, "intervalLen": 100000, "lastResetPrintDistance": 0,
        "intervalDate": 157680000, "lastResetDate": 1767000000, "alarmThreshold": 5}]}
  ])");
}

// The kinds of log file a printer may hold.
enum class LogFile { entries, none, zeroBytes, list };

// Starts from the command tests' persona and overrides only what maintenance depends on. The model
// is written both to the persona and to allInfo, so the two agree.
inline printer_sim::Persona maintenancePersona(bool encrypted, const QString &model, LogFile log) {
  printer_sim::Persona p = command_sim::persona(encrypted);
  p.model = model;
  p.allInfo["model"] = model.toStdString();
  p.allInfo["printLength"] = "1250.5";
  p.allInfo["appQvVersion"] = "1.8.0";
  p.allProperty["intervalDateSwitch"] = false;
  p.allProperty["openIntervalDateSwitchTime"] = 0;
  p.allProperty["isAutoSyncDateTime"] = true;
  p.allProperty["timezone"] = "UTC";
  p.allProperty["time"] = "00:00:0";
  p.allProperty["date"] = "2026/01/01";
  p.maintenance = maintenanceTable();
  // A model with "Kelmar" in its name keeps its files under a root folder, so its log is at
  // usr/data/config/maintenance/maintenanceLogs.json; for other models the root is empty and the
  // path is kLogName itself.
  p.configRoot = model.contains(QLatin1String("Kelmar")) ? QStringLiteral("usr/data/") : QString();
  const QString logName = p.configRoot + kLogName;
  // The base personas keep a log of their own; each test says which one it has.
  std::erase_if(p.files, [](const printer_sim::SimFile &f) {
    // Matching on the end of the name drops a log under either root, so the switch below adds the
    // only one.
    return f.name.endsWith(QLatin1String("maintenanceLogs.json"));
  });
  switch (log) {
    case LogFile::entries:
      p.files.push_back(
          {0, logName, R"({"log":[{"taskEnum":0,"lastResetDate":1767000000,"operatorName":"ann"}]})", {}});
      break;
    case LogFile::zeroBytes:
      // The file exists but holds no bytes, which is a different case from LogFile::none, where it
      // is absent.
      p.files.push_back({0, logName, QByteArray(""), {}});
      break;
    case LogFile::list:
      // Valid JSON whose top level is an array, not an object with a "log" member.
      p.files.push_back({0, logName, R"([{"taskEnum":0}])", {}});
      break;
    case LogFile::none:
      break;
  }
  return p;
}

// The maintenance controller and the settings controller against a simulated
// printer of their own; the local log copy goes to a temporary documents folder.
class MaintenanceSimTest : public command_sim::CommandSimTest {
 protected:
  void SetUp() override {
    CommandSimTest::SetUp();
    settingsFixture = std::make_unique<settings_test::SettingsControllerFixture>();
    auto &locator = core::ServiceLocator::instance();
    // Earlier registrations are dropped first, so each test gets a fresh controller and a UI with
    // empty records.
    locator.remove<MaintenanceController>(QString(), true);
    locator.remove<MaintenanceUiHooks>(QString(), true);
    controller = &locator.put<MaintenanceController>(std::make_unique<MaintenanceController>());
    // The downcast holds because the object registered on this line is created as a
    // RecordingMaintenanceUi.
    ui = &static_cast<RecordingMaintenanceUi &>(
        locator.put<MaintenanceUiHooks>(std::make_unique<RecordingMaintenanceUi>()));
    ASSERT_TRUE(documents.isValid());
    controller->setDocumentsFolder(documents.path());
  }
  void TearDown() override {
    // The base fixture is torn down while the controllers are still registered; they are removed
    // after it.
    CommandSimTest::TearDown();
    auto &locator = core::ServiceLocator::instance();
    locator.remove<MaintenanceController>(QString(), true);
    locator.remove<MaintenanceUiHooks>(QString(), true);
    settingsFixture.reset();
    globals::label = Label();
  }
  void connectMaintenancePrinter(const QString &model = QStringLiteral("QV-420"),
                                 LogFile log = LogFile::entries) {
    connectPrinter(maintenancePersona(GetParam(), model, log));
    globals::label.model = model;
    globals::label.name = QStringLiteral("printer-1");
    // These are copies taken at connection time. A later change in the simulator's state does not
    // show here by itself.
    globals::allProperty = sim->state().allProperty();
    globals::allInfo = sim->state().allInfo();
  }
  std::vector<ordered_json> bodies() const { return sim->state().maintenanceCommands(); }
  int commandCount(const QString &word) const { return int(sim->state().commands().count(word)); }
  // Makes a command fail with retCode: skip and count go into the fault along with it. The braces
  // take count, retCode, skip, which is not the order of this method's parameters.
  void armFault(const char *command, int retCode, int skip = 0, int count = 1) {
    sim->faults().update([&](printer_sim::Faults &f) {
      f.commandFaults[command] = printer_sim::CommandFault{count, retCode, skip};
    });
    sim->sync();
  }
  // Returns the first part of the first non-empty task of that type, routine tasks before
  // preventative ones, or null if there is none. The pointer leads into the controller's own list,
  // so fetch it again after anything that may rebuild the list.
  const Part *part(TaskType task) const {
    for (const QList<Task> *list : {&controller->routineTasks(), &controller->preventativeTasks()}) {
      for (const Task &t : *list) {
        if (t.taskType == task && !t.parts.isEmpty()) {
          return &t.parts.first();
        }
      }
    }
    return nullptr;
  }

  std::unique_ptr<settings_test::SettingsControllerFixture> settingsFixture;
  MaintenanceController *controller = nullptr;
  RecordingMaintenanceUi *ui = nullptr;
  QTemporaryDir documents;
};

}  // namespace maintenance_sim
