// The whole-package check of a firmware package file, case by case.
#include "firmware/firmware_package_check.h"
#include "printer_sim/firmware_package.h"
#include "testing/source_dir.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Derives every byte from its index alone, so the payload is the same on each run. Index 16 gives
// 2096 ^ 1, cut to the byte 49. The shifted term makes neighbouring 256-byte stretches differ; the
// sequence repeats only after 4096 bytes.
QByteArray checkedPayload(int bytes) {
  QByteArray payload(bytes, '\0');
  for (int i = 0; i < payload.size(); ++i) {
    payload[i] = char((i * 131) ^ (i >> 4));
  }
  return payload;
}

TEST(FirmwarePackageCheck, OnlyAPackageThatReadsWholeWithAVersionPasses) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("QvSeriesBspV2.0.tar.bz2"));
  // Each call replaces the whole file at the one path, and f closes on return, so the bytes are on
  // disk before the check reads them. A failed ASSERT_TRUE leaves only the lambda, not the test.
  auto write = [&](const QByteArray &bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  };
  const QByteArray good = printer_sim::firmware::makePackage(QStringLiteral("2.0"), checkedPayload(120000));
  write(good);
  // An empty optional means the package passed. The streamed text is evaluated only when the
  // expectation fails, so the dereference then has a value.
  EXPECT_FALSE(firmware_package_check::packageProblem(path))
      << firmware_package_check::packageProblem(path)->toStdString();

  QByteArray middle = good;
  // Inverts 16 bytes from the midpoint; length and both ends stay as they were, so only the
  // content can give the damage away.
  for (qsizetype i = middle.size() / 2; i < middle.size() / 2 + 16; ++i) {
    middle[i] = char(~middle[i]);
  }
  // The last three rows are built by makePackage just like the good file, so what they test is the
  // version: absent, a lone space, or 5000 digits.
  const std::vector<std::pair<const char *, QByteArray>> refused = {
      {"empty", QByteArray()},
      {"first half", good.left(good.size() / 2)},
      {"last four bytes cut", good.left(good.size() - 4)},
      {"corrupted in the middle", middle},
      {"an HTML page", QByteArray("<html><body>404</body></html>")},
      {"not bzip2", QByteArray("VERSION 2.0\n") + checkedPayload(500)},
      {"tar without VERSION", printer_sim::firmware::makePackage(std::nullopt, checkedPayload(500))},
      {"empty VERSION", printer_sim::firmware::makePackage(QStringLiteral(" "), checkedPayload(500))},
      {"VERSION past its cap",
       printer_sim::firmware::makePackage(QString(5000, QLatin1Char('9')), checkedPayload(500))},
  };
  for (const auto &[what, bytes] : refused) {
    SCOPED_TRACE(what);
    write(bytes);
    EXPECT_TRUE(firmware_package_check::packageProblem(path));
  }
  // Nothing was ever written to this path: a file that cannot be read counts as a problem, not as
  // a pass.
  EXPECT_TRUE(firmware_package_check::packageProblem(dir.filePath(QStringLiteral("missing.tar.bz2"))));
}

// 920 bytes, a VERSION and an image of 1 GiB of zeros: a whole package by every
// other check, which kept the check unpacking (a few such kilobytes, for hours).
TEST(FirmwarePackageCheck, APackageThatUnpacksFarBeyondItsSizeIsRefused) {
  const QString path =
      testing_support::sourceDir() + QStringLiteral("/app/firmware/tests/upgrade/fixtures/zeros_1g.tar.bz2");
  // A missing file is refused too, so without this line a lost fixture would only show up as a
  // wrong text below.
  ASSERT_TRUE(QFileInfo::exists(path));
  const std::optional<QString> problem = firmware_package_check::packageProblem(path);
  ASSERT_TRUE(problem);
  // The exact text pins the reason for the refusal: 1 GiB is four times the limit it names.
  EXPECT_EQ(*problem, QStringLiteral("bzip2 stream unpacks to more than 256 MiB"));
}

}  // namespace
