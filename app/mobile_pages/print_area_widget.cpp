/*
 * Lays out the printing page once in the constructor and from then on refreshes those same widgets
 * from the controller. Clicks and edits go out as calls on the controller; its changed signal
 * brings rebuild(), which writes the printer, file, page tiles, preview, copies and status back
 * into the widgets. rebuild() first has rebuildPages() remake the tiles if the document differs,
 * then finds each tile by its object name through pageButton() and fills it. Without a controller
 * the layout stays, with its controls disabled or hidden and a notice in the file label.
 */
#include "mobile_pages/print_area_widget.h"

#include "i18n/app_localization.h"
#include "mobile/pdf_print_controller.h"
#include "mobile_pages/phone_shell.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The preview's box on the page: the label drawn as large as it fits.
constexpr int kPreviewWidthPx = 340;
constexpr int kPreviewHeightPx = 220;

// Used for the label's width and height in the line under the preview.
QString millimetres(double mm) {
  // One decimal only where the size has one: 104 × 75, 50.8 × 25.4.
  const double tenths = std::round(mm * 10) / 10;
  // A value rounded to tenths that equals its own whole number gets no decimals: 104.04 becomes
  // 104.0 and prints as 104, while 50.8 is 0.2 away from 51 and prints as 50.8. The tolerance is
  // there because doubles are not compared for exact equality.
  return QString::number(tenths, 'f', std::abs(tenths - std::round(tenths)) < 1e-9 ? 0 : 1);
}

// The role property is what the style sheet's QLabel selectors match, so a new role needs its own
// rule there to look different. Word wrap lets long translations and file names grow downwards
// instead of widening the page.
QLabel *roleLabel(const QString &text, const char *role, QWidget *parent) {
  auto *label = new QLabel(text, parent);
  label->setProperty("role", role);
  label->setWordWrap(true);
  return label;
}

}  // namespace

