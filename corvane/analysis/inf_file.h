#pragma once
// InfFile: the installer's own narrow reader of driver setup information (INF) files,
// shared by the engine, the analysis and the wizard. It reads lazily: opening reads
// nothing, and each query reads further lines only as far as it needs, keeping every
// line read in a cache, so a file is read at most once however many questions are asked.
//
// Reading rules: one byte is one character; a line feed (alone or after a carriage
// return) ends a line; no continuation lines, no byte-order marks (a UTF-16 file gives
// no usable lines); comments and %tokens% stay as written. Section names and keys
// compare ignoring the case of ASCII letters; trailing white space is disregarded only
// where a whole line is compared with a header or searched for a text.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/ostring.h"
#include "foundation/ostring_array.h"
#include "platform/win_types.h"

// Bits of InfFile::GetSourceDisksNamesSections.
namespace SourceDisks {
constexpr std::uint32_t kUndecorated = 1;
constexpr std::uint32_t kX86 = 2;
constexpr std::uint32_t kAmd64 = 4;
}  // namespace SourceDisks

class InfFile {
 public:
  // is64Bit selects the ".amd64" source-disk sections (the native processor is AMD64).
  explicit InfFile(bool is64Bit);
  ~InfFile();
  InfFile(const InfFile &) = delete;
  InfFile &operator=(const InfFile &) = delete;

  // Closes what is open, then opens the file for reading (others may read it but not
  // write it meanwhile); false, with nothing open, when it cannot be opened.
  bool Open(const OString &path);
  void Close();
  bool IsOpen() const { return open_; }
  // Reads every line into the cache and lets the file go (others may write it again);
  // the questions are then answered from the cache. False when it is not open.
  bool ReadAllAndRelease();
  const OString &GetPath() const { return path_; }

  // The lines of the first section of that name: first is the line after the header,
  // last the line before the next header (or the file's last line); a header with no
  // lines after it gives last == first - 1.
  bool FindSection(const OString &name, int &first, int &last);
  // The section's lines that are not empty, as read; empty for a missing section.
  void GetSectionLines(const OString &name, OStringArray &lines);
  // Key before the first "=" (trailing white space removed), value after it (leading
  // white space removed); both left as they were for an empty line or one without "=".
  static void ParseKeyValue(const OString &line, OString &key, OString &value);
  // The value of the section's first line whose key is the key (leading blanks of the
  // line's key kept, its trailing ones disregarded); the default when missing.
  OString GetValue(const OString &section, const OString &key, const OString &defaultValue);

  // [Version] Class is exactly "Printer".
  bool IsPrinterClass();
  void GetManufacturerLines(OStringArray &lines);
  // The undecorated [SourceDisksFiles] section's lines.
  void GetSourceDisksFiles(OStringArray &lines);
  // Appends the names of the source-disk sections that apply to this processor and
  // returns the SourceDisks bits of the kinds the file has.
  std::uint32_t GetSourceDisksNamesSections(OStringArray &names);
  // A printer INF whose first "LanguageMonitor=" line names the firm's monitor.
  bool HasTvtLanguageMonitor();
  // Appends the names (quotes kept) of the models whose model line mentions the id,
  // ignoring case; once per manufacturer that lists the model.
  void FindModelsByHardwareId(const OString &id, OStringArray &models);

  // The lines read from the file so far (the cache's size).
  int GetCachedLineCount() const { return static_cast<int>(cache_.size()); }

 private:
  // Line i from the cache, reading on when needed; null past the end.
  const std::string *FetchLine(int index);
  bool ReadLine(std::string &line);
  bool FillBuffer();
  // The section's lines that are not empty, as narrow texts.
  std::vector<std::string> SectionLines(const std::string &name);
  // Notes the line at index when it may be a section header.
  void IndexLine(int index);

  OString path_;
  bool open_ = false;
  bool is64Bit_ = false;
  win::HANDLE file_ = nullptr;
  bool endOfFile_ = false;
  std::vector<std::string> cache_;
  // First line of each header read so far, by its lower-case text without trailing
  // white space; and the last line of each section whose end was found. Each question
  // then reads on from where reading stopped, not from the start of the file.
  std::unordered_map<std::string, int> headers_;
  std::unordered_map<int, int> sectionEnds_;
  std::vector<char> buffer_;
  std::size_t bufferPos_ = 0;
  std::size_t bufferEnd_ = 0;
};

// Appends the first line of every applicable source-disk section; the section bits.
std::uint32_t CollectSourceDiskLines(InfFile &inf, OStringArray &lines);
// The disk of a file: the value of the first [SourceDisksFiles] line whose key (as
// written) occurs in the file name; "1" when none does.
OString LookupSourceDiskId(const OString &fileName, const OStringArray &sourceDisksFiles);
// The same lookup for many file names: the keys indexed once, each name answered by
// looking up its substrings of the keys' lengths (a long list stays linear).
class SourceDisksFilesIndex {
 public:
  explicit SourceDisksFilesIndex(const OStringArray &sourceDisksFiles);
  OString Lookup(const OString &fileName) const;

 private:
  std::vector<OString> values_;
  std::unordered_map<std::u16string, std::size_t> firstLine_;  // key -> its first line
  std::vector<std::size_t> keyLengths_;                        // distinct, ascending
};
// The folder of a disk: the base folder, joined with the path after the first ",,," of
// the disk's line (leading backslashes dropped) when that path is not empty.
OString ResolveSourceFolder(const OString &diskId, const OStringArray &sourceDiskLines,
                            const OString &baseFolder);
