#pragma once

// What the program and its PDF reader (zantor-pdf-reader, a process of its own) say to
// each other over the reader's standard input and output. Every message is one frame:
// its length as a 32-bit big-endian number, then that many bytes, written with
// QDataStream. The reader answers each request with one frame, in the order asked.
//
// Requests: an Op, then
//   open:   the file's path                        -> document id, the pages' sizes in points
//   render: document id, page index, pixel size,   -> whether there is a picture, its PNG bytes
//           the most bytes its pixels may take
//   close:  document id                            -> nothing
// Every answer starts with an error kind, empty when the request was done.

#include <QByteArray>
#include <QDataStream>
#include <QtEndian>

#include <cstring>

namespace pdf_reader_protocol {

enum class Op : quint8 { open = 1, render = 2, close = 3 };

// No frame is longer: a page's PNG stays far below it.
inline constexpr quint32 kMaxFrame = 1u << 30;
inline constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_4;

inline QByteArray frame(const QByteArray &payload) {
  QByteArray out(4, Qt::Uninitialized);
  qToBigEndian(quint32(payload.size()), out.data());
  out += payload;
  return out;
}

enum class Taken { none, frame, tooLong };

// Takes the first whole frame off the front of the buffer.
inline Taken takeFrame(QByteArray &buffer, QByteArray &payload) {
  if (buffer.size() < 4)
    return Taken::none;
  const quint32 length = qFromBigEndian<quint32>(buffer.constData());
  if (length > kMaxFrame)
    return Taken::tooLong;
  if (quint64(buffer.size()) < 4 + quint64(length))
    return Taken::none;
  payload = buffer.mid(4, qsizetype(length));
  buffer.remove(0, 4 + qsizetype(length));
  return Taken::frame;
}

// A stream writing into bytes or reading from them, in the protocol's version.
inline void prepare(QDataStream &stream) {
  stream.setVersion(kStreamVersion);
}

}  // namespace pdf_reader_protocol
