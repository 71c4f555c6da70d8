#pragma once

// A firmware link that records what is sent and answers each read with the next
// scripted reply (none: no reply). Hooks let a test act at a chosen send.
#include "firmware/firmware_link.h"

#include <QList>

#include <functional>
#include <optional>

class ScriptedFirmwareLink final : public FirmwareLink {
 public:
  QCoro::Task<> send(QByteArray bytes) override {
    if (closed) {
      throw FirmwareStateError(QStringLiteral("closed"));
    }
    ++sendCount;
    if (onSend) {
      onSend(sendCount, bytes);
    }
    if (refuseSendAt == sendCount) {
      throw FirmwareLinkSendException(QStringLiteral("USB 发送失败（sendData 返回 false）"));
    }
    sent.append(bytes);
    writes.append(bytes);
    co_return;
  }
  QCoro::Task<std::optional<QByteArray>> readReply(qint64 timeoutMs) override {
    readTimeouts.append(timeoutMs);
    if (replies.isEmpty()) {
      co_return std::nullopt;
    }
    co_return replies.takeFirst();
  }
  std::optional<QByteArray> discardPending() override {
    if (stale.isEmpty()) {
      return std::nullopt;
    }
    return std::exchange(stale, {});
  }
  void close() override { closed = true; }

  QList<std::optional<QByteArray>> replies;
  QByteArray stale;
  QByteArray sent;  // everything, in order
  QList<QByteArray> writes;
  QList<qint64> readTimeouts;
  int sendCount = 0;
  int refuseSendAt = 0;
  std::function<void(int, const QByteArray &)> onSend;
  bool closed = false;
};

inline QByteArray scriptedOk() {
  return QByteArrayLiteral("#OM>:result=1");
}
inline QByteArray scriptedRejected() {
  return QByteArrayLiteral("#OM>:result=0");
}
