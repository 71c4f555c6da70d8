#pragma once
// A simulated Windows system in a fresh temporary folder, installed as the current
// system for the life of the object (nested ones put the previous system back).

#include <memory>
#include <string>

#include "platform/linux/sim_system.h"
#include "platform/win_system.h"

namespace corvane_test {

class SimRoot {
 public:
  explicit SimRoot(const win::sim::MachineDescription &machine = win::sim::MachineDescription());
  ~SimRoot();
  SimRoot(const SimRoot &) = delete;
  SimRoot &operator=(const SimRoot &) = delete;

  win::sim::SimSystem &system() { return *system_; }
  std::shared_ptr<win::sim::SimSystem> shared() { return system_; }
  const std::string &root() const { return root_; }
  // Host path of a Windows path of this system.
  std::string HostPath(const std::u16string &windowsPath) { return system_->HostPath(windowsPath); }

 private:
  std::string root_;
  std::shared_ptr<win::sim::SimSystem> system_;
  std::unique_ptr<win::ScopedSystem> scope_;
};

// The machine every test sees unless it installs its own: code page 1252.
SimRoot &DefaultSystem();

}  // namespace corvane_test
