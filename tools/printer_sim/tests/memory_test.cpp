// The printer's memory stays flat over a long run of commands.
#include "sim_fixture.h"

#include <QFile>

using namespace sim_test;

namespace {

// The resident set of this process in KiB (the printer runs in it), from the kernel.
qint64 residentKiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) {
    return -1;
  }
  for (const QByteArray &line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) {
      return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
  }
  return -1;
}

class Memory : public SimFixture, public ::testing::WithParamInterface<bool> {};

}  // namespace

TEST_P(Memory, StaysFlatOverAThousandCommands) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer holds freed memory back, so the resident set says nothing here";
#endif
  printer_sim::Persona persona = printer_sim::Persona::current(GetParam());
  // A 16 KiB setting makes every answer big, so a leak per command would show.
  persona.allProperty["notes"] = std::string(16 * 1024, 'n');
  startPrinter(persona);
  auto c = connectedClient(GetParam());
  auto round = [&](int i) {
    const Reply set =
        c->command(commandBody("setProperty", Json{{"printDarkness", i % 30}}, c->nextRequestId++));
    ASSERT_EQ(set.json["retCode"], 200);
    const Reply all = c->command(commandBody("getAllProperty", Json::object(), c->nextRequestId++));
    ASSERT_EQ(all.json["data"]["printDarkness"], i % 30);
  };
  for (int i = 0; i < 200; ++i) {  // warm-up: buffers and caches reach their size
    round(i);
  }
  const qint64 before = residentKiB();
  ASSERT_GT(before, 0);
  for (int i = 0; i < 500; ++i) {  // 1000 commands
    round(i);
  }
  const qint64 after = residentKiB();
  RecordProperty("rss_before_kib", int(before));
  RecordProperty("rss_after_kib", int(after));
  std::printf("VmRSS before %lld KiB, after 1000 commands %lld KiB\n", static_cast<long long>(before),
              static_cast<long long>(after));
  // 1000 answers of 16 KiB each would be 16 MiB if any were kept.
  EXPECT_LT(after - before, 2048);
}

INSTANTIATE_TEST_SUITE_P(Channels, Memory, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Encrypted" : "Plain"; });
