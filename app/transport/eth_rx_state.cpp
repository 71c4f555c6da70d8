#include "transport/eth_rx_state.h"

#include "core/sdk_log.h"

namespace {

constexpr qsizetype kSniffMinBytes = 11;
constexpr qsizetype kTailWindow = 5;

QByteArray lastBytes(const QByteArray &bytes, qsizetype n) {
  return bytes.size() <= n ? bytes : bytes.right(n);
}

}  // namespace

bool EthRxState::sniffHeader(const QByteArray &chunk) {
  if (headerSniffed || chunk.size() < kSniffMinBytes) {
    return false;
  }
  if (chunk.startsWith("#QVScript;") || chunk.startsWith("#UT>") || chunk.startsWith("#OM>")) {
    isAes = false;
    isOmReply = chunk.startsWith("#OM>");
    sdk_func::debug(QStringLiteral("未使用AES加密"));
  } else {
    isAes = true;
    sdk_func::debug(QStringLiteral("使用AES加密"));
  }
  headerSniffed = true;
  return true;
}

void EthRxState::appendPlain(const QByteArray &bytes) {
  plain.append(bytes);
  tailWindow = lastBytes(tailWindow + lastBytes(bytes, kTailWindow), kTailWindow);
}

bool EthRxState::endsWithEndMarker() const {
  return tailWindow == transport_func::kEndMarker;
}

bool EthRxState::endsWithEndMarkerAfter(const QByteArray &a, const QByteArray &b) const {
  const QByteArray window =
      lastBytes(lastBytes(tailWindow + lastBytes(a, kTailWindow), kTailWindow) + lastBytes(b, kTailWindow),
                kTailWindow);
  return window == transport_func::kEndMarker;
}

void EthRxState::reset() {
  *this = EthRxState();
}
