#pragma once
// Devices and their drivers: the device information sets of setupapi.dll, the
// configuration manager of cfgmgr32.dll, newdev.dll's Plug and Play driver update and
// the removal of an OEM INF from the driver store. The two functions that Windows
// programs look up at run time are behind Has...(), the lookup.

#include "platform/win_types.h"

namespace win {

using LPCSTR = const char *;

struct GUID {
  DWORD Data1 = 0;
  WORD Data2 = 0;
  WORD Data3 = 0;
  BYTE Data4[8] = {};
  friend bool operator==(const GUID &a, const GUID &b) {
    for (int i = 0; i < 8; ++i) {
      if (a.Data4[i] != b.Data4[i]) {
        return false;
      }
    }
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3;
  }
};

// The setup classes the installer names.
inline constexpr GUID GUID_DEVCLASS_PRINTER{
    0x4D36E979, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};
inline constexpr GUID GUID_DEVCLASS_PNPPRINTERS{
    0x4658EE7E, 0xF050, 0x11D1, {0xB6, 0xBD, 0x00, 0xC0, 0x4F, 0xA3, 0x72, 0xA7}};
inline constexpr GUID GUID_DEVCLASS_USB{
    0x36FC9E60, 0xC465, 0x11CF, {0x80, 0x56, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
inline constexpr GUID GUID_DEVCLASS_PORTS{
    0x4D36E978, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};

struct DeviceInfoSetObject;
using HDEVINFO = DeviceInfoSetObject *;
using DEVINST = DWORD;
using CONFIGRET = DWORD;

constexpr DWORD DIGCF_DEFAULT = 0x1;
constexpr DWORD DIGCF_PRESENT = 0x2;
constexpr DWORD DIGCF_ALLCLASSES = 0x4;
constexpr DWORD DIGCF_PROFILE = 0x8;

constexpr DWORD SPDRP_DEVICEDESC = 0;
constexpr DWORD SPDRP_HARDWAREID = 1;
constexpr DWORD SPDRP_COMPATIBLEIDS = 2;
constexpr DWORD SPDRP_CLASS = 7;
constexpr DWORD SPDRP_CLASSGUID = 8;
constexpr DWORD SPDRP_CONFIGFLAGS = 10;
constexpr DWORD SPDRP_MFG = 11;
constexpr DWORD CONFIGFLAG_FINISH_INSTALL = 0x400;

constexpr DWORD DICS_FLAG_GLOBAL = 1;
constexpr DWORD DIREG_DEV = 1;
constexpr DWORD DIF_REMOVE = 5;
constexpr DWORD SPDIT_CLASSDRIVER = 1;
constexpr DWORD SPDIT_COMPATDRIVER = 2;
constexpr DWORD INSTALLFLAG_FORCE = 1;
constexpr DWORD SUOI_FORCEDELETE = 1;

constexpr ULONG DN_DRIVER_LOADED = 0x2;
constexpr ULONG DN_STARTED = 0x8;
constexpr CONFIGRET CR_SUCCESS = 0;
constexpr CONFIGRET CR_INVALID_POINTER = 3;
constexpr CONFIGRET CR_INVALID_DEVNODE = 5;
constexpr CONFIGRET CR_NO_SUCH_DEVINST = 13;
constexpr CONFIGRET CR_BUFFER_SMALL = 26;
constexpr CONFIGRET CR_NO_SUCH_VALUE = 37;

constexpr DWORD ERROR_INVALID_FLAGS = 1004;
constexpr DWORD ERROR_INVALID_MACHINENAME = 1246;
constexpr DWORD ERROR_KEY_DOES_NOT_EXIST = 0xE0000204;
constexpr DWORD ERROR_DI_DO_DEFAULT = 0xE000020E;
constexpr DWORD ERROR_NO_SUCH_DEVINST = 0xE000020B;
constexpr DWORD ERROR_NO_DRIVER_SELECTED = 0xE0000203;
constexpr DWORD ERROR_INF_IN_USE_BY_DEVICES = 0xE000023D;
constexpr DWORD ERROR_IN_WOW64 = 0xE0000235;
constexpr DWORD ERROR_AUTHENTICODE_PUBLISHER_NOT_TRUSTED = 0xE0000243;
constexpr HRESULT SPAPI_E_AUTHENTICODE_PUBLISHER_NOT_TRUSTED = static_cast<HRESULT>(0x800F0243);

// SP_DEVINFO_DATA with Windows' layout.
struct SP_DEVINFO_DATA {
  DWORD cbSize = sizeof(SP_DEVINFO_DATA);
  GUID ClassGuid;
  DWORD DevInst = 0;
  std::uintptr_t Reserved = 0;
};

// SP_DRVINFO_DATA_V2_W with Windows' layout (packed to 1 byte in 32-bit Windows).
#if defined(_WIN32) && !defined(_WIN64)
#pragma pack(push, 1)
#endif
struct SP_DRVINFO_DATA_W {
  DWORD cbSize = sizeof(SP_DRVINFO_DATA_W);
  DWORD DriverType = 0;
  std::uintptr_t Reserved = 0;
  WCHAR Description[256] = {};
  WCHAR MfgName[256] = {};
  WCHAR ProviderName[256] = {};
  FILETIME DriverDate;
  ULONGLONG DriverVersion = 0;
};
#if defined(_WIN32) && !defined(_WIN64)
#pragma pack(pop)
#endif

class ISetupApi {
 public:
  virtual ~ISetupApi() = default;

  // classGuid null with DIGCF_ALLCLASSES: every class; enumerator: the first part of
  // the device instance ids ("USBPRINT", "SWD\PRINTENUM"). INVALID_HANDLE_VALUE on failure.
  virtual HDEVINFO SetupDiGetClassDevsW(const GUID *classGuid, LPCWSTR enumerator, void *window, DWORD flags);
  virtual BOOL SetupDiEnumDeviceInfo(HDEVINFO set, DWORD index, SP_DEVINFO_DATA *device);
  virtual BOOL SetupDiDestroyDeviceInfoList(HDEVINFO set);
  virtual BOOL SetupDiGetDeviceRegistryPropertyW(HDEVINFO set, SP_DEVINFO_DATA *device, DWORD property,
                                                 DWORD *type, BYTE *buffer, DWORD bufferBytes,
                                                 DWORD *required);
  virtual BOOL SetupDiSetDeviceRegistryPropertyW(HDEVINFO set, SP_DEVINFO_DATA *device, DWORD property,
                                                 const BYTE *buffer, DWORD bufferBytes);
  // The device's hardware key (a registry key, closed with RegCloseKey);
  // INVALID_HANDLE_VALUE as an HKEY on failure.
  virtual HKEY SetupDiOpenDevRegKey(HDEVINFO set, SP_DEVINFO_DATA *device, DWORD scope, DWORD profile,
                                    DWORD keyType, REGSAM sam);
  virtual BOOL SetupDiGetCustomDevicePropertyW(HDEVINFO set, SP_DEVINFO_DATA *device, LPCWSTR name,
                                               DWORD flags, DWORD *type, BYTE *buffer, DWORD bufferBytes,
                                               DWORD *required);
  virtual BOOL SetupDiRemoveDevice(HDEVINFO set, SP_DEVINFO_DATA *device);
  virtual BOOL SetupDiCallClassInstaller(DWORD function, HDEVINFO set, SP_DEVINFO_DATA *device);
  virtual BOOL SetupDiBuildDriverInfoList(HDEVINFO set, SP_DEVINFO_DATA *device, DWORD driverType);
  virtual BOOL SetupDiEnumDriverInfoW(HDEVINFO set, SP_DEVINFO_DATA *device, DWORD driverType, DWORD index,
                                      SP_DRVINFO_DATA_W *driver);
  virtual BOOL SetupDiSetSelectedDriverW(HDEVINFO set, SP_DEVINFO_DATA *device, SP_DRVINFO_DATA_W *driver);
  virtual BOOL SetupDiClassGuidsFromNameExW(LPCWSTR className, GUID *list, DWORD listSize, DWORD *required,
                                            LPCWSTR machine, void *reserved);

  virtual CONFIGRET CM_Get_DevNode_Status(ULONG *status, ULONG *problem, DEVINST device, ULONG flags);
  virtual CONFIGRET CM_Get_Device_IDW(DEVINST device, LPWSTR buffer, ULONG bufferChars, ULONG flags);
  // The node the device hangs from (a USB printer's USB device); works for devices that
  // are not present too.
  virtual CONFIGRET CM_Get_Parent(DEVINST *parent, DEVINST device, ULONG flags);

  // newdev.dll's UpdateDriverForPlugAndPlayDevicesA, looked up at run time.
  virtual bool HasUpdateDriverForPlugAndPlayDevices();
  virtual BOOL UpdateDriverForPlugAndPlayDevicesA(void *window, LPCSTR hardwareId, LPCSTR infPath,
                                                  DWORD flags, BOOL *rebootRequired);
  // setupapi.dll's SetupUninstallOEMInfA, looked up at run time (absent before XP).
  virtual bool HasSetupUninstallOEMInf();
  virtual BOOL SetupUninstallOEMInfA(LPCSTR infFileName, DWORD flags, void *reserved);
};

}  // namespace win
