#pragma once
// OResourceFile: reader of the installer's ".ddz" resource archives (zip archives of
// deflated entries). Archives are added by path; an entry is found by name, ignoring
// case, and inflated at its first lookup; Extract writes it out as a file.

#include <cstdint>

#include "foundation/obase_array.h"
#include "foundation/obuffer.h"
#include "foundation/ofile.h"
#include "foundation/olock.h"
#include "foundation/ostring.h"
#include "foundation/ostring_array.h"
#include "platform/win_types.h"

// One entry of an archive.
class OResource {
 public:
  const OString &GetName() const { return name_; }
  const win::FILETIME &GetTime() const { return time_; }
  const OString &GetArchivePath() const { return archivePath_; }
  // The inflated content, valid while the OResourceFile lives.
  const unsigned char *GetContent() const { return data_.Data(); }
  std::uint32_t GetContentSize() const { return loaded_ ? data_.Count() : 0; }

 private:
  friend class OResourceFile;
  bool LoadData();
  bool ReadEntry();

  OString name_;
  OStringArray extra_;  // not filled by the reader
  win::FILETIME time_;
  OString archivePath_;
  OBuffer<unsigned char> data_;
  OBuffer<unsigned char> rawEntry_;
  OBuffer<unsigned char> directoryRecord_;
  bool loaded_ = false;
};

namespace OResourceFlags {
constexpr std::uint32_t kSkipIfNotOlder = 1;  // keep a target that is not older than the entry
constexpr std::uint32_t kClearAttributes = 2;
constexpr std::uint32_t kTemporary = 4;  // mark the target temporary; no replacement at restart
}  // namespace OResourceFlags

class OResourceFile {
 public:
  OResourceFile() = default;
  virtual ~OResourceFile();
  OResourceFile(const OResourceFile &) = delete;
  OResourceFile &operator=(const OResourceFile &) = delete;

  // False when the file cannot be opened for reading; its directory is read by the
  // next Find.
  bool AddArchive(const OString &path);
  // The loaded entry of that name (ignoring case), from the first archive that has it;
  // null when absent or broken.
  const OResource *Find(const OString &name);
  // Writes the entry's content to target with the entry's time; a target held open
  // elsewhere is replaced at the next restart unless flag 4 is given.
  bool Extract(const OString &name, const OString &target, std::uint32_t flags);

  // The program's own archive: its path with everything from the last '.' replaced by
  // ".ddz"; empty when the path has no '.'.
  static OString ArchivePathFor(const OString &programPath);

 private:
  void LoadDirectory();
  OResource *ReadDirectoryRecord(OFile &file, std::uint32_t archiveSize);
  bool ExtractEntry(const OResource &entry, const OString &target, std::uint32_t flags);

  OPointerArray<OResource *> resources_;
  OCriticalSection lock_;
  OString currentArchive_;
  OStringArray pending_;
};

// Inflates one raw deflate stream into a caller-sized output; true only when it fills
// exactly outputSize bytes.
bool InflateBuffer(const unsigned char *compressed, std::uint32_t compressedSize, unsigned char *output,
                   std::uint32_t outputSize);
