/*
 * Writes text as UTF-8, with each byte outside a fixed ASCII set as a percent sign and two hex
 * digits; path and query differ only in the space.
 */
#include "cloud/uri_encoding.h"

#include <QByteArray>

namespace uri_encoding {

namespace {

bool keptAsIs(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         QByteArrayView("-_.!~*'()").contains(c);
}

QString percentEncoded(const QString &text, bool spaceAsPlus) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  QByteArray out;
  for (const char c : text.toUtf8()) {
    if (keptAsIs(c)) {
      out.append(c);
    } else if (spaceAsPlus && c == ' ') {
      out.append('+');
    } else {
      // The cast keeps the shift from sign-extending where char is signed: in "é" (C3 A9) the
      // first byte gives "%C3".
      const auto byte = static_cast<unsigned char>(c);
      out.append('%').append(kHex[byte >> 4]).append(kHex[byte & 0x0F]);
    }
  }
  return QString::fromLatin1(out);
}

}  // namespace

QString pathSegment(const QString &text) {
  return percentEncoded(text, false);
}

QString queryComponent(const QString &text) {
  return percentEncoded(text, true);
}

}  // namespace uri_encoding
