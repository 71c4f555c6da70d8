#pragma once

// The real phone start-up (in-process, offscreen, on the test clock) with the "/print"
// page: a PDF written by the test, picked through a scripted phone file picker, and
// the printed labels of the simulator read back as barcodes.
#include "barcode_readback/barcode_readback.h"
#include "core/preferences.h"
#include "mobile/pdf_print_controller.h"
#include "mobile_label_editor/image/mobile_file_picker.h"
#include "mobile_label_editor/setup/mobile_label_editor_controller.h"
#include "mobile_pages/print_area_widget.h"
#include "mobile_pages/tests/support/phone_sims_startup.h"
#include "printer_sim/label_interpreter.h"
#include "zint/zint_api.h"

#include <QApplication>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace pdf_print_test {

// 238 bytes: the page tree's only kid is the tree itself; the PDF library loops on it.
inline const char kSelfReferencingPdf[] =
    "%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n2 0 obj\n"
    "<< /Type /Pages /Kids [2 0 R] /Count 1 >>\nendobj\nxref\n0 3\n0000000000 65535 f \n"
    "0000000009 00000 n \n0000000058 00000 n \ntrailer\n<< /Size 3 /Root 1 0 R >>\nstartxref\n115\n%%EOF\n";

// A PDF that opens only with its password ("secret"): the standard 40-bit handler.
inline const char kPasswordPdf[] =
    "%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n2 0 obj\n<< /Type /Pages /"
    "Kids [3 0 R] /Count 1 >>\nendobj\n3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 2"
    "00 100] >>\nendobj\n4 0 obj\n<< /Filter /Standard /V 1 /R 2 /O <92fe0f4454ad4c9644693f33"
    "c07cb54f587dce1e2682fe9ecea6107a1ef630dd> /U <299ce8ecc9dce1bf06f9d9b885d880650f7dc0c659"
    "cd9c9b6a23c4312b4fb974> /P -4 >>\nendobj\nxref\n0 5\n0000000000 65535 f \n0000000009 000"
    "00 n \n0000000058 00000 n \n0000000115 00000 n \n0000000186 00000 n \ntrailer\n<< /Size "
    "5 /Root 1 0 R /Encrypt 4 0 R /ID [<00000000000000000000000000000000> <000000000000000000"
    "00000000000000>] >>\nstartxref\n381\n%%EOF\n";

// The picker answers the path it holds.
class ScriptedPicker final : public MobileFilePicker {
 public:
  QString path;
  QStringList askedFor;
  QCoro::Task<std::optional<QString>> pickFile(QStringList extensions) override {
    askedFor = extensions;
    std::optional<QString> answer = path.isEmpty() ? std::nullopt : std::optional<QString>(path);
    co_return answer;
  }
};

// What page n carries: a Code 128 of its data and a line of text.
inline QString pageData(int page) {
  return QStringLiteral("PDF-P%1").arg(page);
}

// Pages of the size given (mm), each with its Code 128 drawn as vector bars and a text.
inline bool writePdf(const QString &path, int pages, QSizeF pageMm) {
  QPdfWriter writer(path);
  writer.setResolution(1200);
  writer.setPageMargins(QMarginsF());
  writer.setPageSize(QPageSize(pageMm, QPageSize::Millimeter));
  QPainter painter;
  if (!painter.begin(&writer))
    return false;
  const double dotsPerMm = 1200 / 25.4;
  for (int page = 1; page <= pages; ++page) {
    if (page > 1 && !writer.newPage())
      return false;
    zint::Barcode barcode;
    barcode.setBarcode(20);  // Code 128
    const zint::BarcodeResult code = barcode.encodeAndBufferVector(pageData(page));
    if (!code.success || !code.vectorOutput)
      return false;
    // 0.5 mm a module, 8 mm from the left and the top.
    const double unit = 0.25 * dotsPerMm;
    const QPointF origin(8 * dotsPerMm, 8 * dotsPerMm);
    for (const zint::VectorRect &bar : code.vectorOutput->rectangles)
      painter.fillRect(QRectF(origin.x() + bar.x * unit, origin.y() + bar.y * unit, bar.width * unit,
                              std::min(bar.height, 30.0) * unit),
                       Qt::black);
    QFont font = QApplication::font();
    font.setPixelSize(int(4 * dotsPerMm));
    painter.setFont(font);
    painter.drawText(QPointF(8 * dotsPerMm, 28 * dotsPerMm),
                     QStringLiteral("Page %1 of %2").arg(page).arg(pages));
  }
  return painter.end();
}

