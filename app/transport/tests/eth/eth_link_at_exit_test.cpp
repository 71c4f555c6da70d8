// The program's long-lived sockets when it ends with their links open: each kind's
// owner goes with the program's statics, and a socket must report its close while it
// is still a socket. From inside its destructor its close handling would read an object
// that is no longer a QTcpSocket (a fault only a sanitizer sees; here it shows as the
// socket's missing meta-object at its close).
#include "core/manual_clock.h"
#include "core/sdk_log.h"
#include "link/globals.h"
#include "printer_sim/printer_simulator.h"
#include "support/sim_pump.h"
#include "transport/connected_printer_list.h"
#include "transport/eth_rx_worker.h"
#include "transport/eth_sessions.h"
#include "transport/raw_command_client.h"
#include "transport/status_port.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <functional>
#include <ostream>

namespace {

// What the socket's close looked like, read after the program's statics went.
int closes = 0;
bool closedWhole = false;

// Runs after everything made after it was registered has been destroyed; the process
// ends here, so nothing later can blur the answer: 0, one close of a whole socket; 10
// and more, 10 + the closes seen, none of a whole one (2 and 3: no printer or link).
void answerWithTheClose() {
  _exit(closes == 1 && closedWhole ? 0 : 10 + closes);
}

// Opens a link of one kind to the printer at ip; the link's socket, or null.
using OpenLink =
    std::function<QObject *(core::ManualClock &, printer_sim::PrinterSimulator &, const QString &ip)>;

struct LinkKind {
  const char *name;
  OpenLink open;
};
void PrintTo(const LinkKind &kind, std::ostream *out) {
  *out << kind.name;
}

const LinkKind kKinds[] = {
    {"DataLink",
     [](core::ManualClock &clock, printer_sim::PrinterSimulator &sim, const QString &ip) -> QObject * {
       // The receive worker starts with the program, before any link.
       sim_pump::runTask(clock, &sim, []() -> QCoro::Task<bool> {
         co_await EthRxWorker::instance().start();
         co_return true;
       }());
       sim_pump::runTask(clock, &sim,
                         transport_func::sendDataToEth(QByteArrayLiteral("#QVScript;x\r\n"), ip));
       return transport_func::hasActiveEthSession(ip) ? transport_func::activeDataSocket.data() : nullptr;
     }},
    {"StatusPort",
     [](core::ManualClock &clock, printer_sim::PrinterSimulator &sim, const QString &ip) -> QObject * {
       globals::connectType = 1;
       globals::currentIp = ip;
       const bool opened =
           sim_pump::runTask(clock, &sim, transport_func::connectStatusPort()).value_or(false);
       return opened ? transport_func::firstStatusSocketOf(ip) : nullptr;
     }},
    {"CommandPort",
     [](core::ManualClock &clock, printer_sim::PrinterSimulator &sim, const QString &ip) -> QObject * {
       auto *port = new QTcpServer;  // stays open to the end, as the printer's would
       port->listen(QHostAddress(ip), 0);
       return sim_pump::runTask(clock, &sim, SendCommandData::_ensureConnected(ip, port->serverPort()))
           .value_or(nullptr);
     }},
};

class LinkAtExit : public ::testing::TestWithParam<LinkKind> {};

TEST_P(LinkAtExit, AnOpenLinkClosesWhileItsSocketIsWhole) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // Registered before the sockets' owners exist, so it runs after they ended.
        std::atexit(answerWithTheClose);
        QTemporaryDir logDir;
        sdk_func::setLogDirectory(logDir.path());
        sdk_func::setConsoleSink(nullptr);
        core::ManualClock clock;
        core::ScopedClock scoped(clock);
        printer_sim::SimulatorOptions options;
        options.address = printer_sim::pickLoopbackAddress();
        printer_sim::PrinterSimulator sim(options);
        QString error;
        if (!sim.start(&error)) {
          _exit(2);
        }
        QObject *socket = GetParam().open(clock, sim, options.address.toString());
        if (!socket) {
          _exit(3);
        }
        // The close begins with this signal, before any close handling of the kind's
        // own (which may cut the socket's connections).
        QObject::connect(qobject_cast<QIODevice *>(socket), &QIODevice::aboutToClose, [socket] {
          ++closes;
          // Read through its meta-object, which a socket under destruction no longer
          // has as a QTcpSocket.
          closedWhole = qobject_cast<QTcpSocket *>(socket) != nullptr;
        });
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Kinds, LinkAtExit, ::testing::ValuesIn(kKinds),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
