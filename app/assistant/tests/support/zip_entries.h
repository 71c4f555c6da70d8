#pragma once

#include <archive.h>
#include <archive_entry.h>

#include <QByteArray>
#include <QStringList>

namespace testing_support {

// The entry names of a ZIP archive held in bytes; "<unreadable>" when it is none.
inline QStringList zipEntries(const QByteArray &bytes) {
  QStringList names;
  struct archive *zip = archive_read_new();
  archive_read_support_format_zip(zip);
  if (archive_read_open_memory(zip, bytes.constData(), size_t(bytes.size())) != ARCHIVE_OK) {
    archive_read_free(zip);
    return {QStringLiteral("<unreadable>")};
  }
  struct archive_entry *entry = nullptr;
  int status = ARCHIVE_OK;
  while ((status = archive_read_next_header(zip, &entry)) == ARCHIVE_OK) {
    names << QString::fromUtf8(archive_entry_pathname(entry));
  }
  if (status != ARCHIVE_EOF) {
    names << QStringLiteral("<unreadable>");
  }
  archive_read_free(zip);
  return names;
}

}  // namespace testing_support
