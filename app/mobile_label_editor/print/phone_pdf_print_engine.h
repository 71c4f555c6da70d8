#pragma once

#include "mobile/pdf_print_engine.h"

// The phone's PDF printing over the phone's own pieces: the phone file picker, the PDF
// reader process the desktop reads untrusted files with (its time limits included),
// the label size last used in the phone's label setup, the print resolution as the
// phone's print page asks it, and the phone print path: a label of one picture given to
// the desktop command builder through the print adapter, the picture packed by the
// phone's picture encoders, sent by MobilePrintJob over the current printer's link.
class PhonePdfPrintEngine final : public PdfPrintEngine {
 public:
  QCoro::Task<std::optional<QString>> pickPdf() override;
  QCoro::Task<std::shared_ptr<PdfPrintDocument>> open(QString path) override;
  PdfPrintLabel currentLabel() override;
  QCoro::Task<int> printerDpi() override;
  QCoro::Task<PdfPrintSent> print(int labelCount, LabelSource source, PdfPrintLabel label, int dpi,
                                  std::function<void(int, int)> progress) override;
};
