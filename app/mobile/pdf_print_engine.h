#pragma once

// The work of the phone's PDF printing that lies above the phone's model: the file
// picker, the PDF reader process and the phone's print path. The phone label editor's
// model provides it (PhonePdfPrintEngine); tests give their own.

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

// Why a step of a PDF print failed; the page says each in words.
enum class PdfPrintFailure {
  unreadable,         // not a PDF, damaged, or a page that cannot be drawn
  passwordProtected,  // the PDF opens only with its password
  timedOut,           // the reader did not answer within its time limit
  readerMissing,      // no PDF reader on this system
  noPrinter,          // no printer connected, or no link to it
  noResolution,       // the printer did not say its resolution
  sendFailed,         // the printer did not take every label
};

class PdfPrintError : public std::runtime_error {
 public:
  PdfPrintError(PdfPrintFailure kind, const QString &detail)
      : std::runtime_error(detail.toStdString()), _kind(kind) {}
  PdfPrintFailure kind() const { return _kind; }

 private:
  PdfPrintFailure _kind;
};

// One PDF open in the reader. Pages are numbered from 1.
class PdfPrintDocument {
 public:
  virtual ~PdfPrintDocument() = default;
  virtual int pageCount() const = 0;
  // In points (1/72 inch); an empty size for a page outside the document.
  virtual QSizeF pageSizePt(int page) const = 0;
  // The page drawn on white at that pixel size; throws PdfPrintError.
  virtual QCoro::Task<QImage> render(int page, QSize pixels) = 0;
};

// A label size in millimetres.
struct PdfPrintLabel {
  double widthMm = 0;
  double heightMm = 0;
  bool operator==(const PdfPrintLabel &) const = default;
};

// What a print handed to the printer: labels are counted only once they were sent.
struct PdfPrintSent {
  int sentLabels = 0;
  int totalLabels = 0;
  // Why it stopped early; empty when every label was sent.
  QString message;
  bool complete() const { return message.isEmpty() && sentLabels == totalLabels; }
};

class PdfPrintEngine {
 public:
  virtual ~PdfPrintEngine() = default;
  // The path of the PDF the user picked; none when cancelled.
  virtual QCoro::Task<std::optional<QString>> pickPdf() = 0;
  // Throws PdfPrintError (unreadable, timedOut, readerMissing).
  virtual QCoro::Task<std::shared_ptr<PdfPrintDocument>> open(QString path) = 0;
  // The phone's current label size.
  virtual PdfPrintLabel currentLabel() = 0;
  // The current printer's resolution in dots per inch, read as the phone's print page
  // reads it; throws PdfPrintError (noPrinter, noResolution).
  virtual QCoro::Task<int> printerDpi() = 0;
  // Prints labelCount labels over the current printer's link, each the picture the
  // source gives for its index (from 0; drawn at dpi on a label of that size). The source
  // is asked for a label only when it is about to be sent, so no more than a few labels'
  // pictures live at once; what it throws ends the print and comes out of print as it was
  // thrown. Progress is called with labels sent and the total.
  using LabelSource = std::function<QCoro::Task<QImage>(int index)>;
  virtual QCoro::Task<PdfPrintSent> print(int labelCount, LabelSource source, PdfPrintLabel label, int dpi,
                                          std::function<void(int, int)> progress) = 0;
};
