// The device nodes of the simulated system and its Plug and Play manager.
#include "platform/linux/sim_devices.h"

#include <algorithm>
#include <cstdio>

#include "platform/linux/sim_driver_store.h"
#include "platform/linux/sim_inf.h"
#include "platform/linux/sim_spooler.h"
#include "platform/win_strings.h"

namespace win::sim {
namespace devices {

struct ClassEntry {
  const char16_t *name;
  GUID guid;
};
constexpr ClassEntry kClasses[] = {
    {u"Printer", GUID_DEVCLASS_PRINTER},
    {u"PNPPrinters", GUID_DEVCLASS_PNPPRINTERS},
    {u"USB", GUID_DEVCLASS_USB},
    {u"Ports", GUID_DEVCLASS_PORTS},
};

std::u16string Join(const std::vector<std::u16string> &items) {
  std::u16string out;
  for (const auto &item : items) {
    out += item;
    out.push_back(u'\n');
  }
  return out;
}

std::vector<std::u16string> Split(const std::u16string &text) {
  std::vector<std::u16string> items;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(u'\n', start);
    items.push_back(text.substr(start, end - start));
    start = end == std::u16string::npos ? text.size() : end + 1;
  }
  return items;
}

const char kColumns[] =
    "devinst, instance, class_guid, class_name, hardware_ids, compatible_ids, description, manufacturer, "
    "config_flags, present, driver_inf, selected_driver, parent";

DeviceNode Row(Stmt &s) {
  DeviceNode node;
  node.devInst = static_cast<DEVINST>(s.Int(0));
  node.instanceId = s.Text16(1);
  std::u16string guid = s.Text16(2);
  for (const auto &entry : kClasses) {
    if (FoldCase(GuidText(entry.guid)) == FoldCase(guid)) {
      node.classGuid = entry.guid;
    }
  }
  node.className = s.Text16(3);
  node.hardwareIds = Split(s.Text16(4));
  node.compatibleIds = Split(s.Text16(5));
  node.description = s.Text16(6);
  node.manufacturer = s.Text16(7);
  node.configFlags = static_cast<DWORD>(s.Int(8));
  node.present = s.Int(9) != 0;
  node.driverInf = s.Text16(10);
  node.selectedDriver = s.Text16(11);
  node.parentInstanceId = s.Text16(12);
  return node;
}

// A registry key of the device tree, in the 64-bit view, as the system's own account.
bool SetDeviceValue(IRegistry &reg, const std::u16string &path, const std::u16string &name,
                    const std::u16string &value) {
  SpoolKey key(reg, HKEY_LOCAL_MACHINE, path, true);
  if (!key.ok()) {
    return false;
  }
  key.SetString(name, value);
  return true;
}

// The class installer of the Ports class lists a new serial or parallel port (COMn,
// LPTn: a Bluetooth link's serial port too) with the Local Port monitor, so that
// printers can be made on it; a port already listed keeps its settings.
void ListLocalPort(IRegistry &reg, const std::u16string &port) {
  const std::u16string folded = FoldCase(port);
  const bool serial = folded.rfind(FoldCase(u"COM"), 0) == 0;
  if ((!serial && folded.rfind(FoldCase(u"LPT"), 0) != 0) || folded.size() < 4 || folded[3] < u'0' ||
      folded[3] > u'9') {
    return;
  }
  const std::u16string name = port.back() == u':' ? port : port + u":";
  SpoolKey key(reg, HKEY_LOCAL_MACHINE, kLocalPortsKey, true);
  if (key.ok() && !key.Has(name)) {
    key.SetString(name, serial ? u"9600,n,8,1" : u"");
  }
}

// The installed version of the driver a node has (0: none).
ULONGLONG InstalledVersion(SimContext &ctx, const DeviceNode &node) {
  DriverPackage package;
  std::u16string text;
  if (node.driverInf.empty() || !DriverStore(ctx).Find(node.driverInf, package) ||
      !inf::ReadText(ctx.system->files(), ctx.system->kernel(), package.storeInf.c_str(), text)) {
    return 0;
  }
  return inf::DriverVersion(inf::Inf(text).Value(u"Version", u"DriverVer"));
}

thread_local bool settling = false;

}  // namespace devices

