// Bounded fuzz runs of the label document and workbook readers, seeded from the
// project's fixtures (the libFuzzer targets run them unbounded).
#include "fuzz/label_editor_fuzz_driver.h"
#include "support/editor_fixture.h"
#include "testing/fuzz_rounds.h"
#include "testing/log_capture.h"
#include "testing/source_dir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// An unreadable file gives an empty array instead of an error, which is why the test below asserts
// that its first seed has content.
QByteArray fuzzFixture(const char *relative) {
  QFile file(testing_support::sourceDir() + QLatin1Char('/') + QLatin1String(relative));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class LabelReadersFuzz : public EditorFixture {};

TEST_F(LabelReadersFuzz, MutatedDocumentsNeitherCrashNorHang) {
  LogCapture log;
  std::vector<QByteArray> seeds{
      fuzzFixture("app/label_editor/tests/print_transport/fixtures/label_document.znte"),
      fuzzFixture("app/label_editor/tests/print_transport/fixtures/label_document.saved.znte")};
  ASSERT_FALSE(seeds[0].isEmpty());
  // All 1500 rounds share one editor, so a mutated document meets whatever state the earlier ones
  // left in it.
  testing_support::runFuzzRounds(
      seeds, 1500, [&](const QByteArray &input) { decoder_fuzz::labelDocument(input, editor, log.clock()); });
}

// Needs no fixture: the workbook driver takes only the input bytes, and its seeds come from the
// driver itself.
TEST(WorkbookReaderFuzz, MutatedWorkbooksNeitherCrashNorHang) {
  testing_support::runFuzzRounds(decoder_fuzz::workbookSeeds(), 2000, decoder_fuzz::workbook);
}

}  // namespace
