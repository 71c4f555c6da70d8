#include <vector>

#include "platform/tests/sim_fixture.h"

namespace win::sim::testing {
namespace {

class SimServicesTest : public SimFixture {
 protected:
  void SetUp() override {
    SimFixture::SetUp();
    MachineDescription machine;
    machine.services = {
        {.name = "Spooler", .state = SERVICE_STOPPED, .startMs = 2500, .stopMs = 1000},
        {.name = "Orvello", .state = SERVICE_RUNNING, .stopMs = 500, .neverStops = true},
        {.name = "Flaky", .state = SERVICE_STOPPED, .startMs = 400, .fallsBackToStoppedTimes = 1},
        {.name = "Stuck", .state = SERVICE_STOPPED, .startMs = 100, .neverStarts = true},
        {.name = "Locked", .state = SERVICE_RUNNING, .accessDenied = true},
        {.name = "Quick", .state = SERVICE_STOPPED},
    };
    MakeSystem(machine);
    clock_ = std::make_shared<ManualClock>();
    system_->SetClock(clock_);
    manager_ = services().OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    ASSERT_NE(nullptr, manager_);
  }
  void TearDown() override {
    services().CloseServiceHandle(manager_);
    SimFixture::TearDown();
  }
  IServices &services() { return system_->services(); }

