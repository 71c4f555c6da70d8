/*
 * Checks and builds firmware packages, which are bzip2-compressed tar archives held in memory, and
 * maps printer file names to version keys. A check makes two passes over the bytes: the first
 * decompresses the whole stream, the second walks the tar members for a VERSION text and at least
 * one image. packageVersion() and packageProblem() each run that full check and return one half of
 * its result, so for given bytes just one of them has a value.
 */
#include "printer_sim/firmware_package.h"

#include <archive.h>
#include <archive_entry.h>

#include <array>
#include <memory>

namespace printer_sim::firmware {

namespace {

// These deleters let each early return below free its libarchive handle.
struct ArchiveReadCloser {
  void operator()(archive *a) const { archive_read_free(a); }
};
struct ArchiveWriteCloser {
  void operator()(archive *a) const { archive_write_free(a); }
};

}  // namespace

namespace {

constexpr qint64 kVersionEntryCap = 4096;  // a VERSION member is one line

struct PackageRead {
  std::optional<QString> problem;
  std::optional<QString> version;
};

// The reader works on the caller's bytes without copying them, so they must outlive it. In raw
// mode the decompressed stream appears as a single entry whatever it contains.
std::unique_ptr<archive, ArchiveReadCloser> openPackage(const QByteArray &bytes, bool raw) {
  std::unique_ptr<archive, ArchiveReadCloser> reader(archive_read_new());
  archive_read_support_filter_bzip2(reader.get());
  if (raw) {
    archive_read_support_format_raw(reader.get());
  } else {
    archive_read_support_format_tar(reader.get());
  }
  // libarchive also opens input that is not compressed, so the filter code is checked as well; a
  // plain tar is refused here.
  if (archive_read_open_memory(reader.get(), bytes.constData(), size_t(bytes.size())) != ARCHIVE_OK ||
      archive_filter_code(reader.get(), 0) != ARCHIVE_FILTER_BZIP2) {
    return nullptr;
  }
  return reader;
}

// The bzip2 stream to its very end, every block's check sum seen.
bool streamReadsWhole(const QByteArray &bytes) {
  // A pass of its own is needed because a tar reader may stop at the end-of-archive mark and never
  // see damage or a cut behind it.
  const auto reader = openPackage(bytes, true);
  archive_entry *entry = nullptr;
  if (!reader || archive_read_next_header(reader.get(), &entry) != ARCHIVE_OK) {
    return false;
  }
  const void *block = nullptr;
  size_t size = 0;
  la_int64_t offset = 0;
  for (;;) {
    const int status = archive_read_data_block(reader.get(), &block, &size, &offset);
    if (status == ARCHIVE_EOF) {
      return true;
    }
    // A warning counts as failure too; only a clean run to the end of the stream passes.
    if (status != ARCHIVE_OK) {
      return false;
    }
  }
}

// The printer unpacks the whole package before it installs any of it.
PackageRead readPackage(const QByteArray &bytes) {
  if (bytes.isEmpty()) {
    return {QStringLiteral("empty package"), std::nullopt};
  }
  if (!streamReadsWhole(bytes)) {
    return {QStringLiteral("not a whole bzip2 stream"), std::nullopt};
  }
  // A libarchive reader only moves forward, so the second pass starts with a new one.
  const auto reader = openPackage(bytes, false);
  if (!reader) {
    return {QStringLiteral("not a bzip2 tar"), std::nullopt};
  }
  PackageRead read;
  int images = 0;
  archive_entry *entry = nullptr;
  for (;;) {
    const int status = archive_read_next_header(reader.get(), &entry);
    if (status == ARCHIVE_EOF) {
      break;
    }
    if (status != ARCHIVE_OK) {
      return {QStringLiteral("tar unreadable"), std::nullopt};
    }
    const QString name = QString::fromUtf8(archive_entry_pathname(entry));
    // Matches "VERSION" at the top or in any folder, such as "pkg/VERSION", but not "MYVERSION".
    // If several members match, the last one read wins.
    const bool isVersion = name == QLatin1String("VERSION") || name.endsWith(QLatin1String("/VERSION"));
    if (!isVersion) {
      // Only regular files count as images, so a package with nothing but folders or links beside
      // VERSION is refused.
      images += archive_entry_filetype(entry) == AE_IFREG ? 1 : 0;
      if (archive_read_data_skip(reader.get()) != ARCHIVE_OK) {
        return {QStringLiteral("tar member unreadable"), std::nullopt};
      }
      continue;
    }
    QByteArray text;
    std::array<char, 1024> piece{};
    for (;;) {
      const la_ssize_t n = archive_read_data(reader.get(), piece.data(), piece.size());
      if (n < 0) {
        return {QStringLiteral("VERSION unreadable"), std::nullopt};
      }
      if (n == 0) {
        break;
      }
      // Tested before appending, so the text never grows past the cap: four full pieces of 1024
      // bytes just fit, and one more byte is refused. A small archive therefore cannot unpack into
      // a huge string.
      if (text.size() + n > kVersionEntryCap) {
        return {QStringLiteral("VERSION member too large"), std::nullopt};
      }
      text.append(piece.data(), qsizetype(n));
    }
    read.version = QString::fromUtf8(text).trimmed();
  }
  // The text was trimmed, so a VERSION of blanks or line ends alone is treated like a missing one.
  if (!read.version || read.version->isEmpty()) {
    return {QStringLiteral("no readable VERSION"), std::nullopt};
  }
  if (images == 0) {
    return {QStringLiteral("no firmware image"), std::nullopt};
  }
  return read;
}

}  // namespace

// Gives a version only when the whole package passes; a readable VERSION in an otherwise bad
// package yields nothing.
std::optional<QString> packageVersion(const QByteArray &bytes) {
  return readPackage(bytes).version;
}

// No value means that the package is accepted.
std::optional<QString> packageProblem(const QByteArray &bytes) {
  return readPackage(bytes).problem;
}

// Without a version the VERSION member is left out, which gives a package that readPackage()
// refuses with "no readable VERSION".
QByteArray makePackage(const std::optional<QString> &version, const QByteArray &payload) {
  std::unique_ptr<archive, ArchiveWriteCloser> writer(archive_write_new());
  archive_write_add_filter_bzip2(writer.get());
  archive_write_set_format_pax_restricted(writer.get());
  // Large enough for any test package; libarchive reports the size it used.
  QByteArray out(payload.size() + 65536 + payload.size() / 8, '\0');
  // libarchive keeps this pointer and updates the count as it writes, so the variable must live
  // until the archive is closed.
  size_t used = 0;
  if (archive_write_open_memory(writer.get(), out.data(), size_t(out.size()), &used) != ARCHIVE_OK) {
    return {};
  }
  auto add = [&](const char *name, const QByteArray &content) {
    archive_entry *entry = archive_entry_new();
    archive_entry_set_pathname(entry, name);
    // Set before the header is written, because a tar header carries the member's size ahead of
    // its data.
    archive_entry_set_size(entry, content.size());
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    archive_write_header(writer.get(), entry);
    archive_write_data(writer.get(), content.constData(), size_t(content.size()));
    archive_entry_free(entry);
  };
  if (version) {
    add("VERSION", version->toUtf8() + '\n');
  }
  // Added even for an empty payload, and still counted as an image, since the check looks at the
  // member's type and not its size.
  add("firmware.bin", payload);
  // Closing writes the tar's end mark and flushes the compressor. Only then is the used size
  // final, so truncating earlier would cut the stream short.
  archive_write_close(writer.get());
  out.truncate(qsizetype(used));
  return out;
}

namespace {

// The printer files a firmware update writes: the identity file's key of each, and the
// printer information's key the program reads its version under (none where the
// information does not carry it).
struct PrinterFileKeys {
  const char *file;
  const char *identityKey;
  const char *infoKey;
};
constexpr std::array<PrinterFileKeys, 7> kPrinterFileKeys{{
    {"QvSeriesAppQvPackage.tar.bz2", "appVersion", "appQvVersion"},
    {"QvSeriesBsp.tar.bz2", "bspVersion", "bspVersion"},
    {"QvSeriesOs.tar.bz2", "osVersion", "osVersion"},
    {"QvSeriesRtPackage.tar.bz2", "m4Version", "rtVersion"},
    {"QvSeriesSorvelPackage.tar.bz2", "fpgaVersion", nullptr},
    {"QvSeriesQvscriptPackage.tar.bz2", "qvscriptVersion", nullptr},
    {"QvSeriesRfidPackage.tar.bz2", "rfidModuleVersion", nullptr},
}};

const PrinterFileKeys *keysOf(const QString &printerFile) {
  for (const PrinterFileKeys &row : kPrinterFileKeys) {
    // The whole name must match, including case; a path in front of the file name finds no row.
    if (printerFile == QLatin1String(row.file)) {
      return &row;
    }
  }
  return nullptr;
}

}  // namespace

std::optional<QString> identityKeyForPrinterFile(const QString &printerFile) {
  const PrinterFileKeys *keys = keysOf(printerFile);
  return keys ? std::optional<QString>(QString::fromLatin1(keys->identityKey)) : std::nullopt;
}

std::optional<QString> infoKeyForPrinterFile(const QString &printerFile) {
  const PrinterFileKeys *keys = keysOf(printerFile);
  // Empty in two cases: the file is unknown, or its row has no information key.
  // "QvSeriesRfidPackage.tar.bz2" thus has an identity key but no information key.
  return keys && keys->infoKey ? std::optional<QString>(QString::fromLatin1(keys->infoKey)) : std::nullopt;
}

}  // namespace printer_sim::firmware
