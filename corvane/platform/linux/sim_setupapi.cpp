// SetupAPI, the configuration manager and newdev of the simulated system, over its
// device nodes (sim_devices.h) and driver store (sim_driver_store.h).
#include <algorithm>
#include <cstring>
#include <map>

#include "platform/linux/sim_cert_store.h"
#include "platform/linux/sim_devices.h"
#include "platform/linux/sim_driver_store.h"
#include "platform/linux/sim_inf.h"
#include "platform/win_strings.h"

namespace win::sim {
namespace setupapi {

// A device information set: the nodes listed when it was made, and the driver lists
// built for them.
class DeviceSet : public KernelObject {
 public:
  // Node numbers only. The node itself is looked up again on each call, so a set shows current
  // properties but not devices added after it was made.
  std::vector<DEVINST> devices;
  // Filled by SetupDiBuildDriverInfoList for one node at a time. The Reserved field of an entry is
  // its index in the vector, which SetupDiSetSelectedDriverW relies on.
  std::map<DEVINST, std::vector<SP_DRVINFO_DATA_W>> drivers;
};

// Cuts a text that is too long and always ends it with a terminator: with chars = 256, a text of
// 300 characters keeps 255. chars must be at least 1, or chars - 1 wraps around.
void CopyText(WCHAR *to, std::size_t chars, const std::u16string &text) {
  std::size_t n = std::min(text.size(), chars - 1);
  std::memcpy(to, text.data(), n * sizeof(WCHAR));
  to[n] = 0;
}

// A property's bytes: a text with its terminator, a list with its closing terminator.
std::vector<BYTE> TextBytes(const std::u16string &text) {
  // The vector starts as zeros and is two bytes longer than the text, which gives the terminator:
  // "USB" takes 8 bytes.
  std::vector<BYTE> bytes((text.size() + 1) * 2, 0);
  std::memcpy(bytes.data(), text.data(), text.size() * 2);
  return bytes;
}

// Each item gets its own terminator and TextBytes adds the closing one. The items "A" and "BC"
// become A, 0, B, C, 0, 0, which is 12 bytes.
std::vector<BYTE> MultiBytes(const std::vector<std::u16string> &items) {
  std::u16string joined;
  for (const auto &item : items) {
    joined += item;
    joined.push_back(0);
  }
  return TextBytes(joined);
}

std::u16string TextOf(const BYTE *data, DWORD bytes) {
  // An odd last byte is dropped by the division. Terminators at the end are then stripped, so a
  // text reads the same whether or not the caller counted them.
  std::u16string text(bytes / 2, u'\0');
  std::memcpy(text.data(), data, text.size() * 2);
  while (!text.empty() && text.back() == 0) {
    text.pop_back();
  }
  return text;
}

// The reverse of MultiBytes: a terminator after characters ends an item, and one with nothing
// before it ends the list, so whatever follows is ignored.
std::vector<std::u16string> ListOf(const BYTE *data, DWORD bytes) {
  std::u16string text(bytes / 2, u'\0');
  std::memcpy(text.data(), data, text.size() * 2);
  std::vector<std::u16string> items;
  std::u16string cur;
  for (char16_t c : text) {
    if (c) {
      cur.push_back(c);
    } else if (!cur.empty()) {
      items.push_back(cur);
      cur.clear();
    } else {
      break;
    }
  }
  // Keeps a last item that the buffer ends without a terminator.
  if (!cur.empty()) {
    items.push_back(cur);
  }
  return items;
}

// Copies bytes to the caller's buffer or asks for more.
BOOL Give(const std::vector<BYTE> &bytes, DWORD valueType, DWORD *type, BYTE *buffer, DWORD bufferBytes,
          DWORD *required) {
  // Size and type are set before the buffer is checked, so a caller can ask with a null buffer,
  // get ERROR_INSUFFICIENT_BUFFER and the size in bytes, and call again.
  if (required) {
    *required = static_cast<DWORD>(bytes.size());
  }
  if (type) {
    *type = valueType;
  }
  if (!buffer || bufferBytes < bytes.size()) {
    return Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  std::memcpy(buffer, bytes.data(), bytes.size());
  LastError() = ERROR_SUCCESS;
  return TRUE;
}

class SimSetupApi : public ISetupApi {
 public:
  // The tables and stores are prepared before any call can reach them, and before pnpSettle is
  // published under the lock.
  explicit SimSetupApi(SimContext &ctx) : ctx_(ctx), devices_(ctx) {
    DeviceManager::Prepare(ctx);
    DriverStore::Prepare(ctx);
    CertificateStore::Prepare(ctx);
    std::lock_guard<std::mutex> lock(ctx.stateMutex);
    // The callback captures the context and not this object, and makes its own DeviceManager, so
    // it does not depend on how long this SimSetupApi lives.
    ctx.pnpSettle = [&ctx] { DeviceManager(ctx).Settle(); };
  }

  HDEVINFO SetupDiGetClassDevsW(const GUID *classGuid, LPCWSTR enumerator, void *, DWORD flags) override {
    // Failure is reported as INVALID_HANDLE_VALUE here, not as null.
    auto invalid = reinterpret_cast<HDEVINFO>(INVALID_HANDLE_VALUE);
    if (!classGuid && !(flags & DIGCF_ALLCLASSES)) {
      Fail(ERROR_INVALID_PARAMETER);
      return invalid;
    }
    auto set = std::make_shared<DeviceSet>();
    std::u16string wanted = enumerator ? FoldCase(enumerator) : std::u16string();
    for (const auto &node : devices_.Nodes()) {
      std::u16string id = FoldCase(node.instanceId);
      // The enumerator has to match up to a backslash, ignoring case. "USB" takes "USB\X" but not
      // "USBPRINT\X", whose character at index 3 is P.
      bool enumerated = wanted.empty() ||
                        (id.rfind(wanted, 0) == 0 && id.size() > wanted.size() && id[wanted.size()] == u'\\');
      // classGuid is read only without DIGCF_ALLCLASSES, and the check at the top has ruled out
      // null for that case.
      bool inClass = (flags & DIGCF_ALLCLASSES) || node.classGuid == *classGuid;
      // Without DIGCF_PRESENT, nodes of devices that are no longer there are listed too.
      if (enumerated && inClass && (node.present || !(flags & DIGCF_PRESENT))) {
        set->devices.push_back(node.devInst);
      }
    }
    LastError() = ERROR_SUCCESS;
    return reinterpret_cast<HDEVINFO>(ctx_.handles.Add(set));
  }

  BOOL SetupDiEnumDeviceInfo(HDEVINFO handle, DWORD index, SP_DEVINFO_DATA *device) override {
    auto set = Set(handle);
    if (!set || !device || device->cbSize != sizeof(SP_DEVINFO_DATA)) {
      return Fail(set ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    }
    // The usual end of a caller's loop, which counts index up from 0 until it gets
    // ERROR_NO_MORE_ITEMS.
    if (index >= set->devices.size()) {
      return Fail(ERROR_NO_MORE_ITEMS);
    }
    DeviceNode node;
    devices_.Find(set->devices[index], node);
    device->ClassGuid = node.classGuid;
    device->DevInst = set->devices[index];
    device->Reserved = index;
    return TRUE;
  }

  BOOL SetupDiDestroyDeviceInfoList(HDEVINFO handle) override {
    if (!Set(handle)) {
      return Fail(ERROR_INVALID_HANDLE);
    }
    ctx_.handles.Remove(reinterpret_cast<HANDLE>(handle));
    return TRUE;
  }

  // Reads from the node as it is now, not as it was when the set was made. An empty text or id
  // list counts as a property that is not there and gives ERROR_INVALID_DATA.
  BOOL SetupDiGetDeviceRegistryPropertyW(HDEVINFO handle, SP_DEVINFO_DATA *device, DWORD property,
                                         DWORD *type, BYTE *buffer, DWORD bufferBytes,
                                         DWORD *required) override {
    DeviceNode node;
    if (!Node(handle, device, node)) {
      return FALSE;
    }
    switch (property) {
      case SPDRP_DEVICEDESC:
        return Text(node.description, type, buffer, bufferBytes, required);
      case SPDRP_MFG:
        return Text(node.manufacturer, type, buffer, bufferBytes, required);
      case SPDRP_CLASS:
        return Text(node.className, type, buffer, bufferBytes, required);
      case SPDRP_CLASSGUID: {
        // Windows keeps the class GUID in lower case.
        std::u16string guid = GuidText(node.classGuid);
        for (auto &c : guid) {
          // Adding 32 turns A (65) into a (97); digits, hyphens and braces stay as they are.
          c = (c >= u'A' && c <= u'F') ? static_cast<char16_t>(c + 32) : c;
        }
        return Text(guid, type, buffer, bufferBytes, required);
      }
      case SPDRP_HARDWAREID:
      case SPDRP_COMPATIBLEIDS: {
        const auto &ids = property == SPDRP_HARDWAREID ? node.hardwareIds : node.compatibleIds;
        if (ids.empty()) {
          return Fail(ERROR_INVALID_DATA);
        }
        return Give(MultiBytes(ids), REG_MULTI_SZ, type, buffer, bufferBytes, required);
      }
      case SPDRP_CONFIGFLAGS: {
        std::vector<BYTE> bytes(4);
        std::memcpy(bytes.data(), &node.configFlags, 4);
        return Give(bytes, REG_DWORD, type, buffer, bufferBytes, required);
      }
      default:
        return Fail(ERROR_INVALID_DATA);
    }
  }

  // Each case changes the local copy of the node, and nothing is kept until Update at the end. A
  // case that fails therefore leaves the stored device unchanged.
  BOOL SetupDiSetDeviceRegistryPropertyW(HDEVINFO handle, SP_DEVINFO_DATA *device, DWORD property,
                                         const BYTE *buffer, DWORD bufferBytes) override {
    DeviceNode node;
    if (!Node(handle, device, node)) {
      return FALSE;
    }
    if (!ctx_.machine.administrator) {
      return Fail(ERROR_ACCESS_DENIED);
    }
    if (!buffer && bufferBytes) {
      return Fail(ERROR_INVALID_PARAMETER);
    }
    switch (property) {
      case SPDRP_DEVICEDESC:
        node.description = TextOf(buffer, bufferBytes);
        break;
      case SPDRP_MFG:
        node.manufacturer = TextOf(buffer, bufferBytes);
        break;
      case SPDRP_CLASS:
        node.className = TextOf(buffer, bufferBytes);
        break;
      case SPDRP_CLASSGUID: {
        GUID guid;
        std::u16string text = FoldCase(TextOf(buffer, bufferBytes));
        bool known = false;
        // The GUID is accepted only if it belongs to one of these classes. Both texts are folded
        // before the comparison, so the lower case form that the getter returns can be written
        // back.
        for (const char16_t *name : {u"Printer", u"PNPPrinters", u"USB", u"Ports"}) {
          if (SetupClassGuid(name, guid) && FoldCase(GuidText(guid)) == text) {
            node.classGuid = guid;
            known = true;
          }
        }
        if (!known) {
          return Fail(ERROR_INVALID_DATA);
        }
        break;
      }
      case SPDRP_HARDWAREID:
        node.hardwareIds = ListOf(buffer, bufferBytes);
        break;
      case SPDRP_COMPATIBLEIDS:
        node.compatibleIds = ListOf(buffer, bufferBytes);
        break;
      case SPDRP_CONFIGFLAGS:
        // The flags are copied as a raw DWORD, so a shorter buffer would be read past its end.
        if (bufferBytes != 4) {
          return Fail(ERROR_INVALID_DATA);
        }
        std::memcpy(&node.configFlags, buffer, 4);
        break;
      default:
        return Fail(ERROR_INVALID_DATA);
    }
    return devices_.Update(node) ? TRUE : Fail(ERROR_NO_SUCH_DEVINST);
  }

  // Opens the key that belongs to the device in the registry; the key goes to the caller, who has
  // to close it. Failure gives INVALID_HANDLE_VALUE, so a test for null does not catch it.
  HKEY SetupDiOpenDevRegKey(HDEVINFO handle, SP_DEVINFO_DATA *device, DWORD scope, DWORD, DWORD keyType,
                            REGSAM sam) override {
    auto invalid = reinterpret_cast<HKEY>(INVALID_HANDLE_VALUE);
    DeviceNode node;
    if (!Node(handle, device, node)) {
      return invalid;
    }
    if (scope != DICS_FLAG_GLOBAL || keyType != DIREG_DEV) {
      Fail(ERROR_INVALID_FLAGS);
      return invalid;
    }
    HKEY key = nullptr;
    // KEY_WOW64_64KEY selects the 64-bit view, so that a 32-bit process finds the same device key.
    LONG rc = ctx_.system->registry().RegOpenKeyExW(HKEY_LOCAL_MACHINE,
                                                    DeviceManager::DeviceKeyPath(node.instanceId).c_str(), 0,
                                                    sam | KEY_WOW64_64KEY, &key);
    if (rc != ERROR_SUCCESS) {
      // A missing key gets the SetupAPI error that callers look for; other registry errors pass
      // through as they are.
      Fail(rc == ERROR_FILE_NOT_FOUND ? ERROR_KEY_DOES_NOT_EXIST : static_cast<DWORD>(rc));
      return invalid;
    }
    return key;
  }

  // Reads a value of the same device key that SetupDiOpenDevRegKey opens. A missing key, a missing
  // value and a failed read all end as ERROR_INVALID_DATA.
  BOOL SetupDiGetCustomDevicePropertyW(HDEVINFO handle, SP_DEVINFO_DATA *device, LPCWSTR name, DWORD,
                                       DWORD *type, BYTE *buffer, DWORD bufferBytes,
                                       DWORD *required) override {
    DeviceNode node;
    if (!Node(handle, device, node)) {
      return FALSE;
    }
    if (!name) {
      return Fail(ERROR_INVALID_PARAMETER);
    }
    HKEY key = nullptr;
    IRegistry &reg = ctx_.system->registry();
    if (reg.RegOpenKeyExW(HKEY_LOCAL_MACHINE, DeviceManager::DeviceKeyPath(node.instanceId).c_str(), 0,
                          KEY_READ | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS) {
      return Fail(ERROR_INVALID_DATA);
    }
    DWORD valueType = 0, size = 0;
    // The first query has no buffer and only learns type and size; the second fetches the data.
    LONG rc = reg.RegQueryValueExW(key, name, nullptr, &valueType, nullptr, &size);
    std::vector<BYTE> bytes(size);
    if (rc == ERROR_SUCCESS) {
      rc = reg.RegQueryValueExW(key, name, nullptr, &valueType, bytes.data(), &size);
    }
    // Closed before the result is looked at, so the key is not leaked when a query failed.
    reg.RegCloseKey(key);
    if (rc != ERROR_SUCCESS) {
      return Fail(ERROR_INVALID_DATA);
    }
    return Give(bytes, valueType, type, buffer, bufferBytes, required);
  }

  BOOL SetupDiRemoveDevice(HDEVINFO handle, SP_DEVINFO_DATA *device) override {
    DeviceNode node;
    if (!Node(handle, device, node)) {
      return FALSE;
    }
    // Checked before the administrator right, so a 32-bit process on 64-bit Windows gets
    // ERROR_IN_WOW64 whoever runs it.
    if (ctx_.machine.IsWow64()) {
      return Fail(ERROR_IN_WOW64);
    }
    if (!ctx_.machine.administrator) {
      return Fail(ERROR_ACCESS_DENIED);
    }
    // Only the node goes. The set keeps the number and the indexes of its other members, so a
    // caller may remove devices while enumerating; Node reports ERROR_NO_SUCH_DEVINST once the
    // node can no longer be found.
    return devices_.Remove(node.devInst) ? TRUE : FALSE;
  }

  // Removal is the one request handled; for any other the caller is told to do the default action
  // itself.
  BOOL SetupDiCallClassInstaller(DWORD function, HDEVINFO handle, SP_DEVINFO_DATA *device) override {
    if (function != DIF_REMOVE) {
      return Fail(ERROR_DI_DO_DEFAULT);
    }
    return SetupDiRemoveDevice(handle, device);
  }

  // Has to run before SetupDiEnumDriverInfoW and SetupDiSetSelectedDriverW, which read the list it
  // leaves in the set. Finding no driver is still a success: the list is then empty and
  // enumeration ends at index 0.
  BOOL SetupDiBuildDriverInfoList(HDEVINFO handle, SP_DEVINFO_DATA *device, DWORD driverType) override {
    DeviceNode node;
    if (!Node(handle, device, node)) {
      return FALSE;
    }
    if (driverType != SPDIT_COMPATDRIVER) {
      return Fail(ERROR_INVALID_PARAMETER);
    }
    // Every model of a staged package for this machine that names one of the node's ids.
    std::vector<SP_DRVINFO_DATA_W> list;
    // Picks the models by the bitness of Windows, not of the calling process.
    std::u16string decoration = ctx_.machine.Is64BitWindows() ? u"NTamd64" : u"NTx86";
    for (const auto &package : DriverStore(ctx_).Packages()) {
      std::u16string text;
      // A package whose INF cannot be read is left out and does not fail the whole list.
      if (!inf::ReadText(ctx_.system->files(), ctx_.system->kernel(), package.storeInf.c_str(), text)) {
        continue;
      }
      inf::Inf file(text);
      for (const auto &model : inf::Models(file, decoration)) {
        // A model is listed once, however many of its ids the node has.
        if (std::none_of(model.hardwareIds.begin(), model.hardwareIds.end(),
                         [&](const auto &id) { return node.HasId(id); })) {
          continue;
        }
        SP_DRVINFO_DATA_W info;
        info.DriverType = SPDIT_COMPATDRIVER;
        // The size before push_back is the index this entry is about to get.
        info.Reserved = list.size();
        CopyText(info.Description, 256, model.name);
        CopyText(info.MfgName, 256, model.manufacturer);
        CopyText(info.ProviderName, 256, inf::Inf::Unquote(file.Value(u"Version", u"Provider")));
        info.DriverVersion = inf::DriverVersion(file.Value(u"Version", u"DriverVer"));
        list.push_back(info);
      }
    }
    // Replaces an earlier list for the node. Entries the caller still holds from that list may
    // then point at another driver, since they are identified by index.
    Set(handle)->drivers[node.devInst] = list;
    return TRUE;
  }

  BOOL SetupDiEnumDriverInfoW(HDEVINFO handle, SP_DEVINFO_DATA *device, DWORD driverType, DWORD index,
                              SP_DRVINFO_DATA_W *driver) override {
    DeviceNode node;
    if (!Node(handle, device, node)) {
      return FALSE;
    }
    if (!driver || driver->cbSize != sizeof(SP_DRVINFO_DATA_W) || driverType != SPDIT_COMPATDRIVER) {
      return Fail(ERROR_INVALID_PARAMETER);
    }
    auto &lists = Set(handle)->drivers;
    auto found = lists.find(node.devInst);
    // A list that was never built and an index past its end look the same to the caller.
    if (found == lists.end() || index >= found->second.size()) {
      return Fail(ERROR_NO_MORE_ITEMS);
    }
    *driver = found->second[index];
    return TRUE;
  }

  BOOL SetupDiSetSelectedDriverW(HDEVINFO handle, SP_DEVINFO_DATA *device,
                                 SP_DRVINFO_DATA_W *driver) override {
    DeviceNode node;
    if (!Node(handle, device, node)) {
      return FALSE;
    }
    auto &lists = Set(handle)->drivers;
    auto found = lists.find(node.devInst);
    // The entry is recognised by Reserved alone, so the caller has to pass back one that
    // SetupDiEnumDriverInfoW filled in.
    if (!driver || found == lists.end() || driver->Reserved >= found->second.size()) {
      return Fail(ERROR_INVALID_PARAMETER);
    }
    // The choice is stored in the node by its description; nothing is installed here.
    node.selectedDriver = found->second[driver->Reserved].Description;
    return devices_.Update(node) ? TRUE : Fail(ERROR_NO_SUCH_DEVINST);
  }

  // A class name yields one GUID or none. An unknown name is a success with required = 0, so
  // callers have to look at the count and not just at the result.
  BOOL SetupDiClassGuidsFromNameExW(LPCWSTR className, GUID *list, DWORD listSize, DWORD *required,
                                    LPCWSTR machine, void *) override {
    if (!className || (machine && *machine)) {
      return Fail(machine && *machine ? ERROR_INVALID_MACHINENAME : ERROR_INVALID_PARAMETER);
    }
    GUID guid;
    DWORD count = SetupClassGuid(className, guid) ? 1 : 0;
    if (required) {
      *required = count;
    }
    // With listSize = 0 a known class gives required = 1 and ERROR_INSUFFICIENT_BUFFER, which is
    // how a caller asks for the size.
    if (count > listSize || (count && !list)) {
      return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    if (count) {
      list[0] = guid;
    }
    return TRUE;
  }

  CONFIGRET CM_Get_DevNode_Status(ULONG *status, ULONG *problem, DEVINST device, ULONG) override {
    if (!status || !problem) {
      return CR_INVALID_POINTER;
    }
    DeviceNode node;
    // A device that is known but not present is treated like one that does not exist.
    if (!devices_.Find(device, node) || !node.present) {
      return CR_NO_SUCH_DEVINST;
    }
    *status = DN_DRIVER_LOADED | DN_STARTED;
    *problem = 0;
    return CR_SUCCESS;
  }

  // An unknown device gives CR_INVALID_DEVNODE, while a known one without a parent, or whose
  // parent has no node, gives CR_NO_SUCH_DEVINST. A caller walking up the tree stops at the
  // latter.
  CONFIGRET CM_Get_Parent(DEVINST *parent, DEVINST device, ULONG) override {
    if (!parent) {
      return CR_INVALID_POINTER;
    }
    DeviceNode node, above;
    if (!devices_.Find(device, node)) {
      return CR_INVALID_DEVNODE;
    }
    if (node.parentInstanceId.empty() || !devices_.FindInstance(node.parentInstanceId, above)) {
      return CR_NO_SUCH_DEVINST;
    }
    *parent = above.devInst;
    return CR_SUCCESS;
  }

  CONFIGRET CM_Get_Device_IDW(DEVINST device, LPWSTR buffer, ULONG bufferChars, ULONG) override {
    DeviceNode node;
    if (!buffer) {
      return CR_INVALID_POINTER;
    }
    if (!devices_.Find(device, node)) {
      return CR_INVALID_DEVNODE;
    }
    // The size is in characters, and the terminator is written only if there is room. For an id of
    // 20 characters a buffer of 19 is too small, 20 gets the id without terminator and 21 gets
    // both.
    if (bufferChars < node.instanceId.size()) {
      return CR_BUFFER_SMALL;
    }
    std::memcpy(buffer, node.instanceId.data(), node.instanceId.size() * 2);
    if (bufferChars > node.instanceId.size()) {
      buffer[node.instanceId.size()] = 0;
    }
    return CR_SUCCESS;
  }

  bool HasUpdateDriverForPlugAndPlayDevices() override { return ctx_.machine.majorVersion >= 5; }

  // Stages the package in the driver store and then installs it on the devices that have the
  // hardware id. The checks run from cheap to costly, and nothing is changed before all of them
  // have passed.
  BOOL UpdateDriverForPlugAndPlayDevicesA(void *, LPCSTR hardwareId, LPCSTR infPath, DWORD flags,
                                          BOOL *rebootRequired) override {
    if (!HasUpdateDriverForPlugAndPlayDevices()) {
      return Fail(ERROR_PROC_NOT_FOUND);
    }
    if (!hardwareId || !infPath || !*hardwareId || (flags & ~DWORD(INSTALLFLAG_FORCE | 2 | 4))) {
      return Fail(ERROR_INVALID_PARAMETER);
    }
    if (ctx_.machine.IsWow64()) {
      return Fail(ERROR_IN_WOW64);
    }
    if (!ctx_.machine.administrator) {
      return Fail(ERROR_ACCESS_DENIED);
    }
    std::u16string id = Ansi(hardwareId);
    std::vector<DeviceNode> nodes = devices_.Nodes();
    // Checked before staging, so that a call for a device that is not plugged in leaves no package
    // in the store.
    if (std::none_of(nodes.begin(), nodes.end(), [&](const auto &n) { return n.present && n.HasId(id); })) {
      return Fail(ERROR_NO_SUCH_DEVINST);
    }
    DriverPackage package;
    DWORD error = DriverStore(ctx_).Stage(Ansi(infPath), std::u16string(), package);
    if (error != ERROR_SUCCESS) {
      return Fail(error);
    }
    int installed = devices_.InstallPackage(package.published, id, std::u16string(),
                                            (flags & INSTALLFLAG_FORCE) != 0, error);
    if (installed == 0) {
      // error was ERROR_SUCCESS before InstallPackage, so another value comes from there. If it is
      // unchanged, no device took the driver and the caller gets ERROR_NO_MORE_ITEMS.
      return Fail(error != ERROR_SUCCESS ? error : ERROR_NO_MORE_ITEMS);
    }
    if (rebootRequired) {
      *rebootRequired = FALSE;
    }
    LastError() = ERROR_SUCCESS;
    return TRUE;
  }

  bool HasSetupUninstallOEMInf() override {
    // True from version 5.1 on: 5.0 fails both tests, while 5.1 and 6.0 pass.
    return ctx_.machine.majorVersion > 5 ||
           (ctx_.machine.majorVersion == 5 && ctx_.machine.minorVersion >= 1);
  }

  BOOL SetupUninstallOEMInfA(LPCSTR infFileName, DWORD flags, void *) override {
    if (!HasSetupUninstallOEMInf()) {
      return Fail(ERROR_PROC_NOT_FOUND);
    }
    if (!infFileName || flags & ~DWORD(SUOI_FORCEDELETE)) {
      return Fail(ERROR_INVALID_PARAMETER);
    }
    std::u16string name = Ansi(infFileName);
    // Only a published name in the INF folder, never a path.
    if (name.find_first_of(u"\\/:") != std::u16string::npos) {
      return Fail(ERROR_INVALID_NAME);
    }
    DWORD error = DriverStore(ctx_).Remove(name, (flags & SUOI_FORCEDELETE) != 0);
    return error == ERROR_SUCCESS ? TRUE : Fail(error);
  }

 private:
  std::shared_ptr<DeviceSet> Set(HDEVINFO handle) {
    return ctx_.handles.GetAs<DeviceSet>(reinterpret_cast<HANDLE>(handle));
  }

  // The node of a set's member; FALSE with the error when there is none.
  bool Node(HDEVINFO handle, SP_DEVINFO_DATA *device, DeviceNode &node) {
    auto set = Set(handle);
    // Callers return at once on false, because the error is already set. After true they may use
    // Set(handle) without checking it again.
    if (!set) {
      return Fail(ERROR_INVALID_HANDLE);
    }
    // The device has to be a member of this very set; a valid number taken from another set is
    // refused.
    if (!device || device->cbSize != sizeof(SP_DEVINFO_DATA) ||
        std::find(set->devices.begin(), set->devices.end(), device->DevInst) == set->devices.end()) {
      return Fail(ERROR_INVALID_PARAMETER);
    }
    if (!devices_.Find(device->DevInst, node)) {
      return Fail(ERROR_NO_SUCH_DEVINST);
    }
    return true;
  }

  BOOL Text(const std::u16string &text, DWORD *type, BYTE *buffer, DWORD bufferBytes, DWORD *required) {
    if (text.empty()) {
      return Fail(ERROR_INVALID_DATA);
    }
    return Give(TextBytes(text), REG_SZ, type, buffer, bufferBytes, required);
  }

  std::u16string Ansi(LPCSTR text) {
    // The length of -1 makes the count include the terminator: "abc" gives 4, and the resize below
    // brings the text back to 3. A failed conversion gives an empty text.
    int chars = ctx_.system->text().MultiByteToWideChar(0, 0, text, -1, nullptr, 0);
    std::u16string wide(chars > 0 ? chars : 0, u'\0');
    if (chars > 0) {
      ctx_.system->text().MultiByteToWideChar(0, 0, text, -1, wide.data(), chars);
      wide.resize(chars - 1);
    }
    return wide;
  }

  SimContext &ctx_;
  DeviceManager devices_;
};

}  // namespace setupapi

std::unique_ptr<ISetupApi> MakeSetupApi(SimContext &ctx) {
  return std::make_unique<setupapi::SimSetupApi>(ctx);
}

}  // namespace win::sim
