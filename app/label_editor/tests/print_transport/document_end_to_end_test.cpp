// A label document file end to end: a fixture document (label settings, a box, a line,
// a text with a date link, an RFID element with passwords, a shared variable, an
// entry of a kind this version cannot build, old-only and unknown keys) opens, prints
// on the simulated printer, saves as the expected text (the passwords compared after
// decryption, their nonces being fresh) and opens again to the same document.
#include "support/document_config.h"
#include "support/editor_fixture.h"
#include "support/print_support.h"

#include "core/memory_preferences.h"
#include "label_editor/editor/label_editor_notices.h"
#include "label_editor/editor/print_job_view_model.h"
#include "label_editor/elements/rfid/rfid_widget_controller.h"
#include "label_editor/models/data_link/shared_variable_link_information.h"
#include "label_editor/services/print_transport_service.h"
#include "label_editor/services/rfid_password_codec.h"
#include "label_editor/services/serialization_manager.h"
#include "printer_sim/label_interpreter.h"
#include "printer_sim/printer_simulator.h"
#include "testing/printer_globals_reset.h"
#include "testing/source_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QFile>
#include <QTemporaryDir>

namespace {

QByteArray documentE2eRead(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The text with every password decrypted, as the program encodes it.
std::string documentE2ePlain(const QByteArray &text) {
  return SerializationManager::encodeLabelJson(
      RfidPasswordCodec::decryptTree(nlohmann::ordered_json::parse(text.toStdString())));
}

class DocumentEndToEnd : public EditorFixture {
 protected:
  void SetUp() override {
    testing_support::resetPrinterGlobals();
    label_editor_notices::setTipHandler(
        [this](const QString &, bool, const QString &message) { notices.push_back(message); });
    editor.setPrinterProfile(&profile);
    const QString fixtures =
        testing_support::sourceDir() + "/app/label_editor/tests/print_transport/fixtures/";
    document = dir.filePath("label_document.znte");
    ASSERT_TRUE(QFile::copy(fixtures + "label_document.znte", document));
    expected = documentE2eRead(fixtures + "label_document.saved.znte");
    ASSERT_FALSE(expected.isEmpty());
    QString error;
    sim = startPrintPortPrinter(&error, true);
    ASSERT_TRUE(sim) << error.toStdString();
  }
  void TearDown() override {
    if (sim)
      sim->stop();
    label_editor_notices::setTipHandler({});
    testing_support::resetPrinterGlobals();
  }

  bool open(LabelEditorController &target) {
    return finishOnClock(clock, target.computerFiles()->openFile(document));
  }

  ScopedPassphraseConfig passphrase;
  core::MemoryPreferences store;
  core::ScopedPreferences scopedStore{store};
  FixedPrinterProfile profile{0};
  std::unique_ptr<printer_sim::PrinterSimulator> sim;
  PrintTransportService transport;
  QTemporaryDir dir;
  QString document;
  QByteArray expected;
  QStringList notices;
};

}  // namespace

TEST_F(DocumentEndToEnd, OpensPrintsSavesAndOpensAgain) {
  ASSERT_TRUE(open(editor));
  EXPECT_EQ(notices,
            QStringList{"1 element(s) in this file cannot be displayed by this version. They are kept in "
                        "the file unchanged."});
  ASSERT_EQ(editor.widgetManager()->labelItemsDisplay.size(), 4);
  EXPECT_EQ(editor.settingsManager()->labelWidth, 40.0);
  ASSERT_EQ(editor.dataLinker()->sharedLinkers.size(), 1u);
  EXPECT_EQ(editor.dataLinker()->sharedLinkers[0]->sharedVariableName(), "lot");
  EXPECT_EQ(editor.dataLinker()->sharedLinkers[0]->getLinkData(0), "L-2026");
  ASSERT_NE(editor.rfidWidget(), nullptr);
  EXPECT_EQ(editor.rfidWidget()->getNewAccessPwd(), "1A2B3C4D");
  EXPECT_EQ(editor.rfidDataLinking()->accessNewPasswordController.text(), "11112222");
  EXPECT_EQ(editor.rfidDataLinking()->rfidDataList[0]["NewPassword"], "55556666");

  // As the canvas does when it shows the document: every element gets its view.
  for (const auto &element : editor.widgetManager()->labelItemsDisplay)
    element->setViewMounted(true);
  PrintJobViewModel job(&editor, &transport);
  ASSERT_TRUE(runPrintJobOnSimulator(job, *sim, clock)) << job.lastError().toStdString();
  ASSERT_TRUE(waitForPrintedLabels(*sim, 1));
  const std::vector<QByteArray> jobs = sim->state().rawJobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_TRUE(jobs[0].contains("\r\nX")) << jobs[0].toStdString();  // the box, natively
  // The line and the text (its date from the editor's clock) as graphics.
  EXPECT_EQ(jobs[0].count("GM\""), 2);
  const printer_sim::InterpretedJob printed = sim->state().printedLabels();
  EXPECT_TRUE(printed.errors.isEmpty()) << printed.errors.join("; ").toStdString();
  ASSERT_EQ(printed.labels.size(), 1u);
  const printer_sim::PrintedLabel &label = printed.labels.front();
  const auto blackIn = [&label](int x0, int y0, int w, int h) {
    int black = 0;
    for (int y = y0; y < y0 + h && y < label.page.height(); ++y)
      for (int x = x0; x < x0 + w && x < label.page.width(); ++x)
        black += label.page.pixelIndex(x, y) == 1;
    return black;
  };
  // 8 dots a millimetre: the text's glyphs between the box's bottom edge (16 mm) and
  // the line (20 mm down, 2 to 30 mm across), the line right of the text.
  EXPECT_GT(blackIn(16, 132, 112, 22), 50);
  EXPECT_GT(blackIn(140, 154, 90, 10), 20);
  EXPECT_EQ(blackIn(140, 132, 90, 20), 0);
  bool unlocked = false;
  for (const printer_sim::RfidTagOperation &operation : label.tagOperations)
    unlocked = unlocked || operation.password == "1A2B3C4D";
  EXPECT_TRUE(unlocked);
  printer_sim::writeLabelPages(printed.labels, QStringLiteral("/tmp/label_document_e2e"));

  RunningTask<void> save(editor.computerFiles()->saveFile());
  ASSERT_TRUE(save.done());
  save.take();
  const QByteArray saved = documentE2eRead(document);
  for (const char *plain : {"1A2B3C4D", "11112222", "55556666", "plainOld"})
    EXPECT_FALSE(saved.contains(plain)) << plain;
  // The fixture's own ciphertexts are not written again: every value has a new nonce.
  const QByteArray fixtureText = documentE2eRead(
      testing_support::sourceDir() + "/app/label_editor/tests/print_transport/fixtures/label_document.znte");
  EXPECT_FALSE(saved.contains("ZNTRF1:AQEBAQEBAQEBAQEB"));
  EXPECT_TRUE(fixtureText.contains("ZNTRF1:AQEBAQEBAQEBAQEB"));
  EXPECT_EQ(documentE2ePlain(saved), documentE2ePlain(expected));

  // Opened again in an editor whose canvas lays the label out where this one's does.
  LabelEditorController reopened;
  reopened.setPrinterProfile(&profile);
  reopened.settingsManager()->laidOutDesignAreaSize = editor.settingsManager()->laidOutDesignAreaSize;
  reopened.settingsManager()->laidOutLabelPosition = editor.settingsManager()->laidOutLabelPosition;
  ASSERT_TRUE(open(reopened));
  ASSERT_EQ(reopened.widgetManager()->labelItemsDisplay.size(), 4);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(reopened.widgetManager()->labelItemsDisplay[i]->returnCopyValues(),
              editor.widgetManager()->labelItemsDisplay[i]->returnCopyValues());
  EXPECT_EQ(reopened.serializeCurrentState(), editor.serializeCurrentState());
}
