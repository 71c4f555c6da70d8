#pragma once

// For tests of the printer modules: the program-wide printer state (link/globals.h)
// back to what a fresh program holds, so one case's connection never leaks into the
// next. Include only in tests that link the link module.

#include "link/current_mobile_printer.h"
#include "link/globals.h"
#include "link/globals_disconnect_marks.h"

#include "core/json_fwd.h"

namespace testing_support {

inline void resetPrinterGlobals() {
  globals::isConnected = false;
  globals::isConnecting = false;
  globals::isConnecting_usb = false;
  globals::statusPollPaused = false;
  globals::currentIp.clear();
  globals::currentUsbPort = 0;
  globals::polledUsbPort = 0;
  globals::isOldPrinter = false;
  globals::connectType = 1;
  globals::allInfo = nlohmann::ordered_json::object();
  globals::allInfo_usb = nlohmann::ordered_json::object();
  globals::setCurrentMobilePrinter(nlohmann::ordered_json::object());
  globals::printerSeries = nlohmann::ordered_json::object();
  globals::printerList.clear();
  globals::printerList_usb.clear();
  globals::label = Label();
  globals::label_usb = Label();
  globals::compatibilityMode = false;
  globals::compatPrinterDpiIndex = 1;
  globals::mainMenuIndex = 0;
  globals::startupFilePath.clear();
  globals::_intentionalDisconnectAtMs.clear();
  sdk_func::isSdkCommandRunning = false;
}

}  // namespace testing_support
