#pragma once

#include "mobile/pdf_page_fit.h"
#include "mobile/pdf_print_engine.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

#include <nlohmann/json.hpp>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The phone's PDF printing ("/print"): the chosen PDF with its pages and their
// thumbnails, the pages chosen and the copies, the fit of the first chosen page to the
// label, the printer it prints to and the state of a print. The connect steps tell it
// each new target (tellTarget); the print goes to whatever printer is current then.
// One open or print at a time; main thread only.
class PdfPrintController : public QObject {
  Q_OBJECT

 public:
  using Entry = nlohmann::ordered_json;
  enum class State { idle, opening, rendering, sending, done, failed };

  static constexpr int kMaxCopies = 999;
  // The box a page's thumbnail is fitted into, and the preview's resolution.
  static constexpr int kThumbnailWidthPx = 96;
  static constexpr int kThumbnailHeightPx = 128;
  static constexpr double kPreviewDpi = 150;

  explicit PdfPrintController(std::unique_ptr<PdfPrintEngine> engine, QObject *parent = nullptr);
  ~PdfPrintController() override;

  // What the phone start-up gives the controller it registers; set by the module that
  // holds the phone's print path.
  static void setEngineFactory(std::function<std::unique_ptr<PdfPrintEngine>()> factory);
  // Registers the controller at the phone start-up, once; nothing without a factory.
  static void registerOnce();
  static PdfPrintController *registered();
  // The connect steps' call: the registered controller, if any, hears of the new
  // target; nothing it does can fail the step.
  static void tellTarget(const Entry &entry, bool connected) noexcept;
  // Compatibility mode was left: a compatibility target is forgotten.
  static void tellCompatTargetLeft() noexcept;
  // The dashboard's word on the link (globals::isConnected) whenever it changes its
  // screens: a lost link no longer names its printer as the one to print to.
  static void tellLinkState(bool connected) noexcept;

  void setTarget(const Entry &entry, bool connected);
  void compatTargetLeft();
  void linkStateChanged(bool connected);
  const Entry &target() const { return _target; }
  bool targetConnected() const { return _targetConnected; }
  // The target's name, empty when there is none.
  QString targetName() const;

  // The phone's file picker, then open.
  QCoro::Task<> pickAndOpen();
  // Reads the PDF's pages and draws their thumbnails; false (and the reason in
  // message()) when it cannot be read. The file open before is closed either way.
  QCoro::Task<bool> open(QString path);

  const QString &path() const { return _path; }
  QString fileName() const;
  int pageCount() const { return int(_pageSizes.size()); }
  // Of a page numbered from 1; null until drawn.
  QImage thumbnail(int page) const;
  const std::vector<int> &chosenPages() const { return _chosen; }
  bool isChosen(int page) const;
  void setPageChosen(int page, bool chosen);
  int copies() const { return _copies; }
  void setCopies(int copies);

  PdfPrintLabel label() const { return _label; }
  // The first chosen page on the label at kPreviewDpi; null while none is drawn.
  const QImage &preview() const { return _preview; }
  // How the first chosen page lies on the label; none when no page is chosen.
  std::optional<pdf_page_fit::Fit> firstChosenFit() const;
  int firstChosenPage() const { return _chosen.empty() ? 0 : _chosen.front(); }

  State state() const { return _state; }
  std::optional<PdfPrintFailure> failure() const { return _failure; }
  // Whether Print can start: a file that was read, a page chosen, nothing running.
  bool canPrint() const { return !busy() && _document && !_chosen.empty(); }
  bool busy() const {
    return _state == State::opening || _state == State::rendering || _state == State::sending;
  }
  // The words for the state: progress, the outcome or why it failed; empty when idle.
  QString message() const;
  int sentLabels() const { return _sent; }
  int totalLabels() const { return _total; }

  // Prints the chosen pages, each copies times, to the current printer. true when
  // every label was sent.
  QCoro::Task<bool> print();

 signals:
  void changed();

 private:
  // The page a print drew last, on its label, for the copies after the first.
  struct DrawnPage {
    int page = 0;
    QImage label;
  };
  static QCoro::Task<QImage> labelOfPage(std::shared_ptr<PdfPrintDocument> document, int page,
                                         PdfPrintLabel label, int dpi, std::shared_ptr<DrawnPage> drawn);
  void _fail(PdfPrintFailure kind, const QString &detail);
  void _settle();
  QCoro::Task<> _drawThumbnails(std::uint64_t generation);
  QCoro::Task<> _drawPreview();

  std::unique_ptr<PdfPrintEngine> _engine;
  Entry _target = Entry::object();
  bool _targetConnected = false;
  QString _path;
  std::shared_ptr<PdfPrintDocument> _document;
  std::vector<QSizeF> _pageSizes;
  std::vector<QImage> _thumbnails;
  std::vector<int> _chosen;
  int _copies = 1;
  PdfPrintLabel _label;
  QImage _preview;
  int _previewPage = 0;
  bool _previewRunning = false;
  State _state = State::idle;
  std::optional<PdfPrintFailure> _failure;
  int _sent = 0;
  int _total = 0;
  // A new file makes the drawing of the old one's pictures moot.
  std::uint64_t _generation = 0;
};
