#pragma once

// For the benchmarks that time the command layer against the printer simulator: the
// simulator started on its options' loopback address, the command layer's services
// and workers started, and a data session opened to it over Ethernet, as the program
// has after a connect. Include only in programs that link command and printer_sim.

#include "command/command_registration.h"
#include "command/connect_handshake.h"
#include "command/sdk_reply_files_impl.h"
#include "link/globals.h"
#include "link/msg_isolate_worker.h"
#include "printer_sim/printer_simulator.h"
#include "testing/task_wait.h"
#include "transport/eth_rx_worker.h"

#include <cstdio>
#include <memory>

namespace testing_support {

class BenchPrinterSession {
 public:
  // False, with the reason on stderr, when the simulator does not start or no session
  // opens.
  bool open(const printer_sim::SimulatorOptions &options) {
    _sim = std::make_unique<printer_sim::PrinterSimulator>(options);
    QString error;
    if (!_sim->start(&error)) {
      std::fprintf(stderr, "simulator: %s\n", qPrintable(error));
      return false;
    }
    command::registerServices();
    registerSdkReplyFiles();
    finish(MsgIsolateWorker::instance().start());
    finish(EthRxWorker::instance().start());
    globals::connectType = 1;
    globals::currentIp = options.address.toString();
    if (!finish(sdk_func::connectPrinterSdkPack())) {
      std::fprintf(stderr, "no session with the simulator\n");
      return false;
    }
    _connected = true;
    return true;
  }

  // Closes the session and stops the simulator (once; the destructor does it otherwise).
  void close() {
    if (_connected) {
      finish(sdk_func::closeSdkPack());
      _connected = false;
    }
    if (_sim) {
      _sim->stop();
      _sim.reset();
    }
  }

  ~BenchPrinterSession() { close(); }

  printer_sim::PrinterSimulator &sim() { return *_sim; }

 private:
  std::unique_ptr<printer_sim::PrinterSimulator> _sim;
  bool _connected = false;
};

}  // namespace testing_support