// The controller is looked up once, here: a null argument falls back to the registered one, and
// that may be null too. The QPointer turns null if the controller is destroyed first, which is why
// each handler tests it before the call.
PrintAreaWidget::PrintAreaWidget(PdfPrintController *controller, QWidget *parent)
    : QWidget(parent), _controller(controller ? controller : PdfPrintController::registered()) {
  setObjectName(QStringLiteral("printAreaWidget"));
  // A QWidget subclass does not paint a style sheet background by itself; without this attribute
  // the #printAreaWidget rule would have no effect.
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QStringLiteral(
      "#printAreaWidget { background: #1E1E1E; }"
      "QLabel { color: #E8E8E8; font-size: 13px; }"
      "QLabel[role=\"title\"] { font-size: 16px; font-weight: 600; }"
      "QLabel[role=\"caption\"] { color: #9AA0A6; font-size: 12px; }"
      "QLabel[role=\"status\"] { font-size: 13px; }"
      "QLabel[role=\"status\"][tone=\"error\"] { color: #FF6B5E; }"
      "QLabel[role=\"status\"][tone=\"done\"] { color: #5BD68A; }"
      "QLabel[role=\"preview\"] { background: #2B2B2B; border-radius: 8px; }"
      "QPushButton { background: #353A45; color: white; border: none; border-radius: 8px; padding: 8px 16px;"
      " font-size: 13px; }"
      "QPushButton:pressed { background: #3D7EFF; }"
      "QPushButton[role=\"primary\"] { background: #3D7EFF; font-size: 15px; font-weight: 600; padding: "
      "11px; }"
      "QPushButton[role=\"primary\"]:disabled { background: #2F3A52; color: #8893A8; }"
      "QPushButton[role=\"back\"] { background: transparent; font-size: 20px; padding: 4px 10px; }"
      "QPushButton[role=\"step\"] { font-size: 18px; padding: 2px 0; min-width: 40px; }"
      "QPushButton[role=\"step\"]:disabled { color: #666; }"
      "QToolButton { background: #2B2B2B; color: #E8E8E8; border: 2px solid #2B2B2B; border-radius: 6px;"
      " padding: 4px; font-size: 11px; }"
      "QToolButton:checked { border-color: #3D7EFF; background: #24324D; }"
      "QSpinBox { background: #2B2B2B; color: #E8E8E8; border: 1px solid #444; border-radius: 6px;"
      " padding: 4px 8px; font-size: 14px; min-width: 56px; }"
      "QScrollArea { background: transparent; border: none; }"
      "#pdfPrintPages { background: transparent; }"));

  auto *root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);

  auto *bar = new QWidget(this);
  auto *barRow = new QHBoxLayout(bar);
  barRow->setContentsMargins(6, 6, 12, 6);
  auto *back = new QPushButton(QStringLiteral("‹"), bar);
  back->setProperty("role", "back");
  back->setObjectName(QStringLiteral("pdfPrintBack"));
  connect(back, &QPushButton::clicked, this, &PrintAreaWidget::closePage);
  barRow->addWidget(back);
  barRow->addWidget(roleLabel(i18n::tr(QStringLiteral("pdfPrint")), "title", bar), 1);
  root->addWidget(bar);

  auto *scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  // With no sideways scrolling the body is held to the width of the view, so its labels wrap
  // there. The page tiles get a scroll area of their own that moves sideways instead.
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto *body = new QWidget(scroll);
  body->setObjectName(QStringLiteral("pdfPrintBody"));
  body->setStyleSheet(QStringLiteral("#pdfPrintBody { background: transparent; }"));
  auto *column = new QVBoxLayout(body);
  column->setContentsMargins(16, 4, 16, 16);
  column->setSpacing(10);

  _printer = roleLabel(QString(), "caption", body);
  _printer->setObjectName(QStringLiteral("pdfPrintPrinter"));
  column->addWidget(_printer);

  auto *fileRow = new QHBoxLayout;
  _file = roleLabel(QString(), "file", body);
  _file->setObjectName(QStringLiteral("pdfPrintFile"));
  fileRow->addWidget(_file, 1);
  _choose = new QPushButton(i18n::tr(QStringLiteral("pdfPrintChoose")), body);
  _choose->setObjectName(QStringLiteral("pdfPrintChoose"));
  _choose->setCursor(Qt::PointingHandCursor);
  connect(_choose, &QPushButton::clicked, this, [this] {
    if (_controller) {
      _controller->pickAndOpen();
    }
  });
  fileRow->addWidget(_choose);
  column->addLayout(fileRow);

  auto *pagesScroll = new QScrollArea(body);
  pagesScroll->setWidgetResizable(true);
  pagesScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _pagesHost = new QWidget(pagesScroll);
  _pagesHost->setObjectName(QStringLiteral("pdfPrintPages"));
  _pagesRow = new QHBoxLayout(_pagesHost);
  _pagesRow->setContentsMargins(0, 0, 0, 0);
  _pagesRow->setSpacing(8);
  _pagesRow->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The trailing stretch takes the spare width, so a few tiles stay packed on the left.
  // rebuildPages() removes it with the tiles and adds a new one.
  _pagesRow->addStretch();
  pagesScroll->setWidget(_pagesHost);
  column->addWidget(pagesScroll);
  _pagesScroll = pagesScroll;

  _preview = new QLabel(body);
  _preview->setProperty("role", "preview");
  _preview->setObjectName(QStringLiteral("pdfPrintPreview"));
  _preview->setAlignment(Qt::AlignCenter);
  // The 16 pixels are added to the largest picture height: 220 + 16 = 236. The height is fixed, so
  // the rows below do not move when the preview changes between portrait and landscape pages.
  _preview->setFixedHeight(kPreviewHeightPx + 16);
  column->addWidget(_preview);
  _fit = roleLabel(QString(), "caption", body);
  _fit->setObjectName(QStringLiteral("pdfPrintFit"));
  column->addWidget(_fit);

  auto *copiesRow = new QHBoxLayout;
  copiesRow->addWidget(roleLabel(i18n::tr(QStringLiteral("pdfPrintCopies")), "field", body), 1);
  // A field with a step on each side: a phone has no arrow keys or wheel to step with.
  const auto stepButton = [this, body](const char *name, const QString &text, int step) {
    auto *button = new QPushButton(text, body);
    button->setObjectName(QString::fromLatin1(name));
    button->setProperty("role", "step");
    button->setCursor(Qt::PointingHandCursor);
    // The step goes to the controller and not to the number field; the field follows when the
    // controller reports its change. rebuild() disables the button at either end of the range.
    connect(button, &QPushButton::clicked, this, [this, step] {
      if (_controller) {
        _controller->setCopies(_controller->copies() + step);
      }
    });
    return button;
  };
  _fewer = stepButton("pdfPrintCopiesDown", QStringLiteral("−"), -1);
  copiesRow->addWidget(_fewer);
  _copies = new QSpinBox(body);
  _copies->setObjectName(QStringLiteral("pdfPrintCopies"));
  // The range is set before valueChanged is connected. A new QSpinBox holds 0, so the range moves
  // it to 1, and with the connection already made that would overwrite the controller's copies
  // with 1.
  _copies->setRange(1, PdfPrintController::kMaxCopies);
  _copies->setButtonSymbols(QAbstractSpinBox::NoButtons);
  _copies->setAlignment(Qt::AlignCenter);
  _copies->setAccessibleName(i18n::tr(QStringLiteral("pdfPrintCopies")));
  connect(_copies, &QSpinBox::valueChanged, this, [this](int value) {
    if (_controller) {
      _controller->setCopies(value);
    }
  });
  copiesRow->addWidget(_copies);
  _more = stepButton("pdfPrintCopiesUp", QStringLiteral("+"), 1);
  copiesRow->addWidget(_more);
  column->addLayout(copiesRow);

  _status = roleLabel(QString(), "status", body);
  _status->setObjectName(QStringLiteral("pdfPrintStatus"));
  column->addWidget(_status);
  column->addStretch();
  // The body is handed over once its layout is filled, since QScrollArea expects the layout to be
  // in place by then. The scroll area owns the body afterwards.
  scroll->setWidget(body);
  // The stretch factor gives the scrolled part all the spare height, which keeps the footer with
  // the print button at the bottom of the page and outside the scrolling.
  root->addWidget(scroll, 1);

  auto *footer = new QWidget(this);
  auto *footerRow = new QHBoxLayout(footer);
  footerRow->setContentsMargins(16, 8, 16, 16);
  _print = new QPushButton(i18n::tr(QStringLiteral("print")), footer);
  _print->setObjectName(QStringLiteral("pdfPrintPrint"));
  _print->setProperty("role", "primary");
  _print->setCursor(Qt::PointingHandCursor);
  connect(_print, &QPushButton::clicked, this, [this] {
    if (_controller) {
      _controller->print();
    }
  });
  footerRow->addWidget(_print);
  root->addWidget(footer);

  if (_controller) {
    connect(_controller, &PdfPrintController::changed, this, &PrintAreaWidget::rebuild);
  }
  // This first fill has to come last: rebuild() writes to nearly every member widget without
  // testing it for null. It also runs without a controller, to show the notice.
  rebuild();
}

