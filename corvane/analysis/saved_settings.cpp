#include "analysis/saved_settings.h"

#include "analysis/analysis_log.h"
#include "analysis/settings_archive.h"
#include "foundation/oregistry.h"

namespace saved_settings {

// The smallest record each file can hold: an empty ANSI name and a 32-bit number.
constexpr std::size_t kSmallestRecord = 5;

// Both files are a 32-bit count followed by that many records. The count is checked against what is
// left of the file before anything is allocated, and a damaged record leaves the collection empty.
template <class Record>
void WriteRecords(settings_archive::Writer &archive, const std::vector<std::unique_ptr<Record>> &records) {
  archive.Int32(static_cast<std::int32_t>(records.size()));
  for (const auto &record : records) {
    record->Write(archive);
  }
}

template <class Record>
bool ReadRecords(settings_archive::Reader &archive, std::vector<std::unique_ptr<Record>> &records) {
  records.clear();
  std::int32_t count = 0;
  if (!archive.Int32(count) || count < 0 ||
      static_cast<std::size_t>(count) > archive.Left() / kSmallestRecord) {
    return false;
  }
  for (std::int32_t i = 0; i < count; ++i) {
    auto record = std::make_unique<Record>();
    if (!record->Read(archive)) {
      records.clear();
      return false;
    }
    records.push_back(std::move(record));
  }
  return true;
}

void ReportDamaged(const char *context, const OString &path) {
  analysis_log::WriteAlways(context, "The file " + path + " is damaged; nothing was loaded from it",
                            OEventLog::kError);
}

bool SafeFileName(const OString &name) {
  if (name.GetLength() == 0 || name.Find("..") >= 0) {
    return false;
  }
  const char16_t *text = name.GetWide();
  for (int i = 0; i < name.GetLength(); ++i) {
    switch (text[i]) {
      case u'\\':
      case u'/':
      case u':':
      case u'*':
      case u'?':
      case u'"':
      case u'<':
      case u'>':
      case u'|':
        return false;
      default:
        if (text[i] < 0x20) {
          return false;
        }
    }
  }
  return true;
}

}  // namespace saved_settings

bool DevmodeData::Set(const OString &name, const OString &text) {
  name_ = name;
  if (text.GetLength() == 0) {
    return false;
  }
  const auto units = static_cast<std::size_t>(text.GetLength());
  data_.assign(units * 2 + 2, 0);
  const char16_t *wide = text.GetWide();
  for (std::size_t i = 0; i < units; ++i) {
    data_[2 * i] = static_cast<std::uint8_t>(wide[i] & 0xFF);
    data_[2 * i + 1] = static_cast<std::uint8_t>(wide[i] >> 8);
  }
  size_ = static_cast<std::int32_t>(data_.size());
  return true;
}

bool DevmodeData::ReadFromRegistry(const OString &valuePath) {
  name_ = valuePath;
  ORegistry registry;
  const std::uint32_t size = registry.GetValueSize(valuePath);
  if (size == 0 || size == 0xFFFFFFFFu || size > 0x7FFFFFFFu) {
    return false;
  }
  std::vector<std::uint8_t> block(size, 0);
  const int read = registry.GetValue(valuePath, block.data(), static_cast<int>(size));
  if (read <= 0) {
    return false;
  }
  block.resize(static_cast<std::size_t>(read));
  data_ = std::move(block);
  size_ = read;
  return true;
}

OString DevmodeData::GetText() const {
  std::u16string text;
  for (std::size_t i = 0; i + 1 < data_.size(); i += 2) {
    const auto unit = static_cast<char16_t>(data_[i] | data_[i + 1] << 8);
    if (unit == 0) {
      break;
    }
    text.push_back(unit);
  }
  OString result;
  result.SetWide(text.data(), static_cast<unsigned>(text.size()));
  return result;
}

void DevmodeData::Write(settings_archive::Writer &archive) const {
  archive.String(name_);
  const std::int32_t size = size_ > 0 ? static_cast<std::int32_t>(data_.size()) : size_;
  archive.Int32(size);
  if (size > 0) {
    archive.Bytes(data_.data(), data_.size());
  }
}

bool DevmodeData::Read(settings_archive::Reader &archive) {
  OString name;
  std::int32_t size = 0;
  if (!archive.String(name) || !archive.Int32(size)) {
    return false;
  }
  std::vector<std::uint8_t> data;
  if (size > 0 && !archive.Bytes(data, static_cast<std::size_t>(size))) {
    return false;
  }
  name_ = name;
  data_ = std::move(data);
  size_ = size;
  return true;
}

