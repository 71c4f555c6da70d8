#include "shell/phone_layout.h"

namespace phone_layout {

namespace {
PhoneStart &provided() {
  static PhoneStart value;
  return value;
}
}  // namespace

void setStart(PhoneStart start) {
  provided() = std::move(start);
}

const PhoneStart &start() {
  return provided();
}

bool isProvided() {
  return static_cast<bool>(provided().makeRoot);
}

}  // namespace phone_layout
