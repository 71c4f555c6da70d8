#pragma once

#include "sim_client.h"

#include "printer_sim/printer_simulator.h"

#include <gtest/gtest.h>

#include <memory>

namespace sim_test {

inline const QByteArray kTestKey = QByteArrayLiteral("0123456789abcdef");

// A running simulated printer on a loopback address of its own, with the test key.
class SimFixture : public ::testing::Test {
 protected:
  void startPrinter(printer_sim::Persona persona, const QString &usbFolder = {}) {
    address = printer_sim::pickLoopbackAddress();
    ASSERT_FALSE(address.isNull());
    printer_sim::SimulatorOptions options;
    options.address = address;
    options.persona = std::move(persona);
    options.channelKey = kTestKey;
    options.usbFolder = usbFolder;
    sim = std::make_unique<printer_sim::PrinterSimulator>(options);
    QString error;
    ASSERT_TRUE(sim->start(&error)) << error.toStdString();
  }

  // A client on the printer's data port that speaks the printer's channel.
  std::unique_ptr<SimClient> client(bool encrypted, quint16 port = 9001) {
    auto c = std::make_unique<SimClient>(address, encrypted ? std::optional(kTestKey) : std::nullopt, port);
    EXPECT_TRUE(c->connectToPrinter());
    return c;
  }

  std::unique_ptr<SimClient> connectedClient(bool encrypted) {
    auto c = client(encrypted);
    EXPECT_TRUE(c->handshake());
    return c;
  }

  void TearDown() override {
    if (sim) {
      sim->stop();
    }
  }

  QHostAddress address;
  std::unique_ptr<printer_sim::PrinterSimulator> sim;
};

}  // namespace sim_test
