#pragma once

#include "core/app_config.h"
#include "label_editor/services/rfid_password_codec.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

// The shipped pass phrase of the RFID password fields (or another one) as the
// program's configuration for the life of a test; the key is derived anew on both
// ends.
class ScopedPassphraseConfig {
 public:
  explicit ScopedPassphraseConfig(const QString &phrase = QStringLiteral("QWMBLX.hgqs.nzco.tapwujmd.k7")) {
    const QString path = _dir.filePath(QStringLiteral("zantor.json"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
      file.write(QStringLiteral("{\"rfidFieldKeyPassphrase\":\"%1\"}").arg(phrase).toUtf8());
    file.close();
    core::AppConfig::Sources sources;
    sources.defaultsFile = path;
    sources.useEnvironment = false;
    core::AppConfig::setCurrent(std::make_shared<core::AppConfig>(sources));
    RfidPasswordCodec::_forgetKey();
  }
  ~ScopedPassphraseConfig() {
    core::AppConfig::setCurrent(nullptr);
    RfidPasswordCodec::_forgetKey();
  }
  ScopedPassphraseConfig(const ScopedPassphraseConfig &) = delete;
  ScopedPassphraseConfig &operator=(const ScopedPassphraseConfig &) = delete;

 private:
  QTemporaryDir _dir;
};
