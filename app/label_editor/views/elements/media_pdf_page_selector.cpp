/*
 * Shows an element's imported PDF pages as a strip that scrolls sideways, marks the current page
 * and offers a link to import again. A tap on a cell only tells the controller; the marks move
 * when its changed signal leads to refresh, which reads pages and current index afresh. The cells
 * follow _shownPages by index and are rebuilt only when that list differs. Wheel turns and clicks
 * on the link arrive through eventFilter.
 */
#include "label_editor/views/elements/media_pdf_page_selector.h"

#include "label_editor/elements/non_code/media_widget.h"
#include "label_editor/views/sidebar/side_bar_frame.h"

#include "i18n/app_localization.h"
#include "shell/widgets/ui_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// One imported page: the picture fitted on white above its position from 1. The
// shown page has a 2 px accent frame and a bright number.
class PdfPageCell : public QWidget {
 public:
  PdfPageCell(QImage picture, int number, std::function<void()> onTap, QWidget *parent)
      : QWidget(parent), _picture(std::move(picture)), _number(number), _onTap(std::move(onTap)) {
    // The cell is 8 px lower than the strip, and the horizontal scroll bar takes 4 px of the
    // strip's height.
    setFixedSize(MediaPdfPageSelector::CellWidth, MediaPdfPageSelector::StripHeight - 8);
    setCursor(Qt::PointingHandCursor);
  }
  void setCurrent(bool current) {
    // refresh calls this on every cell, so the test limits repainting to cells whose mark changes.
    if (current != _current) {
      _current = current;
      update();
    }
  }
  bool current() const { return _current; }
  int number() const { return _number; }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal frame = _current ? 2 : 1;
    // A square as wide as the cell, moved in by half the pen so the frame is not clipped; the
    // height below it is left for the number.
    const QRectF box = QRectF(0, 0, width(), width()).adjusted(frame / 2, frame / 2, -frame / 2, -frame / 2);
    p.fillRect(box, Qt::white);
    if (!_picture.isNull()) {
      const QSizeF fitted = QSizeF(_picture.size()).scaled(box.size() - QSizeF(4, 4), Qt::KeepAspectRatio);
      p.drawImage(QRectF(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), _picture);
    }
    p.setPen(QPen(_current ? QColor::fromRgba(ui_widgets::colors::orange) : QColor(0x8E, 0x8E, 0x8E), frame));
    // The painter still has its default empty brush, so this draws an outline and does not cover
    // the picture.
    p.drawRect(box);
    p.setPen(_current ? QColor(0xFF, 0xFF, 0xFF) : QColor(0x7F, 0x7F, 0x7F));
    QFont font = p.font();
    font.setPixelSize(12);
    p.setFont(font);
    p.drawText(QRectF(0, width(), width(), height() - width()), Qt::AlignCenter, QString::number(_number));
  }
  void mouseReleaseEvent(QMouseEvent *event) override {
    // A release outside the cell does not count, so a press can be called off by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap)
      _onTap();
  }

 private:
  QImage _picture;
  int _number;
  std::function<void()> _onTap;
  bool _current = false;
};

}  // namespace

MediaPdfPageSelector::MediaPdfPageSelector(MediaWidgetController *element, std::function<void()> reimport,
                                           QWidget *parent)
    : QWidget(parent), _element(element), _reimportAction(std::move(reimport)) {
  setObjectName(QStringLiteral("MediaPdfPageSelector"));
  setFixedWidth(Width);
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 8, 0, 8);
  column->setSpacing(6);
  auto *title = new QWidget(this);
  auto *titleRow = new QHBoxLayout(title);
  titleRow->setContentsMargins(10, 0, 10, 0);
  auto *caption = new QLabel(i18n::tr(QStringLiteral("pdfPages")) + QStringLiteral(":"), title);
  caption->setStyleSheet(QStringLiteral("color: #E6E6E6; font-size: 13px;"));
  titleRow->addWidget(caption);
  titleRow->addStretch(1);
  _reimport = new QLabel(i18n::tr(QStringLiteral("reimportPdf")), title);
  _reimport->setObjectName(QStringLiteral("reimportPdf"));
  _reimport->setStyleSheet(QStringLiteral("color: #E77D1F; font-size: 12px; text-decoration: underline;"));
  _reimport->setCursor(Qt::PointingHandCursor);
  // A QLabel has no clicked signal; eventFilter picks up the mouse release instead.
  _reimport->installEventFilter(this);
  titleRow->addWidget(_reimport);
  column->addWidget(title);

  auto *scroll = new QScrollArea(this);
  scroll->setFixedSize(Width, StripHeight);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet(
      QStringLiteral("QScrollArea { background: transparent; }"
                     "QScrollBar:horizontal { height: 4px; background: transparent; }"
                     "QScrollBar::handle:horizontal { background: #6A6968; border-radius: 2px; }"));
  // Created without a parent; the scroll area takes ownership in setWidget.
  _strip = new QWidget();
  _strip->setAttribute(Qt::WA_TranslucentBackground);
  _row = new QHBoxLayout(_strip);
  _row->setContentsMargins(10, 0, 10, 0);
  _row->setSpacing(CellGap);
  _row->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  scroll->setWidget(_strip);
  scroll->setWidgetResizable(true);
  scroll->viewport()->setAutoFillBackground(false);
  // A turn of the wheel scrolls the strip sideways.
  scroll->viewport()->installEventFilter(this);
  _scroll = scroll;
  column->addWidget(scroll);

  // Has to exist before the connection that targets it. The first refresh is called directly, so
  // the strip already matches the element when the constructor returns.
  _refresh = new CoalescedRefresh([this] { refresh(); }, this);
  if (element)
    connect(element, &WidgetSpecificController::changed, _refresh, &CoalescedRefresh::schedule);
  refresh();
}

