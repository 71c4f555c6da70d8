// A second program for the single-instance tests:
//   single_instance_probe <server folder> <pipe name> [arguments...]
// As the first instance it prints "serving", waits for one later start, prints
// "received:" and that start's arguments as a JSON array, and ends with 0. As a
// later start it hands its arguments over, prints "forwarded" and ends with 10.

#include "runner/single_instance.h"

#include <QCoreApplication>

#include <nlohmann/json.hpp>

#include <cstdio>

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() < 3) {
    std::fputs("usage: single_instance_probe <server folder> <pipe name> [arguments...]\n", stderr);
    return 2;
  }
  runner::SingleInstance instance(args.at(1));
  const bool first = instance.check(args.mid(3), args.at(2), [](const QStringList &received) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const QString &a : received) {
      list.push_back(a.toStdString());
    }
    std::printf("received:%s\n", list.dump().c_str());
    std::fflush(stdout);
    QCoreApplication::exit(0);
  });
  if (!first) {
    std::puts("forwarded");
    return 10;
  }
  std::puts("serving");
  std::fflush(stdout);
  return app.exec();
}
