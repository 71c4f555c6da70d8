#pragma once
// The saved printer settings that carry a printer across a driver change: the devmodes
// (raw registry values, mostly per-user DEVMODE blocks, and the printer's location and
// comment texts) and the driver settings (whole registry key trees as registry text).
// Each collection is saved in one small file of the wizard's temporary folder. A file
// that ends early or holds counts its bytes cannot hold loads as an empty collection
// and an error line; nothing is allocated beyond what the file holds.

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/ostring.h"
#include "foundation/ostring_array.h"

namespace settings_archive {
class Reader;
class Writer;
}  // namespace settings_archive

// One saved value: a registry value path in alias form (its last part the value name),
// or "Location:Data" / "Comment:Data".
class DevmodeData {
 public:
  DevmodeData() = default;

  // The text in UTF-16 with its terminator; false, data kept, for an empty text.
  bool Set(const OString &name, const OString &text);
  // The value at the path; false, data kept, when it is missing or empty.
  bool ReadFromRegistry(const OString &valuePath);

  const OString &GetName() const { return name_; }
  const std::vector<std::uint8_t> &GetData() const { return data_; }
  // The stored byte count (0 or less: no data).
  std::int32_t GetSize() const { return size_; }
  // The data as a text up to its first null.
  OString GetText() const;

  void Write(settings_archive::Writer &archive) const;
  bool Read(settings_archive::Reader &archive);

 private:
  OString name_;
  std::vector<std::uint8_t> data_;
  std::int32_t size_ = 0;
};

class DevmodeInfo {
 public:
  DevmodeInfo() = default;
  virtual ~DevmodeInfo() = default;
  DevmodeInfo(const DevmodeInfo &) = delete;
  DevmodeInfo &operator=(const DevmodeInfo &) = delete;

  void Add(std::unique_ptr<DevmodeData> record) { records_.push_back(std::move(record)); }
  int GetSize() const { return static_cast<int>(records_.size()); }
  const DevmodeData *GetAt(int index) const { return records_[static_cast<std::size_t>(index)].get(); }
  // The first record of exactly that name (case counts); null when none.
  const DevmodeData *Find(const OString &name) const;
  void RemoveAll() { records_.clear(); }

  // A file that does not open changes nothing; otherwise the records become the file's
  // (none when it is damaged).
  void Load(const OString &path);
  bool Save(const OString &path) const;
  void Serialize(settings_archive::Writer &archive) const;
  bool Serialize(settings_archive::Reader &archive);

 private:
  std::vector<std::unique_ptr<DevmodeData>> records_;
};

// One saved key tree: its alias path and its registry text lines.
class DriverSettingData {
 public:
  DriverSettingData() = default;

  // The key tree's text (no key-deletion line); false when the key is missing.
  bool ReadFromRegistry(const OString &keyPath);
  // Imports the lines; false without lines.
  bool WriteToRegistry() const;

  const OString &GetKeyPath() const { return keyPath_; }
  const OStringArray &GetLines() const { return lines_; }
  std::int32_t GetLineCount() const { return lineCount_; }
  void SetLines(const OString &keyPath, const OStringArray &lines);

  void Write(settings_archive::Writer &archive) const;
  bool Read(settings_archive::Reader &archive);

 private:
  std::int32_t lineCount_ = 0;
  OString keyPath_;
  OStringArray lines_;
};

class DriverSettingsInfo {
 public:
  DriverSettingsInfo() = default;
  virtual ~DriverSettingsInfo() = default;
  DriverSettingsInfo(const DriverSettingsInfo &) = delete;
  DriverSettingsInfo &operator=(const DriverSettingsInfo &) = delete;

  void Add(std::unique_ptr<DriverSettingData> record) { records_.push_back(std::move(record)); }
  int GetSize() const { return static_cast<int>(records_.size()); }
  const DriverSettingData *GetAt(int index) const { return records_[static_cast<std::size_t>(index)].get(); }
  void RemoveAll() { records_.clear(); }

  // As DevmodeInfo::Load; true when at least one record is held afterwards.
  bool Load(const OString &path);
  bool Save(const OString &path) const;
  void Serialize(settings_archive::Writer &archive) const;
  bool Serialize(settings_archive::Reader &archive);

 private:
  std::vector<std::unique_ptr<DriverSettingData>> records_;
};

// The saved settings files of a printer in the folder: "<folder>\<printer>.dat" and
// "<folder>\tvt_<printer>.dsd"; "" for a name that could lead out of the folder (a
// path separator, a drive colon, wildcard or "..").
OString SavedDevmodesPath(const OString &folder, const OString &printer);
OString SavedDriverSettingsPath(const OString &folder, const OString &printer);
