// Services of the simulated system: kept in system.db, so that every process of the
// system (and winsim) sees one state; a start or stop stays pending for its time on the
// system clock and comes to rest when somebody next looks.
#include "platform/linux/sim_internal.h"
#include "platform/win_strings.h"

namespace win::sim {
namespace {

// One row of the services table in memory. Load fills it, Settle and the callbacks passed to
// Change alter it, and Store writes back state, since and fallbacksLeft. The other fields set how
// the service behaves and are never written back by Store.
struct ServiceRow {
  std::u16string name;
  DWORD state = SERVICE_STOPPED;
  // Tick count from which a pending state is timed: Settle compares now - since with startMs or
  // stopMs.
  ULONGLONG since = 0;
  DWORD startMs = 0;
  DWORD stopMs = 0;
  // Settle skips such a service, so its start stays at SERVICE_START_PENDING however much time
  // passes; neverStops does the same for a stop.
  bool neverStarts = false;
  bool neverStops = false;
  // How many more starts end in SERVICE_STOPPED instead of SERVICE_RUNNING. With 2, the first two
  // starts fall back and the third one runs.
  long long fallbacksLeft = 0;
  bool accessDenied = false;
};

// Carries no data: its type alone tells a manager handle from a service handle when GetAs looks
// one up.
class ManagerObject : public KernelObject {};

// Holds the key of the row and the rights asked for at opening, but no state. Change reads the row
// again for each call, so handles opened in different processes agree.
class ServiceObject : public KernelObject {
 public:
  std::u16string folded;
  DWORD access = 0;
};

// Runs from both the SimServices constructor and SeedServices, so it has to leave existing tables
// as they are.
void CreateServiceTable(Database &db) {
  db.Exec(
      "CREATE TABLE IF NOT EXISTS services(folded BLOB PRIMARY KEY, name BLOB NOT NULL, state INTEGER NOT "
      "NULL, "
      "since INTEGER NOT NULL, start_ms INTEGER NOT NULL, stop_ms INTEGER NOT NULL, never_starts INTEGER NOT "
      "NULL, never_stops INTEGER NOT NULL, fallbacks_left INTEGER NOT NULL, access_denied INTEGER NOT NULL)");
  // How many times each service has come to rest running: a part of the system that
  // follows a service (the spooler) sees a new start by a new number.
  db.Exec("CREATE TABLE IF NOT EXISTS service_runs(folded BLOB PRIMARY KEY, runs INTEGER NOT NULL)");
}

// Counts a start that has come to rest and tells the parts of the system that follow
// the service, in the same transaction, so that they see the system as it is now.
void CountServiceRun(SimContext &ctx, const std::u16string &folded) {
  // The first run inserts a row with runs = 1, and a later one hits the primary key and adds 1 to
  // that row instead.
  Stmt s(ctx.db,
         "INSERT INTO service_runs(folded, runs) VALUES(?, 1) ON CONFLICT(folded) DO UPDATE SET runs = runs "
         "+ 1");
  s.Bind(1, folded);
  s.Step();
  // The callers run this inside their own transaction, so the number read back is the one just
  // written.
  Stmt q(ctx.db, "SELECT runs FROM service_runs WHERE folded = ?");
  q.Bind(1, folded);
  long long runs = q.Step() ? q.Int(0) : 0;
  std::function<void(const std::u16string &, long long)> started;
  {
    // The callback is copied under the lock and called after it is released. std::mutex is not
    // recursive, so a callback that took stateMutex while it was still held here would deadlock.
    std::lock_guard<std::mutex> lock(ctx.stateMutex);
    started = ctx.serviceStarted;
  }
  if (started) {
    started(folded, runs);
  }
}

class SimServices : public IServices {
 public:
  explicit SimServices(SimContext &ctx) : ctx_(ctx) { CreateServiceTable(ctx_.db); }

