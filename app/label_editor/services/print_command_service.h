#pragma once

#include "label_editor/models/element_command_source.h"
#include "label_editor/models/print_job_context.h"
#include "label_editor/models/rfid_data_validation.h"

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QString>

#include <vector>

class RfidWidgetController;

// Turns one label of a print job into the bytes the printer receives: the header
// (first label only), "N" at a row start, every visible element's commands and the
// print line; a row start also carries the RFID element's tag lines. Every line ends
// in CR LF. Holds no state.
class PrintCommandService {
 public:
  // Throws std::invalid_argument, before anything is built, for fewer than 1 column.
  // The calls of one job run for labels 1..N in order, each awaited before the next.
  // Elements that stand at the label's record already (its copies) are printed as they
  // are; else each is moved on to the next record once its label's copies are done.
  enum class Elements { advancedByTheJob, atTheLabelsRecord };
  static QCoro::Task<QByteArray> buildLabelCommand(int dpi, std::vector<ElementCommandSource *> elements,
                                                   PrintJobContext context, int labelNumber,
                                                   const RfidWidgetController *rfidElement = nullptr,
                                                   Elements kind = Elements::advancedByTheJob);

  // Returns when the password has exactly 8 characters and none of them is a quotation
  // mark or a control character; otherwise throws RfidPasswordFormatException (empty,
  // wrongLength or invalidCharacter) with the kind and the length.
  static void _checkPassword(RfidPasswordKind kind, const QString &password);
  // The tag lines of an active RFID element: unlock (RZ0), write (RF), lock (RZ1) and
  // kill password (RZ4), each as far as the element asks for it. Throws
  // RfidDataFormatException for data that fails its check, or a start block that is
  // not decimal digits (unsafeCharacter), and RfidPasswordFormatException for a
  // password, checked just before its line.
  static QByteArray rfidLines(const RfidWidgetController &rfid);

  // The header lines of a job's first label.
  static QByteArray headerLines(int dpi, const PrintJobContext &context);
  // ceil(mm x dpi / 25.4).
  static long long dots(double mm, int dpi);
  // The shortest text that reads back as the value, with at least one decimal.
  static QString decimalText(double value);

  static constexpr int kPageAdvanceWaitMs = 20;
};
