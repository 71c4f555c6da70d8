// libFuzzer entry for the printer reply readers; built with clang and
// -fsanitize=fuzzer only (ZANTOR_FUZZ). The bounded run of the same driver is
// part of the link tests.
#include "reply_fuzz_driver.h"

#include "fuzz_start_folder.h"

#include "core/sdk_log.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>

#include <cstdint>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  // The corpus folders given relative are meant from where the run started (replaced
  // before the application keeps a reference to the line).
  decoder_fuzz::anchorCommandLine(argc, argv, QDir::currentPath());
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

extern "C" size_t LLVMFuzzerMutate(std::uint8_t *data, std::size_t size, std::size_t maxSize);

// Most mutations of a frame would only fail its MD5: reseal seven in eight of them
// so that the fuzzer reaches the header and body readers.
extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t *data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
  size = LLVMFuzzerMutate(data, size, maxSize);
  constexpr std::size_t kEndMarker = 5;
  constexpr std::size_t kMd5 = 16;
  if (size >= 57 && std::memcmp(data, "#UT>", 4) == 0 && seed % 8 != 0) {
    const std::size_t covered = size - kEndMarker - kMd5;
    const QByteArray md5 = QCryptographicHash::hash(
        QByteArrayView(reinterpret_cast<const char *>(data), static_cast<qsizetype>(covered)),
        QCryptographicHash::Md5);
    std::memcpy(data + covered, md5.constData(), kMd5);
  }
  return size;
}
