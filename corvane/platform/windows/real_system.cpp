#include "platform/win_system.h"

#include <stdexcept>

namespace win {

// The Windows implementation is being built; until it lands there is no default.
std::shared_ptr<ISystem> makeDefaultSystem() {
  throw std::runtime_error("no simulated Windows system available yet");
}

}  // namespace win
