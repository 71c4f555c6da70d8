#pragma once

#include "transport/eth_rx_reassembly.h"
#include "transport/eth_rx_result.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <map>

namespace eth_rx_detail {

// The receive worker proper: lives in the worker thread, keeps one reassembly per
// session and posts every completed reply. Talks only through queued signals.
class RxWorkerObject : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

 public slots:
  void announce();
  void onBegin(int sessionId, int epoch, const QString &fileName, int isQvscriptCommand, const QString &text,
               int expectedReplyKind, int qvscriptCommandKind, const QByteArray &channelKey);
  void onFeed(int sessionId, const QByteArray &bytes);
  void onAbort(int sessionId);

 signals:
  void announced();
  void result(const EthRxResult &result);

 private:
  std::map<int, EthRxSession> _sessions;
};

}  // namespace eth_rx_detail
