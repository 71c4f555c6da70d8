#pragma once

// Reading one request of the product-switch server from the bytes received so far:
// the request line, the headers and the body by Content-Length or chunked, each
// within its bound. Outside input from the line's network: every size is checked
// before it is used.

#include <QByteArray>
#include <QString>

namespace switch_request {

// How far the bytes so far make a request.
enum class Parse { incomplete, complete, tooLarge, malformed };

struct Received {
  QString method;
  QString target;
  QByteArray body;
};

Parse parse(const QByteArray &data, qsizetype headerBytes, qsizetype bodyBytes, Received &out);

}  // namespace switch_request
