#pragma once

#include "core/app_config.h"

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

namespace testing_support {

// Makes config the process's settings: written to path as the defaults file, read with
// no user file and no environment. False when the file could not be written.
inline bool installDefaultsConfig(const QString &path, const nlohmann::ordered_json &config) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    return false;
  }
  const QByteArray bytes = QByteArray::fromStdString(config.dump());
  const bool written = file.write(bytes) == bytes.size();
  file.close();
  core::AppConfig::Sources sources;
  sources.defaultsFile = path;
  sources.useEnvironment = false;
  core::AppConfig::setCurrent(std::make_shared<core::AppConfig>(sources));
  return written;
}

}  // namespace testing_support
