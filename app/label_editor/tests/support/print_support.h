#pragma once

#include "core/manual_clock.h"
#include "label_editor/models/printer_profile.h"
#include "testing/task_wait.h"

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QCoreApplication>
#include <QImage>
#include <QString>

#include <memory>
#include <optional>

namespace printer_sim {
class PrinterSimulator;
}
class LabelEditorController;
class LinkInformation;
class TextWidgetController;
class PrintJobViewModel;

// A printer profile of a fixed resolution index.
class FixedPrinterProfile : public PrinterProfile {
 public:
  explicit FixedPrinterProfile(int index) : index(index) {}
  int dpiIndex() const override { return index; }
  int index;
};

// One graphic envelope found in a command stream.
struct PrintedGraphic {
  QString name;
  QByteArray bytes;
  long long x = 0;
  long long y = 0;
  QImage image() const { return QImage::fromData(bytes); }
};

// The first envelope at or after offset: GK"n" CR LF, GM"n"<size> CR LF, bytes,
// CR LF GG x,y,"n" CR LF; none when the stream holds no whole one.
std::optional<PrintedGraphic> findGraphic(const QByteArray &stream, qsizetype offset = 0);

// Runs a task to its end, moving the test clock 1 ms whenever it waits on it.
template <class T>
T finishOnClock(core::ManualClock &clock, QCoro::Task<T> task) {
  RunningTask<T> running(std::move(task));
  for (int round = 0; !running.done() && round < 1000000; ++round) {
    QCoreApplication::processEvents();
    if (!running.done())
      clock.advance(1);
  }
  return running.take();
}

// The label of the simulator jobs: 40 x 30 mm on 40 mm paper, one column, `amount`
// labels, codes and box lines as printer commands, laid out as the canvas lays it out.
void setUpSimulatorLabel(LabelEditorController &editor, int amount);

// A text in the printer's font (size 10) at (2 mm, yMm) on the label whose one link is
// the given one, attached to the editor's data links.
TextWidgetController *addLinkedText(LabelEditorController &editor, const QString &uuid,
                                    const std::shared_ptr<LinkInformation> &link, double yMm);

// A simulated printer on a loopback address of its own whose print port is 9101, not
// echoing what it is sent, and the program's printer state pointing at it over
// Ethernet; none (and the reason in error) when it cannot start. With an RFID encoder
// it takes the tag lines of the jobs.
std::unique_ptr<printer_sim::PrinterSimulator> startPrintPortPrinter(QString *error,
                                                                     bool withRfidEncoder = false);

// Runs the print job to its end, the simulator's timers running and the test clock
// moving 1 ms a round, then hands the job's printed count to onPrintDone (as the print
// sidebar does); false when it did not finish (a test failure) or failed.
bool runPrintJobOnSimulator(PrintJobViewModel &job, printer_sim::PrinterSimulator &sim,
                            core::ManualClock &clock);
// True once the simulator's print jobs so far read as `count` labels.
bool waitForPrintedLabels(printer_sim::PrinterSimulator &sim, size_t count);