std::u16string DeviceNode::Enumerator() const {
  std::size_t slash = instanceId.find(u'\\');
  return slash == std::u16string::npos ? instanceId : instanceId.substr(0, slash);
}

bool DeviceNode::HasId(const std::u16string &id) const {
  std::u16string folded = FoldCase(id);
  for (const auto *list : {&hardwareIds, &compatibleIds}) {
    for (const auto &item : *list) {
      if (FoldCase(item) == folded) {
        return true;
      }
    }
  }
  return false;
}

bool SetupClassGuid(const std::u16string &name, GUID &guid) {
  for (const auto &entry : devices::kClasses) {
    if (FoldCase(entry.name) == FoldCase(name)) {
      guid = entry.guid;
      return true;
    }
  }
  return false;
}

std::u16string SetupClassName(const GUID &guid) {
  for (const auto &entry : devices::kClasses) {
    if (entry.guid == guid) {
      return entry.name;
    }
  }
  return std::u16string();
}

std::u16string GuidText(const GUID &g) {
  char text[40];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2,
                g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6],
                g.Data4[7]);
  return Utf8ToUtf16(text);
}

void DeviceManager::Prepare(SimContext &ctx) {
  ctx.db.Exec(
      "CREATE TABLE IF NOT EXISTS devnodes(devinst INTEGER PRIMARY KEY AUTOINCREMENT, instance BLOB NOT "
      "NULL, "
      "folded BLOB UNIQUE NOT NULL, class_guid BLOB, class_name BLOB, hardware_ids BLOB, compatible_ids "
      "BLOB, "
      "description BLOB, manufacturer BLOB, config_flags INTEGER NOT NULL DEFAULT 0, present INTEGER NOT "
      "NULL, "
      "driver_inf BLOB, selected_driver BLOB, parent BLOB)");
  // Systems made before nodes knew their parent get the column.
  bool hasParent = false;
  {
    Stmt s(ctx.db, "SELECT 1 FROM pragma_table_info('devnodes') WHERE name = 'parent'");
    hasParent = s.Step();
  }
  if (!hasParent) {
    ctx.db.Exec("ALTER TABLE devnodes ADD COLUMN parent BLOB");
  }
  // since: tick count of the first process that saw the queue pending, -1 until then.
  ctx.db.Exec(
      "CREATE TABLE IF NOT EXISTS pnp_queues(folded BLOB PRIMARY KEY, instance BLOB NOT NULL, printer BLOB "
      "NOT "
      "NULL, port BLOB NOT NULL, since INTEGER NOT NULL)");
}

std::vector<DeviceNode> DeviceManager::Nodes() {
  std::lock_guard<std::recursive_mutex> lock(ctx_.db.mutex());
  Stmt s(ctx_.db, (std::string("SELECT ") + devices::kColumns + " FROM devnodes ORDER BY devinst").c_str());
  std::vector<DeviceNode> nodes;
  while (s.Step()) {
    nodes.push_back(devices::Row(s));
  }
  return nodes;
}

bool DeviceManager::Find(DEVINST devInst, DeviceNode &node) {
  return FindWhere(
      "devinst = ?", [&](Stmt &s) { s.Bind(1, static_cast<long long>(devInst)); }, node);
}

bool DeviceManager::FindInstance(const std::u16string &instanceId, DeviceNode &node) {
  return FindWhere(
      "folded = ?", [&](Stmt &s) { s.Bind(1, FoldCase(instanceId)); }, node);
}

bool DeviceManager::FindWhere(const char *condition, const std::function<void(Stmt &)> &bind,
                              DeviceNode &node) {
  std::lock_guard<std::recursive_mutex> lock(ctx_.db.mutex());
  Stmt s(ctx_.db, (std::string("SELECT ") + devices::kColumns + " FROM devnodes WHERE " + condition).c_str());
  bind(s);
  if (!s.Step()) {
    return false;
  }
  node = devices::Row(s);
  return true;
}

