/*
 * Picks the printer's answers apart by searching for markers and separators within the received
 * byte count. Nothing is copied except by copyReply(): the returned views point into the caller's
 * buffer and are valid only while it stays unchanged.
 */
#include "qvmessage/om_answers.h"

#include <algorithm>
#include <cstring>

namespace qvmessage::om_answers {
namespace {

bool holds(std::string_view bytes, std::string_view marker) {
  return bytes.find(marker) != std::string_view::npos;
}

// Leading decimal digits as a count; a field of more than 9 characters counts as 0.
std::optional<std::size_t> sizeField(std::string_view field) {
  if (field.size() > kMaxSizeFieldLength)
    return 0;
  std::size_t value = 0;
  for (char c : field) {
    if (c < '0' || c > '9') {
      // A minus reached while scanning rejects the field, so "-5" and "12-3" give none, whereas
      // "12a" gives 12 and an empty field 0.
      if (c == '-')
        return std::nullopt;
      break;
    }
    value = value * 10 + static_cast<std::size_t>(c - '0');
  }
  return value;
}

}  // namespace

std::optional<std::string_view> endAnswerText(const char *bytes, std::size_t count) {
  const std::string_view answer(bytes, count);
  if (!holds(answer, "#OM>:"))
    return std::nullopt;
  std::string_view text = answer.substr(std::min<std::size_t>(5, count));
  return text.substr(0, text.find('\0'));
}

void copyReply(std::string_view text, char *reply, uint32_t replyLen) {
  const std::size_t n = std::min<std::size_t>(text.size(), replyLen);
  std::memcpy(reply, text.data(), n);
  std::memset(reply + n, 0, replyLen - n);
}

bool isNoFileAnswer(const char *bytes, std::size_t count) {
  return holds({bytes, count}, "#OM>:result=0");
}

std::optional<FileAnswer> parseFileAnswer(const char *bytes, std::size_t count) {
  const std::string_view answer(bytes, count);
  if (!holds(answer, "#OM>UF:"))
    return std::nullopt;
  const auto c1 = answer.find(',');
  // A missing comma carries npos through to c3, so one test below covers all three.
  const auto c2 = c1 == std::string_view::npos ? c1 : answer.find(',', c1 + 1);
  const auto c3 = c2 == std::string_view::npos ? c2 : answer.find(',', c2 + 1);
  if (c3 == std::string_view::npos || c3 + 1 >= count || answer[c3 + 1] != '"')
    return std::nullopt;
  const auto nameStart = c3 + 2;
  const auto nameEnd = answer.find('"', nameStart);
  if (nameEnd == std::string_view::npos || nameEnd - nameStart > kMaxFileNameLength)
    return std::nullopt;
  const auto size = sizeField(answer.substr(c1 + 1, c2 - c1 - 1));
  if (!size)
    return std::nullopt;
  // Skips the closing quote and the separator: in #OM>UF:a,3,d,"f",xyz the quote is at 15 and the
  // data starts at 17.
  const std::size_t dataOffset = nameEnd + 2;
  // The first test must come first, since count - dataOffset is unsigned and would wrap to a huge
  // value.
  if (dataOffset > count || *size > count - dataOffset)
    return std::nullopt;
  return FileAnswer{*size, answer.substr(c2 + 1, c3 - c2 - 1), answer.substr(nameStart, nameEnd - nameStart),
                    dataOffset};
}

}  // namespace qvmessage::om_answers
