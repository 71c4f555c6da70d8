#pragma once

// First: the readers' headers take the JSON type by value.
#include <nlohmann/json.hpp>

#include "link/aes.h"
#include "transport/eth_rx_reassembly.h"
#include "transport/heartbeat.h"
#include "transport/report_dispatch.h"
#include "transport/status_frame_assembler.h"

#include <QByteArray>

#include <QString>

#include <exception>
#include <memory>
#include <vector>

// What a peer that answers as a printer sends: status-port bytes cut into report
// lines, each line dispatched (postInfo reports, status, pong); and Ethernet reply
// chunks reassembled.
namespace decoder_fuzz {

inline const QByteArray &statusFuzzKey() {
  static const QByteArray key = QByteArrayLiteral("0123456789abcdef");
  return key;
}

inline void statusPort(const QByteArray &input) {
  static auto heartbeat =
      std::make_shared<transport_func::Heartbeathandle>(nullptr, QStringLiteral("127.9.8.7"));
  auto *socket = reinterpret_cast<QTcpSocket *>(0x1234);  // identity only, never used
  transport_func::StatusFrameAssembler assembler(statusFuzzKey());
  // The line as plain text, and the bytes as the encrypted stream.
  transport_func::_dispatchStatusReport(QString::fromUtf8(input), *heartbeat, socket);
  for (const QString &line : assembler.feed(input)) {
    transport_func::_dispatchStatusReport(line, *heartbeat, socket);
  }
  for (const QString &line : assembler.feed(aes::encryptAes(input, statusFuzzKey()))) {
    transport_func::_dispatchStatusReport(line, *heartbeat, socket);
  }
  EthRxSession session;
  session.channelKey = statusFuzzKey();
  session.begin(1, QStringLiteral("fuzz.bin"), 0, 1, 0);
  const qsizetype half = input.size() / 2;
  try {
    static_cast<void>(session.feed(1, input.left(half)));
    static_cast<void>(session.feed(1, input.mid(half)));
  } catch (const std::exception &) {
    // a reply that does not decrypt: the receive worker drops it the same way
  }
}

inline std::vector<QByteArray> statusPortSeeds() {
  return {"req;postInfo;60;{\"data\":{\"errId\":33072,\"note\":\"a;b;c\",\"paramList\":[5,0,0,1,1]}}",
          "req;status;1;{\"printerStatus\":0,\"mediaLeft\":30}", "pong;12",
          "req;postInfo;0;{\"data\":" + QByteArray(700, '[') + QByteArray(700, ']') + "}",
          "#UT>000000000\0\0\0"
          "0123" +
              QByteArray(40, '\0') + "#End\n"};
}

}  // namespace decoder_fuzz