  std::shared_ptr<ManualClock> clock_;
  SC_HANDLE manager_ = nullptr;
};

enum class ServiceStep { kStart, kStop, kQuery, kInterrogate };

// One call at a moment after the previous one, what it returns and the state it reports.
struct ServiceCall {
  ULONGLONG afterMs;
  ServiceStep step;
  BOOL ok;
  DWORD error;  // when not ok
  DWORD state;
};

TEST_F(SimServicesTest, PendingStatesFollowTheClockAndTheFaults) {
  const struct {
    const char16_t *name;
    std::vector<ServiceCall> calls;
  } cases[] = {
      {u"Spooler",
       {{0, ServiceStep::kQuery, TRUE, 0, SERVICE_STOPPED},
        {0, ServiceStep::kStop, FALSE, ERROR_SERVICE_NOT_ACTIVE, SERVICE_STOPPED},
        {0, ServiceStep::kStart, TRUE, 0, 0},
        {0, ServiceStep::kQuery, TRUE, 0, SERVICE_START_PENDING},
        {0, ServiceStep::kStart, FALSE, ERROR_SERVICE_ALREADY_RUNNING, 0},
        {2499, ServiceStep::kQuery, TRUE, 0, SERVICE_START_PENDING},
        {1, ServiceStep::kQuery, TRUE, 0, SERVICE_RUNNING},
        {0, ServiceStep::kInterrogate, TRUE, 0, SERVICE_RUNNING},
        {0, ServiceStep::kStop, TRUE, 0, SERVICE_STOP_PENDING},
        {0, ServiceStep::kStart, FALSE, ERROR_SERVICE_CANNOT_ACCEPT_CTRL, 0},
        {1000, ServiceStep::kQuery, TRUE, 0, SERVICE_STOPPED},
        {0, ServiceStep::kInterrogate, FALSE, ERROR_SERVICE_NOT_ACTIVE, SERVICE_STOPPED}}},
      {u"Flaky",
       {{0, ServiceStep::kStart, TRUE, 0, 0},
        {400, ServiceStep::kQuery, TRUE, 0, SERVICE_STOPPED},  // fell back once
        {0, ServiceStep::kStart, TRUE, 0, 0},
        {400, ServiceStep::kQuery, TRUE, 0, SERVICE_RUNNING}}},
      {u"Orvello",
       {{0, ServiceStep::kStop, TRUE, 0, SERVICE_STOP_PENDING},
        {1000000, ServiceStep::kQuery, TRUE, 0, SERVICE_STOP_PENDING},
        {0, ServiceStep::kStop, FALSE, ERROR_SERVICE_CANNOT_ACCEPT_CTRL, SERVICE_STOP_PENDING}}},
      {u"Stuck",
       {{0, ServiceStep::kStart, TRUE, 0, 0},
        {1000000, ServiceStep::kQuery, TRUE, 0, SERVICE_START_PENDING}}},
      {u"Quick", {{0, ServiceStep::kStart, TRUE, 0, 0}, {0, ServiceStep::kQuery, TRUE, 0, SERVICE_RUNNING}}},
  };
  for (const auto &c : cases) {
    SC_HANDLE service = services().OpenServiceW(manager_, c.name, SERVICE_ALL_ACCESS);
    ASSERT_NE(nullptr, service);
    int index = 0;
    for (const auto &call : c.calls) {
      clock_->Advance(call.afterMs);
      SERVICE_STATUS status;
      BOOL ok = FALSE;
      switch (call.step) {
        case ServiceStep::kStart:
          ok = services().StartServiceW(service, 0, nullptr);
          break;
        case ServiceStep::kStop:
          ok = services().ControlService(service, SERVICE_CONTROL_STOP, &status);
          break;
        case ServiceStep::kQuery:
          ok = services().QueryServiceStatus(service, &status);
          break;
        case ServiceStep::kInterrogate:
          ok = services().ControlService(service, SERVICE_CONTROL_INTERROGATE, &status);
          break;
      }
      std::string where = Utf16ToUtf8(c.name) + " call " + std::to_string(index++);
      EXPECT_EQ(call.ok, ok) << where;
      if (!call.ok) {
        EXPECT_EQ(call.error, system_->kernel().GetLastError()) << where;
      }
      if (call.state) {
        EXPECT_EQ(call.state, status.dwCurrentState) << where;
      }
    }
    EXPECT_TRUE(services().CloseServiceHandle(service));
  }
}

TEST_F(SimServicesTest, RefusalsAndTheSharedState) {
  EXPECT_EQ(nullptr, services().OpenServiceW(manager_, u"NoSuchService", SERVICE_ALL_ACCESS));
  EXPECT_EQ(ERROR_SERVICE_DOES_NOT_EXIST, system_->kernel().GetLastError());
  EXPECT_EQ(nullptr, services().OpenServiceW(manager_, u"Locked", SERVICE_ALL_ACCESS));
  EXPECT_EQ(ERROR_ACCESS_DENIED, system_->kernel().GetLastError());
  SC_HANDLE reader = services().OpenServiceW(manager_, u"locked", SERVICE_QUERY_STATUS);
  ASSERT_NE(nullptr, reader);
  SERVICE_STATUS status;
  EXPECT_TRUE(services().QueryServiceStatus(reader, &status));
  EXPECT_EQ(SERVICE_RUNNING, status.dwCurrentState);
  EXPECT_FALSE(services().StartServiceW(reader, 0, nullptr));  // the handle has no start right
  EXPECT_EQ(ERROR_ACCESS_DENIED, system_->kernel().GetLastError());
  services().CloseServiceHandle(reader);

  // What one process did, the next one sees; the hook hears of services coming to rest.
  std::vector<std::pair<std::u16string, DWORD>> heard;
  system_->SetServiceHook([&](std::u16string_view name, DWORD state) { heard.emplace_back(name, state); });
  SC_HANDLE spooler = services().OpenServiceW(manager_, u"Spooler", SERVICE_ALL_ACCESS);
  services().StartServiceW(spooler, 0, nullptr);
  clock_->Advance(2500);
  auto again = SimSystem::Open(root_);
  again->SetClock(clock_);
  auto listed = again->Services();
  ASSERT_EQ(6u, listed.size());
  EXPECT_EQ(u"Flaky", listed[0].first);
  EXPECT_EQ((std::pair<std::u16string, DWORD>(u"Spooler", SERVICE_RUNNING)), listed[4]);
  EXPECT_TRUE(again->SetServiceState(u"SPOOLER", SERVICE_STOPPED));
  EXPECT_FALSE(again->SetServiceState(u"Nothing", SERVICE_STOPPED));
  EXPECT_TRUE(services().QueryServiceStatus(spooler, &status));
  EXPECT_EQ(SERVICE_STOPPED, status.dwCurrentState);
  services().ControlService(spooler, SERVICE_CONTROL_STOP, &status);
  services().StartServiceW(spooler, 0, nullptr);
  clock_->Advance(2500);
  services().QueryServiceStatus(spooler, &status);
  services().CloseServiceHandle(spooler);
  EXPECT_EQ((std::vector<std::pair<std::u16string, DWORD>>{{u"Spooler", SERVICE_RUNNING}}), heard);

  MachineDescription user;
  user.administrator = false;
  MakeSystem(user);
  EXPECT_EQ(nullptr, system_->services().OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
  EXPECT_EQ(ERROR_ACCESS_DENIED, system_->kernel().GetLastError());
  SC_HANDLE connect = system_->services().OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
  EXPECT_NE(nullptr, connect);
  system_->services().CloseServiceHandle(connect);
}

}  // namespace
}  // namespace win::sim::testing
