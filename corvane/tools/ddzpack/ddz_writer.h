#pragma once
// Writes ".ddz" resource archives: zip archives restricted to what the installer's
// reader accepts (every entry deflated, real sizes and times in each local header, no
// extra fields, comments or data descriptors, the end record as the last 22 bytes).
// A few switches write what the reader must refuse, for its tests.

#include <cstdint>
#include <string>
#include <vector>

namespace ddzpack {

struct Entry {
  std::string name;  // as stored: narrow text, '/' between folders
  std::vector<unsigned char> content;
  std::uint16_t dosDate = 0;  // local time, MS-DOS format
  std::uint16_t dosTime = 0;
  bool stored = false;  // method 0 instead of deflate (refused by the reader)
};

struct Options {
  std::string archiveComment;            // not empty: the end record is no longer last
  bool extraFieldOnFirstRecord = false;  // the reader cannot step over it
};

// MS-DOS date and time of a local calendar time.
std::uint16_t DosDate(int year, int month, int day);
std::uint16_t DosTime(int hour, int minute, int second);

// The whole archive; throws std::runtime_error when deflate fails or a name or size
// does not fit the format.
std::vector<unsigned char> BuildArchive(const std::vector<Entry> &entries, const Options &options = {});

// Writes the archive through a temporary file and a rename; throws on failure.
void WriteArchive(const std::string &path, const std::vector<unsigned char> &archive);

}  // namespace ddzpack
