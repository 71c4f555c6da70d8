#pragma once

// For print tests: a simulated printer on a loopback address of its own whose print
// port is 9101, not echoing what it is sent, and the program's printer state pointing
// at it over Ethernet. Include only in tests that link the link module and printer_sim.

#include "link/globals.h"
#include "printer_sim/printer_simulator.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace testing_support {

// None (and the reason in error) when the simulator cannot start.
inline std::unique_ptr<printer_sim::PrinterSimulator> startPrintPortPrinter(printer_sim::Persona persona,
                                                                            QString *error) {
  printer_sim::SimulatorOptions options;
  options.address = printer_sim::pickLoopbackAddress();
  options.persona = std::move(persona);
  options.persona.allProperty["networkPort"] = 9101;
  auto sim = std::make_unique<printer_sim::PrinterSimulator>(options);
  if (!sim->start(error))
    return nullptr;
  sim->state().setRawEcho(false);
  globals::connectType = 1;
  globals::currentIp = options.address.toString();
  globals::allProperty = {{"networkPort", 9101}};
  return sim;
}

}  // namespace testing_support
