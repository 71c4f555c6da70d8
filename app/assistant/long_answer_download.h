#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

#include <optional>

// Fetching long-answer documents: only web addresses, a time limit and a size cap, so
// a bad link can neither read local files nor hold the chat for long.
namespace long_answer_download {

inline constexpr qint64 kTimeoutMs = 30000;
inline constexpr qint64 kMaxBytes = 4 * 1024 * 1024;

// The document at address as text; none when the address is not http or https, the
// request fails or times out, the answer is not 200, too long, or not UTF-8.
QCoro::Task<std::optional<QString>> fetch(QString address);

}  // namespace long_answer_download
