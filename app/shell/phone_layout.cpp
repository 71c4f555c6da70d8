/*
 * Holds the phone start-up hooks and a list of further service registrations for the whole
 * process, filled by setters and read at start-up.
 */
#include "shell/phone_layout.h"

namespace phone_layout {

namespace {
PhoneStart &provided() {
  static PhoneStart value;
  return value;
}
std::vector<std::function<void()>> &added() {
  static std::vector<std::function<void()>> value;
  return value;
}
}  // namespace

void setStart(PhoneStart start) {
  provided() = std::move(start);
}

const PhoneStart &start() {
  return provided();
}

// The root maker alone decides; the two register hooks may be empty.
bool isProvided() {
  return static_cast<bool>(provided().makeRoot);
}

void addServices(std::function<void()> registerServices) {
  added().push_back(std::move(registerServices));
}

// Runs in the order added and keeps the list, so a later start-up registers the services again.
void registerAddedServices() {
  for (const std::function<void()> &registerServices : added()) {
    if (registerServices) {
      registerServices();
    }
  }
}

}  // namespace phone_layout