bool DeviceManager::Update(const DeviceNode &node) {
  std::lock_guard<std::recursive_mutex> lock(ctx_.db.mutex());
  Stmt s(ctx_.db,
         "UPDATE devnodes SET class_guid = ?, class_name = ?, hardware_ids = ?, compatible_ids = ?, "
         "description = "
         "?, manufacturer = ?, config_flags = ?, driver_inf = ?, selected_driver = ? WHERE devinst = ?");
  s.Bind(1, GuidText(node.classGuid))
      .Bind(2, node.className)
      .Bind(3, devices::Join(node.hardwareIds))
      .Bind(4, devices::Join(node.compatibleIds))
      .Bind(5, node.description)
      .Bind(6, node.manufacturer)
      .Bind(7, static_cast<long long>(node.configFlags))
      .Bind(8, node.driverInf)
      .Bind(9, node.selectedDriver)
      .Bind(10, static_cast<long long>(node.devInst));
  s.Step();
  return sqlite3_changes(ctx_.db.get()) > 0;
}

bool DeviceManager::Plug(DeviceNode node, std::u16string port, DeviceNode &made) {
  if (node.instanceId.empty()) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  DeviceNode existing;
  bool known = FindInstance(node.instanceId, existing);
  if (FoldCase(node.Enumerator()) == FoldCase(u"USBPRINT") && port.empty()) {
    port = known ? PortName(existing.instanceId) : std::u16string();
    // Windows numbers the USB printer ports from USB001 and keeps a port for its device.
    std::vector<std::u16string> taken;
    for (const auto &other : Nodes()) {
      taken.push_back(FoldCase(PortName(other.instanceId)));
    }
    for (int n = 1; port.empty() && n < 1000; ++n) {
      char name[8];
      std::snprintf(name, sizeof name, "USB%03d", n);
      std::u16string candidate = Utf8ToUtf16(name);
      if (std::find(taken.begin(), taken.end(), FoldCase(candidate)) == taken.end()) {
        port = candidate;
      }
    }
  }
  bool ok = ctx_.db.Transaction([&] {
    if (known) {
      Stmt s(ctx_.db, "UPDATE devnodes SET present = 1 WHERE devinst = ?");
      s.Bind(1, static_cast<long long>(existing.devInst));
      s.Step();
      return true;
    }
    Stmt s(ctx_.db,
           "INSERT INTO devnodes(instance, folded, class_guid, class_name, hardware_ids, compatible_ids, "
           "description, manufacturer, config_flags, present, driver_inf, selected_driver, parent) VALUES(?, "
           "?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?)");
    s.Bind(1, node.instanceId)
        .Bind(2, FoldCase(node.instanceId))
        .Bind(3, GuidText(node.classGuid))
        .Bind(4, node.className.empty() ? SetupClassName(node.classGuid) : node.className)
        .Bind(5, devices::Join(node.hardwareIds))
        .Bind(6, devices::Join(node.compatibleIds))
        .Bind(7, node.description)
        .Bind(8, node.manufacturer)
        .Bind(9, static_cast<long long>(node.configFlags))
        .Bind(10, node.driverInf)
        .Bind(11, node.selectedDriver)
        .Bind(12, node.parentInstanceId);
    s.Step();
    return true;
  });
  if (!ok || !FindInstance(node.instanceId, made)) {
    return Fail(ERROR_INVALID_DATA);
  }
  if (!port.empty() &&
      !devices::SetDeviceValue(ctx_.system->registry(), DeviceKeyPath(made.instanceId), u"PortName", port)) {
    return Fail(ERROR_ACCESS_DENIED);
  }
  if (!port.empty() && FoldCase(GuidText(made.classGuid)) == FoldCase(GuidText(GUID_DEVCLASS_PORTS))) {
    devices::ListLocalPort(ctx_.system->registry(), port);
  }
  // The Plug and Play manager looks for a staged driver of the new device.
  if (made.driverInf.empty()) {
    for (const auto &package : DriverStore(ctx_).Packages()) {
      DWORD error = ERROR_SUCCESS;
      if (InstallPackage(package.published, std::u16string(), made.instanceId, false, error) > 0) {
        break;
      }
    }
    FindInstance(node.instanceId, made);
  }
  return true;
}

