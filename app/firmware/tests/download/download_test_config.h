#pragma once

// A configuration for the download tests: the given settings as the shipped defaults,
// no environment, the standard configuration back when it ends.
#include "core/app_config.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

class FirmwareDownloadConfig {
 public:
  explicit FirmwareDownloadConfig(const QByteArray &json) {
    const QString file = _dir.filePath(QStringLiteral("zantor.json"));
    QFile out(file);
    if (out.open(QIODevice::WriteOnly)) {
      out.write(json);
    }
    out.close();
    core::AppConfig::setCurrent(std::make_shared<const core::AppConfig>(
        core::AppConfig::Sources{.userFile = {}, .defaultsFile = file, .useEnvironment = false}));
  }
  ~FirmwareDownloadConfig() { core::AppConfig::setCurrent(nullptr); }
  FirmwareDownloadConfig(const FirmwareDownloadConfig &) = delete;
  FirmwareDownloadConfig &operator=(const FirmwareDownloadConfig &) = delete;

 private:
  QTemporaryDir _dir;
};
