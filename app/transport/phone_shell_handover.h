#pragma once

#include <nlohmann/json.hpp>

// The phone shell's side of a phone printer that was disconnected and not reconnected
// (the user cancelled the reconnect): the link supervision files the notification and
// then hands the printer entry over. The phone shell's controller registers it in
// core::ServiceLocator in the phone layout; without it the hand-over is logged as failed.
class PhoneShellHandover {
 public:
  virtual ~PhoneShellHandover() = default;
  virtual void takeDisconnectedPrinter(const nlohmann::ordered_json &entry) = 0;
};
