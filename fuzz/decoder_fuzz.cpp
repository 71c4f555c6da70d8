// libFuzzer entry of one reader of outside input, chosen at build time
// (ZANTOR_FUZZ_DRIVER_*); built with clang only (ZANTOR_FUZZ). The suite runs the
// same drivers a bounded number of rounds. ZANTOR_FUZZ_SEEDS=folder writes the
// driver's own seeds there and ends, to start a corpus.
#include "core/sdk_log.h"
#include "fuzz_start_folder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <vector>

#if defined(ZANTOR_FUZZ_DRIVER_OUTSIDE_JSON)
#include "outside_json_fuzz_driver.h"
// The code below adds the parentheses to FUZZ_SEEDS itself, so a branch gives the bare function
// name; FUZZ_RUN takes one input. The label document branch departs from this pattern.
#define FUZZ_SEEDS decoder_fuzz::outsideJsonSeeds
#define FUZZ_RUN(input) decoder_fuzz::outsideJson(input)
#elif defined(ZANTOR_FUZZ_DRIVER_SETTINGS_FILE)
#include "settings_file_fuzz_driver.h"
#define FUZZ_SEEDS decoder_fuzz::settingsFileSeeds
#define FUZZ_RUN(input) decoder_fuzz::settingsFile(input)
#elif defined(ZANTOR_FUZZ_DRIVER_STATUS_PORT)
#include "status_port_fuzz_driver.h"
#define FUZZ_SEEDS decoder_fuzz::statusPortSeeds
#define FUZZ_RUN(input) decoder_fuzz::statusPort(input)
#elif defined(ZANTOR_FUZZ_DRIVER_SIM_PACKAGE)
#include "sim_package_fuzz_driver.h"
#define FUZZ_SEEDS decoder_fuzz::simPackageSeeds
#define FUZZ_RUN(input) decoder_fuzz::simPackage(input)
#elif defined(ZANTOR_FUZZ_DRIVER_WORKBOOK)
#include "label_editor_fuzz_driver.h"
#define FUZZ_SEEDS decoder_fuzz::workbookSeeds
#define FUZZ_RUN(input) decoder_fuzz::workbook(input)
#elif defined(ZANTOR_FUZZ_DRIVER_LABEL_DOCUMENT)
#include "label_editor_fuzz_driver.h"
// A type stands here in place of a function: FUZZ_SEEDS() then makes an empty vector, so a seed
// run of this driver creates the folder and writes no files into it.
#define FUZZ_SEEDS std::vector<QByteArray>
// Replaces FUZZ_RUN, because labelDocument also needs an editor and a clock, which the blocks
// under this flag supply.
#define FUZZ_NEEDS_EDITOR 1
#elif defined(ZANTOR_FUZZ_DRIVER_PICTURE)
#include "media_fuzz_driver.h"
#define FUZZ_SEEDS decoder_fuzz::pictureSeeds
#define FUZZ_RUN(input) decoder_fuzz::picture(input)
#elif defined(ZANTOR_FUZZ_DRIVER_PDF_PAGES)
#include "media_fuzz_driver.h"
#define FUZZ_SEEDS decoder_fuzz::pdfSeeds
#define FUZZ_RUN(input) decoder_fuzz::pdfPages(input)
#elif defined(ZANTOR_FUZZ_DRIVER_DISCOVERY_ANSWERS)
#include "discovery_fuzz_driver.h"
#define FUZZ_SEEDS decoder_fuzz::discoveryAnswerSeeds
#define FUZZ_RUN(input) decoder_fuzz::discoveryAnswers(input)
#elif defined(ZANTOR_FUZZ_DRIVER_FILE_LISTING)
#include "file_listing_fuzz_driver.h"
#define FUZZ_SEEDS decoder_fuzz::fileListingSeeds
#define FUZZ_RUN(input) decoder_fuzz::fileListing(input)
#elif defined(ZANTOR_FUZZ_DRIVER_FIRMWARE_PACKAGE)
#include "firmware_package_fuzz_driver.h"
#define FUZZ_SEEDS decoder_fuzz::firmwarePackageSeeds
#define FUZZ_RUN(input) decoder_fuzz::firmwarePackage(input)
#elif defined(ZANTOR_FUZZ_DRIVER_LANGUAGE_TABLE)
#include "language_table_fuzz_driver.h"
#define FUZZ_SEEDS decoder_fuzz::languageTableSeeds
#define FUZZ_RUN(input) decoder_fuzz::languageTable(input)
#elif defined(ZANTOR_FUZZ_DRIVER_SWITCH_REQUEST)
#include "switch_request_fuzz_driver.h"
#define FUZZ_SEEDS decoder_fuzz::switchRequestSeeds
#define FUZZ_RUN(input) decoder_fuzz::switchRequest(input)
#elif defined(ZANTOR_FUZZ_DRIVER_VISUAL_CHECK_FILES)
#include "visual_check_files_fuzz_driver.h"
#define FUZZ_SEEDS decoder_fuzz::visualCheckFilesSeeds
#define FUZZ_RUN(input) decoder_fuzz::visualCheckFiles(input)
#elif defined(ZANTOR_FUZZ_DRIVER_CHAT_SESSIONS)
#include "chat_sessions_fuzz_driver.h"
#define FUZZ_SEEDS decoder_fuzz::chatSessionsSeeds
#define FUZZ_RUN(input) decoder_fuzz::chatSessions(input)
#elif defined(ZANTOR_FUZZ_DRIVER_LABEL_DRAFTS)
#include "label_drafts_fuzz_driver.h"
#define FUZZ_SEEDS decoder_fuzz::labelDraftsSeeds
#define FUZZ_RUN(input) decoder_fuzz::labelDrafts(input)
#else
#error "no ZANTOR_FUZZ_DRIVER_* given"
#endif

