#pragma once

#include <QByteArray>
#include <QString>

// Whole reads of the visual check's local files (product archives, their side files,
// regions files), bounded by size before the read: a file copied into the products
// folder or picked for an import can be any size.
namespace product_config_archive {

// A side file holds a version, a name and a date.
inline constexpr qint64 kMaxMetaBytes = 64 * 1024;
// A golden side file holds one golden PNG (the vision PC's limit).
inline constexpr qint64 kMaxGoldenFileBytes = 67108864;
// The largest archive or regions file this program writes: three goldens at their
// limit in Base64 (older archives and every regions file carry them inline), and room
// for the camera configuration, the regions and the templates.
inline constexpr qint64 kMaxArchiveBytes = 3 * ((kMaxGoldenFileBytes + 2) / 3 * 4) + 32 * 1024 * 1024;
inline constexpr qint64 kMaxRegionsFileBytes = kMaxArchiveBytes;

// The bytes of the file. std::runtime_error with "larger than <maxBytes> bytes" when the
// file is bigger, or with the file's error text when it cannot be read.
QByteArray readFileBounded(const QString &path, qint64 maxBytes);

}  // namespace product_config_archive
