#pragma once

#include "label_editor/models/element_command_source.h"
#include "label_editor/models/print_job_context.h"

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QString>

#include <vector>

class RfidWidgetController;

// Turns one label of a print job into the bytes the printer receives: the header
// (first label only), "N" at a row start, every visible element's commands and the
// print line. Every line ends in CR LF. Holds no state.
class PrintCommandService {
 public:
  // Throws std::invalid_argument, before anything is built, for fewer than 1 column.
  // The calls of one job run for labels 1..N in order, each awaited before the next.
  static QCoro::Task<QByteArray> buildLabelCommand(int dpi, std::vector<ElementCommandSource *> elements,
                                                   PrintJobContext context, int labelNumber,
                                                   const RfidWidgetController *rfidElement = nullptr);

  // The header lines of a job's first label.
  static QByteArray headerLines(int dpi, const PrintJobContext &context);
  // ceil(mm x dpi / 25.4).
  static long long dots(double mm, int dpi);
  // The shortest text that reads back as the value, with at least one decimal.
  static QString decimalText(double value);

  static constexpr int kPageAdvanceWaitMs = 20;
};