// A printed label (1 bit, colour index 1 a dot) as a picture on a white margin.
inline QImage printedPicture(const QImage &page) {
  QImage out(page.width() + 80, page.height() + 80, QImage::Format_RGB32);
  out.fill(Qt::white);
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (page.pixelIndex(x, y) == 1)
        out.setPixel(x + 40, y + 40, qRgb(0, 0, 0));
  return out;
}

// The barcode data each printed label reads back as.
inline QStringList readBack(const printer_sim::InterpretedJob &job) {
  QStringList read;
  for (const printer_sim::PrintedLabel &label : job.labels)
    for (int copy = 0; copy < std::max(1, label.copies); ++copy)
      read << barcode_readback::read(printedPicture(label.page)).text;
  return read;
}

class PdfPrintOnPhone : public PhoneSimsStartupTest {
 protected:
  explicit PdfPrintOnPhone(const QByteArray &key = QByteArrayLiteral("pdf-print-key-16"))
      : PhoneSimsStartupTest(key) {}
  void SetUp() override {
    // The phone's current label: the setup's first size unless one is stored.
    core::preferences().remove(MobileLabelEditorController::kRecentSizesKey);
    picker = std::make_shared<ScriptedPicker>();
    MobileFilePicker::setCurrent(picker);
  }
  void TearDown() override {
    MobileFilePicker::setCurrent(nullptr);
    PhoneSimsStartupTest::TearDown();
  }

  printer_sim::PrinterSimulator &addPrinter(const char *name) {
    printer_sim::Persona persona = printer_sim::Persona::current(false);
    persona.name = QString::fromLatin1(name);
    printer_sim::PrinterSimulator &sim = addSimulator(persona);
    sim.state().setRawEcho(false);
    return sim;
  }
  template <class Page>
  Page *top() const {
    return shell() ? qobject_cast<Page *>(shell()->currentPage()) : nullptr;
  }
  PrintAreaWidget *waitForPrintPage() {
    runWithTime(
        [this] {
          finishSlides();
          return top<PrintAreaWidget>() != nullptr;
        },
        200);
    return top<PrintAreaWidget>();
  }
  // The card's "Print PDF" on the home, until its page is up.
  PrintAreaWidget *openFromCard(const char *printer) {
    QAbstractButton *button = cardButton(QString::fromLatin1(printer), "pdfPrintButton");
    if (!button) {
      ADD_FAILURE() << "no Print PDF on the card of " << printer;
      return nullptr;
    }
    button->click();
    return waitForPrintPage();
  }
  // The phone started and shown, the printer connected from its card on the home, and
  // that card's "Print PDF" page; null (with the failure added) when a step failed.
  PrintAreaWidget *printPageFromHome(printer_sim::PrinterSimulator &sim, const char *name) {
    startPhone();
    window->show();
    if (!connectFromHome(sim, name)) {
      ADD_FAILURE() << "not connected: " << log.text().toStdString();
      return nullptr;
    }
    settleAfterConnect();
    return openFromCard(name);
  }
  // Choose PDF, answered with path, until the page has settled.
  void choose(PrintAreaWidget &page, const QString &path) {
    picker->path = path;
    QTest::mouseClick(page.chooseButton(), Qt::LeftButton);
    runWithTime([&] { return !page.controller()->busy() && !page.controller()->preview().isNull(); }, 400);
  }
  bool printed(PrintAreaWidget &page) {
    QTest::mouseClick(page.printButton(), Qt::LeftButton);
    return runWithTime([&] { return !page.controller()->busy(); }) &&
           page.controller()->state() == PdfPrintController::State::done;
  }
  QString pdf(const QString &name, int pages, QSizeF pageMm = QSizeF(100, 70)) {
    const QString path = folder.filePath(name);
    EXPECT_TRUE(writePdf(path, pages, pageMm));
    return path;
  }

  QTemporaryDir folder;
  std::shared_ptr<ScriptedPicker> picker;
};

}  // namespace pdf_print_test
