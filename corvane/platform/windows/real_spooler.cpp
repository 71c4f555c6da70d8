// The print spooler over winspool.drv (and kernel32 for the serial settings). The
// driver package functions exist from Vista on and are looked up at run time, so that
// the program still starts on older Windows.
#include "platform/windows/real_internal.h"

// clang-format off
#include <winspool.h>
// clang-format on

namespace win::real {
namespace {

static_assert(sizeof(win::DEVMODEW) == sizeof(::DEVMODEW), "device mode layout");
static_assert(sizeof(win::PRINTER_DEFAULTSW) == sizeof(::PRINTER_DEFAULTSW), "printer defaults layout");
static_assert(sizeof(win::PRINTER_INFO_1W) == sizeof(::PRINTER_INFO_1W), "printer info 1 layout");
static_assert(sizeof(win::PRINTER_INFO_2W) == sizeof(::PRINTER_INFO_2W), "printer info 2 layout");
static_assert(sizeof(win::PRINTER_INFO_5W) == sizeof(::PRINTER_INFO_5W), "printer info 5 layout");
static_assert(sizeof(win::PRINTER_INFO_8W) == sizeof(::PRINTER_INFO_8W), "printer info 8 layout");
static_assert(sizeof(win::DRIVER_INFO_3W) == sizeof(::DRIVER_INFO_3W), "driver info 3 layout");
static_assert(sizeof(win::DRIVER_INFO_6W) == sizeof(::DRIVER_INFO_6W), "driver info 6 layout");
static_assert(sizeof(win::MONITOR_INFO_2W) == sizeof(::MONITOR_INFO_2W), "monitor info 2 layout");
static_assert(sizeof(win::PORT_INFO_2W) == sizeof(::PORT_INFO_2W), "port info 2 layout");
static_assert(sizeof(win::JOB_INFO_1W) == sizeof(::JOB_INFO_1W), "job info 1 layout");
static_assert(sizeof(win::DCB) == sizeof(::DCB), "serial settings layout");
static_assert(sizeof(win::COMMCONFIG) == sizeof(::COMMCONFIG), "port configuration layout");

using UploadFn = ::HRESULT(WINAPI *)(::LPCWSTR, ::LPCWSTR, ::LPCWSTR, ::DWORD, ::HWND, ::LPWSTR, ::PULONG);
using InstallFn = ::HRESULT(WINAPI *)(::LPCWSTR, ::LPCWSTR, ::LPCWSTR, ::LPCWSTR, ::DWORD);
using DeletePackageFn = ::HRESULT(WINAPI *)(::LPCWSTR, ::LPCWSTR, ::LPCWSTR);

inline ::LPWSTR M(LPWSTR s) {
  return reinterpret_cast<::LPWSTR>(s);
}
inline ::LPDWORD D(DWORD *d) {
  return reinterpret_cast<::LPDWORD>(d);
}

// The function's address, as a pointer of type Fn; null when this Windows lacks it.
template <typename Fn>
Fn SpoolerFunction(const char *name) {
  ::HMODULE spooler = ::GetModuleHandleW(L"winspool.drv");
  if (!spooler) {
    spooler = ::LoadLibraryW(L"winspool.drv");
  }
  ::FARPROC address = spooler ? ::GetProcAddress(spooler, name) : nullptr;
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(address));
}

class RealSpooler : public ISpooler {
 public:
  BOOL OpenPrinterW(LPCWSTR name, HANDLE *printer, const PRINTER_DEFAULTSW *defaults) override {
    ::HANDLE result = nullptr;
    ::BOOL ok =
        ::OpenPrinterW(const_cast<::LPWSTR>(W(name)), &result,
                       reinterpret_cast<::PRINTER_DEFAULTSW *>(const_cast<PRINTER_DEFAULTSW *>(defaults)));
    *printer = ok ? H(result) : nullptr;
    return ok;
  }
  BOOL ClosePrinter(HANDLE printer) override { return ::ClosePrinter(H(printer)); }
  BOOL GetPrinterW(HANDLE printer, DWORD level, BYTE *buffer, DWORD bytes, DWORD *needed) override {
    return ::GetPrinterW(H(printer), level, buffer, bytes, D(needed));
  }
  BOOL SetPrinterW(HANDLE printer, DWORD level, BYTE *info, DWORD command) override {
    return ::SetPrinterW(H(printer), level, info, command);
  }
  HANDLE AddPrinterW(LPWSTR server, DWORD level, BYTE *info) override {
    return H(::AddPrinterW(M(server), level, info));
  }
  BOOL DeletePrinter(HANDLE printer) override { return ::DeletePrinter(H(printer)); }
  BOOL AddPrinterConnectionW(LPWSTR name) override { return ::AddPrinterConnectionW(M(name)); }
  BOOL DeletePrinterConnectionW(LPWSTR name) override { return ::DeletePrinterConnectionW(M(name)); }
  BOOL EnumPrintersW(DWORD flags, LPWSTR name, DWORD level, BYTE *buffer, DWORD bytes, DWORD *needed,
                     DWORD *returned) override {
    return ::EnumPrintersW(flags, M(name), level, buffer, bytes, D(needed), D(returned));
  }
  BOOL EnumPrinterDriversW(LPWSTR server, LPWSTR environment, DWORD level, BYTE *buffer, DWORD bytes,
                           DWORD *needed, DWORD *returned) override {
    return ::EnumPrinterDriversW(M(server), M(environment), level, buffer, bytes, D(needed), D(returned));
  }
  BOOL DeletePrinterDriverW(LPWSTR server, LPWSTR environment, LPWSTR driver) override {
    return ::DeletePrinterDriverW(M(server), M(environment), M(driver));
  }
  HRESULT DeletePrinterDriverPackageW(LPCWSTR server, LPCWSTR infPath, LPCWSTR environment) override {
    auto fn = SpoolerFunction<DeletePackageFn>("DeletePrinterDriverPackageW");
    return fn ? fn(W(server), W(infPath), W(environment)) : HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
  }
  BOOL GetPrinterDriverDirectoryW(LPWSTR server, LPWSTR environment, DWORD level, BYTE *buffer, DWORD bytes,
                                  DWORD *needed) override {
    return ::GetPrinterDriverDirectoryW(M(server), M(environment), level, buffer, bytes, D(needed));
  }
  BOOL GetPrintProcessorDirectoryW(LPWSTR server, LPWSTR environment, DWORD level, BYTE *buffer, DWORD bytes,
                                   DWORD *needed) override {
    return ::GetPrintProcessorDirectoryW(M(server), M(environment), level, buffer, bytes, D(needed));
  }
  BOOL EnumMonitorsW(LPWSTR server, DWORD level, BYTE *buffer, DWORD bytes, DWORD *needed,
                     DWORD *returned) override {
    return ::EnumMonitorsW(M(server), level, buffer, bytes, D(needed), D(returned));
  }
  BOOL AddMonitorW(LPWSTR server, DWORD level, BYTE *info) override {
    return ::AddMonitorW(M(server), level, info);
  }
  BOOL EnumPortsW(LPWSTR server, DWORD level, BYTE *buffer, DWORD bytes, DWORD *needed,
                  DWORD *returned) override {
    return ::EnumPortsW(M(server), level, buffer, bytes, D(needed), D(returned));
  }
  BOOL AddPortW(LPWSTR server, void *window, LPWSTR monitor) override {
    return ::AddPortW(M(server), static_cast<::HWND>(window), M(monitor));
  }
  BOOL ConfigurePortW(LPWSTR server, void *window, LPWSTR port) override {
    return ::ConfigurePortW(M(server), static_cast<::HWND>(window), M(port));
  }
  BOOL XcvDataW(HANDLE xcv, LPCWSTR dataName, BYTE *input, DWORD inputBytes, BYTE *output, DWORD outputBytes,
                DWORD *outputNeeded, DWORD *status) override {
    return ::XcvDataW(H(xcv), W(dataName), input, inputBytes, output, outputBytes, D(outputNeeded),
                      D(status));
  }
  DWORD GetPrinterDataW(HANDLE printer, LPWSTR value, DWORD *type, BYTE *data, DWORD bytes,
                        DWORD *needed) override {
    return ::GetPrinterDataW(H(printer), M(value), D(type), data, bytes, D(needed));
  }
  DWORD GetPrinterDataExW(HANDLE printer, LPCWSTR key, LPCWSTR value, DWORD *type, BYTE *data, DWORD bytes,
                          DWORD *needed) override {
    return ::GetPrinterDataExW(H(printer), W(key), W(value), D(type), data, bytes, D(needed));
  }
  DWORD SetPrinterDataW(HANDLE printer, LPWSTR value, DWORD type, BYTE *data, DWORD bytes) override {
    return ::SetPrinterDataW(H(printer), M(value), type, data, bytes);
  }
  LONG DocumentPropertiesW(void *window, HANDLE printer, LPWSTR device, DEVMODEW *output, DEVMODEW *input,
                           DWORD mode) override {
    return ::DocumentPropertiesW(static_cast<::HWND>(window), H(printer), M(device),
                                 reinterpret_cast<::DEVMODEW *>(output),
                                 reinterpret_cast<::DEVMODEW *>(input), mode);
  }
  BOOL EnumJobsW(HANDLE printer, DWORD first, DWORD count, DWORD level, BYTE *buffer, DWORD bytes,
                 DWORD *needed, DWORD *returned) override {
    return ::EnumJobsW(H(printer), first, count, level, buffer, bytes, D(needed), D(returned));
  }
  BOOL SetJobW(HANDLE printer, DWORD job, DWORD level, BYTE *info, DWORD command) override {
    return ::SetJobW(H(printer), job, level, info, command);
  }
  // The engine's ordinals 203 and 204 are these two functions.
  BOOL GetDefaultPrinterW(LPWSTR buffer, DWORD *chars) override {
    return ::GetDefaultPrinterW(M(buffer), D(chars));
  }
  BOOL SetDefaultPrinterW(LPCWSTR name) override { return ::SetDefaultPrinterW(W(name)); }
  bool HasDriverPackageFunctions() override {
    return SpoolerFunction<UploadFn>("UploadPrinterDriverPackageW") &&
           SpoolerFunction<InstallFn>("InstallPrinterDriverFromPackageW");
  }
  HRESULT UploadPrinterDriverPackageW(LPCWSTR server, LPCWSTR infPath, LPCWSTR environment, DWORD flags,
                                      void *window, LPWSTR dest, ULONG *destChars) override {
    auto fn = SpoolerFunction<UploadFn>("UploadPrinterDriverPackageW");
    return fn ? fn(W(server), W(infPath), W(environment), flags, static_cast<::HWND>(window), M(dest),
                   reinterpret_cast<::PULONG>(destChars))
              : HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
  }
  HRESULT InstallPrinterDriverFromPackageW(LPCWSTR server, LPCWSTR infPath, LPCWSTR driver,
                                           LPCWSTR environment, DWORD flags) override {
    auto fn = SpoolerFunction<InstallFn>("InstallPrinterDriverFromPackageW");
    return fn ? fn(W(server), W(infPath), W(driver), W(environment), flags)
              : HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
  }
  BOOL GetDefaultCommConfigW(LPCWSTR name, COMMCONFIG *config, DWORD *size) override {
    return ::GetDefaultCommConfigW(W(name), reinterpret_cast<::LPCOMMCONFIG>(config), D(size));
  }
};

}  // namespace

std::unique_ptr<ISpooler> MakeSpooler() {
  return std::make_unique<RealSpooler>();
}

}  // namespace win::real
