#include "visual_check/product_config_archive.h"

#include "core/outside_json.h"
#include "visual_check/bounded_file_read.h"

#include <QFile>
#include <QSaveFile>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>

using nlohmann::ordered_json;

namespace product_config_archive {

namespace {

// The compact text of an object without its closing brace, so keys can follow.
QByteArray openObjectText(const ordered_json &map) {
  const std::string text = map.dump();
  return QByteArray(text.data(), qsizetype(text.size()) - 1);
}

// In slices of a multiple of three bytes, so the text is the same as of the whole and
// no temporary of the image's size is made (and returned to the system) beside the output.
void appendBase64(QByteArray &out, const QByteArray &bytes) {
  constexpr qsizetype slice = 3 * 512 * 1024;
  for (qsizetype at = 0; at < bytes.size(); at += slice)
    out += QByteArray::fromRawData(bytes.constData() + at, std::min(slice, bytes.size() - at)).toBase64();
}

}  // namespace

QByteArray encodeRegionsEnvelopeJson(const RegionsEnvelopeEncodeRequest &request) {
  const ordered_json &map = request.json ? *request.json : ordered_json::object();
  if (request.pngs.isEmpty())
    return QByteArray::fromStdString(map.dump());
  // Base64 never needs JSON escaping, so the big strings are appended as they are
  // instead of passing through the encoder's character scan.
  qsizetype size = 256;
  for (const QByteArray &png : request.pngs)
    size += (png.size() + 2) / 3 * 4 + 128;
  QByteArray out;
  out.reserve(size);
  out += openObjectText(map);
  if (!map.empty())
    out += ',';
  out +=
      "\"goldens\":{\"formatVersion\":" + QByteArray::number(request.goldensFormatVersion) + ",\"items\":[";
  for (qsizetype i = 0; i < request.pngs.size(); ++i) {
    if (i > 0)
      out += ',';
    const ordered_json meta = i < request.goldenMetas.size() && request.goldenMetas[i]
                                  ? *request.goldenMetas[i]
                                  : ordered_json::object();
    out += openObjectText(meta);
    if (!meta.empty())
      out += ',';
    out += "\"pngBase64\":\"";
    appendBase64(out, request.pngs[i]);
    out += "\"}";
  }
  out += "]}}";
  return out;
}

ordered_json readJsonFileAsMap(const QString &path) {
  QByteArray bytes;
  try {
    bytes = readFileBounded(path, kMaxRegionsFileBytes);
  } catch (const std::exception &e) {
    throw std::runtime_error("cannot read " + path.toStdString() + ": " + e.what());
  }
  std::string why;
  ordered_json value =
      core::parseOutsideJson(std::string_view(bytes.constData(), size_t(bytes.size())), &why);
  if (value.is_discarded())
    throw std::runtime_error("regions file is not JSON: " + why);
  if (!value.is_object())
    throw std::runtime_error("regions file root is not a JSON object");
  return value;
}

void writeFileReplacing(const QString &path, const QByteArray &bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    throw std::runtime_error("cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
}

}  // namespace product_config_archive
