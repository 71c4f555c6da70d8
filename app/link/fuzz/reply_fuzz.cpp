// libFuzzer entry for the printer reply readers; built with clang and
// -fsanitize=fuzzer only (ZANTOR_FUZZ). The bounded run of the same driver is
// part of the link tests.
#include "reply_fuzz_driver.h"

#include "core/sdk_log.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  static QCoreApplication app(*argc, *argv);
  // Files the readers write (logs, the camera image copy) go to a scratch folder.
  static QTemporaryDir scratch;
  QDir::setCurrent(scratch.path());
  sdk_func::setLogDirectory(scratch.path());
  sdk_func::setConsoleSink(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  reply_fuzz::exercise(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
  return 0;
}
