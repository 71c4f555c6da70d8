// The VERSION member of a received package is read only as far as a version can go:
// a small bzip2 archive can unpack to gigabytes.
#include "printer_sim/firmware_package.h"

#include <gtest/gtest.h>

namespace {

TEST(SimPackageVersion, AVersionLongerThanAnyVersionIsNotRead) {
  struct Case {
    const char *what;
    QString version;
    std::optional<QString> read;
  };
  const QString longest(4096, QLatin1Char('7'));
  const Case cases[] = {
      {"a version", QStringLiteral("2.0.11"), QStringLiteral("2.0.11")},
      // 4 095 characters and the line end the package writer adds.
      {"at the cap", longest.left(4095), longest.left(4095)},
      {"past the cap", longest, std::nullopt},
      {"3 MB", QString(3'000'000, QLatin1Char('1')), std::nullopt},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(printer_sim::firmware::packageVersion(printer_sim::firmware::makePackage(c.version, "x")),
              c.read);
  }
}

}  // namespace