const DevmodeData *DevmodeInfo::Find(const OString &name) const {
  for (const auto &record : records_) {
    if (record->GetName().Compare(name) == 0) {
      return record.get();
    }
  }
  return nullptr;
}

void DevmodeInfo::Serialize(settings_archive::Writer &archive) const {
  saved_settings::WriteRecords(archive, records_);
}

bool DevmodeInfo::Serialize(settings_archive::Reader &archive) {
  return saved_settings::ReadRecords(archive, records_);
}

void DevmodeInfo::Load(const OString &path) {
  std::vector<std::uint8_t> bytes;
  if (!settings_archive::ReadWholeFile(path, bytes)) {
    return;
  }
  settings_archive::Reader archive(bytes);
  if (!Serialize(archive)) {
    saved_settings::ReportDamaged("DevmodeInfo::Load", path);
  }
}

bool DevmodeInfo::Save(const OString &path) const {
  settings_archive::Writer archive;
  Serialize(archive);
  return settings_archive::ReplaceFile(path, archive.Data());
}

bool DriverSettingData::ReadFromRegistry(const OString &keyPath) {
  lines_.RemoveAll();
  lineCount_ = 0;
  keyPath_ = keyPath;
  ORegistry registry;
  // A missing key would export as its bare header, which the import would make anew.
  if (!registry.IsKey(keyPath) || !registry.ExportText(keyPath, lines_, 0)) {
    lines_.RemoveAll();
    return false;
  }
  lineCount_ = lines_.GetSize();
  return lineCount_ > 0;
}

bool DriverSettingData::WriteToRegistry() const {
  if (lineCount_ < 1) {
    return false;
  }
  ORegistry registry;
  return registry.ImportText(lines_, 0);
}

void DriverSettingData::SetLines(const OString &keyPath, const OStringArray &lines) {
  keyPath_ = keyPath;
  lines_.RemoveAll();
  lines_.Append(lines);
  lineCount_ = lines_.GetSize();
}

void DriverSettingData::Write(settings_archive::Writer &archive) const {
  archive.String(keyPath_);
  archive.Int32(lines_.GetSize());
  for (int i = 0; i < lines_.GetSize(); ++i) {
    archive.String(lines_[i]);
  }
}

bool DriverSettingData::Read(settings_archive::Reader &archive) {
  OString keyPath;
  std::int32_t count = 0;
  // Every line takes at least its length byte.
  if (!archive.String(keyPath) || !archive.Int32(count) || count < 0 ||
      static_cast<std::size_t>(count) > archive.Left()) {
    return false;
  }
  lines_.RemoveAll();
  for (std::int32_t i = 0; i < count; ++i) {
    OString line;
    if (!archive.String(line)) {
      lines_.RemoveAll();
      return false;
    }
    lines_.Add(line);
  }
  keyPath_ = keyPath;
  lineCount_ = count;
  return true;
}

void DriverSettingsInfo::Serialize(settings_archive::Writer &archive) const {
  saved_settings::WriteRecords(archive, records_);
}

bool DriverSettingsInfo::Serialize(settings_archive::Reader &archive) {
  return saved_settings::ReadRecords(archive, records_);
}

bool DriverSettingsInfo::Load(const OString &path) {
  std::vector<std::uint8_t> bytes;
  if (settings_archive::ReadWholeFile(path, bytes)) {
    settings_archive::Reader archive(bytes);
    if (!Serialize(archive)) {
      saved_settings::ReportDamaged("DriverSettingsInfo::Load", path);
    }
  }
  return !records_.empty();
}

bool DriverSettingsInfo::Save(const OString &path) const {
  settings_archive::Writer archive;
  Serialize(archive);
  return settings_archive::ReplaceFile(path, archive.Data());
}

OString SavedDevmodesPath(const OString &folder, const OString &printer) {
  if (!saved_settings::SafeFileName(printer)) {
    return OString("");
  }
  return folder + "\\" + printer + ".dat";
}

OString SavedDriverSettingsPath(const OString &folder, const OString &printer) {
  if (!saved_settings::SafeFileName(printer)) {
    return OString("");
  }
  return folder + "\\tvt_" + printer + ".dsd";
}
