#include "analysis/inf_file.h"

#include <algorithm>

#include "platform/win_files.h"
#include "platform/win_system.h"

namespace inf_file_text {

constexpr std::size_t kReadChunk = 4096;

bool IsWhite(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string TrimRight(const std::string &text) {
  std::size_t end = text.size();
  while (end > 0 && IsWhite(text[end - 1])) {
    --end;
  }
  return text.substr(0, end);
}

std::string TrimLeft(const std::string &text) {
  std::size_t start = 0;
  while (start < text.size() && IsWhite(text[start])) {
    ++start;
  }
  return text.substr(start);
}

char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerAscii(const std::string &text) {
  std::string lower = text;
  for (char &c : lower) {
    c = LowerAscii(c);
  }
  return lower;
}

bool EqualNoCaseAscii(const std::string &a, const std::string &b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) {
      return false;
    }
  }
  return true;
}

std::string Narrow(const OString &text) {
  return std::string(text.GetNarrow());
}

// An empty needle is in every text.
bool Contains(const OString &text, const OString &needle) {
  return needle.GetLength() == 0 || text.Find(needle.GetWide()) >= 0;
}

OString Text(const std::string &bytes) {
  OString text;
  text.SetNarrow(bytes.data(), static_cast<unsigned>(bytes.size()));
  return text;
}

}  // namespace inf_file_text

InfFile::InfFile(bool is64Bit) : is64Bit_(is64Bit) {}

InfFile::~InfFile() {
  Close();
}

bool InfFile::Open(const OString &path) {
  Close();
  win::HANDLE file =
      win::files().CreateFileW(path.GetWide(), win::GENERIC_READ, win::FILE_SHARE_READ, nullptr,
                               win::OPEN_EXISTING, win::FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == win::INVALID_HANDLE_VALUE || file == nullptr) {
    return false;
  }
  file_ = file;
  path_ = path;
  open_ = true;
  endOfFile_ = false;
  buffer_.assign(inf_file_text::kReadChunk, '\0');
  bufferPos_ = bufferEnd_ = 0;
  return true;
}

void InfFile::Close() {
  if (!open_) {
    return;
  }
  cache_.clear();
  headers_.clear();
  sectionEnds_.clear();
  if (file_) {
    win::kernel().CloseHandle(file_);
  }
  file_ = nullptr;
  open_ = false;
  endOfFile_ = false;
  bufferPos_ = bufferEnd_ = 0;
}

bool InfFile::ReadAllAndRelease() {
  if (!open_) {
    return false;
  }
  while (FetchLine(static_cast<int>(cache_.size()))) {
  }
  if (file_) {
    win::kernel().CloseHandle(file_);
    file_ = nullptr;
  }
  return true;
}

bool InfFile::FillBuffer() {
  if (!file_) {
    return false;
  }
  win::DWORD read = 0;
  if (!win::files().ReadFile(file_, buffer_.data(), static_cast<win::DWORD>(buffer_.size()), &read) ||
      read == 0) {
    return false;
  }
  bufferPos_ = 0;
  bufferEnd_ = read;
  return true;
}

bool InfFile::ReadLine(std::string &line) {
  line.clear();
  bool any = false;
  for (;;) {
    if (bufferPos_ == bufferEnd_ && !FillBuffer()) {
      return any;  // the last line may lack its line feed
    }
    any = true;
    const char c = buffer_[bufferPos_++];
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') {
        line.pop_back();
      }
      return true;
    }
    line.push_back(c);
  }
}

const std::string *InfFile::FetchLine(int index) {
  if (index < 0) {
    return nullptr;
  }
  while (static_cast<std::size_t>(index) >= cache_.size()) {
    if (!open_ || endOfFile_) {
      return nullptr;
    }
    std::string line;
    if (!ReadLine(line)) {
      endOfFile_ = true;
      return nullptr;
    }
    cache_.push_back(std::move(line));
    IndexLine(static_cast<int>(cache_.size()) - 1);
  }
  return &cache_[static_cast<std::size_t>(index)];
}

void InfFile::IndexLine(int index) {
  const std::string &line = cache_[static_cast<std::size_t>(index)];
  if (line.empty() || line[0] != '[') {
    return;  // a header line starts with its bracket
  }
  headers_.emplace(inf_file_text::LowerAscii(inf_file_text::TrimRight(line)), index);
}

