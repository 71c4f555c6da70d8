// A second program run for the tests of the stored session: it signs in and keeps the
// session (a first run), or restores the stored session (the next run), against the
// cloud at the given base, and prints what came of it. Tokens are never printed.
//
//   cloud_session_probe login <base> <email> <password>
//   cloud_session_probe restore <base>
// The full JSON type first: the client headers only declare it.
#include <nlohmann/json.hpp>

#include "cloud/zantor_auth_api.h"
#include "cloud/zantor_http_client.h"
#include "cloud/zantor_session.h"
#include "core/maker.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <optional>

namespace {

QCoro::Task<> runProbe(QStringList args, int *exitCode) {
  ZantorSession &session = ZantorSession::instance();
  ZantorHttpClient::setBase(args.value(2));
  try {
    if (args.value(1) == QLatin1String("login")) {
      auto login = ZantorAuthApi::login(args.value(3), args.value(4));
      AuthTokens tokens = co_await std::move(login);
      auto adopting = session.adopt(tokens);
      co_await std::move(adopting);
      std::printf("adopted\n");
      *exitCode = 0;
    } else if (args.value(1) == QLatin1String("restore")) {
      auto restoring = session.restoreDetailed();
      const auto outcome = co_await std::move(restoring);
      static const char *const names[] = {"restored", "noCredentials", "rejected", "transient"};
      std::printf("restore: %s\n", names[int(outcome)]);
      *exitCode = 0;
    }
  } catch (const ApiException &e) {
    std::printf("failed: %s\n", qPrintable(e.error()));
  }
  std::fflush(stdout);
  QCoreApplication::exit(*exitCode);
}

}  // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  // The program's names, so the support folder is the program's.
  QCoreApplication::setOrganizationName(QString::fromUtf8(core::kMakerName));
  QCoreApplication::setApplicationName(QStringLiteral("ZANTOR"));
  int exitCode = 2;
  std::optional<QCoro::Task<>> probe;
  QTimer::singleShot(0, [&] { probe.emplace(runProbe(app.arguments(), &exitCode)); });
  return app.exec();
}
