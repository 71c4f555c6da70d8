#pragma once
// A system that hands every area to another one but its spooler, for which a test puts
// a spooler of its own (recording or failing calls) in front of the other system's. It
// keeps the other system alive: the shared event log writers may hold this one beyond
// the test.

#include <memory>

#include "platform/win_system.h"

namespace engine_test {

template <class Spooler>
class SpoolerInFrontSystem : public win::ISystem {
 public:
  explicit SpoolerInFrontSystem(std::shared_ptr<win::ISystem> inner)
      : owner_(std::move(inner)), inner_(*owner_), spooler_(inner_.spooler()) {}
  win::IKernel &kernel() override { return inner_.kernel(); }
  win::IRegistry &registry() override { return inner_.registry(); }
  win::IFiles &files() override { return inner_.files(); }
  win::IEventLog &eventLog() override { return inner_.eventLog(); }
  win::IClock &clock() override { return inner_.clock(); }
  win::ISystemInfo &systemInfo() override { return inner_.systemInfo(); }
  win::IText &text() override { return inner_.text(); }
  win::IVersion &version() override { return inner_.version(); }
  win::IDebug &debug() override { return inner_.debug(); }
  win::IModules &modules() override { return inner_.modules(); }
  win::IServices &services() override { return inner_.services(); }
  win::ISecurity &security() override { return inner_.security(); }
  win::IProfile &profile() override { return inner_.profile(); }
  win::IShell &shell() override { return inner_.shell(); }
  win::ISpooler &spooler() override { return spooler_; }
  win::ISetupApi &setupApi() override { return inner_.setupApi(); }
  win::ICrypt &crypt() override { return inner_.crypt(); }
  win::IBluetooth &bluetooth() override { return inner_.bluetooth(); }
  // The spooler in front.
  Spooler &inFront() { return spooler_; }

 private:
  std::shared_ptr<win::ISystem> owner_;
  win::ISystem &inner_;
  Spooler spooler_;
};

}  // namespace engine_test
