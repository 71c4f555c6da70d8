#include "command/sdk_reply_link_impl.h"

#include "command/connect_handshake.h"
#include "command/send_and_await.h"
#include "transport/connected_printer_list.h"
#include "transport/eth_sessions.h"

QCoro::Task<bool> SdkReplyLinkImpl::sendData(QByteArray bytes, std::uint64_t permit) {
  auto sending = sdk_func::sendData(bytes, permit);
  co_return co_await sending;
}

QCoro::Task<bool> SdkReplyLinkImpl::closeSdkPack() {
  auto closing = sdk_func::closeSdkPack();
  co_return co_await closing;
}

void SdkReplyLinkImpl::dropEthernetDataLink() {
  QTcpSocket *socket = transport_func::activeDataSocket;
  transport_func::destroySocket(socket);
  transport_func::cleanSkt(transport_func::statusSocket);
  transport_func::isDataSocketConnected = false;
}
