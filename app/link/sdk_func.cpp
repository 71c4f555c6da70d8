#include "link/sdk_func.h"

#include "link/sdk_data_pack.h"

namespace sdk_func {

QByteArray intToList(qint64 value) {
  QByteArray out(4, '\0');
  if (value < 0) {
    return out;
  }
  const quint32 v = value > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<quint32>(value);
  for (int i = 0; i < 4; ++i) {
    out[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  }
  return out;
}

QByteArray GenerateMd5Ascii(const QByteArray &bytes) {
  return SdkDataPack::generateMd5(bytes).toHex();
}

}  // namespace sdk_func
