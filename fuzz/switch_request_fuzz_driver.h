#pragma once

#include "visual_check/product_switch_http_server_request.h"

#include <QByteArray>

#include <vector>

// What the line controller sends to the product-switch server: the bytes read so far,
// whole and cut where a read may end, under the server's bounds and under small ones
// that every chunk size meets.
namespace decoder_fuzz {

inline void switchRequest(const QByteArray &input) {
  switch_request::Received received;
  for (const qsizetype cut : {input.size(), input.size() / 2}) {
    static_cast<void>(switch_request::parse(input.left(cut), 8 * 1024, 1024 * 1024, received));
    static_cast<void>(switch_request::parse(input.left(cut), 96, 16, received));
  }
}

inline std::vector<QByteArray> switchRequestSeeds() {
  return {"POST /switch_product HTTP/1.1\r\nContent-Length: 22\r\n\r\n{\"product_name\":\"123\"}",
          "POST /switch_product HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n"
          "a\r\n{\"product_\r\na;x=1\r\nname\":123}\r\n0\r\nX-Trailer: 1\r\n\r\n",
          "POST /period_fail?from=plc HTTP/1.1\r\nTransfer-Encoding: "
          "chunked\r\n\r\n1\r\n{\r\n7fffffffffffffff\r\n",
          "GET / HTTP/1.0\r\n\r\n"};
}

}  // namespace decoder_fuzz
