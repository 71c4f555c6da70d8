#pragma once

#include "core/json_fwd.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

// The heavy file work of the visual check's exchange files, run on a worker thread:
// only copies cross, and only the text or the map comes back.
struct RegionsEnvelopeEncodeRequest {
  // The envelope's map without goldens.
  std::shared_ptr<const nlohmann::ordered_json> json;
  // One meta map ("feature", "w", "h", "sha256") per golden, with its PNG at the same place.
  QList<std::shared_ptr<const nlohmann::ordered_json>> goldenMetas;
  QList<QByteArray> pngs;
  int goldensFormatVersion = 1;
};

namespace product_config_archive {

// The compact JSON text of the map with "goldens" {formatVersion, items} as its last
// key when there are PNGs (each item the meta map and "pngBase64"): the same text the
// map with the goldens inside would encode to, without building it.
QByteArray encodeRegionsEnvelopeJson(const RegionsEnvelopeEncodeRequest &request);

// The file's JSON object. std::runtime_error for an unreadable file or a root that is
// not an object ("regions file root is not a JSON object"); JSON errors propagate.
nlohmann::ordered_json readJsonFileAsMap(const QString &path);

// Writes the bytes to a temporary file beside the target and renames it over the
// target, so a failed write leaves the old file whole; std::runtime_error on failure.
void writeFileReplacing(const QString &path, const QByteArray &bytes);

}  // namespace product_config_archive