bool InfFile::FindSection(const OString &name, int &first, int &last) {
  const std::string header = inf_file_text::LowerAscii("[" + inf_file_text::Narrow(name) + "]");
  auto found = headers_.find(header);
  while (found == headers_.end()) {
    if (!FetchLine(static_cast<int>(cache_.size()))) {
      return false;
    }
    found = headers_.find(header);
  }
  first = found->second + 1;
  const auto known = sectionEnds_.find(first);
  if (known != sectionEnds_.end()) {
    last = known->second;
    return true;
  }
  int next = first;
  for (const std::string *line = FetchLine(next); line && !(!line->empty() && (*line)[0] == '[');
       line = FetchLine(++next)) {
  }
  last = next - 1;
  sectionEnds_.emplace(first, last);
  return true;
}

std::vector<std::string> InfFile::SectionLines(const std::string &name) {
  std::vector<std::string> lines;
  int first = 0, last = -1;
  if (!FindSection(inf_file_text::Text(name), first, last)) {
    return lines;
  }
  for (int i = first; i <= last; ++i) {
    const std::string *line = FetchLine(i);
    if (line && !line->empty()) {
      lines.push_back(*line);
    }
  }
  return lines;
}

void InfFile::GetSectionLines(const OString &name, OStringArray &lines) {
  lines.RemoveAll();
  for (const std::string &line : SectionLines(inf_file_text::Narrow(name))) {
    lines.Add(inf_file_text::Text(line));
  }
}

void InfFile::ParseKeyValue(const OString &line, OString &key, OString &value) {
  const int equals = line.Find('=');
  if (line.GetLength() == 0 || equals < 0) {
    return;
  }
  key = line.Left(equals);
  key.TrimRight(OString(" \t\r\n\v\f"));
  value = line.Mid(equals + 1);
  value.TrimLeft(OString(" \t\r\n\v\f"));
}

OString InfFile::GetValue(const OString &section, const OString &key, const OString &defaultValue) {
  const std::string wanted = inf_file_text::Narrow(key);
  for (const std::string &line : SectionLines(inf_file_text::Narrow(section))) {
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) {
      continue;
    }
    if (inf_file_text::EqualNoCaseAscii(inf_file_text::TrimRight(line.substr(0, equals)), wanted)) {
      return inf_file_text::Text(inf_file_text::TrimLeft(line.substr(equals + 1)));
    }
  }
  return defaultValue;
}

bool InfFile::IsPrinterClass() {
  return GetValue(OString("Version"), OString("Class"), OString("")) == "Printer";
}

void InfFile::GetManufacturerLines(OStringArray &lines) {
  GetSectionLines(OString("Manufacturer"), lines);
}

void InfFile::GetSourceDisksFiles(OStringArray &lines) {
  GetSectionLines(OString("SourceDisksFiles"), lines);
}

std::uint32_t InfFile::GetSourceDisksNamesSections(OStringArray &names) {
  std::uint32_t bits = 0;
  for (int i = 0;; ++i) {
    const std::string *fetched = FetchLine(i);
    if (!fetched) {
      break;
    }
    const std::string line = inf_file_text::TrimRight(*fetched);
    if (line.find("[SourceDisksNames") == std::string::npos) {
      continue;
    }
    if (line.find(".x86") != std::string::npos) {
      bits |= SourceDisks::kX86;
      if (is64Bit_) {
        continue;
      }
    } else if (line.find(".amd64") != std::string::npos) {
      bits |= SourceDisks::kAmd64;
      if (!is64Bit_) {
        continue;
      }
    } else {
      bits |= SourceDisks::kUndecorated;
    }
    std::size_t start = 0;
    std::size_t end = line.size();
    while (start < end && line[start] == '[') {
      ++start;
    }
    while (end > start && line[end - 1] == ']') {
      --end;
    }
    names.Add(inf_file_text::Text(line.substr(start, end - start)));
  }
  return bits;
}

