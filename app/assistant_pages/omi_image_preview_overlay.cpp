/*
 * Shows one picture from an address on top of the shared viewer, with a download button beside the
 * close button and an error box when loading fails. The constructor starts load(), which ends in
 * setPicture() or in an error box whose retry runs _retryImage() and so load() again. Both
 * coroutines can outlive the widget, so they hold a weak pointer to _alive and test it after their
 * wait, before they touch a member.
 */
#include "assistant_pages/omi_image_preview_overlay.h"

#include "assistant/omi_media_error.h"
#include "assistant/omi_picture_loader.h"
#include "assistant_pages/omi_media_error_placeholder.h"
#include "assistant_pages/omi_media_save.h"
#include "assistant_pages/omi_three_arched_circle.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPointer>

namespace {

// The download button: a white arrow into a tray on translucent black; hidden while
// the spinner over it runs.
class DownloadButton : public QAbstractButton {
 public:
  explicit DownloadButton(QWidget *parent) : QAbstractButton(parent) {
    setFixedSize(32, 32);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("download"));
  }
  void setSymbolShown(bool shown) {
    _symbolShown = shown;
    update();
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 110));
    painter.drawEllipse(rect());
    if (!_symbolShown) {
      return;
    }
    QPen pen(Qt::white, 1.8);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // QRectF gives the exact centre (16, 16), where QRect::center() would round down to (15, 15).
    // With r = 7 the shaft runs from y 9 to 18.8 and the tray lies at y 23, from x 9 to 23.
    const QPointF c = QRectF(rect()).center();
    const qreal r = 7;  // within the symbol's 18
    painter.drawLine(c + QPointF(0, -r), c + QPointF(0, r * 0.4));
    painter.drawLine(c + QPointF(-r * 0.5, -r * 0.1), c + QPointF(0, r * 0.4));
    painter.drawLine(c + QPointF(r * 0.5, -r * 0.1), c + QPointF(0, r * 0.4));
    painter.drawLine(c + QPointF(-r, r), c + QPointF(r, r));
  }

 private:
  bool _symbolShown = true;
};

}  // namespace

_DesktopImagePreviewOverlay::_DesktopImagePreviewOverlay(const QString &url, QWidget *parent)
    : OmiPictureViewer(parent), _url(url) {
  setObjectName(QStringLiteral("DesktopImagePreview"));
  _downloadButton = new DownloadButton(this);
  // The spinner is a child of the button, centred in it by (32 - 16) / 2 = 8. Being transparent
  // for the mouse, it leaves presses to the button.
  _spinner = new ThreeArchedCircle(16, _downloadButton);
  _spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
  _spinner->move(8, 8);
  _spinner->hide();
  connect(_downloadButton, &QAbstractButton::clicked, this,
          [this] { auto saving = _downloadImageDesktop(_url); });
  auto loading = load(_retryCount);
}

_DesktopImagePreviewOverlay::~_DesktopImagePreviewOverlay() {
  *_alive = false;
}

void _DesktopImagePreviewOverlay::placeChildren() {
  OmiPictureViewer::placeChildren();
  const QRect box = boxRect();
  // QRect::right() is left + width - 1, so the + 1 gives the real edge and 8 is the gap.
  _downloadButton->move(closeButton()->geometry().right() + 1 + 8, box.top() + 10);
  if (_errorBox) {
    _errorBox->adjustSize();
    // Keeps at least 20 px free on each side: in a 600 x 400 box the error gets at most 560 x 360.
    QRect area(QPoint(), _errorBox->sizeHint().boundedTo(box.size() - QSize(40, 40)));
    area.moveCenter(box.center());
    _errorBox->setGeometry(area);
  }
  _downloadButton->raise();
}

QCoro::Task<void> _DesktopImagePreviewOverlay::load(int generation) {
  const std::weak_ptr<bool> alive = _alive;
  const QString url = _url;
  auto loading = omi_picture_loader::load(url);
  OmiPictureResult result = co_await std::move(loading);
  // A result counts only for the attempt that asked for it: once a retry has raised _retryCount
  // from 0 to 1, an answer to load(0) is dropped. The alive test has to come first, as _retryCount
  // is itself a member.
  if (alive.expired() || generation != _retryCount) {
    co_return;
  }
  if (result.failure) {
    const OmiMediaErrorType type =
        omi_media_error::classifyImageError(*result.failure, QStringLiteral("DesktopImagePreview ") + url);
    _errorBox = new OmiMediaErrorPlaceholder(
        type, false, [this] { _retryImage(); }, QColor(255, 255, 255, 178), this);
    _errorBox->show();
    placeChildren();
    update();
  } else {
    setPicture(result.image);
  }
}

void _DesktopImagePreviewOverlay::_retryImage() {
  omi_picture_loader::evict(_url);
  // Deleting directly works because the retry row queues its action rather than calling it inside
  // its own mouse event. The pointer must be cleared too, since placeChildren() tests it.
  delete _errorBox;
  _errorBox = nullptr;
  ++_retryCount;
  update();
  auto loading = load(_retryCount);
}

QCoro::Task<void> _DesktopImagePreviewOverlay::_downloadImageDesktop(QString url) {
  // One save at a time: a click while another save is waiting ends here and leaves the spinner to
  // the first.
  if (_busy) {
    co_return;
  }
  _busy = true;
  static_cast<DownloadButton *>(_downloadButton)->setSymbolShown(false);
  _spinner->show();
  const std::weak_ptr<bool> alive = _alive;
  const QPointer<_DesktopImagePreviewOverlay> self(this);
  co_await omi_media_displays::saveMediaToFile(std::move(url), OmiSavedMedia::image);
  if (alive.expired() || !self) {
    co_return;
  }
  _busy = false;
  _spinner->hide();
  static_cast<DownloadButton *>(_downloadButton)->setSymbolShown(true);
}
