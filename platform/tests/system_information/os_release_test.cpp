#include "platform/system_information/system_information.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

struct OsReleaseCase {
  const char *name;
  const char *text;
  const char *product;
  const char *version;
};

void PrintTo(const OsReleaseCase &c, std::ostream *os) {
  *os << c.name;
}

class OsReleaseParsing : public ::testing::TestWithParam<OsReleaseCase> {};

TEST_P(OsReleaseParsing, TakesThePrettyNameAndTheVersion) {
  const auto information = platform::OsReleaseSystemInformation::parse(GetParam().text);
  EXPECT_EQ(information.productName, QString::fromUtf8(GetParam().product));
  EXPECT_EQ(information.displayVersion, QString::fromUtf8(GetParam().version));
}

INSTANTIATE_TEST_SUITE_P(
    Platform, OsReleaseParsing,
    ::testing::Values(
        OsReleaseCase{
            "Debian",
            "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n"
            "VERSION=\"12 (bookworm)\"\nVERSION_CODENAME=bookworm\n",
            "Debian GNU/Linux 12 (bookworm)", "12 (bookworm)"},
        OsReleaseCase{"UnquotedAndSingleQuoted", "PRETTY_NAME=Arch\nVERSION='rolling'\n", "Arch", "rolling"},
        OsReleaseCase{"EscapesAndComments", "# VERSION=\"no\"\nPRETTY_NAME=\"Say \\\"hi\\\"\"\n",
                      "Say \"hi\"", ""},
        OsReleaseCase{"Nothing", "ID=x\n\n=broken\n", "", ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(OsReleaseReading, ReadsTheFileOnAWorkerAndReportsAMissingOne) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("os-release"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("PRETTY_NAME=\"Test OS 3\"\nVERSION=\"3 (tern)\"\n");
  file.close();
  platform::OsReleaseSystemInformation present(path);
  auto read = present.read();
  read.waitForFinished();
  EXPECT_EQ(read.result().productName, "Test OS 3");
  EXPECT_EQ(read.result().displayVersion, "3 (tern)");

  platform::OsReleaseSystemInformation missing(dir.filePath(QStringLiteral("none")));
  auto failed = missing.read();
  EXPECT_THROW(failed.waitForFinished(), platform::SystemInformationError);
}

}  // namespace
