#pragma once
// The device nodes of the simulated system and its Plug and Play manager.
//
// A node lives in system.db (table devnodes: instance id, class, hardware and
// compatible ids, description, manufacturer, configuration flags, present or phantom,
// the published INF of its driver); its hardware key (the values PortName,
// Bluetooth_UniqueID, ...) is the registry key
// HKLM\SYSTEM\CurrentControlSet\Enum\<instance id>\Device Parameters.
//
// Plug and Play: when a staged driver package has a model that lists one of a present
// node's ids, installing it (pnputil -i -a, UpdateDriverForPlugAndPlayDevices, or the
// device being plugged in after the package was staged) installs the model's printer
// driver and gives the node the model's description, and the queue Windows makes
// (printer named like the model, on the node's port) follows after the machine's
// pnpQueueDelayMs. The delay counts on the clock of the process that first sees the
// queue pending (every spooler call looks), so a test's manual clock drives it however
// many processes took part.

#include <functional>
#include <string>
#include <vector>

#include "platform/linux/sim_internal.h"
#include "platform/win_setupapi.h"

namespace win::sim {

struct DeviceNode {
  DEVINST devInst = 0;
  std::u16string instanceId;
  GUID classGuid;
  std::u16string className;
  std::vector<std::u16string> hardwareIds;
  std::vector<std::u16string> compatibleIds;
  std::u16string description;
  std::u16string manufacturer;
  DWORD configFlags = 0;
  bool present = true;
  std::u16string driverInf;         // published name (oem12.inf) of the installed driver
  std::u16string selectedDriver;    // chosen with SetupDiSetSelectedDriverW
  std::u16string parentInstanceId;  // the node it hangs from ("" for a root device)
  std::u16string Enumerator() const;
  // Whether the node's hardware or compatible ids hold id (ignoring case).
  bool HasId(const std::u16string &id) const;
};

// "Printer" -> its GUID and back; false for a class the system does not know.
bool SetupClassGuid(const std::u16string &name, GUID &guid);
std::u16string SetupClassName(const GUID &guid);
std::u16string GuidText(const GUID &guid);  // "{4D36E979-E325-...}"

class DeviceManager {
 public:
  explicit DeviceManager(SimContext &ctx) : ctx_(ctx) {}
  // Makes the tables (once per process and system).
  static void Prepare(SimContext &ctx);

  std::vector<DeviceNode> Nodes();
  bool Find(DEVINST devInst, DeviceNode &node);
  bool FindInstance(const std::u16string &instanceId, DeviceNode &node);
  // Writes the node's properties (not its presence).
  bool Update(const DeviceNode &node);
  // Adds the node or marks it present again; a USBPRINT node without a port gets the
  // next free USBnnn. The Plug and Play manager then installs a staged driver for it.
  bool Plug(DeviceNode node, std::u16string port, DeviceNode &made);
  // The node stays registered, not present (a phantom).
  bool Unplug(const std::u16string &instanceId);
  // The node and its registry key go.
  bool Remove(DEVINST devInst);
  static std::u16string DeviceKeyPath(const std::u16string &instanceId);
  // The PortName of a node's hardware key, empty when it has none.
  std::u16string PortName(const std::u16string &instanceId);
  // Ports of the present nodes of an enumerator, in node order.
  std::vector<std::u16string> PresentPorts(const std::u16string &enumerator);

  // Installs the driver of a staged package (published name) on the present nodes that
  // one of its models matches: all of them, only those that hold onlyId, or only the
  // node onlyInstance. Without force a node whose driver is as new is left alone.
  // The number of nodes given the driver; the Windows error of a failure in error.
  int InstallPackage(const std::u16string &published, const std::u16string &onlyId,
                     const std::u16string &onlyInstance, bool force, DWORD &error);
  // Makes the queues whose delay has passed.
  void Settle();
  // The queues still to come: instance id, printer, port.
  std::vector<std::vector<std::u16string>> PendingQueues();

 private:
  bool FindWhere(const char *condition, const std::function<void(Stmt &)> &bind, DeviceNode &node);
  SimContext &ctx_;
};

}  // namespace win::sim
