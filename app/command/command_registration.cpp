#include "command/command_registration.h"

#include "command/sdk_reply_link_impl.h"
#include "core/service_locator.h"
#include "link/sdk_reply_link.h"

#include <memory>

namespace command {

void registerServices() {
  auto &locator = core::ServiceLocator::instance();
  if (!locator.isRegistered<SdkReplyLink>()) {
    locator.put<SdkReplyLink>(std::make_unique<SdkReplyLinkImpl>(), {}, true);
  }
}

}  // namespace command
