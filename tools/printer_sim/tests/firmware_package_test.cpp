// What the printer takes as a firmware package: a whole .tar.bz2 with a VERSION.
#include "printer_sim/firmware_package.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Builds one good firmware package and derives damaged ones from it, then checks that
// packageProblem() and packageVersion() agree: a good package has no problem and a version, a
// damaged one has a problem and no version. The payload comes from a fixed formula, so each run
// tests the same bytes.
QByteArray simFirmwarePayload() {
  QByteArray payload(200000, '\0');
  for (qsizetype i = 0; i < payload.size(); ++i) {
    // Varied bytes keep bzip2 from shrinking the payload to almost nothing, which leaves the
    // archive a middle to cut and to spoil.
    payload[i] = char((i * 131) ^ (i >> 5));
  }
  return payload;
}

TEST(SimFirmwarePackage, OnlyAWholePackageWithAVersionIsTaken) {
  const QByteArray good = printer_sim::firmware::makePackage(QStringLiteral("2.0"), simFirmwarePayload());
  ASSERT_FALSE(printer_sim::firmware::packageProblem(good))
      << printer_sim::firmware::packageProblem(good)->toStdString();
  EXPECT_EQ(printer_sim::firmware::packageVersion(good), QStringLiteral("2.0"));

  struct Damage {
    const char *what;
    std::function<QByteArray()> make;
  };
  const std::vector<Damage> damaged = {
      {"empty", [] { return QByteArray(); }},
      {"first half", [&] { return good.left(good.size() / 2); }},
      {"last bytes cut", [&] { return good.left(good.size() - 4); }},
      {"corrupted in the middle",
       [&] {
         QByteArray bytes = good;
         for (qsizetype i = bytes.size() / 2; i < bytes.size() / 2 + 16; ++i) {
           // Inverting the bits changes each of the 16 bytes, whatever it was before.
           bytes[i] = char(~bytes[i]);
         }
         return bytes;
       }},
      {"not bzip2", [] { return QByteArray("VERSION 2.0\nfirmware image bytes"); }},
      {"no VERSION", [] { return printer_sim::firmware::makePackage(std::nullopt, simFirmwarePayload()); }},
      {"empty VERSION",
       [] { return printer_sim::firmware::makePackage(QStringLiteral(" "), simFirmwarePayload()); }},
      {"VERSION past its cap",
       [] {
         // The text is a well-formed version except for its length.
         return printer_sim::firmware::makePackage(QString(5000, QLatin1Char('9')), simFirmwarePayload());
       }},
  };
  for (const Damage &d : damaged) {
    SCOPED_TRACE(d.what);
    const QByteArray bytes = d.make();
    EXPECT_TRUE(printer_sim::firmware::packageProblem(bytes));
    EXPECT_FALSE(printer_sim::firmware::packageVersion(bytes));
  }
}

}  // namespace
