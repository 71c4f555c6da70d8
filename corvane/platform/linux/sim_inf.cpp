// The simulated system's INF reader.
#include "platform/linux/sim_inf.h"

#include <cstdio>

#include "platform/win_strings.h"

namespace win::sim::inf {

std::u16string Trim(const std::u16string &text) {
  // Works out both ends: for "  a b" and a carriage return, start is 2 and the last kept character
  // 4, giving 3 characters. Text of blanks alone has no start and must leave early. Stripping the
  // carriage return is what lets lines be split at the newline only.
  std::size_t start = text.find_first_not_of(u" \t\r");
  if (start == std::u16string::npos) {
    return std::u16string();
  }
  return text.substr(start, text.find_last_not_of(u" \t\r") - start + 1);
}

namespace {

// The sections of an INF text (names folded), each line without its comment.
std::map<std::u16string, Lines> Sections(const std::u16string &text) {
  std::map<std::u16string, Lines> sections;
  // Points into the map, whose nodes stay put when more sections are inserted. It is null until
  // the first header, so lines before that are dropped.
  Lines *current = nullptr;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(u'\n', start);
    std::u16string line =
        text.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
    start = end == std::u16string::npos ? text.size() : end + 1;
    // Quotes are tracked afresh for each line: a semicolon inside quotes is text, and an unclosed
    // quote does not affect the next line.
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] == u'"') {
        quoted = !quoted;
      } else if (line[i] == u';' && !quoted) {
        line.resize(i);
        break;
      }
    }
    line = Trim(line);
    if (line.empty()) {
      continue;
    }
    if (line.front() == u'[' && line.find(u']') != std::u16string::npos) {
      // A section that appears twice gets its lines added to the first one, since the lookup
      // returns the existing entry. The entry is made even if no line follows, which is what Has
      // relies on.
      current = &sections[FoldCase(Trim(line.substr(1, line.find(u']') - 1)))];
    } else if (current) {
      current->push_back(line);
    }
  }
  return sections;
}

}  // namespace

std::vector<std::u16string> Fields(const std::u16string &text) {
  // Quotes are dropped from the result and only switch the meaning of commas: a, "b,c" gives a and
  // b,c. The last field is pushed after the loop, so even an empty text gives one field and
  // callers may read index 0.
  std::vector<std::u16string> fields;
  std::u16string field;
  bool quoted = false;
  for (char16_t c : text) {
    if (c == u'"') {
      quoted = !quoted;
    } else if (c == u',' && !quoted) {
      fields.push_back(Trim(field));
      field.clear();
    } else {
      field.push_back(c);
    }
  }
  fields.push_back(Trim(field));
  return fields;
}

// The sections must be split before the body runs, as it looks up Strings among them. Values are
// stored without their outer quotes and without expansion, and a repeated name keeps its last
// value.
Inf::Inf(const std::u16string &text) : sections_(Sections(text)) {
  for (const auto &line : Section(u"Strings")) {
    std::size_t eq = line.find(u'=');
    if (eq != std::u16string::npos) {
      strings_[FoldCase(Trim(line.substr(0, eq)))] = Unquote(Trim(line.substr(eq + 1)));
    }
  }
}

// A missing section yields a shared empty list, so callers can loop without a test; use Has to
// tell missing from empty. The reference to a found section lives as long as this object.
const Lines &Inf::Section(const std::u16string &name) const {
  static const Lines none;
  auto found = sections_.find(FoldCase(name));
  return found == sections_.end() ? none : found->second;
}

// Comes out in the map's order, sorted by folded name and not in the order of the text.
std::vector<std::u16string> Inf::SectionNames() const {
  std::vector<std::u16string> names;
  for (const auto &[name, lines] : sections_) {
    names.push_back(name);
  }
  return names;
}

bool Inf::Has(const std::u16string &name) const {
  return sections_.count(FoldCase(name)) > 0;
}

// The first line with the key wins, and the key ends at the first equals sign, so the value may
// hold more of them. Quotes in the value stay. A missing key and an empty value both give an empty
// text.
std::u16string Inf::Value(const std::u16string &section, const std::u16string &key) const {
  for (const auto &line : Section(section)) {
    std::size_t eq = line.find(u'=');
    if (eq != std::u16string::npos && FoldCase(Trim(line.substr(0, eq))) == FoldCase(key)) {
      return Expand(Trim(line.substr(eq + 1)));
    }
  }
  return std::u16string();
}

std::vector<std::u16string> Inf::Values(const std::u16string &section, const std::u16string &key) const {
  std::vector<std::u16string> values;
  for (const auto &line : Section(section)) {
    std::size_t eq = line.find(u'=');
    if (eq != std::u16string::npos && FoldCase(Trim(line.substr(0, eq))) == FoldCase(key)) {
      // Expansion comes before the split, so a string that holds commas can supply several fields.
      // Unlike Value, this gathers the fields of every line with the key and leaves out empty
      // ones.
      for (const auto &field : Fields(Expand(line.substr(eq + 1)))) {
        if (!field.empty()) {
          values.push_back(field);
        }
      }
    }
  }
  return values;
}

