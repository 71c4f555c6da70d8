/*
 * Turns the bytes received so far into one request, or tells why they do not make one yet. No
 * state is kept between calls: each starts again at byte 0, so the caller passes the whole buffer,
 * not just the new part. The head is checked first, then the body is cut by its length or handed
 * to decodeChunked. The output is to be used only on complete, since other exits may leave it
 * partly filled.
 */
#include "visual_check/product_switch_http_server_request.h"

#include <QList>

#include <optional>

namespace switch_request {

namespace {

// The chunked body of data (after the headers): complete, or more is needed.
Parse decodeChunked(const QByteArray &data, qsizetype bodyLimit, QByteArray &body) {
  body.clear();
  qsizetype at = 0;
  for (;;) {
    const qsizetype lineEnd = data.indexOf("\r\n", at);
    // An unfinished size line may wait for more bytes, but only while 64 or fewer are pending,
    // which bounds the wait.
    if (lineEnd < 0)
      return data.size() - at > 64 ? Parse::malformed : Parse::incomplete;
    QByteArray sizeText = data.mid(at, lineEnd - at);
    if (const qsizetype ext = sizeText.indexOf(';'); ext >= 0)
      sizeText.truncate(ext);
    bool ok = false;
    // Sizes are hexadecimal, and an extension after ';' is already cut off: "1A;x=1" gives 26.
    const qint64 size = sizeText.trimmed().toLongLong(&ok, 16);
    if (!ok || size < 0)
      return Parse::malformed;
    // Compared before adding: a size near the largest integer must not wrap.
    if (size > bodyLimit - body.size())
      return Parse::tooLarge;
    at = lineEnd + 2;
    // The search below steps back two bytes so that the line end of the zero line counts too:
    // "0\r\n\r\n" without trailers is then complete.
    if (size == 0) {
      // Trailers end with an empty line.
      const qsizetype end = data.indexOf("\r\n\r\n", at - 2);
      return end < 0 ? Parse::incomplete : Parse::complete;
    }
    if (data.size() - at < size + 2)
      return Parse::incomplete;
    body += data.mid(at, size);
    if (data.mid(at + size, 2) != "\r\n")
      return Parse::malformed;
    at += size + 2;
  }
}

}  // namespace

Parse parse(const QByteArray &data, qsizetype headerBytes, qsizetype bodyBytes, Received &out) {
  const qsizetype headerEnd = data.indexOf("\r\n\r\n");
  if (headerEnd < 0)
    return data.size() > headerBytes ? Parse::tooLarge : Parse::incomplete;
  if (headerEnd + 4 > headerBytes)
    return Parse::tooLarge;
  // Splitting at '\n' leaves a '\r' on the lines; trimmed() removes it.
  const QList<QByteArray> lines = data.left(headerEnd).split('\n');
  const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
  if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/"))
    return Parse::malformed;
  out.method = QString::fromLatin1(requestLine[0]);
  out.target = QString::fromLatin1(requestLine[1]);
  std::optional<qint64> length;
  bool chunked = false;
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QByteArray line = lines[i].trimmed();
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0)
      return Parse::malformed;
    const QByteArray name = line.left(colon).trimmed().toLower();
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (name == "content-length") {
      bool ok = false;
      length = value.toLongLong(&ok);
      if (!ok || *length < 0)
        return Parse::malformed;
    } else if (name == "transfer-encoding") {
      chunked = value.toLower().contains("chunked");
    }
  }
  const QByteArray rest = data.mid(headerEnd + 4);
  // Chunked coding wins over a Content-Length, which is then not used.
  if (chunked)
    return decodeChunked(rest, bodyBytes, out.body);
  // Without a length the body is empty, so such a request is complete with its headers.
  const qint64 size = length.value_or(0);
  if (size > bodyBytes)
    return Parse::tooLarge;
  if (rest.size() < size)
    return Parse::incomplete;
  out.body = rest.left(size);
  return Parse::complete;
}

}  // namespace switch_request
