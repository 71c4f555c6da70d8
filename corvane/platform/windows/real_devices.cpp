// Devices, certificates and Bluetooth over the Windows libraries: setupapi and
// cfgmgr32 linked; newdev's and setupapi's run-time functions and Bthprops.cpl looked
// up by name, as the installer's callers expect.
#include "platform/windows/real_internal.h"

// clang-format off
#include <setupapi.h>
#include <cfgmgr32.h>
#include <wincrypt.h>
// clang-format on

namespace win::real {
namespace {

static_assert(sizeof(win::GUID) == sizeof(::GUID), "GUID layout");
static_assert(sizeof(win::SP_DEVINFO_DATA) == sizeof(::SP_DEVINFO_DATA), "device info layout");
static_assert(sizeof(win::SP_DRVINFO_DATA_W) == sizeof(::SP_DRVINFO_DATA_V2_W), "driver info layout");
static_assert(sizeof(win::CERT_CONTEXT) == sizeof(::CERT_CONTEXT), "certificate context layout");
static_assert(sizeof(win::CERT_INFO) == sizeof(::CERT_INFO), "certificate info layout");

inline ::HDEVINFO S(HDEVINFO set) {
  return reinterpret_cast<::HDEVINFO>(set);
}
inline ::PSP_DEVINFO_DATA D(win::SP_DEVINFO_DATA *device) {
  return reinterpret_cast<::PSP_DEVINFO_DATA>(device);
}
inline ::PSP_DRVINFO_DATA_V2_W R(win::SP_DRVINFO_DATA_W *driver) {
  return reinterpret_cast<::PSP_DRVINFO_DATA_V2_W>(driver);
}

// A function of a library loaded by name; null when the library or the function is missing.
template <typename Fn>
Fn LibraryFunction(const wchar_t *library, const char *name) {
  ::HMODULE module = ::GetModuleHandleW(library);
  if (!module) {
    module = ::LoadLibraryW(library);
  }
  ::FARPROC address = module ? ::GetProcAddress(module, name) : nullptr;
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(address));
}

using UpdateDriverFn = ::BOOL(WINAPI *)(::HWND, ::LPCSTR, ::LPCSTR, ::DWORD, ::PBOOL);
using UninstallOemInfFn = ::BOOL(WINAPI *)(::PCSTR, ::DWORD, ::PVOID);

class RealSetupApi : public ISetupApi {
 public:
  HDEVINFO SetupDiGetClassDevsW(const GUID *cls, LPCWSTR enumerator, void *window, DWORD flags) override {
    return reinterpret_cast<HDEVINFO>(::SetupDiGetClassDevsW(
        reinterpret_cast<const ::GUID *>(cls), W(enumerator), static_cast<::HWND>(window), flags));
  }
  BOOL SetupDiEnumDeviceInfo(HDEVINFO set, DWORD index, win::SP_DEVINFO_DATA *device) override {
    return ::SetupDiEnumDeviceInfo(S(set), index, D(device));
  }
  BOOL SetupDiDestroyDeviceInfoList(HDEVINFO set) override { return ::SetupDiDestroyDeviceInfoList(S(set)); }
  BOOL SetupDiGetDeviceRegistryPropertyW(HDEVINFO set, win::SP_DEVINFO_DATA *device, DWORD property,
                                         DWORD *type, BYTE *buffer, DWORD bytes, DWORD *required) override {
    return ::SetupDiGetDeviceRegistryPropertyW(S(set), D(device), property, reinterpret_cast<::PDWORD>(type),
                                               buffer, bytes, reinterpret_cast<::PDWORD>(required));
  }
  BOOL SetupDiSetDeviceRegistryPropertyW(HDEVINFO set, win::SP_DEVINFO_DATA *device, DWORD property,
                                         const BYTE *buffer, DWORD bytes) override {
    return ::SetupDiSetDeviceRegistryPropertyW(S(set), D(device), property, buffer, bytes);
  }
  HKEY SetupDiOpenDevRegKey(HDEVINFO set, win::SP_DEVINFO_DATA *device, DWORD scope, DWORD profile,
                            DWORD keyType, REGSAM sam) override {
    return reinterpret_cast<HKEY>(::SetupDiOpenDevRegKey(S(set), D(device), scope, profile, keyType, sam));
  }
  BOOL SetupDiGetCustomDevicePropertyW(HDEVINFO set, win::SP_DEVINFO_DATA *device, LPCWSTR name, DWORD flags,
                                       DWORD *type, BYTE *buffer, DWORD bytes, DWORD *required) override {
    return ::SetupDiGetCustomDevicePropertyW(S(set), D(device), W(name), flags,
                                             reinterpret_cast<::PDWORD>(type), buffer, bytes,
                                             reinterpret_cast<::PDWORD>(required));
  }
  BOOL SetupDiRemoveDevice(HDEVINFO set, win::SP_DEVINFO_DATA *device) override {
    return ::SetupDiRemoveDevice(S(set), D(device));
  }
  BOOL SetupDiCallClassInstaller(DWORD function, HDEVINFO set, win::SP_DEVINFO_DATA *device) override {
    return ::SetupDiCallClassInstaller(function, S(set), D(device));
  }
  BOOL SetupDiBuildDriverInfoList(HDEVINFO set, win::SP_DEVINFO_DATA *device, DWORD type) override {
    return ::SetupDiBuildDriverInfoList(S(set), D(device), type);
  }
  BOOL SetupDiEnumDriverInfoW(HDEVINFO set, win::SP_DEVINFO_DATA *device, DWORD type, DWORD index,
                              win::SP_DRVINFO_DATA_W *driver) override {
    return ::SetupDiEnumDriverInfoW(S(set), D(device), type, index, R(driver));
  }
  BOOL SetupDiSetSelectedDriverW(HDEVINFO set, win::SP_DEVINFO_DATA *device,
                                 win::SP_DRVINFO_DATA_W *driver) override {
    return ::SetupDiSetSelectedDriverW(S(set), D(device), R(driver));
  }
  BOOL SetupDiClassGuidsFromNameExW(LPCWSTR name, GUID *list, DWORD size, DWORD *required, LPCWSTR machine,
                                    void *reserved) override {
    return ::SetupDiClassGuidsFromNameExW(W(name), reinterpret_cast<::LPGUID>(list), size,
                                          reinterpret_cast<::PDWORD>(required), W(machine), reserved);
  }
  CONFIGRET CM_Get_DevNode_Status(ULONG *status, ULONG *problem, DEVINST device, ULONG flags) override {
    return ::CM_Get_DevNode_Status(reinterpret_cast<::PULONG>(status), reinterpret_cast<::PULONG>(problem),
                                   device, flags);
  }
  CONFIGRET CM_Get_Device_IDW(DEVINST device, LPWSTR buffer, ULONG chars, ULONG flags) override {
    return ::CM_Get_Device_IDW(device, W(buffer), chars, flags);
  }
  CONFIGRET CM_Get_Parent(DEVINST *parent, DEVINST device, ULONG flags) override {
    ::DEVINST found = 0;
    const CONFIGRET result = ::CM_Get_Parent(&found, device, flags);
    if (parent) {
      *parent = found;
    }
    return result;
  }
  bool HasUpdateDriverForPlugAndPlayDevices() override {
    return LibraryFunction<UpdateDriverFn>(L"newdev.dll", "UpdateDriverForPlugAndPlayDevicesA") != nullptr;
  }
  BOOL UpdateDriverForPlugAndPlayDevicesA(void *window, LPCSTR id, LPCSTR inf, DWORD flags,
                                          BOOL *reboot) override {
    auto fn = LibraryFunction<UpdateDriverFn>(L"newdev.dll", "UpdateDriverForPlugAndPlayDevicesA");
    if (!fn) {
      ::SetLastError(ERROR_PROC_NOT_FOUND);
      return FALSE;
    }
    return fn(static_cast<::HWND>(window), id, inf, flags, reinterpret_cast<::PBOOL>(reboot));
  }
  bool HasSetupUninstallOEMInf() override {
    return LibraryFunction<UninstallOemInfFn>(L"setupapi.dll", "SetupUninstallOEMInfA") != nullptr;
  }
  BOOL SetupUninstallOEMInfA(LPCSTR name, DWORD flags, void *reserved) override {
    auto fn = LibraryFunction<UninstallOemInfFn>(L"setupapi.dll", "SetupUninstallOEMInfA");
    if (!fn) {
      ::SetLastError(ERROR_PROC_NOT_FOUND);
      return FALSE;
    }
    return fn(name, flags, reserved);
  }
};

class RealCrypt : public ICrypt {
 public:
  const win::CERT_CONTEXT *CertCreateCertificateContext(DWORD encoding, const BYTE *encoded,
                                                        DWORD bytes) override {
    return reinterpret_cast<const win::CERT_CONTEXT *>(
        ::CertCreateCertificateContext(encoding, encoded, bytes));
  }
  BOOL CertFreeCertificateContext(const win::CERT_CONTEXT *context) override {
    return ::CertFreeCertificateContext(reinterpret_cast<::PCCERT_CONTEXT>(context));
  }
};

// Bthprops.cpl, loaded for each call and freed again.
class RealBluetooth : public IBluetooth {
 public:
  bool HasBluetoothLibrary() override {
    ::HMODULE module = ::LoadLibraryW(L"Bthprops.cpl");
    if (module) {
      ::FreeLibrary(module);
    }
    return module != nullptr;
  }
  HBLUETOOTH_RADIO_FIND BluetoothFindFirstRadio(const BLUETOOTH_FIND_RADIO_PARAMS *params,
                                                HANDLE *radio) override {
    using Fn = void *(WINAPI *)(const void *, ::HANDLE *);
    return reinterpret_cast<HBLUETOOTH_RADIO_FIND>(Call<Fn>("BluetoothFindFirstRadio",
                                                            static_cast<void *>(nullptr), params,
                                                            reinterpret_cast<::HANDLE *>(radio)));
  }
  BOOL BluetoothFindRadioClose(HBLUETOOTH_RADIO_FIND find) override {
    using Fn = ::BOOL(WINAPI *)(void *);
    return Call<Fn>("BluetoothFindRadioClose", FALSE, static_cast<void *>(find));
  }
  DWORD BluetoothGetRadioInfo(HANDLE radio, BLUETOOTH_RADIO_INFO *info) override {
    using Fn = ::DWORD(WINAPI *)(::HANDLE, void *);
    return Call<Fn>("BluetoothGetRadioInfo", static_cast<::DWORD>(ERROR_MOD_NOT_FOUND), H(radio),
                    static_cast<void *>(info));
  }
  BOOL BluetoothSelectDevices(BLUETOOTH_SELECT_DEVICE_PARAMS *params) override {
    using Fn = ::BOOL(WINAPI *)(void *);
    return Call<Fn>("BluetoothSelectDevices", FALSE, static_cast<void *>(params));
  }
  BOOL BluetoothSelectDevicesFree(BLUETOOTH_SELECT_DEVICE_PARAMS *params) override {
    using Fn = ::BOOL(WINAPI *)(void *);
    return Call<Fn>("BluetoothSelectDevicesFree", FALSE, static_cast<void *>(params));
  }

 private:
  template <typename Fn, typename Result, typename... Args>
  static Result Call(const char *name, Result missing, Args... args) {
    ::HMODULE module = ::LoadLibraryW(L"Bthprops.cpl");
    Fn fn =
        module ? reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(::GetProcAddress(module, name))) : nullptr;
    Result result = fn ? static_cast<Result>(fn(args...)) : missing;
    if (!fn) {
      ::SetLastError(module ? ERROR_PROC_NOT_FOUND : ERROR_MOD_NOT_FOUND);
    }
    if (module) {
      ::FreeLibrary(module);
    }
    return result;
  }
};

}  // namespace

std::unique_ptr<ISetupApi> MakeSetupApi() {
  return std::make_unique<RealSetupApi>();
}
std::unique_ptr<ICrypt> MakeCrypt() {
  return std::make_unique<RealCrypt>();
}
std::unique_ptr<IBluetooth> MakeBluetooth() {
  return std::make_unique<RealBluetooth>();
}

}  // namespace win::real
