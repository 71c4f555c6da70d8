#pragma once

#include <QPointer>
#include <QWidget>

class PdfPrintController;
class QLabel;
class QPushButton;
class QSpinBox;
class QHBoxLayout;
class QToolButton;

// The phone route "/print": a PDF printed on the current printer. The user picks a PDF,
// sees its pages as thumbnails, chooses pages and copies, sees the first chosen page
// on the label and prints. It shows the state of the phone's PdfPrintController and
// rebuilds with it; it holds none of it.
class PrintAreaWidget : public QWidget {
  Q_OBJECT

 public:
  // The registered controller when none is given.
  explicit PrintAreaWidget(PdfPrintController *controller = nullptr, QWidget *parent = nullptr);

  PdfPrintController *controller() const;
  QToolButton *pageButton(int page) const;
  QPushButton *chooseButton() const { return _choose; }
  QPushButton *printButton() const { return _print; }
  QSpinBox *copiesBox() const { return _copies; }
  QPushButton *moreCopiesButton() const { return _more; }
  QLabel *statusLabel() const { return _status; }
  QLabel *fitLabel() const { return _fit; }

  static void registerRoute();

 private:
  void rebuild();
  void rebuildPages();
  void closePage();

  QPointer<PdfPrintController> _controller;
  QLabel *_printer = nullptr;
  QLabel *_file = nullptr;
  QPushButton *_choose = nullptr;
  class QScrollArea *_pagesScroll = nullptr;
  QWidget *_pagesHost = nullptr;
  QHBoxLayout *_pagesRow = nullptr;
  QLabel *_preview = nullptr;
  QLabel *_fit = nullptr;
  QPushButton *_fewer = nullptr;
  QSpinBox *_copies = nullptr;
  QPushButton *_more = nullptr;
  QLabel *_status = nullptr;
  QPushButton *_print = nullptr;
  QString _pagesOf;  // the file whose page buttons are shown
  int _pagesShown = -1;
};