bool InfFile::HasTvtLanguageMonitor() {
  if (!IsPrinterClass()) {
    return false;
  }
  for (int i = 0;; ++i) {
    const std::string *line = FetchLine(i);
    if (!line) {
      return false;
    }
    if (line->find("LanguageMonitor=") != std::string::npos) {
      const std::string lower = inf_file_text::LowerAscii(inf_file_text::TrimRight(*line));
      return lower.find("tavrine") != std::string::npos ||
             lower.find("tvt language monitor") != std::string::npos;
    }
  }
}

void InfFile::FindModelsByHardwareId(const OString &id, OStringArray &models) {
  OString search = id;
  search.MakeLower();
  OStringArray manufacturers;
  GetManufacturerLines(manufacturers);
  for (int m = 0; m < manufacturers.GetSize(); ++m) {
    OString key, value;
    ParseKeyValue(manufacturers[m], key, value);
    if (key.GetLength() == 0 || value.GetLength() == 0) {
      continue;
    }
    OString section = value;
    const int comma = section.Find(',');
    if (comma >= 0) {
      section = section.Left(comma);
    }
    section.TrimRight(OString(" \t\r\n\v\f"));
    OStringArray lines;
    GetSectionLines(section, lines);
    for (int i = 0; i < lines.GetSize(); ++i) {
      OString model, modelValue;
      ParseKeyValue(lines[i], model, modelValue);
      if (modelValue.GetLength() == 0) {
        continue;
      }
      modelValue.MakeLower();
      if (inf_file_text::Contains(modelValue, search)) {
        models.Add(model);
      }
    }
  }
}

std::uint32_t CollectSourceDiskLines(InfFile &inf, OStringArray &lines) {
  OStringArray names;
  const std::uint32_t bits = inf.GetSourceDisksNamesSections(names);
  for (int i = 0; i < names.GetSize(); ++i) {
    OStringArray section;
    inf.GetSectionLines(names[i], section);
    if (section.GetSize() > 0) {
      lines.Add(section[0]);
    }
  }
  return bits;
}

OString LookupSourceDiskId(const OString &fileName, const OStringArray &sourceDisksFiles) {
  for (int i = 0; i < sourceDisksFiles.GetSize(); ++i) {
    const OString &line = sourceDisksFiles[i];
    const int equals = line.Find('=');
    if (equals < 0) {
      continue;
    }
    const OString key = line.Left(equals);
    if (inf_file_text::Contains(fileName, key)) {
      return line.Mid(equals + 1);
    }
  }
  return OString("1");
}

SourceDisksFilesIndex::SourceDisksFilesIndex(const OStringArray &sourceDisksFiles) {
  for (int i = 0; i < sourceDisksFiles.GetSize(); ++i) {
    const OString &line = sourceDisksFiles[i];
    const int equals = line.Find('=');
    if (equals < 0) {
      continue;
    }
    const std::u16string key(line.Left(equals).GetWide());
    if (firstLine_.emplace(key, values_.size()).second) {
      keyLengths_.push_back(key.size());
    }
    values_.push_back(line.Mid(equals + 1));
  }
  std::sort(keyLengths_.begin(), keyLengths_.end());
  keyLengths_.erase(std::unique(keyLengths_.begin(), keyLengths_.end()), keyLengths_.end());
}

OString SourceDisksFilesIndex::Lookup(const OString &fileName) const {
  const std::u16string name(fileName.GetWide());
  std::size_t first = values_.size();
  for (std::size_t length : keyLengths_) {
    for (std::size_t at = 0; length <= name.size() && at + length <= name.size(); ++at) {
      const auto found = firstLine_.find(name.substr(at, length));
      if (found != firstLine_.end() && found->second < first) {
        first = found->second;
      }
    }
  }
  return first < values_.size() ? values_[first] : OString("1");
}

OString ResolveSourceFolder(const OString &diskId, const OStringArray &sourceDiskLines,
                            const OString &baseFolder) {
  for (int i = 0; i < sourceDiskLines.GetSize(); ++i) {
    const OString &line = sourceDiskLines[i];
    const int equals = line.Find('=');
    const int path = line.Find(u",,,");
    if (equals < 0 || path < 0 || line.Left(equals) != diskId) {
      continue;
    }
    OString rest = line.Mid(path + 3);
    rest.TrimLeft(OString("\\"));
    if (rest.GetLength() > 0) {
      return baseFolder + "\\" + rest;
    }
  }
  return baseFolder;
}