std::u16string Inf::Expand(const std::u16string &text) const {
  std::u16string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A percent sign with no partner is copied as it is.
    std::size_t close = text[i] == u'%' ? text.find(u'%', i + 1) : std::u16string::npos;
    if (close == std::u16string::npos) {
      out.push_back(text[i]);
      continue;
    }
    auto found = strings_.find(FoldCase(text.substr(i + 1, close - i - 1)));
    // An unknown name stays in the text with its percent signs. The text put in is not scanned
    // again, so a string naming another string is not expanded further.
    out += found == strings_.end() ? text.substr(i, close - i + 1) : found->second;
    i = close;
  }
  return out;
}

std::u16string Inf::Unquote(const std::u16string &text) {
  // The length test keeps a single quote character from counting as both ends. Just one outer pair
  // is removed; inner quotes stay.
  return text.size() >= 2 && text.front() == u'"' && text.back() == u'"' ? text.substr(1, text.size() - 2)
                                                                         : text;
}

ULONGLONG DriverVersion(const std::u16string &driverVer) {
  // The date before the comma is ignored, and without a comma the version is 0.
  std::size_t comma = driverVer.find(u',');
  if (comma == std::u16string::npos) {
    return 0;
  }
  std::string version = Utf16ToUtf8(Trim(driverVer.substr(comma + 1)));
  unsigned parts[4] = {0, 0, 0, 0};
  std::sscanf(version.c_str(), "%u.%u.%u.%u", &parts[0], &parts[1], &parts[2], &parts[3]);
  return (ULONGLONG(parts[0] & 0xFFFF) << 48) | (ULONGLONG(parts[1] & 0xFFFF) << 32) |
         (ULONGLONG(parts[2] & 0xFFFF) << 16) | ULONGLONG(parts[3] & 0xFFFF);
}

std::u16string Decorated(const Inf &inf, const std::u16string &section, const std::u16string &decoration) {
  // The order is the preference: for Inst and NTamd64 it tries Inst.NTamd64, then Inst.NT. The
  // name comes back in the caller's spelling, which is enough because Section ignores case.
  for (const std::u16string &suffix : {decoration, std::u16string(u"NT")}) {
    if (inf.Has(section + u"." + suffix)) {
      return section + u"." + suffix;
    }
  }
  return section;
}

std::vector<Model> Models(const Inf &inf, const std::u16string &decoration) {
  std::vector<Model> models;
  for (const auto &line : inf.Section(u"Manufacturer")) {
    std::size_t eq = line.find(u'=');
    if (eq == std::u16string::npos) {
      continue;
    }
    // The first field is the base name of the models section; the rest are the decorations it
    // comes in.
    auto fields = Fields(line.substr(eq + 1));
    bool decorated = false;
    for (std::size_t i = 1; i < fields.size(); ++i) {
      decorated = decorated || FoldCase(fields[i]).rfind(FoldCase(decoration), 0) == 0;
    }
    // The undecorated section serves x86 (as on Windows); other processors need
    // their own decoration.
    if (fields.size() > 1 && !decorated && FoldCase(decoration) != FoldCase(u"NTx86")) {
      continue;  // the manufacturer has no models for this architecture
    }
    std::u16string section = decorated ? fields[0] + u"." + decoration : fields[0];
    std::u16string manufacturer = Inf::Unquote(inf.Expand(Trim(line.substr(0, eq))));
    for (const auto &entry : inf.Section(section)) {
      std::size_t modelEq = entry.find(u'=');
      if (modelEq == std::u16string::npos) {
        continue;
      }
      Model model;
      // Expanded first, then unquoted, so quotes written around a %string% go as well.
      model.name = Inf::Unquote(inf.Expand(Trim(entry.substr(0, modelEq))));
      model.manufacturer = manufacturer;
      auto right = Fields(inf.Expand(entry.substr(modelEq + 1)));
      // Fields never returns an empty list, so index 0 exists; it is empty when nothing follows
      // the equals sign.
      model.install = right[0];
      for (std::size_t i = 1; i < right.size(); ++i) {
        if (!right[i].empty()) {
          model.hardwareIds.push_back(right[i]);
        }
      }
      models.push_back(model);
    }
  }
  return models;
}

bool ReadText(IFiles &files, IKernel &kernel, LPCWSTR path, std::u16string &text) {
  HANDLE in = files.CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (in == INVALID_HANDLE_VALUE) {
    // When the file cannot be opened, text keeps what the caller had in it.
    return false;
  }
  std::string bytes;
  char chunk[4096];
  DWORD got = 0;
  while (files.ReadFile(in, chunk, sizeof chunk, &got) && got > 0) {
    bytes.append(chunk, got);
  }
  kernel.CloseHandle(in);
  text.clear();
  if (bytes.size() >= 2 && static_cast<BYTE>(bytes[0]) == 0xFF && static_cast<BYTE>(bytes[1]) == 0xFE) {
    // The two-byte mark is skipped and each pair joined low byte first: 5B 00 is 0x005B. An odd
    // byte at the end is dropped.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
      text.push_back(
          static_cast<char16_t>(static_cast<BYTE>(bytes[i]) | (static_cast<BYTE>(bytes[i + 1]) << 8)));
    }
  } else {
    // The UTF-8 mark has to go: Trim does not remove it, and a header on the first line would no
    // longer start with its bracket.
    text = Utf8ToUtf16(bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? bytes.substr(3) : bytes);
  }
  return true;
}

}  // namespace win::sim::inf