PdfPrintController *PrintAreaWidget::controller() const {
  return _controller;
}

void PrintAreaWidget::registerRoute() {
  // The lambda takes no arguments, so it matches the Builder overload of setRoute(). Each page
  // built this way uses the registered controller.
  phone_shell_parts::setRoute(QStringLiteral("/print"), [] { return new PrintAreaWidget; });
}

// Pages count from 1, as in the names that rebuildPages() gives. The result is null for a page
// without a tile, for instance page 4 of a three-page file.
QToolButton *PrintAreaWidget::pageButton(int page) const {
  return _pagesHost->findChild<QToolButton *>(QStringLiteral("pdfPrintPage%1").arg(page));
}

// Climbs the parents to the nearest PhoneShell and pops its top page. Outside a shell, as when the
// widget is a window of its own, it closes itself.
void PrintAreaWidget::closePage() {
  for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
    if (auto *shell = qobject_cast<PhoneShell *>(up)) {
      shell->pop();
      return;
    }
  }
  close();
}

void PrintAreaWidget::rebuildPages() {
  const PdfPrintController &c = *_controller;
  // rebuild() runs on every change of the controller, so the tiles are kept while path and page
  // count are the same; this keeps the row's scroll position and a tile that is handling its own
  // click. The count starts at -1, so the first call passes even with no file and 0 pages.
  if (c.path() == _pagesOf && c.pageCount() == _pagesShown) {
    return;
  }
  _pagesOf = c.path();
  _pagesShown = c.pageCount();
  while (QLayoutItem *item = _pagesRow->takeAt(0)) {
    if (QWidget *w = item->widget()) {
      // Gone at once for the lookups by name; deleted once its own events are done.
      w->setObjectName(QString());
      w->hide();
      w->deleteLater();
    }
    // takeAt() hands over the layout item, and deleting it leaves the widget alone; that is why
    // the widget is dealt with separately above. The stretch at the end is an item without a
    // widget.
    delete item;
  }
  for (int page = 1; page <= c.pageCount(); ++page) {
    auto *button = new QToolButton(_pagesHost);
    button->setObjectName(QStringLiteral("pdfPrintPage%1").arg(page));
    button->setCheckable(true);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Every tile starts with the full thumbnail box, so it has a size before its picture is there;
    // rebuild() then fits it to the real thumbnail.
    button->setIconSize(QSize(PdfPrintController::kThumbnailWidthPx, PdfPrintController::kThumbnailHeightPx));
    button->setText(
        i18n::tr(QStringLiteral("pdfPrintPage"), {{QStringLiteral("page"), QString::number(page)}}));
    button->setCursor(Qt::PointingHandCursor);
    // The page number is captured by value, so each tile keeps its own. By the time clicked
    // arrives the button has already toggled itself, whether or not the controller accepts the
    // choice.
    connect(button, &QToolButton::clicked, this, [this, page](bool checked) {
      if (_controller) {
        _controller->setPageChosen(page, checked);
      }
      rebuild();  // a refused change shows the controller's choice again
    });
    _pagesRow->addWidget(button);
  }
  _pagesRow->addStretch();
}