bool DeviceManager::Unplug(const std::u16string &instanceId) {
  std::lock_guard<std::recursive_mutex> lock(ctx_.db.mutex());
  Stmt s(ctx_.db, "UPDATE devnodes SET present = 0 WHERE folded = ?");
  s.Bind(1, FoldCase(instanceId));
  s.Step();
  if (sqlite3_changes(ctx_.db.get()) == 0) {
    return Fail(ERROR_NO_SUCH_DEVINST);
  }
  return true;
}

bool DeviceManager::Remove(DEVINST devInst) {
  DeviceNode node;
  if (!Find(devInst, node)) {
    return Fail(ERROR_NO_SUCH_DEVINST);
  }
  {
    std::lock_guard<std::recursive_mutex> lock(ctx_.db.mutex());
    Stmt s(ctx_.db, "DELETE FROM devnodes WHERE devinst = ?");
    s.Bind(1, static_cast<long long>(devInst));
    s.Step();
    Stmt q(ctx_.db, "DELETE FROM pnp_queues WHERE folded = ?");
    q.Bind(1, FoldCase(node.instanceId));
    q.Step();
  }
  std::u16string key = DeviceKeyPath(node.instanceId);
  DeleteSpoolKey(ctx_.system->registry(), HKEY_LOCAL_MACHINE, key.substr(0, key.find_last_of(u'\\')));
  return true;
}

std::u16string DeviceManager::DeviceKeyPath(const std::u16string &instanceId) {
  return u"SYSTEM\\CurrentControlSet\\Enum\\" + instanceId + u"\\Device Parameters";
}

std::u16string DeviceManager::PortName(const std::u16string &instanceId) {
  SpoolKey key(ctx_.system->registry(), HKEY_LOCAL_MACHINE, DeviceKeyPath(instanceId), false);
  return key.ok() ? key.String(u"PortName") : std::u16string();
}

std::vector<std::u16string> DeviceManager::PresentPorts(const std::u16string &enumerator) {
  std::vector<std::u16string> ports;
  for (const auto &node : Nodes()) {
    if (node.present && FoldCase(node.Enumerator()) == FoldCase(enumerator)) {
      std::u16string port = PortName(node.instanceId);
      if (!port.empty()) {
        ports.push_back(port);
      }
    }
  }
  return ports;
}

int DeviceManager::InstallPackage(const std::u16string &published, const std::u16string &onlyId,
                                  const std::u16string &onlyInstance, bool force, DWORD &error) {
  error = ERROR_SUCCESS;
  DriverPackage package;
  std::u16string text;
  if (!DriverStore(ctx_).Find(published, package) ||
      !inf::ReadText(ctx_.system->files(), ctx_.system->kernel(), package.storeInf.c_str(), text)) {
    error = ERROR_FILE_NOT_FOUND;
    return 0;
  }
  inf::Inf file(text);
  std::u16string decoration = package.arch == u"amd64" ? u"NTamd64" : u"NTx86";
  std::vector<inf::Model> models = inf::Models(file, decoration);
  ULONGLONG version = inf::DriverVersion(file.Value(u"Version", u"DriverVer"));
  int installed = 0;
  for (DeviceNode node : Nodes()) {
    if (!node.present || (!onlyInstance.empty() && FoldCase(node.instanceId) != FoldCase(onlyInstance)) ||
        (!onlyId.empty() && !node.HasId(onlyId))) {
      continue;
    }
    const inf::Model *match = nullptr;
    for (const auto &model : models) {
      for (const auto &id : model.hardwareIds) {
        if (!match && node.HasId(id) && (onlyId.empty() || FoldCase(id) == FoldCase(onlyId))) {
          match = &model;
        }
      }
    }
    if (!match || (!force && !node.driverInf.empty() && devices::InstalledVersion(ctx_, node) >= version)) {
      continue;
    }
    // The printer driver goes in as the package installs it, by the system itself.
    HRESULT hr = S_OK;
    {
      SpoolerAsSystem system;
      hr = ctx_.system->spooler().InstallPrinterDriverFromPackageW(nullptr, package.storeInf.c_str(),
                                                                   match->name.c_str(), nullptr, 0);
    }
    // Files of a driver the spooler holds loaded are replaced when it next starts.
    if (FAILED(hr) && hr != HRESULT_FROM_WIN32(32)) {
      error = static_cast<DWORD>(hr & 0xFFFF);
      continue;
    }
    node.description = match->name;
    node.manufacturer = match->manufacturer;
    node.className = u"Printer";
    node.classGuid = GUID_DEVCLASS_PRINTER;
    node.configFlags &= ~CONFIGFLAG_FINISH_INSTALL;
    node.driverInf = package.published;
    Update(node);
    std::u16string port = PortName(node.instanceId);
    if (!port.empty()) {
      std::lock_guard<std::recursive_mutex> lock(ctx_.db.mutex());
      Stmt s(
          ctx_.db,
          "INSERT OR REPLACE INTO pnp_queues(folded, instance, printer, port, since) VALUES(?, ?, ?, ?, -1)");
      s.Bind(1, FoldCase(node.instanceId)).Bind(2, node.instanceId).Bind(3, match->name).Bind(4, port);
      s.Step();
    }
    ++installed;
  }
  return installed;
}

