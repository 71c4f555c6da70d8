#pragma once

#include "core/app_config.h"
#include "link/app_secrets.h"

#include <QByteArray>

// Installs a configuration that reads only the environment and sets the channel key
// there, so cipher tests never depend on the shipped defaults or the user's file.
class ChannelKeyFixture {
 public:
  explicit ChannelKeyFixture(const QByteArray &key = QByteArrayLiteral("test-channel-k16")) {
    qputenv("ZANTOR_AES_CHANNEL_KEY", key);
    core::AppConfig::setCurrent(std::make_shared<const core::AppConfig>(core::AppConfig::Sources{}));
    app_secrets::reload();
  }
  ~ChannelKeyFixture() {
    qunsetenv("ZANTOR_AES_CHANNEL_KEY");
    core::AppConfig::setCurrent(nullptr);
    app_secrets::reload();
  }
  ChannelKeyFixture(const ChannelKeyFixture &) = delete;
  ChannelKeyFixture &operator=(const ChannelKeyFixture &) = delete;
};
