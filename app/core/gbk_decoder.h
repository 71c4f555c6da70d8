#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace core {

// The text of GBK bytes through the system's converter (iconv), the counterpart of
// GbkEncoder; none when a sequence is not GBK (nothing is replaced or skipped) or the
// system has no GBK converter.
std::optional<QString> decodeGbkStrict(const QByteArray &bytes);

}  // namespace core