namespace {

#if defined(FUZZ_NEEDS_EDITOR)
// Built on first use, in LLVMFuzzerInitialize. labelDocument advances this same clock while it
// waits for a restore, so it has to be the one given to the ScopedClock.
core::ManualClock &fuzzClock() {
  static core::ManualClock clock;
  return clock;
}
// Made at the first input, once the application and the scoped clock exist, and then kept: one
// editor takes document after document, so a finding may depend on earlier inputs.
LabelEditorController &fuzzEditor() {
  static LabelEditorController editor;
  return editor;
}
#endif

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  // Qt picks its platform plugin while QApplication is constructed, so this has to be set before;
  // offscreen needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("ZANTOR_AES_CHANNEL_KEY", "fuzz-channel-key");
  // The seed and corpus folders given relative are meant from where the run started.
  // (The line is replaced before the application keeps a reference to it.)
  const QString started = QDir::currentPath();
  decoder_fuzz::anchorCommandLine(argc, argv, started);
  // Static because it must outlive this function: the drivers use Qt in later calls.
  static QApplication app(*argc, *argv);
  // An unset variable gives an empty path, which anchoredPath leaves empty and the check below
  // takes as no seed run.
  const QString seedsFolder =
      decoder_fuzz::anchoredPath(QString::fromLocal8Bit(qgetenv("ZANTOR_FUZZ_SEEDS")), started);
  // Whatever the readers write (logs, copies) goes to a scratch folder.
  static QTemporaryDir scratch;
  QDir::setCurrent(scratch.path());
  sdk_func::setLogDirectory(scratch.path());
  sdk_func::setConsoleSink(nullptr);
#if defined(FUZZ_NEEDS_EDITOR)
  // Static, so it lasts for all inputs. fuzzClock() is complete before it, so at exit the clock is
  // destroyed after it.
  static core::ScopedClock scoped(fuzzClock());
#endif
  if (!seedsFolder.isEmpty()) {
    QDir().mkpath(seedsFolder);
    int n = 0;
    for (const QByteArray &seed : FUZZ_SEEDS()) {
      // Numbering starts at seed-1; a file that cannot be opened is skipped but still uses up its
      // number.
      QFile file(QDir(seedsFolder).filePath(QStringLiteral("seed-%1").arg(++n)));
      if (file.open(QIODevice::WriteOnly))
        file.write(seed);
    }
    // Ends the process before libFuzzer runs any input. Static objects are still destroyed, so the
    // scratch folder gets its cleanup.
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  // The size is passed along, so NUL bytes stay in the input; discoveryAnswers, for one, splits at
  // them.
  const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
#if defined(FUZZ_NEEDS_EDITOR)
  decoder_fuzz::labelDocument(input, fuzzEditor(), fuzzClock());
#else
  // An exception that a driver lets out, such as the runtime_error pdfPages throws on a timeout,
  // is not caught here and ends the run as a finding.
  FUZZ_RUN(input);
#endif
  return 0;
}
