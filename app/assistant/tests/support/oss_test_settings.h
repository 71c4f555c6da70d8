#pragma once

#include "cloud_sim/cloud_simulator.h"
#include "link/app_secrets.h"

#include <QtGlobal>

#include <initializer_list>

namespace testing_support {

// The object-storage settings pointed at the fake cloud's bucket through the
// environment, with credentials the fake checks; every other setting stays as it is.
// Taken back when this goes.
class OssTestSettings {
 public:
  explicit OssTestSettings(cloud_sim::CloudSimulator &sim) {
    sim.setOssCredentials(QStringLiteral("report-bucket"), QStringLiteral("REPORTKEYID0123456789ABCD"),
                          QStringLiteral("report-secret-0123456789abcdef"));
    qputenv("ZANTOR_OSS_BUCKET", "report-bucket");
    qputenv("ZANTOR_OSS_ENDPOINT_URL", sim.ossUrl().toUtf8());
    qputenv("ZANTOR_OSS_ACCESS_KEY_ID", "REPORTKEYID0123456789ABCD");
    qputenv("ZANTOR_OSS_ACCESS_KEY_SECRET", "report-secret-0123456789abcdef");
    app_secrets::reload();
  }
  ~OssTestSettings() {
    for (const char *name : kNames) {
      qunsetenv(name);
    }
    app_secrets::reload();
  }
  OssTestSettings(const OssTestSettings &) = delete;
  OssTestSettings &operator=(const OssTestSettings &) = delete;

 private:
  static constexpr std::initializer_list<const char *> kNames = {
      "ZANTOR_OSS_BUCKET", "ZANTOR_OSS_ENDPOINT_URL", "ZANTOR_OSS_ACCESS_KEY_ID",
      "ZANTOR_OSS_ACCESS_KEY_SECRET"};
};

}  // namespace testing_support
