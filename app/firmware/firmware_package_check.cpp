#include "firmware/firmware_package_check.h"

#include "firmware/firmware_integrity.h"

#include <archive.h>
#include <archive_entry.h>

#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <array>
#include <memory>

namespace firmware_package_check {

namespace {

constexpr size_t kPackageReadBlock = 64 * 1024;

struct PackageReaderFree {
  void operator()(archive *a) const { archive_read_free(a); }
};
using PackageReader = std::unique_ptr<archive, PackageReaderFree>;

QString archiveError(archive *a, const char *what) {
  const char *text = archive_error_string(a);
  return QString::fromUtf8(what) + QStringLiteral(": ") +
         (text ? QString::fromUtf8(text) : QStringLiteral("unreadable"));
}

// Opens path through the bzip2 filter only, so no other compression passes.
std::optional<QString> openBzip2(archive *a, const QString &path) {
  archive_read_support_filter_bzip2(a);
  if (archive_read_open_filename(a, QFile::encodeName(path).constData(), kPackageReadBlock) != ARCHIVE_OK) {
    return archiveError(a, "not a bzip2 tar package");
  }
  if (archive_filter_code(a, 0) != ARCHIVE_FILTER_BZIP2) {
    return QStringLiteral("not bzip2-compressed");
  }
  return std::nullopt;
}

// The whole bzip2 stream, decompressed to its end: every block's check sum is seen,
// also those of the bytes behind the tar's end marker.
std::optional<QString> streamProblem(const QString &path) {
  const qint64 cap = std::max(kMinUnpackedCap, QFileInfo(path).size() * kMaxUnpackedRatio);
  PackageReader reader(archive_read_new());
  archive_read_support_format_raw(reader.get());
  if (auto problem = openBzip2(reader.get(), path)) {
    return problem;
  }
  archive_entry *entry = nullptr;
  if (archive_read_next_header(reader.get(), &entry) != ARCHIVE_OK) {
    return archiveError(reader.get(), "bzip2 stream unreadable");
  }
  const void *block = nullptr;
  size_t size = 0;
  la_int64_t offset = 0;
  qint64 unpacked = 0;
  for (;;) {
    const int status = archive_read_data_block(reader.get(), &block, &size, &offset);
    if (status == ARCHIVE_EOF) {
      return std::nullopt;
    }
    if (status != ARCHIVE_OK) {
      return archiveError(reader.get(), "bzip2 stream broken");
    }
    // The tar pass reads no further than this one, so the cap holds for both.
    unpacked += qint64(size);
    if (unpacked > cap) {
      return QStringLiteral("bzip2 stream unpacks to more than %1 MiB").arg(cap >> 20);
    }
  }
}

bool isVersionMember(const QString &name) {
  return name == QLatin1String("VERSION") || name.endsWith(QLatin1String("/VERSION"));
}

// The tar inside, member by member to its end marker, with the version it names.
std::optional<QString> archiveProblem(const QString &path) {
  PackageReader reader(archive_read_new());
  archive_read_support_format_tar(reader.get());
  if (auto problem = openBzip2(reader.get(), path)) {
    return problem;
  }
  std::optional<QString> version;
  int images = 0;
  archive_entry *entry = nullptr;
  for (;;) {
    const int status = archive_read_next_header(reader.get(), &entry);
    if (status == ARCHIVE_EOF) {
      break;
    }
    if (status != ARCHIVE_OK) {
      return archiveError(reader.get(), "tar unreadable");
    }
    const QString name = QString::fromUtf8(archive_entry_pathname(entry));
    const bool regular = archive_entry_filetype(entry) == AE_IFREG;
    if (regular && isVersionMember(name)) {
      if (archive_entry_size(entry) > kMaxVersionBytes) {
        return QStringLiteral("VERSION member larger than %1 bytes").arg(kMaxVersionBytes);
      }
      QByteArray text(qsizetype(kMaxVersionBytes), Qt::Uninitialized);
      qsizetype got = 0;
      while (got < text.size()) {
        const la_ssize_t n = archive_read_data(reader.get(), text.data() + got, size_t(text.size() - got));
        if (n < 0) {
          return archiveError(reader.get(), "VERSION unreadable");
        }
        if (n == 0) {
          break;
        }
        got += qsizetype(n);
      }
      text.truncate(got);
      version = QString::fromUtf8(text).trimmed();
    } else if (regular) {
      ++images;
    }
    if (archive_read_data_skip(reader.get()) != ARCHIVE_OK) {
      return archiveError(reader.get(), "tar member unreadable");
    }
  }
  if (!version) {
    return QStringLiteral("no VERSION member");
  }
  if (version->isEmpty()) {
    return QStringLiteral("empty VERSION member");
  }
  if (images == 0) {
    return QStringLiteral("no firmware image beside VERSION");
  }
  return std::nullopt;
}

}  // namespace

std::optional<QString> packageProblem(const QString &path) {
  // The quick checks first: missing, empty, an HTML page, no bzip2 head or end marker.
  if (auto problem = FirmwareIntegrity::checkFile(path, true, std::nullopt)) {
    return problem;
  }
  if (auto problem = streamProblem(path)) {
    return problem;
  }
  return archiveProblem(path);
}

}  // namespace firmware_package_check
