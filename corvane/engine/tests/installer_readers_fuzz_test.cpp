// Bounded fuzz runs of the installer's INF reader and catalogue and of its command
// line (the libFuzzer targets run them unbounded).
#include <gtest/gtest.h>

#include <string>

#include "engine_fixture.h"
#include "fuzz/installer_fuzz_driver.h"
#include "testing/fuzz_rounds.h"

namespace engine_test {
namespace {

std::vector<QByteArray> AsBytes(const std::vector<std::string> &seeds) {
  std::vector<QByteArray> out;
  for (const std::string &seed : seeds) {
    out.push_back(QByteArray::fromStdString(seed));
  }
  return out;
}

class InstallerReadersFuzz : public EngineFixture {};

TEST_F(InstallerReadersFuzz, MutatedInfFilesNeitherCrashNorHang) {
  testing_support::runFuzzRounds(AsBytes(decoder_fuzz::infFileSeeds()), 1500,
                                 [](const QByteArray &input) { decoder_fuzz::infFile(input.toStdString()); });
}

TEST_F(InstallerReadersFuzz, MutatedCommandLinesNeitherCrashNorHang) {
  testing_support::runFuzzRounds(
      AsBytes(decoder_fuzz::commandLineSeeds()), 1500,
      [](const QByteArray &input) { decoder_fuzz::commandLine(input.toStdString()); });
}

}  // namespace
}  // namespace engine_test
