#pragma once

#include "app/label_editor/tests/support/workbook_files.h"
#include "core/manual_clock.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/repositories/xlsx_reader.h"
#include "label_editor/services/serialization_manager.h"
#include "testing/task_wait.h"

#include <QByteArray>
#include <QCoreApplication>

#include <nlohmann/json.hpp>

#include <exception>
#include <vector>

// The label editor's readers of outside files: a label document (.znte) decoded,
// checked and restored into an editor as opening it does, and a workbook read as the
// spreadsheet link reads it.
namespace decoder_fuzz {

inline void labelDocument(const QByteArray &input, LabelEditorController &editor, core::ManualClock &clock) {
  SerializationManager::Json map;
  try {
    map = SerializationManager::decodeLabelJson(input.toStdString());
  } catch (const LabelDocumentFormatError &) {
    return;
  }
  if (!SerializationManager::validateSerializedData(map)) {
    return;
  }
  RunningTask<void> restore(editor.restoreFromSnapshot(std::move(map), {}));
  for (int round = 0; !restore.done() && round < 10000; ++round) {
    QCoreApplication::processEvents();
    if (!restore.done()) {
      clock.advance(1);
    }
  }
  try {
    static_cast<void>(restore.takeIfDone());
  } catch (const std::exception &) {
    // refused as a document of the wrong form: what the open shows the user
  }
}

inline void workbook(const QByteArray &input) {
  xlsx_reader::ReaderLimits limits;
  // Small bounds, so that a run spends its time on the format, not on big tables.
  limits.maxCells = 200000;
  limits.maxTotalBytes = 64 << 20;
  try {
    static_cast<void>(xlsx_reader::read(input, limits));
  } catch (const xlsx_reader::ReadError &) {
  }
}

// Two small workbooks, so that a run starts past the zip signature: shared strings, a
// number, an inline string and a gap between rows, on two sheets and on one.
inline std::vector<QByteArray> workbookSeeds() {
  using namespace workbook_files;
  const QByteArray strings =
      R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>a</t></si><si><t>b</t></si></sst>)";
  const QByteArray sheet = sheetXml(R"(<row r="1"><c r="A1" t="s"><v>1</v></c><c r="B1"><v>2.5</v></c></row>)"
                                    R"(<row r="3"><c r="C3" t="inlineStr"><is><t>x</t></is></c></row>)");
  return {zipParts(minimalPackage(workbookXml({"One", "Two"}), {sheet, sheet}, strings)),
          zipParts(minimalPackage(workbookXml({"S"}), {sheet}))};
}

}  // namespace decoder_fuzz