std::vector<std::vector<std::u16string>> DeviceManager::PendingQueues() {
  std::lock_guard<std::recursive_mutex> lock(ctx_.db.mutex());
  Stmt s(ctx_.db, "SELECT instance, printer, port FROM pnp_queues ORDER BY rowid");
  std::vector<std::vector<std::u16string>> queues;
  while (s.Step()) {
    queues.push_back({s.Text16(0), s.Text16(1), s.Text16(2)});
  }
  return queues;
}

void DeviceManager::Settle() {
  if (devices::settling) {
    return;
  }
  devices::settling = true;
  struct Due {
    std::u16string folded, printer, port;
  };
  std::vector<Due> due;
  long long now = static_cast<long long>(ctx_.Clock().GetTickCount64());
  long long delay = ctx_.machine.pnpQueueDelayMs;
  ctx_.db.Transaction([&] {
    // A stamp ahead of this clock came from another process's clock: it starts anew.
    Stmt stamp(ctx_.db, "UPDATE pnp_queues SET since = ? WHERE since < 0 OR since > ?");
    stamp.Bind(1, now).Bind(2, now);
    stamp.Step();
    Stmt s(ctx_.db, "SELECT folded, printer, port, since FROM pnp_queues ORDER BY rowid");
    while (s.Step()) {
      if (now - s.Int(3) >= delay) {
        due.push_back({s.Text16(0), s.Text16(1), s.Text16(2)});
      }
    }
    for (const auto &d : due) {
      Stmt del(ctx_.db, "DELETE FROM pnp_queues WHERE folded = ?");
      del.Bind(1, d.folded);
      del.Step();
    }
    return true;
  });
  for (auto &d : due) {
    // The queue Windows makes for the device: named like the model, its driver.
    PRINTER_INFO_2W info{};
    info.pPrinterName = d.printer.data();
    info.pPortName = d.port.data();
    info.pDriverName = d.printer.data();
    std::u16string processor = u"WinPrint", datatype = u"RAW";
    info.pPrintProcessor = processor.data();
    info.pDatatype = datatype.data();
    info.Attributes = PRINTER_ATTRIBUTE_LOCAL;
    info.Priority = 1;
    SpoolerAsSystem system;
    DWORD saved = LastError();
    HANDLE printer = ctx_.system->spooler().AddPrinterW(nullptr, 2, reinterpret_cast<BYTE *>(&info));
    if (printer) {
      ctx_.system->spooler().ClosePrinter(printer);
    }
    LastError() = saved;
  }
  devices::settling = false;
}

}  // namespace win::sim
