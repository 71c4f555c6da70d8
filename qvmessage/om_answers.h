#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// The printer's answers to the "#OM>" maintenance texts. Every reading stays within
// the bytes actually received.
namespace qvmessage::om_answers {

inline constexpr std::size_t kEndAnswerBuffer = 256;
inline constexpr std::size_t kMaxFileNameLength = 128;
inline constexpr std::size_t kMaxSizeFieldLength = 9;

// The answer text of an end answer (bytes holding "#OM>:"): the bytes from the sixth
// on, up to the first NUL or the end of what was read. None for other answers.
std::optional<std::string_view> endAnswerText(const char *bytes, std::size_t count);

// Copies at most replyLen bytes of text into reply and NUL-pads the rest of replyLen;
// a text as long as replyLen stays unterminated.
void copyReply(std::string_view text, char *reply, uint32_t replyLen);

// Whether the answer says that the fetch yields no file ("#OM>:result=0").
bool isNoFileAnswer(const char *bytes, std::size_t count);

// A file answer: "#OM>UF:" first field, size, digest, "name", one separator byte, then
// size bytes of data.
struct FileAnswer {
  std::size_t size;
  std::string_view digest;
  std::string_view name;
  std::size_t dataOffset;
};

// The parts of a file answer, or none when a part is missing, the name is longer than
// 128 characters, or the data would run past the bytes read.
std::optional<FileAnswer> parseFileAnswer(const char *bytes, std::size_t count);

}  // namespace qvmessage::om_answers
