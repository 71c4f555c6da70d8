#pragma once

#include <QByteArray>

#include <zlib.h>

namespace testing_support {

// A whole PNG of side x side opaque black RGBA pixels, written row by row, so a picture
// far above Qt's allocation limit (6000 x 6000 is 144 MB decoded) takes some 150 kB of
// file and little memory to make.
inline QByteArray hugeBlackPng(int side) {
  const auto be32 = [](quint32 v) {
    QByteArray b(4, 0);
    for (int i = 0; i < 4; ++i)
      b[i] = char(v >> (24 - 8 * i));
    return b;
  };
  const auto chunk = [&](const char *type, const QByteArray &data) {
    const QByteArray body = QByteArray(type) + data;
    return be32(quint32(data.size())) + body +
           be32(quint32(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size()))));
  };
  QByteArray ihdr = be32(side) + be32(side);
  ihdr.append(char(8)).append(char(6)).append(char(0)).append(char(0)).append(char(0));
  // Every row: filter 0, then opaque black pixels, deflated as a stream.
  QByteArray row(1 + 4 * side, 0);
  for (int x = 0; x < side; ++x)
    row[1 + 4 * x + 3] = char(0xFF);
  z_stream z{};
  deflateInit(&z, 9);
  QByteArray idat;
  QByteArray out(1 << 16, 0);
  for (int y = 0; y <= side; ++y) {
    const bool last = y == side;
    z.next_in = last ? nullptr : reinterpret_cast<Bytef *>(row.data());
    z.avail_in = last ? 0 : uInt(row.size());
    do {
      z.next_out = reinterpret_cast<Bytef *>(out.data());
      z.avail_out = uInt(out.size());
      deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
      idat.append(out.constData(), out.size() - qsizetype(z.avail_out));
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return QByteArray::fromHex("89504e470d0a1a0a") + chunk("IHDR", ihdr) + chunk("IDAT", idat) +
         chunk("IEND", QByteArray());
}

}  // namespace testing_support
