#include "visual_check/bounded_file_read.h"

#include "visual_check/visual_passthrough_golden.h"

#include <QFile>

#include <stdexcept>

namespace product_config_archive {

static_assert(kMaxGoldenFileBytes == visual_passthrough_codec::GoldenMaxPngBytes);

QByteArray readFileBounded(const QString &path, qint64 maxBytes) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error(file.errorString().toStdString());
  const qint64 size = file.size();
  if (size > maxBytes)
    throw std::runtime_error("larger than " + std::to_string(maxBytes) + " bytes");
  // One byte more than the size: a file that grew since is still caught at the bound.
  QByteArray bytes = file.read(size + 1);
  if (file.error() != QFileDevice::NoError)
    throw std::runtime_error(file.errorString().toStdString());
  if (bytes.size() > maxBytes)
    throw std::runtime_error("larger than " + std::to_string(maxBytes) + " bytes");
  return bytes;
}

}  // namespace product_config_archive
