#include "support/print_support.h"

#include "label_editor/editor/data_linker.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/label_settings_manager.h"
#include "label_editor/editor/print_job_view_model.h"
#include "label_editor/elements/non_code/text_widget.h"
#include "label_editor/models/data_link/link_information.h"
#include "link/globals.h"
#include "printer_sim/printer_simulator.h"
#include "testing/event_pump.h"
#include "testing/print_port_printer.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

std::optional<PrintedGraphic> findGraphic(const QByteArray &stream, qsizetype offset) {
  const qsizetype gm = stream.indexOf("GM\"", offset);
  if (gm < 0)
    return std::nullopt;
  const qsizetype nameEnd = stream.indexOf('"', gm + 3);
  const qsizetype lineEnd = stream.indexOf("\r\n", nameEnd);
  if (nameEnd < 0 || lineEnd < 0)
    return std::nullopt;
  PrintedGraphic graphic;
  graphic.name = QString::fromUtf8(stream.mid(gm + 3, nameEnd - gm - 3));
  const qsizetype size = stream.mid(nameEnd + 1, lineEnd - nameEnd - 1).toLongLong();
  graphic.bytes = stream.mid(lineEnd + 2, size);
  const QByteArray tail = stream.mid(lineEnd + 2 + size);
  static const QRegularExpression gg(QStringLiteral("^\\r\\nGG(-?\\d+),(-?\\d+),\"([^\"]*)\"\\r\\n"));
  const QRegularExpressionMatch match = gg.match(QString::fromLatin1(tail.left(64)));
  if (!match.hasMatch() || match.captured(3) != graphic.name)
    return std::nullopt;
  graphic.x = match.captured(1).toLongLong();
  graphic.y = match.captured(2).toLongLong();
  return graphic;
}

TextWidgetController *addLinkedText(LabelEditorController &editor, const QString &uuid,
                                    const std::shared_ptr<LinkInformation> &link, double yMm) {
  constexpr double k = canvas_units::perMm;
  auto text = std::make_shared<TextWidgetController>(&editor, uuid);
  editor.addLabelItem(text, text->returnCopyValues());
  const QPointF label = editor.settingsManager()->getLabelPosition();
  text->setXPos(label.x() + 2 * k);
  text->setYPos(label.y() + yMm * k);
  text->updateFontFamily(QStringLiteral("zantor-en"), false);
  text->updateFontSize(QStringLiteral("10"), false);
  text->removeLinkFromList(text->dataLinkers().front().get());
  link->setDataLinker(editor.dataLinker());
  editor.dataLinker()->addLinker(text.get(), link);
  text->updateData(false);
  return text.get();
}

void setUpSimulatorLabel(LabelEditorController &editor, int amount) {
  LabelSettingsManager *s = editor.settingsManager();
  s->labelWidth = 40;
  s->labelHeight = 30;
  s->paperWidth = 40;
  s->paperLeftMargin = 0;
  s->numCols = 1;
  s->printAmount = amount;
  s->isContinuousPaper = false;
  s->barcodePrintMode = BarcodePrintMode::command;
  s->laidOutLabelPosition = QPointF(canvas_units::centre - 40 * canvas_units::perMm / 2,
                                    canvas_units::centre - 30 * canvas_units::perMm / 2);
}

std::unique_ptr<printer_sim::PrinterSimulator> startPrintPortPrinter(QString *error, bool withRfidEncoder) {
  return testing_support::startPrintPortPrinter(
      withRfidEncoder ? printer_sim::Persona::rfidModel(false) : printer_sim::Persona::current(false), error);
}

bool runPrintJobOnSimulator(PrintJobViewModel &job, printer_sim::PrinterSimulator &sim,
                            core::ManualClock &clock) {
  RunningTask<bool> running(job.run());
  const bool finished =
      testing_support::processEventsUntil([&] { return running.done(); }, 30000, QEventLoop::AllEvents,
                                          [&] {
                                            sim.sync();
                                            clock.advance(1);
                                          });
  EXPECT_TRUE(finished);
  const bool ok = finished && running.take();
  // As the print sidebar does after every job.
  if (finished && job.editor())
    job.editor()->onPrintDone(job.printedCount());
  return ok;
}

bool waitForPrintedLabels(printer_sim::PrinterSimulator &sim, size_t count) {
  return testing_support::processEventsUntil(
      [&] { return sim.state().printedLabels().labels.size() == count; }, 20000, QEventLoop::AllEvents,
      [&] { sim.sync(); });
}
