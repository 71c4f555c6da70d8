#pragma once

#include "command/tests/files_sim/command_sim_fixture.h"
#include "link/globals.h"
#include "link/reply_records.h"
#include "printer_sim/vision_pc.h"
#include "visual_check/tests/support/config_secret.h"
#include "visual_check/visual_check_controller.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

namespace vision_sim {

// The simulator's camera printer, on the channel of the test's parameter.
inline printer_sim::Persona cameraPersona(bool encrypted) {
  printer_sim::Persona p = printer_sim::Persona::load(
      testing_support::sourceDir() + QStringLiteral("/tools/printer_sim/personas/camera_printer.json"));
  p.aesChannel = encrypted;
  // Labels come from the tests; the printer side holds one box of each kind.
  p.camera["labels"] = printer_sim::Json::array();
  p.camera["userAdhesionRects"] = printer_sim::Json::array({{5, 5, 10, 10}});
  p.camera["noVerifyRects"] = printer_sim::Json::array({{50, 60, 20, 30}});
  return p;
}

// The visual check's controller against a camera printer of its own, its documents
// (vision log, frames) in a fresh folder.
class VisionSimTest : public command_sim::CommandSimTest {
 protected:
  void SetUp() override {
    CommandSimTest::SetUp();
    ASSERT_TRUE(documents.isValid());
    controller.setDocumentsFolder(documents.path());
    connectPrinter(cameraPersona(GetParam()));
  }
  void TearDown() override {
    // A fetch the controller started on its own (the manual boxes) ends before the
    // controller goes.
    if (sim)
      pumpUntil([this] { return controller.pendingVisualCommands == 0; }, 20000);
    globals::isNonChineseLanguage = false;
    CommandSimTest::TearDown();
  }

  printer_sim::VisionPc &vision() { return sim->visionPc(); }
  QStringList visionLog() const {
    QFile file(QDir(documents.path()).filePath(QStringLiteral("visual_passthrough.log")));
    if (!file.open(QIODevice::ReadOnly))
      return {};
    QStringList lines;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
      lines << line.mid(line.indexOf(QStringLiteral("] ")) + 2);  // without the stamp
    return lines;
  }
  QStringList filesNamed(const QString &pattern) const {
    return QDir(documents.path()).entryList({pattern}, QDir::Files);
  }
  QList<quint32> codesSent() {
    QList<quint32> codes;
    for (const auto &request : vision().requests())
      codes << request.code;
    return codes;
  }

  // The label of the end-to-end case: two adhesion boxes, one print error with its
  // measurement, the barcode "ABC123" and one missing text.
  static printer_sim::SimLabel failedLabel() {
    return printer_sim::SimLabel::fromJson(nlohmann::ordered_json::parse(R"({
      "pass": false,
      "adhesion": [[200, 40, 12, 10], [230, 120, 8, 8]],
      "printError": [[60, 90, 10, 6]],
      "details": [[60, 50, 10, 24]],
      "barcode": [[40, 50, 80, 100]],
      "barcodeTexts": ["ABC123"],
      "categories": {"textMissing": 1},
      "errorGroups": [[1, 60, 90, 10, 6]]
    })"));
  }

  test_secrets::ScopedConfigSecret configSecret;  // before the controller reads it
  QTemporaryDir documents;
  VisualCheckController controller;
};

}  // namespace vision_sim