  SC_HANDLE OpenSCManagerW(LPCWSTR machine, LPCWSTR, DWORD access) override {
    if (machine && *machine) {
      Fail(ERROR_BAD_NETPATH);  // only this machine is simulated
      return nullptr;
    }
    // Only an administrator may do more than connect and list.
    if (!ctx_.machine.administrator &&
        (access & ~(SC_MANAGER_CONNECT | SC_MANAGER_ENUMERATE_SERVICE | 0x00020000))) {
      Fail(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    LastError() = ERROR_SUCCESS;
    return Handle(ctx_.handles.Add(std::make_shared<ManagerObject>()));
  }

  SC_HANDLE OpenServiceW(SC_HANDLE manager, LPCWSTR name, DWORD access) override {
    if (!ctx_.handles.GetAs<ManagerObject>(Kernel(manager))) {
      Fail(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    ServiceRow row;
    std::u16string folded = FoldCase(name ? name : u"");
    // The row is read to learn whether the service exists and whether it refuses access. Opening
    // does not settle a pending state; that waits for a call that goes through Change.
    if (!Load(folded, row)) {
      Fail(ERROR_SERVICE_DOES_NOT_EXIST);
      return nullptr;
    }
    // Such a service can still be opened to read its status. Asking for SERVICE_START or
    // SERVICE_STOP fails here already, at opening, and not later in StartServiceW or
    // ControlService.
    if (row.accessDenied && (access & ~(SERVICE_QUERY_STATUS | SERVICE_INTERROGATE | 0x00020000))) {
      Fail(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    auto service = std::make_shared<ServiceObject>();
    service->folded = folded;
    service->access = access;
    LastError() = ERROR_SUCCESS;
    return Handle(ctx_.handles.Add(service));
  }

  BOOL CloseServiceHandle(SC_HANDLE handle) override {
    auto object = ctx_.handles.Get(Kernel(handle));
    // A handle of another kind is refused, so this call cannot remove a kernel object that is
    // neither a manager nor a service.
    if (!std::dynamic_pointer_cast<ManagerObject>(object) &&
        !std::dynamic_pointer_cast<ServiceObject>(object)) {
      return Fail(ERROR_INVALID_HANDLE);
    }
    ctx_.handles.Remove(Kernel(handle));
    return TRUE;
  }

  // Only asks for the start: the callback sets the pending state and Settle ends it, in this call
  // when startMs is 0 or in a later one. The service arguments are ignored.
  BOOL StartServiceW(SC_HANDLE handle, DWORD, LPCWSTR *) override {
    ChangeScope change(ctx_);
    return Change(handle, SERVICE_START, nullptr, [&](ServiceRow &row) -> DWORD {
      // Change settles the row before it calls this, so a stop whose time is up already reads as
      // SERVICE_STOPPED here and the start is accepted.
      if (row.state == SERVICE_STOP_PENDING) {
        return ERROR_SERVICE_CANNOT_ACCEPT_CTRL;
      }
      // This also catches SERVICE_START_PENDING: a second start while the first is under way gets
      // ERROR_SERVICE_ALREADY_RUNNING.
      if (row.state != SERVICE_STOPPED) {
        return ERROR_SERVICE_ALREADY_RUNNING;
      }
      row.state = SERVICE_START_PENDING;
      return ERROR_SUCCESS;
    });
  }

  BOOL ControlService(SC_HANDLE handle, DWORD control, SERVICE_STATUS *status) override {
    ChangeScope change(ctx_);
    if (control == SERVICE_CONTROL_INTERROGATE) {
      // Unlike QueryServiceStatus, this needs the SERVICE_INTERROGATE right and fails for a
      // stopped service, though status is filled in that case too.
      return Change(handle, SERVICE_INTERROGATE, status, [](ServiceRow &row) -> DWORD {
        return row.state == SERVICE_STOPPED ? ERROR_SERVICE_NOT_ACTIVE : ERROR_SUCCESS;
      });
    }
    if (control != SERVICE_CONTROL_STOP) {
      return Fail(ERROR_INVALID_PARAMETER);
    }
    return Change(handle, SERVICE_STOP, status, [](ServiceRow &row) -> DWORD {
      if (row.state == SERVICE_STOPPED) {
        return ERROR_SERVICE_NOT_ACTIVE;
      }
      // Both pending states end here, so a service cannot be stopped until its start has come to
      // rest.
      if (row.state != SERVICE_RUNNING && row.state != SERVICE_PAUSED) {
        return ERROR_SERVICE_CANNOT_ACCEPT_CTRL;
      }
      row.state = SERVICE_STOP_PENDING;
      return ERROR_SUCCESS;
    });
  }

  BOOL QueryServiceStatus(SC_HANDLE handle, SERVICE_STATUS *status) override {
    if (!status) {
      return Fail(ERROR_INVALID_PARAMETER);
    }
    // The callback changes nothing, but the query can still write: Change settles a pending state
    // whose time is up, stores it and reports it to the hook.
    return Change(handle, SERVICE_QUERY_STATUS, status, [](ServiceRow &) -> DWORD { return ERROR_SUCCESS; });
  }

 private:
  static SC_HANDLE Handle(HANDLE h) { return reinterpret_cast<SC_HANDLE>(h); }
  static HANDLE Kernel(SC_HANDLE h) { return reinterpret_cast<HANDLE>(h); }

  bool Load(const std::u16string &folded, ServiceRow &row) {
    // The mutex is recursive, so a thread that already holds it can call Load again.
    std::lock_guard<std::recursive_mutex> lock(ctx_.db.mutex());
    Stmt s(ctx_.db,
           "SELECT name, state, since, start_ms, stop_ms, never_starts, never_stops, fallbacks_left, "
           "access_denied FROM services WHERE folded = ?");
    s.Bind(1, folded);
    if (!s.Step()) {
      return false;
    }
    row.name = s.Text16(0);
    row.state = static_cast<DWORD>(s.Int(1));
    row.since = static_cast<ULONGLONG>(s.Int(2));
    row.startMs = static_cast<DWORD>(s.Int(3));
    row.stopMs = static_cast<DWORD>(s.Int(4));
    row.neverStarts = s.Int(5) != 0;
    row.neverStops = s.Int(6) != 0;
    row.fallbacksLeft = s.Int(7);
    row.accessDenied = s.Int(8) != 0;
    return true;
  }

  void Store(const std::u16string &folded, const ServiceRow &row) {
    // Only the columns that change while the system runs are written; times and flags stay as
    // SeedServices set them.
    Stmt s(ctx_.db, "UPDATE services SET state = ?, since = ?, fallbacks_left = ? WHERE folded = ?");
    s.Bind(1, row.state)
        .Bind(2, static_cast<long long>(row.since))
        .Bind(3, row.fallbacksLeft)
        .Bind(4, folded);
    s.Step();
  }

  // A pending start or stop whose time is up comes to rest; true when it did.
  static bool Settle(ServiceRow &row, ULONGLONG now) {
    // With since = 10000 and startMs = 3000 the start is still pending at 12999 and comes to rest
    // at 13000. With startMs = 0 it does so at the tick it began.
    if (row.state == SERVICE_START_PENDING && !row.neverStarts && now - row.since >= row.startMs) {
      if (row.fallbacksLeft > 0) {
        --row.fallbacksLeft;
        row.state = SERVICE_STOPPED;
      } else {
        row.state = SERVICE_RUNNING;
      }
      return true;
    }
    if (row.state == SERVICE_STOP_PENDING && !row.neverStops && now - row.since >= row.stopMs) {
      row.state = SERVICE_STOPPED;
      return true;
    }
    return false;
  }

  // Brings the service up to date, applies change (an error code; ERROR_SUCCESS lets
  // it stand) and reports the status, all in one transaction of the shared database.
  template <typename Fn>
  BOOL Change(SC_HANDLE handle, DWORD right, SERVICE_STATUS *status, Fn change) {
    auto service = ctx_.handles.GetAs<ServiceObject>(Kernel(handle));
    if (!service) {
      return Fail(ERROR_INVALID_HANDLE);
    }
    // Callers pass a single right, so one common bit is enough to let the call through.
    if (!(service->access & right)) {
      return Fail(ERROR_ACCESS_DENIED);
    }
    // The clock is read once, and both Settle calls and since use that value. A start that takes 0
    // ms therefore gives now - since = 0 and ends within the same call.
    ULONGLONG now = ctx_.Clock().GetTickCount64();
    DWORD error = ERROR_SUCCESS;
    // States in which the service came to rest during this call, in order; there can be two. A
    // start whose time is up followed by a stop with stopMs = 0 gives SERVICE_RUNNING, then
    // SERVICE_STOPPED.
    std::vector<DWORD> rested;
    ServiceRow row;
    ctx_.db.Transaction([&] {
      if (!Load(service->folded, row)) {
        error = ERROR_SERVICE_DOES_NOT_EXIST;
        return false;
      }
      DWORD before = row.state;
      // This must come before the callback, which judges the request by the state the service has
      // now and not by the one last stored.
      if (Settle(row, now)) {
        rested.push_back(row.state);
      }
      error = change(row);
      if (error == ERROR_SUCCESS && row.state != before) {
        row.since = now;
        // A start or stop that takes no time is over at once.
        if (Settle(row, now)) {
          rested.push_back(row.state);
        }
      }
      // The row is stored even when the callback refused, because Settle may have moved it.
      // Otherwise the same start would come to rest, and be counted, again on the next look.
      Store(service->folded, row);
      for (DWORD state : rested) {
        if (state == SERVICE_RUNNING) {
          CountServiceRun(ctx_, service->folded);
        }
      }
      return true;
    });
    // Filled after an error of the callback too, so a refused ControlService still tells the
    // caller the current state.
    if (status) {
      *status = SERVICE_STATUS{};
      status->dwServiceType = SERVICE_WIN32_OWN_PROCESS;
      status->dwCurrentState = row.state;
      status->dwControlsAccepted = row.state == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP : 0;
      // The whole configured time of the start or stop, not what is left of it.
      status->dwWaitHint = row.state == SERVICE_START_PENDING  ? row.startMs
                           : row.state == SERVICE_STOP_PENDING ? row.stopMs
                                                               : 0;
    }
    // The hook is copied under the lock and called without it, after the transaction, so it may
    // use stateMutex itself. It also hears of a state reached in a call that then fails, such as a
    // start refused because the service has just come to rest running.
    SimSystem::ServiceHook hook;
    {
      std::lock_guard<std::mutex> lock(ctx_.stateMutex);
      hook = ctx_.serviceHook;
    }
    for (DWORD state : rested) {
      if (hook) {
        hook(row.name, state);
      }
    }
    if (error != ERROR_SUCCESS) {
      return Fail(error);
    }
    LastError() = ERROR_SUCCESS;
    return TRUE;
  }

  SimContext &ctx_;
};

}  // namespace

std::unique_ptr<IServices> MakeServices(SimContext &ctx) {
  return std::make_unique<SimServices>(ctx);
}

// Asks for each state through the service interface and does not read the state column, so that
// pending starts and stops whose time is up are settled first.
std::vector<std::pair<std::u16string, DWORD>> ListServices(SimContext &ctx) {
  std::vector<std::u16string> names;
  {
    std::lock_guard<std::recursive_mutex> lock(ctx.db.mutex());
    // The names are collected and the statement ended before any status is asked for, because
    // QueryServiceStatus writes to this same table.
    Stmt s(ctx.db, "SELECT name FROM services ORDER BY folded");
    while (s.Step()) {
      names.push_back(s.Text16(0));
    }
  }
  std::vector<std::pair<std::u16string, DWORD>> states;
  IServices &services = ctx.system->services();
  SC_HANDLE manager = services.OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
  for (const auto &name : names) {
    SERVICE_STATUS status;
    SC_HANDLE service = services.OpenServiceW(manager, name.c_str(), SERVICE_QUERY_STATUS);
    // 0 stands for a service that could not be opened or queried; no SERVICE_ state has that
    // value.
    states.emplace_back(name,
                        service && services.QueryServiceStatus(service, &status) ? status.dwCurrentState : 0);
    if (service) {
      services.CloseServiceHandle(service);
    }
  }
  if (manager) {
    services.CloseServiceHandle(manager);
  }
  return states;
}

// Puts the service in a state directly, without handle, rights, Settle or hook. A pending state
// set this way is timed from now. Returns false when there is no such service.
bool SetServiceState(SimContext &ctx, std::u16string_view name, DWORD state) {
  bool found = false;
  ULONGLONG now = ctx.Clock().GetTickCount64();
  ctx.db.Transaction([&] {
    Stmt s(ctx.db, "UPDATE services SET state = ?, since = ? WHERE folded = ?");
    s.Bind(1, state).Bind(2, static_cast<long long>(now)).Bind(3, FoldCase(name));
    s.Step();
    // sqlite3_changes reports on the latest write of the connection, so it has to be read before
    // CountServiceRun does its own insert.
    found = sqlite3_changes(ctx.db.get()) > 0;
    // Counted even if the service was already running, so followers see a new start.
    if (found && state == SERVICE_RUNNING) {
      CountServiceRun(ctx, FoldCase(name));
    }
    return found;
  });
  return found;
}

// The status is queried before runs is read: the query may settle a start and raise the number,
// and the other order would pair a running state with the old count. On false, state and runs are
// left untouched.
bool ServiceRuns(SimContext &ctx, std::u16string_view name, DWORD &state, long long &runs) {
  IServices &services = ctx.system->services();
  SC_HANDLE manager = services.OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
  SC_HANDLE service =
      manager ? services.OpenServiceW(manager, std::u16string(name).c_str(), SERVICE_QUERY_STATUS) : nullptr;
  SERVICE_STATUS status;
  bool found = service && services.QueryServiceStatus(service, &status);
  if (service) {
    services.CloseServiceHandle(service);
  }
  if (manager) {
    services.CloseServiceHandle(manager);
  }
  if (!found) {
    return false;
  }
  state = status.dwCurrentState;
  std::lock_guard<std::recursive_mutex> lock(ctx.db.mutex());
  Stmt s(ctx.db, "SELECT runs FROM service_runs WHERE folded = ?");
  s.Bind(1, FoldCase(name));
  // A service that has not yet come to rest running has no row and counts as 0.
  runs = s.Step() ? s.Int(0) : 0;
  return true;
}

void SeedServices(SimContext &ctx, const std::vector<ServiceDescription> &services) {
  CreateServiceTable(ctx.db);
  ULONGLONG now = ctx.Clock().GetTickCount64();
  ctx.db.Transaction([&] {
    for (const auto &service : services) {
      std::u16string name = FromUtf8(service.name);
      // Seeding a service again replaces its whole row, state and remaining fallbacks included.
      // Its run count is in the other table and keeps rising, so a service seeded as running shows
      // a new start.
      Stmt s(ctx.db,
             "INSERT OR REPLACE INTO services(folded, name, state, since, start_ms, stop_ms, never_starts, "
             "never_stops, fallbacks_left, access_denied) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
      s.Bind(1, FoldCase(name))
          .Bind(2, name)
          .Bind(3, service.state)
          .Bind(4, static_cast<long long>(now))
          .Bind(5, service.startMs)
          .Bind(6, service.stopMs)
          .Bind(7, service.neverStarts ? 1 : 0)
          .Bind(8, service.neverStops ? 1 : 0)
          .Bind(9, service.fallsBackToStoppedTimes)
          .Bind(10, service.accessDenied ? 1 : 0);
      s.Step();
      if (service.state == SERVICE_RUNNING) {
        CountServiceRun(ctx, FoldCase(name));
      }
    }
    return true;
  });
}

}  // namespace win::sim