QWidget *MediaPdfPageSelector::cell(int index) const {
  return index >= 0 && size_t(index) < _cells.size() ? _cells[size_t(index)] : nullptr;
}

QString MediaPdfPageSelector::cellNumber(int index) const {
  // Casting a null cell gives null again, so an index outside the strip answers an empty string,
  // and in cellCurrent false.
  const auto *c = static_cast<PdfPageCell *>(cell(index));
  return c ? QString::number(c->number()) : QString();
}

bool MediaPdfPageSelector::cellCurrent(int index) const {
  const auto *c = static_cast<PdfPageCell *>(cell(index));
  return c && c->current();
}

void MediaPdfPageSelector::refresh() {
  const QStringList pages = _element ? _element->pdfPages() : QStringList();
  // Without an element or without pages the whole selector hides itself, link included.
  setVisible(!pages.isEmpty());
  // Pages are decoded again only when they change.
  if (pages != _shownPages) {
    _shownPages = pages;
    rebuildCells();
  }
  // Index -1 matches no cell, so nothing is marked when there is no element.
  const int current = _element ? _element->currentPdfPageIndex() : -1;
  for (int i = 0; i < int(_cells.size()); ++i)
    static_cast<PdfPageCell *>(_cells[size_t(i)])->setCurrent(i == current);
}

void MediaPdfPageSelector::rebuildCells() {
  // Deleting a cell also removes it from the row layout.
  for (QWidget *c : _cells)
    delete c;
  _cells.clear();
  for (int i = 0; i < _shownPages.size(); ++i) {
    // Each page is held as base64 text and has to be turned back into bytes before decoding.
    const QByteArray bytes = QByteArray::fromBase64(_shownPages.at(i).toLatin1());
    const QImage picture = MediaWidgetController::decodePicture(bytes, QSize(), nullptr, 2 * CellWidth);
    // The tap handler holds a guarded pointer of its own, which turns null when the controller is
    // destroyed; a later tap then does nothing.
    QPointer<MediaWidgetController> element = _element;
    auto *c = new PdfPageCell(
        picture, i + 1,
        [element, i] {
          if (element)
            element->selectPdfPage(i);
        },
        _strip);
    _row->addWidget(c);
    _cells.push_back(c);
  }
}

bool MediaPdfPageSelector::eventFilter(QObject *watched, QEvent *event) {
  if (_scroll && watched == _scroll->viewport() && event->type() == QEvent::Wheel) {
    const auto *wheel = static_cast<QWheelEvent *>(event);
    // The vertical turn is preferred; the horizontal one counts only when there is no vertical
    // part, as with a sideways swipe.
    const int delta = wheel->angleDelta().y() != 0 ? wheel->angleDelta().y() : wheel->angleDelta().x();
    QScrollBar *bar = _scroll->horizontalScrollBar();
    // One notch of a common mouse wheel is 120 units and moves the strip by 60 px, to the left for
    // a positive turn. setValue keeps the result within the bar's range.
    bar->setValue(bar->value() - delta / 2);
    // Ends the event here, so the scroll area does not handle the same turn a second time.
    return true;
  }
  if (watched == _reimport && event->type() == QEvent::MouseButtonRelease) {
    // Only the left button starts the import, but a release of any button on the link is consumed.
    if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && _reimportAction)
      _reimportAction();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}
