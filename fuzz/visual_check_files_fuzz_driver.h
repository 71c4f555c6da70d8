#pragma once

// First: the readers' headers take the JSON type by value.
#include <nlohmann/json.hpp>

#include "core/outside_json.h"
#include "visual_check/golden_baseline.h"
#include "visual_check/regions_export_codec.h"

#include <QByteArray>

#include <exception>
#include <string>
#include <vector>

// The visual check's files from outside: a regions file (every form still read) and
// the goldens' section of a product archive with its side-file list, read as opening
// them does.
namespace decoder_fuzz {

inline void visualCheckFiles(const QByteArray &input) {
  std::string error;
  const nlohmann::ordered_json map = core::parseOutsideJson(input.toStdString(), &error);
  if (!error.empty()) {
    return;
  }
  try {
    const RegionsEnvelope envelope = regions_export_codec::parseRegionsJsonMap(map);
    static_cast<void>(envelope.toJson());
  } catch (const std::exception &) {
    // refused as a file of the wrong form: what the import shows the user
  }
  try {
    static_cast<void>(golden_baseline::parseGoldenArchiveSection(map));
  } catch (const std::exception &) {
  }
}

inline std::vector<QByteArray> visualCheckFilesSeeds() {
  const std::string sha(64, 'a');
  return {
      R"({"formatVersion":2,"exportedAt":"2026-01-02T03:04:05Z",)"
      R"("acceptedRegions":{"rects":[{"x":1,"y":2,"w":30,"h":40,"src":"marked"}]},)"
      R"("skipCheckRegions":{"rects":[{"x":5.9,"y":-1,"w":2,"h":2}]},"ocrMatchLevel":{"level":3,"maxSubs":1},)"
      R"("config":{"threshold":"0.5","mode":2}})",
      R"({"formatVersion":1,"acceptedRegions":{"rects":[]}})",
      R"({"grayRects":[{"x":1,"y":1,"w":9,"h":9}],"skipRects":[{"x":0,"y":0,"w":1,"h":1}]})",
      QByteArray::fromStdString(
          R"({"formatVersion":2,"storage":"sidecar","items":[{"feature":"ocr","file":"ocr.png",)"
          R"("sha256":")" +
          sha + R"(","w":64,"h":32,"bytes":1200}]})"),
      R"({"formatVersion":3})"};
}

}  // namespace decoder_fuzz
