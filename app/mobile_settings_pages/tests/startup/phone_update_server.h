#pragma once

// A fake update server for the phone's firmware checks in the phone start-up tests.
#include "mobile_settings/version_controller.h"
#include "printer_sim/firmware_package.h"
#include "shell/tests/support/loopback_update_server.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

// A fake update server for the phone's firmware checks, named by the configuration
// while it lives; the phone keeps its packages in a scratch documents folder.
struct PhoneUpdateServer : LoopbackUpdateServer {
  PhoneUpdateServer() { VersionController::documentsFolderForTest = documents.path(); }
  ~PhoneUpdateServer() { VersionController::documentsFolderForTest.clear(); }
  // Offers a newer application package of payloadBytes random bytes; returns its route
  // (served as it stands unless the caller changes it) and keeps its bytes.
  update_sim::Route &offerPackage(int payloadBytes, quint32 seed) {
    server.setRoute(
        QStringLiteral("/release/version.json"),
        update_sim::Route{200, update_sim::UpdateServerSimulator::versionFile(
                                   {{QStringLiteral("Qv"), QStringLiteral("9.9.9"),
                                     server.baseUrl().toString() + QStringLiteral("/fw/") + kQv}})});
    QByteArray payload(payloadBytes, Qt::Uninitialized);
    QRandomGenerator random(seed);
    for (char &c : payload) {
      c = char(random.bounded(256));
    }
    package = printer_sim::firmware::makePackage(QStringLiteral("9.9.9"), payload);
    route = update_sim::Route{200, package, "application/octet-stream"};
    return route;
  }
  void serve() { server.setRoute(QStringLiteral("/fw/") + kQv, route); }

  static inline const QString kQv = QStringLiteral("QvSeriesAppQvPackageV9.9.9.tar.bz2");
  QTemporaryDir documents;
  QByteArray package;
  update_sim::Route route;
};
