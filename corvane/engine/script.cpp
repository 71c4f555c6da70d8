/*
 * Reads a ticket from disk, writes it back and logs it. Loading turns raw bytes into one UTF-16
 * text by a choice of encoding, then cuts that text at line feeds and trims the pieces into the
 * array the class inherits. Saving writes a UTF-8 byte-order mark, which the loader tests for
 * first, so a saved ticket does not reach the ANSI fallback. Line marks are ordinary first
 * characters here and get no special treatment.
 */
#include "engine/script.h"

#include <string>
#include <vector>

#include "engine/engine_log.h"
#include "platform/win_strings.h"
#include "platform/win_system.h"

namespace {

// Appends to bytes while it reads, so a read error leaves part of the file there; the caller must
// drop it when the result is false.
bool ScriptReadWholeFile(const OString &path, std::string &bytes) {
  win::IFiles &files = win::files();
  win::HANDLE file = files.CreateFileW(path.GetWide(), win::GENERIC_READ, win::FILE_SHARE_READ, nullptr,
                                       win::OPEN_EXISTING, win::FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == win::INVALID_HANDLE_VALUE || file == nullptr) {
    return false;
  }
  bool ok = true;
  char block[65536];
  for (;;) {
    win::DWORD read = 0;
    if (!files.ReadFile(file, block, sizeof(block), &read)) {
      ok = false;
      break;
    }
    if (read == 0) {
      break;
    }
    bytes.append(block, read);
  }
  win::kernel().CloseHandle(file);
  return ok;
}

bool ScriptIsValidUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    std::size_t extra = 0;
    std::uint32_t minimum = 0, code = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1, minimum = 0x80, code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, minimum = 0x800, code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, minimum = 0x10000, code = c & 0x07;
    } else {
      return false;
    }
    // The last byte of the sequence sits at i + extra. With a four-byte lead and only 3 bytes
    // left, i + 3 equals the size, and the text is refused before the loop could read past its
    // end.
    if (i + extra >= bytes.size()) {
      return false;
    }
    for (std::size_t k = 1; k <= extra; ++k) {
      unsigned char next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) {
        return false;
      }
      code = (code << 6) | (next & 0x3F);
    }
    // Overlong forms, values beyond Unicode and surrogates are refused. The bytes C0 80, for
    // example, give code 0, below the minimum 0x80 of a two-byte form.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      return false;
    }
    i += extra + 1;
  }
  return true;
}

std::u16string ScriptDecode(const std::string &bytes) {
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    return win::Utf8ToUtf16(std::string_view(bytes).substr(3));
  }
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    std::u16string text;
    // An odd last byte is ignored, since i + 1 must still lie inside the text: FF FE 41 00 0D
    // gives the single character A.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
      text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                           (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    }
    return text;
  }
  // Pure ASCII passes this test as well, so the code page matters only for bytes that are not
  // valid UTF-8.
  if (ScriptIsValidUtf8(bytes)) {
    return win::Utf8ToUtf16(bytes);
  }
  // A command file written by a person in the ANSI code page.
  win::IText &text = win::text();
  int n = text.MultiByteToWideChar(win::CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::u16string wide(static_cast<std::size_t>(n > 0 ? n : 0), u'\0');
  if (n > 0) {
    text.MultiByteToWideChar(win::CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), n);
  }
  return wide;
}

bool ScriptIsWhite(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

}  // namespace

Script::Script(const Script &other) : OStringArray() {
  Append(other);
}

Script &Script::operator=(const Script &other) {
  // Without this test an assignment to itself would empty the ticket before copying it.
  if (this != &other) {
    RemoveAll();
    Append(other);
  }
  return *this;
}

bool Script::LoadFromFile(const OString &path) {
  std::string bytes;
  if (!ScriptReadWholeFile(path, bytes)) {
    return false;
  }
  std::u16string text = ScriptDecode(bytes);
  std::size_t start = 0;
  // With <= the text after the last line feed gets its turn too, even when it is empty; start then
  // becomes size + 1 and the loop ends.
  while (start <= text.size()) {
    std::size_t end = text.find(u'\n', start);
    if (end == std::u16string::npos) {
      end = text.size();
    }
    std::size_t first = start, last = end;
    while (first < last && ScriptIsWhite(text[first])) {
      ++first;
    }
    while (last > first && ScriptIsWhite(text[last - 1])) {
      --last;
    }
    if (last > first) {
      std::u16string line = text.substr(first, last - first);
      AddLine(OString(line.c_str()));
    }
    start = end + 1;
  }
  return true;
}

bool Script::SaveToFile(const OString &path) const {
  std::string bytes = "\xEF\xBB\xBF";
  for (int i = 0; i < GetSize(); ++i) {
    bytes += win::Utf16ToUtf8((*this)[i].GetWide());
    bytes += "\r\n";
  }
  win::IFiles &files = win::files();
  // The old file stays complete until the new bytes are written and flushed and the handle is
  // closed; only then does the move replace it. A failure in any of these steps deletes the
  // temporary file.
  OString temporary = path + ".saving";
  win::HANDLE file = files.CreateFileW(temporary.GetWide(), win::GENERIC_WRITE, 0, nullptr,
                                       win::CREATE_ALWAYS, win::FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == win::INVALID_HANDLE_VALUE || file == nullptr) {
    return false;
  }
  win::DWORD written = 0;
  bool ok = files.WriteFile(file, bytes.data(), static_cast<win::DWORD>(bytes.size()), &written) &&
            written == bytes.size() && files.FlushFileBuffers(file);
  win::kernel().CloseHandle(file);
  if (ok) {
    ok = files.MoveFileExW(temporary.GetWide(), path.GetWide(), win::MOVEFILE_REPLACE_EXISTING) != 0;
  }
  if (!ok) {
    files.DeleteFileW(temporary.GetWide());
  }
  return ok;
}

void Script::LogTicketDetails() const {
  if (!engine_log::IsEnabled(engine_log::kTicketDetails)) {
    return;
  }
  OString text("Processing script ticket. Commands in ticket:\r\n");
  for (int i = 0; i < GetSize(); ++i) {
    text += (*this)[i];
    text += "\r\n";
  }
  engine_log::Write("Script::LogTicketDetails", text, engine_log::kTicketDetails);
}
