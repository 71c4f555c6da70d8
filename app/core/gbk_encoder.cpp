/*
 * Holds one iconv descriptor from construction to destruction and passes each character through it
 * as UTF-8.
 */
#include "core/gbk_encoder.h"

#include <QString>

#include <iconv.h>

namespace core {

namespace {

iconv_t converterOf(void *handle) {
  return reinterpret_cast<iconv_t>(handle);
}

// iconv_open reports failure as -1, not as null, so a null test would miss it.
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

}  // namespace

GbkEncoder::GbkEncoder() : _converter(reinterpret_cast<void *>(iconv_open("GBK", "UTF-8"))) {}

GbkEncoder::~GbkEncoder() {
  if (available()) {
    iconv_close(converterOf(_converter));
  }
}

bool GbkEncoder::available() const {
  return converterOf(_converter) != kNoConverter;
}

std::optional<QByteArray> GbkEncoder::encode(char32_t codePoint) {
  if (!available()) {
    return std::nullopt;
  }
  QByteArray utf8 = QString::fromUcs4(&codePoint, 1).toUtf8();
  char out[8];
  char *in = utf8.data();
  size_t inLeft = size_t(utf8.size());
  char *outAt = out;
  size_t outLeft = sizeof out;
  // Null buffers reset the descriptor to its initial state, so nothing left from an earlier
  // character affects this one.
  iconv(converterOf(_converter), nullptr, nullptr, nullptr, nullptr);
  const size_t result = iconv(converterOf(_converter), &in, &inLeft, &outAt, &outLeft);
  if (result == size_t(-1) || inLeft != 0 || outAt == out) {
    return std::nullopt;
  }
  return QByteArray(out, outAt - out);
}

}  // namespace core