void PrintAreaWidget::rebuild() {
  // Everything below reads the controller through a reference, so the case without one must leave
  // here.
  if (!_controller) {
    _printer->setText(QString());
    _file->setText(i18n::tr(QStringLiteral("pdfPrintReaderMissing")));
    _choose->setEnabled(false);
    _copies->setEnabled(false);
    _fewer->setEnabled(false);
    _more->setEnabled(false);
    _print->setEnabled(false);
    _pagesScroll->hide();
    _preview->hide();
    _fit->hide();
    _status->hide();
    return;
  }
  const PdfPrintController &c = *_controller;
  const QString name = c.targetName();
  _printer->setText(name.isEmpty() || !c.targetConnected()
                        ? i18n::tr(QStringLiteral("NoPrinterConnected"))
                        : i18n::tr(QStringLiteral("pdfPrintPrinter"), {{QStringLiteral("name"), name}}));
  _file->setText(c.fileName().isEmpty() ? i18n::tr(QStringLiteral("pdfPrintNoFile")) : c.fileName());
  _choose->setEnabled(!c.busy());

  rebuildPages();
  for (int page = 1; page <= c.pageCount(); ++page) {
    // Found by name, so this loop relies on rebuildPages() having run just before and having
    // cleared the names of the old tiles.
    QToolButton *button = pageButton(page);
    if (!button) {
      continue;
    }
    const QImage thumbnail = c.thumbnail(page);
    if (!thumbnail.isNull()) {
      button->setIconSize(thumbnail.size());
    }
    button->setIcon(thumbnail.isNull() ? QIcon() : QIcon(QPixmap::fromImage(thumbnail)));
    // setChecked() emits toggled but not clicked, and the handler listens to clicked, so showing
    // the controller's choice does not send it back as a new one.
    button->setChecked(c.isChosen(page));
    button->setEnabled(!c.busy());
  }

  const std::optional<pdf_page_fit::Fit> fit = c.firstChosenFit();
  if (!c.preview().isNull() && fit) {
    // Scaled to the largest size inside 340 × 220 with its proportions kept: an 832 × 600 picture
    // is limited by its height, 220 / 600, and comes out 305 × 220.
    const QPixmap picture = QPixmap::fromImage(c.preview().scaled(
        QSize(kPreviewWidthPx, kPreviewHeightPx), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    _preview->setPixmap(picture);
  } else {
    _preview->setPixmap(QPixmap());
  }
  _pagesScroll->setVisible(c.pageCount() > 0);
  // As high as the tiles and a scroll bar, so a row of landscape pages leaves no gap.
  const int scrollBar = _pagesScroll->horizontalScrollBar()->sizeHint().height();
  // Comes after the loop above because the size hint of the row depends on the icon sizes set
  // there.
  _pagesScroll->setFixedHeight(_pagesHost->sizeHint().height() + scrollBar);
  _preview->setVisible(c.pageCount() > 0);
  if (fit) {
    const i18n::TextParams params{{QStringLiteral("page"), QString::number(c.firstChosenPage())},
                                  {QStringLiteral("width"), millimetres(c.label().widthMm)},
                                  {QStringLiteral("height"), millimetres(c.label().heightMm)}};
    _fit->setText(i18n::tr(
        fit->scaled ? QStringLiteral("pdfPrintScaledToFit") : QStringLiteral("pdfPrintFitsLabel"), params));
  } else {
    // With a document open but no fit, the line says that no pages are chosen. With no document
    // the text is empty, and the label is hidden below.
    _fit->setText(c.pageCount() > 0 ? i18n::tr(QStringLiteral("pdfPrintNoPages")) : QString());
  }
  _fit->setVisible(!_fit->text().isEmpty());

  if (_copies->value() != c.copies()) {
    // Without the blocker, setValue() would emit valueChanged and call setCopies() from within the
    // refresh. The comparison before it leaves the field alone while its value already agrees, as
    // it does during typing.
    const QSignalBlocker quiet(_copies);
    _copies->setValue(c.copies());
  }
  _copies->setEnabled(!c.busy());
  _fewer->setEnabled(!c.busy() && c.copies() > 1);
  _more->setEnabled(!c.busy() && c.copies() < PdfPrintController::kMaxCopies);

  const QString message = c.message();
  _status->setText(message);
  _status->setVisible(!message.isEmpty());
  const char *tone = c.state() == PdfPrintController::State::failed ? "error"
                     : c.state() == PdfPrintController::State::done ? "done"
                                                                    : "progress";
  // Style sheet rules that depend on a property are not applied again when the property changes,
  // hence the unpolish and polish, done just when the tone is a new one. The tone "progress" has
  // no rule and keeps the plain label colour.
  if (_status->property("tone").toString() != QLatin1String(tone)) {
    _status->setProperty("tone", tone);
    _status->style()->unpolish(_status);
    _status->style()->polish(_status);
  }
  _print->setEnabled(c.canPrint());
}
