#include "ddz_writer.h"

#include <zlib.h>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace ddzpack {
namespace {

void Put16(std::vector<unsigned char> &out, std::uint32_t v) {
  out.push_back(static_cast<unsigned char>(v));
  out.push_back(static_cast<unsigned char>(v >> 8));
}

void Put32(std::vector<unsigned char> &out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

std::vector<unsigned char> Deflate(const std::vector<unsigned char> &content) {
  z_stream stream{};
  // Raw deflate (no zlib wrapper), best compression, 32 KiB window.
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflate cannot start");
  }
  std::vector<unsigned char> out(deflateBound(&stream, static_cast<uLong>(content.size())) + 16);
  stream.next_in = const_cast<Bytef *>(content.data());
  stream.avail_in = static_cast<uInt>(content.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  const std::size_t produced = stream.total_out;
  deflateEnd(&stream);
  if (result != Z_STREAM_END) {
    throw std::runtime_error("deflate failed");
  }
  out.resize(produced);
  return out;
}

}  // namespace

std::uint16_t DosDate(int year, int month, int day) {
  return static_cast<std::uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}

std::uint16_t DosTime(int hour, int minute, int second) {
  return static_cast<std::uint16_t>((hour << 11) | (minute << 5) | (second / 2));
}

std::vector<unsigned char> BuildArchive(const std::vector<Entry> &entries, const Options &options) {
  if (entries.size() > 0xFFFF) {
    throw std::runtime_error("too many entries for an archive");
  }
  std::vector<unsigned char> archive;
  std::vector<unsigned char> directory;
  bool first = true;
  for (const Entry &entry : entries) {
    if (entry.name.empty() || entry.name.size() > 0xFFFF) {
      throw std::runtime_error("entry name empty or too long: " + entry.name);
    }
    const std::vector<unsigned char> data = entry.stored ? entry.content : Deflate(entry.content);
    if (archive.size() + data.size() > 0xFFFFFF00u || entry.content.size() > 0xFFFFFFFFu) {
      throw std::runtime_error("archive larger than 4 GiB");
    }
    const auto crc =
        static_cast<std::uint32_t>(crc32(0, entry.content.data(), static_cast<uInt>(entry.content.size())));
    const auto offset = static_cast<std::uint32_t>(archive.size());
    const std::uint16_t method = entry.stored ? 0 : 8;

    Put32(archive, 0x04034B50);
    Put16(archive, 20);  // version needed: 2.0
    Put16(archive, 0);   // flags
    Put16(archive, method);
    Put16(archive, entry.dosTime);
    Put16(archive, entry.dosDate);
    Put32(archive, crc);
    Put32(archive, static_cast<std::uint32_t>(data.size()));
    Put32(archive, static_cast<std::uint32_t>(entry.content.size()));
    Put16(archive, static_cast<std::uint32_t>(entry.name.size()));
    Put16(archive, 0);  // extra field length
    archive.insert(archive.end(), entry.name.begin(), entry.name.end());
    archive.insert(archive.end(), data.begin(), data.end());

    const bool extra = first && options.extraFieldOnFirstRecord;
    Put32(directory, 0x02014B50);
    Put16(directory, 20);  // made by: 2.0, MS-DOS attributes
    Put16(directory, 20);
    Put16(directory, 0);
    Put16(directory, method);
    Put16(directory, entry.dosTime);
    Put16(directory, entry.dosDate);
    Put32(directory, crc);
    Put32(directory, static_cast<std::uint32_t>(data.size()));
    Put32(directory, static_cast<std::uint32_t>(entry.content.size()));
    Put16(directory, static_cast<std::uint32_t>(entry.name.size()));
    Put16(directory, extra ? 8 : 0);
    Put16(directory, 0);  // comment length
    Put16(directory, 0);  // disk
    Put16(directory, 0);  // internal attributes
    Put32(directory, 0);  // external attributes
    Put32(directory, offset);
    directory.insert(directory.end(), entry.name.begin(), entry.name.end());
    if (extra) {
      // An "unknown" extra block (id 0xCAFE) of four bytes.
      Put16(directory, 0xCAFE);
      Put16(directory, 4);
      Put32(directory, 0);
    }
    first = false;
  }
  const auto directoryOffset = static_cast<std::uint32_t>(archive.size());
  archive.insert(archive.end(), directory.begin(), directory.end());
  Put32(archive, 0x06054B50);
  Put16(archive, 0);
  Put16(archive, 0);
  Put16(archive, static_cast<std::uint32_t>(entries.size()));
  Put16(archive, static_cast<std::uint32_t>(entries.size()));
  Put32(archive, static_cast<std::uint32_t>(directory.size()));
  Put32(archive, directoryOffset);
  Put16(archive, static_cast<std::uint32_t>(options.archiveComment.size()));
  archive.insert(archive.end(), options.archiveComment.begin(), options.archiveComment.end());
  return archive;
}

void WriteArchive(const std::string &path, const std::vector<unsigned char> &archive) {
  const std::string temporary = path + ".part";
  std::FILE *file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) {
    throw std::runtime_error("cannot create " + temporary);
  }
  bool written = std::fwrite(archive.data(), 1, archive.size(), file) == archive.size();
  written = std::fflush(file) == 0 && written;
#if defined(_WIN32)
  written = _commit(_fileno(file)) == 0 && written;
#else
  written = fsync(fileno(file)) == 0 && written;
#endif
  written = std::fclose(file) == 0 && written;
  if (!written) {
    std::remove(temporary.c_str());
    throw std::runtime_error("cannot write " + temporary);
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::remove(temporary.c_str());
    throw std::runtime_error("cannot replace " + path + ": " + error.message());
  }
}

}  // namespace ddzpack
