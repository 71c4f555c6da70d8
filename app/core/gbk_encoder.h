#pragma once

#include <QByteArray>

#include <optional>

namespace core {

// Characters into GBK, one at a time, through the system's converter (iconv).
class GbkEncoder {
 public:
  GbkEncoder();
  ~GbkEncoder();
  GbkEncoder(const GbkEncoder &) = delete;
  GbkEncoder &operator=(const GbkEncoder &) = delete;

  // Whether the system has a GBK converter (it may lack the gconv modules).
  bool available() const;
  // The GBK bytes of one character; none when GBK has no such character or there is
  // no converter.
  std::optional<QByteArray> encode(char32_t codePoint);

 private:
  void *_converter;
};

}  // namespace core
