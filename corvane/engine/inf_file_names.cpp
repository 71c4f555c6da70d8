#include "engine/inf_file_names.h"

#include <array>

namespace inf_file_names {

namespace {

bool IsDeviceName(OString stem) {
  stem.TrimRight(OString(" "));
  stem.MakeUpper();
  static const std::array<const char *, 7> kDevices = {"CON",    "PRN",     "AUX",   "NUL",
                                                       "CONIN$", "CONOUT$", "CLOCK$"};
  for (const char *device : kDevices) {
    if (stem == device) {
      return true;
    }
  }
  // COM1-COM9 and LPT1-LPT9 (COM0 and LPT0 too: Windows reserves them as well).
  const char16_t *text = stem.GetWide();
  return stem.GetLength() == 4 && (stem.Left(3) == "COM" || stem.Left(3) == "LPT") && text[3] >= u'0' &&
         text[3] <= u'9';
}

}  // namespace

OString NameRefusal(const OString &name) {
  const char16_t *text = name.GetWide();
  for (int i = 0; i < name.GetLength(); ++i) {
    const char16_t c = text[i];
    if (c == u'\\' || c == u'/') {
      return OString("it holds a folder separator");
    }
    if (c == u':') {
      return OString("it names a drive or a stream");
    }
    if (c < 0x20 || c == u'<' || c == u'>' || c == u'"' || c == u'|' || c == u'?' || c == u'*') {
      return OString("it holds a character no file name may hold");
    }
  }
  // Windows drops trailing dots and blanks: "..", "." and " " name the folder or its parent.
  OString trimmed = name;
  trimmed.TrimRight(OString(". "));
  if (trimmed.GetLength() == 0) {
    return OString(name.Find('.') >= 0 ? "it names a folder, not a file" : "it names no file");
  }
  const int dot = trimmed.Find('.');
  if (IsDeviceName(dot < 0 ? trimmed : trimmed.Left(dot))) {
    return OString("it names a device");
  }
  return OString("");
}

OString SubFolderRefusal(const OString &path) {
  int start = 0;
  const char16_t *text = path.GetWide();
  for (int i = 0; i <= path.GetLength(); ++i) {
    if (i < path.GetLength() && text[i] != u'\\' && text[i] != u'/') {
      continue;
    }
    if (i > start) {
      const OString refusal = NameRefusal(path.Mid(start, i - start));
      if (refusal.GetLength() > 0) {
        return refusal;
      }
    }
    start = i + 1;
  }
  return OString("");
}

}  // namespace inf_file_names
