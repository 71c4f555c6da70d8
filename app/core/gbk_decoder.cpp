#include "core/gbk_decoder.h"

#include <iconv.h>

namespace core {

std::optional<QString> decodeGbkStrict(const QByteArray &bytes) {
  iconv_t converter = iconv_open("UTF-8", "GBK");
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    return std::nullopt;
  }
  // One GBK byte gives at most three UTF-8 bytes (0x80 is the euro sign).
  QByteArray out(bytes.size() * 3 + 4, Qt::Uninitialized);
  char *in = const_cast<char *>(bytes.constData());
  size_t inLeft = size_t(bytes.size());
  char *next = out.data();
  size_t outLeft = size_t(out.size());
  const size_t converted = iconv(converter, &in, &inLeft, &next, &outLeft);
  iconv_close(converter);
  // A sequence that is not GBK, or one cut off at the end, fails the whole text.
  if (converted == size_t(-1) || inLeft != 0) {
    return std::nullopt;
  }
  out.truncate(next - out.data());
  return QString::fromUtf8(out);
}

}  // namespace core
