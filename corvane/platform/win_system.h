#pragma once
// The Windows system corvane runs on: one object with an interface per area, and the
// process-wide accessor to the current one. Here (Linux) the default is the simulated
// system under CORVANE_SYSROOT; on Windows the real one. Tests install their own.

#include <memory>

#include "platform/win_bluetooth.h"
#include "platform/win_clock.h"
#include "platform/win_crypt.h"
#include "platform/win_debug.h"
#include "platform/win_event_log.h"
#include "platform/win_files.h"
#include "platform/win_image.h"
#include "platform/win_kernel.h"
#include "platform/win_modules.h"
#include "platform/win_profile.h"
#include "platform/win_registry.h"
#include "platform/win_security.h"
#include "platform/win_services.h"
#include "platform/win_setupapi.h"
#include "platform/win_shell.h"
#include "platform/win_spooler.h"
#include "platform/win_system_info.h"
#include "platform/win_text.h"
#include "platform/win_types.h"
#include "platform/win_user.h"
#include "platform/win_version.h"

namespace win {

class ISystem {
 public:
  virtual ~ISystem() = default;

  virtual IKernel &kernel() = 0;
  virtual IRegistry &registry() = 0;
  virtual IFiles &files() = 0;
  virtual IEventLog &eventLog() = 0;
  virtual IClock &clock() = 0;
  virtual ISystemInfo &systemInfo() = 0;
  virtual IText &text() = 0;
  virtual IVersion &version() = 0;
  virtual IDebug &debug() = 0;
  // Areas added later have a default whose every call fails with
  // ERROR_CALL_NOT_IMPLEMENTED, so systems written before them (test wrappers) still build.
  virtual IModules &modules();
  virtual IServices &services();
  virtual ISecurity &security();
  virtual IProfile &profile();
  virtual IShell &shell();
  virtual ISpooler &spooler();
  virtual ISetupApi &setupApi();
  virtual ICrypt &crypt();
  virtual IBluetooth &bluetooth();
  virtual IUser &user();
  virtual IImage &image();
};

// The current system; made on first use when none was installed (the simulated system
// needs CORVANE_SYSROOT and throws std::runtime_error without it).
ISystem &system();
// Installs a system for the whole process (null: back to the default on next use).
void setSystem(std::shared_ptr<ISystem> system);
std::shared_ptr<ISystem> currentSystem();

// Installs a system for a scope and puts the previous one back at its end.
class ScopedSystem {
 public:
  explicit ScopedSystem(std::shared_ptr<ISystem> system);
  ~ScopedSystem();
  ScopedSystem(const ScopedSystem &) = delete;
  ScopedSystem &operator=(const ScopedSystem &) = delete;

 private:
  std::shared_ptr<ISystem> previous_;
};

// Short ways to the areas of the current system.
inline IKernel &kernel() {
  return system().kernel();
}
inline IRegistry &registry() {
  return system().registry();
}
inline IFiles &files() {
  return system().files();
}
inline IEventLog &eventLog() {
  return system().eventLog();
}
inline IClock &clock() {
  return system().clock();
}
inline ISystemInfo &systemInfo() {
  return system().systemInfo();
}
inline IText &text() {
  return system().text();
}
inline IVersion &version() {
  return system().version();
}
inline IDebug &debug() {
  return system().debug();
}
inline IModules &modules() {
  return system().modules();
}
inline IServices &services() {
  return system().services();
}
inline ISecurity &security() {
  return system().security();
}
inline IProfile &profile() {
  return system().profile();
}
inline IShell &shell() {
  return system().shell();
}
inline ISpooler &spooler() {
  return system().spooler();
}
inline ISetupApi &setupApi() {
  return system().setupApi();
}
inline ICrypt &crypt() {
  return system().crypt();
}
inline IBluetooth &bluetooth() {
  return system().bluetooth();
}
inline IUser &user() {
  return system().user();
}
inline IImage &image() {
  return system().image();
}

// The system made when none is installed (implemented per operating system).
std::shared_ptr<ISystem> makeDefaultSystem();

}  // namespace win
