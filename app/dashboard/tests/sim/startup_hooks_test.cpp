// The calls the lower layers leave to the program (a std::function each, unset means
// "nothing is told" or a logged failure) are all assigned by the real start-up
// (in-process, offscreen, on the test clock). Each is emptied before the start-up,
// so one that an earlier case of the same process assigned does not count.

#include "cloud/zantor_http_client.h"
#include "command/cmd_info.h"
#include "command/connect_handshake.h"
#include "command/send_and_await.h"
#include "shell/tests/support/in_process_startup.h"
#include "transport/eth_sessions.h"
#include "transport/status_port.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

struct StartupHook {
  const char *name;
  std::function<void()> clear;
  std::function<bool()> assigned;
};

template <class Signature>
StartupHook globalHook(const char *name, std::function<Signature> &hook) {
  return {name, [&hook] { hook = {}; }, [&hook] { return static_cast<bool>(hook); }};
}

std::vector<StartupHook> startupHooks() {
  return {
      globalHook("sdk_func::oldPrinterCheck", sdk_func::oldPrinterCheck),
      globalHook("sdk_func::desktopConnectionAttemptStarted", sdk_func::desktopConnectionAttemptStarted),
      globalHook("sdk_func::usbSendData", sdk_func::usbSendData),
      globalHook("sdk_func::usbReceiveData", sdk_func::usbReceiveData),
      globalHook("transport_func::dataKeepAliveCommand", transport_func::dataKeepAliveCommand),
      globalHook("transport_func::connectStatusPortHook", transport_func::connectStatusPortHook),
      globalHook("transport_func::onActiveLinkLost", transport_func::onActiveLinkLost),
      globalHook("transport_func::activeLinkLostHook", transport_func::activeLinkLostHook),
      {"ZantorHttpClient::languageCodeProvider", [] { ZantorHttpClient::setLanguageCodeProvider({}); },
       [] { return static_cast<bool>(ZantorHttpClient::languageCodeProvider()); }},
      {"sdk_func::setUpgradeFWControllerFactory", [] { sdk_func::setUpgradeFWControllerFactory({}); },
       [] {
         try {
           sdk_func::upgradeFWController();
           return true;
         } catch (const std::logic_error &) {
           return false;
         }
       }},
  };
}

class StartupHooks : public InProcessStartupTest {
 protected:
  StartupHooks() : InProcessStartupTest(QByteArrayLiteral("startup-hooks-16")) {}
};

TEST_F(StartupHooks, TheStartUpAssignsEveryHookItOwes) {
  const std::vector<StartupHook> hooks = startupHooks();
  for (const StartupHook &hook : hooks)
    hook.clear();
  startApplication();
  ASSERT_TRUE(commandsIdle());
  for (const StartupHook &hook : hooks)
    EXPECT_TRUE(hook.assigned()) << hook.name << " is left empty by the start-up";
}

}  // namespace
