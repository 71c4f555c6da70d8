// The exports of the printer's maintenance texts: file download and upload, firmware
// apply, authentication and printer information. They work on either port type.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "qvmessage/md5_digest.h"
#include "qvmessage/om_answers.h"
#include "qvmessage/port_record.h"
#include "qvmessage/qv_error_codes.h"
#include "qvmessage/qv_message.h"

using namespace qvmessage;

namespace {

// Formats into a buffer of bufferSize bytes, cut to bufferSize - 1 characters.
template <typename... Args>
std::string formatCommand(std::size_t bufferSize, const char *format, Args... args) {
  std::vector<char> text(bufferSize, '\0');
  std::snprintf(text.data(), text.size(), format, args...);
  return std::string(text.data());
}

// Text placed between double quotes in a command: a quote or a control character
// would end the field or the line and let the rest pass for another command.
bool quotableText(const char *text) {
  if (text == nullptr)
    return false;
  for (const char *c = text; *c; ++c) {
    const auto u = static_cast<unsigned char>(*c);
    if (u < 0x20 || u == 0x7f || u == '"')
      return false;
  }
  return true;
}

// Reads answers until one holds "#OM>:" and copies its text into reply; answers of
// other kinds are read past. A read error ends it with that code.
int32_t readEndAnswer(char *reply, uint32_t replyLen) {
  for (;;) {
    char buffer[om_answers::kEndAnswerBuffer] = {};
    const PortRead read = portRead(buffer, sizeof buffer);
    if (read.code != QVM_OK)
      return read.code;
    if (const auto text = om_answers::endAnswerText(buffer, read.count)) {
      om_answers::copyReply(*text, reply, replyLen);
      return QVM_OK;
    }
  }
}

struct FileCloser {
  void operator()(std::FILE *file) const { std::fclose(file); }
};

constexpr std::size_t kHeaderRoom = 512;

// The file read whole into bytes after kHeaderRoom free bytes, so that the header can
// be put in front of it in the same buffer; or the code of what failed (1002 open or
// read, 1003 memory).
int32_t readFileAfterHeaderRoom(const char *path, std::vector<char> &bytes) {
  std::unique_ptr<std::FILE, FileCloser> file(path ? std::fopen(path, "rb") : nullptr);
  struct stat info {};
  if (!file || ::fstat(::fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode))
    return QVM_FILE_OPEN_FAILED;
  if (std::fseek(file.get(), 0, SEEK_END) != 0)
    return QVM_FILE_OPEN_FAILED;
  const long length = std::ftell(file.get());
  if (length < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0)
    return QVM_FILE_OPEN_FAILED;
  try {
    bytes.resize(kHeaderRoom + static_cast<std::size_t>(length));
  } catch (const std::bad_alloc &) {
    return QVM_NO_MEMORY;
  } catch (const std::length_error &) {
    return QVM_NO_MEMORY;
  }
  const std::size_t want = static_cast<std::size_t>(length);
  if (std::fread(bytes.data() + kHeaderRoom, 1, want, file.get()) != want)
    return QVM_FILE_OPEN_FAILED;
  return QVM_OK;
}

}  // namespace

extern "C" {

int32_t QV_DownloadFile(int32_t type, const char *path, const char *name, char *reply, uint32_t replyLen) {
  if (!quotableText(name) || (reply == nullptr && replyLen > 0))
    return QVM_BAD_ARGUMENT;
  std::vector<char> message;
  if (const int32_t read = readFileAfterHeaderRoom(path, message); read != QVM_OK)
    return read;
  const std::size_t fileSize = message.size() - kHeaderRoom;
  const std::string digest = Md5Digest::hexOf(message.data() + kHeaderRoom, fileSize);
  const std::string header = formatCommand(kHeaderRoom, "#OM>DF%d,%zd,%s,\"%s\"\n", type,
                                           static_cast<ssize_t>(fileSize), digest.c_str(), name);
  const std::size_t start = kHeaderRoom - header.size();
  std::memcpy(message.data() + start, header.data(), header.size());
  if (!IsPortOpen())
    return QVM_NO_PORT_OPEN;
  if (const int32_t written = portWrite(message.data() + start, message.size() - start); written != QVM_OK) {
    return written;
  }
  return readEndAnswer(reply, replyLen);
}

int32_t QV_Update(void) {
  if (!IsPortOpen())
    return QVM_NO_PORT_OPEN;
  return portWrite("#OM>UP\r\n", 8);
}

int32_t QV_UploadFile_Buff(int32_t type, const char *name, char *buffer, int32_t *length) {
  if (!IsPortOpen())
    return QVM_NO_PORT_OPEN;
  if (!quotableText(name) || buffer == nullptr || length == nullptr || *length <= 0)
    return QVM_BAD_ARGUMENT;
  const std::string request = formatCommand(512, "#OM>UF%d,\"%s\"\r\n", type, name);
  if (const int32_t written = portWrite(request.data(), request.size()); written != QVM_OK)
    return written;
  const std::size_t capacity = static_cast<std::size_t>(*length);
  for (;;) {
    const PortRead read = portRead(buffer, capacity);
    if (read.code != QVM_OK)
      return read.code;
    if (om_answers::isNoFileAnswer(buffer, read.count)) {
      const std::size_t nul = std::string_view(buffer, read.count).find('\0');
      const std::size_t end = nul == std::string_view::npos ? read.count : nul;
      const std::size_t kept = end > 5 ? end - 5 : 0;
      std::memmove(buffer, buffer + (end > 5 ? 5 : 0), kept);
      buffer[kept] = '\0';
      return QVM_OK;
    }
    const auto answer = om_answers::parseFileAnswer(buffer, read.count);
    if (!answer || answer->name != name)
      continue;
    if (Md5Digest::hexOf(buffer + answer->dataOffset, answer->size) != answer->digest)
      continue;
    std::memmove(buffer, buffer + answer->dataOffset, answer->size);
    *length = static_cast<int32_t>(answer->size);
    return QVM_OK;
  }
}

int32_t QV_Authentication(const char *text, int32_t number, char *reply, uint32_t replyLen) {
  if (!IsPortOpen())
    return QVM_NO_PORT_OPEN;
  if (!quotableText(text) || (reply == nullptr && replyLen > 0))
    return QVM_BAD_ARGUMENT;
  const std::string command = formatCommand(128, "#OM>AU\"%s\",%d\r\n", text, number);
  if (const int32_t written = portWrite(command.data(), command.size()); written != QVM_OK)
    return written;
  return readEndAnswer(reply, replyLen);
}

int32_t QV_GetAllPrinterInfo(int32_t number, char *data, uint32_t size) {
  if (!IsPortOpen())
    return QVM_NO_PORT_OPEN;
  if (data == nullptr && size > 0)
    return QVM_BAD_ARGUMENT;
  const std::string command = formatCommand(64, "#UM>HS0,%d,%d\r\n", portRecord().PortType, number);
  if (const int32_t written = portWrite(command.data(), command.size()); written != QVM_OK)
    return written;
  return portRead(data, size).code;
}

}  // extern "C"
