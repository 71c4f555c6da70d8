#pragma once

#include <QtGlobal>

#include <string>

namespace printer_sim {

// How the printer answers a control command of one key: with retCode (and errorMsg when
// it is not 200), not at all, or after a pause. A refused control is recorded all the same.
struct ControlOutcome {
  int retCode = 200;
  std::string errorMsg = "control refused";
  bool noReply = false;
  qint64 delayMs = 0;
  bool operator==(const ControlOutcome &) const = default;
};

}  // namespace printer_sim
