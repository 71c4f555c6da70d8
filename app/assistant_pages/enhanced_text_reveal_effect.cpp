#include "assistant_pages/enhanced_text_reveal_effect.h"

#include "assistant_pages/url_opener.h"
#include "i18n/app_localization.h"
#include "mobile_pages/show_mobile_dialog_tips.h"
#include "mobile_pages/toast_manager.h"
#include "shell/widgets/clock_animation.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr QRgb kLinkBlue = 0xFF4A9BFF;

// Cuts a unit into the pieces that wrap: runs of blanks, runs of other characters and
// line breaks (character units are one piece each).
QStringList piecesOf(const QString &unit) {
  QStringList out;
  QString run;
  int kind = -1;  // 0 blank, 1 other
  for (QChar c : unit) {
    if (c == QLatin1Char('\n')) {
      if (!run.isEmpty()) {
        out << run;
      }
      out << QStringLiteral("\n");
      run.clear();
      kind = -1;
      continue;
    }
    const int k = c.isSpace() ? 0 : 1;
    if (k != kind && !run.isEmpty()) {
      out << run;
      run.clear();
    }
    kind = k;
    run += c;
  }
  if (!run.isEmpty()) {
    out << run;
  }
  return out;
}

}  // namespace

EnhancedTextRevealEffect::EnhancedTextRevealEffect(Params params, QWidget *parent)
    : QWidget(parent),
      _params(std::move(params)),
      _durationMs(_params.durationMs),
      _controller(std::make_unique<ui_widgets::ClockAnimation>()) {
  setAttribute(Qt::WA_TranslucentBackground);
  connect(_controller.get(), &ui_widgets::ClockAnimation::valueChanged, this, [this] { onProgress(); });
  connect(_controller.get(), &ui_widgets::ClockAnimation::finished, this, [this] {
    if (_controller->value() <= 0 && _controller->target() <= 0) {
      _isVisible = false;  // dismissed
    }
    onProgress();
  });
  _initializeAnimationManager();
  if (_params.trigger) {
    _isVisible = true;
    _controller->setValue(0);
    _controller->animateTo(1, _durationMs);
  }
  onProgress();
}

EnhancedTextRevealEffect::~EnhancedTextRevealEffect() = default;

void EnhancedTextRevealEffect::_initializeAnimationManager() {
  _manager = std::make_unique<EnhancedTextAnimationManager>(_params.text, _params.unit);
  _isLink.assign(size_t(_manager->unitCount()), false);
  for (int i = 0; i < _manager->unitCount(); ++i) {
    _isLink[size_t(i)] = containsRevealLink(_manager->getUnitAtIndex(i));
  }
  layoutPieces();
}

void EnhancedTextRevealEffect::layoutPieces() {
  _pieces.clear();
  const QFontMetricsF metrics(_params.font);
  const double maxWidth = std::max(1, _params.maxWidth);
  const double lineHeight = metrics.height();
  double x = 0;
  double y = 0;
  double widest = 0;
  auto place = [&](int unit, const QString &text) {
    const double width = metrics.horizontalAdvance(text);
    if (x > 0 && x + width > maxWidth && !text.at(0).isSpace()) {
      x = 0;
      y += lineHeight;
    }
    _pieces.push_back({unit, text, QRectF(x, y, width, lineHeight)});
    x += width;
    widest = std::max(widest, x);
  };
  for (int i = 0; i < _manager->unitCount(); ++i) {
    for (const QString &piece : piecesOf(_manager->getUnitAtIndex(i))) {
      if (piece == QLatin1String("\n")) {
        x = 0;
        y += lineHeight;
        continue;
      }
      if (metrics.horizontalAdvance(piece) > maxWidth) {
        for (QChar c : piece) {  // a piece wider than a line breaks anywhere
          place(i, QString(c));
        }
      } else {
        place(i, piece);
      }
    }
  }
  _extent = _manager->unitCount() == 0 ? QSizeF(0, 0) : QSizeF(std::min(widest, maxWidth), y + lineHeight);
  updateGeometry();
  if (_selectable) {
    _selectable->setText(_params.text);
    _selectable->setFixedSize(_extent.toSize() + QSize(2, 0));
  }
}

double EnhancedTextRevealEffect::progress() const {
  return _controller->value();
}

void EnhancedTextRevealEffect::onProgress() {
  const bool complete = _isVisible && _controller->value() >= 1 && !_controller->isRunning();
  const bool wantLabel = _params.selectable && _params.unit == AnimationUnit::word && complete;
  if (wantLabel && !_selectable) {
    _selectable = new QLabel(this);
    _selectable->setTextFormat(Qt::PlainText);
    _selectable->setWordWrap(true);
    _selectable->setFont(_params.font);
    _selectable->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    _selectable->setContextMenuPolicy(Qt::DefaultContextMenu);
    // The units stay drawn underneath (links keep their colour); the copy on top only
    // carries the selection.
    _selectable->setStyleSheet(
        QStringLiteral("QLabel { color: rgba(0,0,0,0); background: transparent; selection-background-color: "
                       "rgba(74,155,255,0.45);"
                       " selection-color: rgba(0,0,0,0); }"));
    _selectable->setContentsMargins(0, 0, 0, 0);
    _selectable->setIndent(0);
    _selectable->setMargin(0);
    _selectable->installEventFilter(this);
    _selectable->setText(_params.text);
    _selectable->setFixedSize(_extent.toSize() + QSize(2, 0));
    _selectable->move(0, 0);
    _selectable->show();
  } else if (!wantLabel && _selectable) {
    delete _selectable;
  }
  update();
}

void EnhancedTextRevealEffect::setText(const QString &text) {
  if (text == _params.text) {
    return;
  }
  _params.text = text;
  _initializeAnimationManager();
  onProgress();
}

void EnhancedTextRevealEffect::setTrigger(bool trigger) {
  if (trigger == _params.trigger) {
    return;
  }
  _params.trigger = trigger;
  const qint64 duration = _durationMs;
  if (trigger) {
    _isVisible = true;
    _controller->setValue(0);
    _controller->animateTo(1, duration);
  } else {
    _controller->animateTo(0, qint64(duration * _controller->value()));
  }
  onProgress();
}

QSize EnhancedTextRevealEffect::sizeHint() const {
  if (!_isVisible) {
    return QSize(0, 0);
  }
  return QSize(int(std::ceil(_extent.width())) + 2, int(std::ceil(_extent.height())));
}

QRectF EnhancedTextRevealEffect::unitRect(int index) const {
  for (const Piece &p : _pieces) {
    if (p.unit == index) {
      return p.rect;
    }
  }
  return {};
}

void EnhancedTextRevealEffect::paintEvent(QPaintEvent *) {
  if (!_isVisible) {
    return;
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setFont(_params.font);
  const QFontMetricsF metrics(_params.font);
  const double value = _controller->value();
  for (const Piece &piece : _pieces) {
    const double v = _manager->valueAt(piece.unit, value);
    if (v <= 0) {
      continue;
    }
    const auto look = _params.strategy.lookAt(v);
    QColor color = _isLink[size_t(piece.unit)] ? QColor::fromRgba(kLinkBlue) : _params.color;
    const QPointF base = piece.rect.topLeft() + QPointF(look.dx, look.dy + metrics.ascent());
    if (look.blur > 0.5) {
      // A cheap blur: the text smeared around its place at a low opacity.
      painter.setOpacity(look.opacity * 0.3);
      painter.setPen(color);
      const double r = look.blur / 2;
      for (const QPointF d : {QPointF(-r, 0), QPointF(r, 0), QPointF(0, -r), QPointF(0, r)}) {
        painter.drawText(base + d, piece.text);
      }
    }
    painter.setOpacity(look.opacity * (look.blur > 0.5 ? 1 - look.blur / (2 * _params.strategy.maxBlur) : 1));
    painter.setPen(color);
    painter.drawText(base, piece.text);
  }
}

bool EnhancedTextRevealEffect::tapAt(const QPointF &pos) {
  for (const Piece &piece : _pieces) {
    if (_isLink[size_t(piece.unit)] && piece.rect.contains(pos)) {
      auto opening = _handleLinkTap(_manager->getUnitAtIndex(piece.unit));
      return true;
    }
  }
  return false;
}

void EnhancedTextRevealEffect::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && _isVisible && tapAt(event->position())) {
    event->accept();
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

bool EnhancedTextRevealEffect::eventFilter(QObject *watched, QEvent *event) {
  // A plain click on a link of the selectable copy still opens it; a drag selects.
  if (watched == _selectable && event->type() == QEvent::MouseButtonRelease) {
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() == Qt::LeftButton && !_selectable->hasSelectedText()) {
      tapAt(mouse->position());
    }
  }
  return QWidget::eventFilter(watched, event);
}

QCoro::Task<> EnhancedTextRevealEffect::_handleLinkTap(QString link) {
  const QString target = revealLinkTarget(link);
  MobileConfirmOptions options;
  options.title = i18n::tr(QStringLiteral("openLink"));
  options.confirmText = i18n::tr(QStringLiteral("confirm"));
  options.context = this;
  const bool confirmed = co_await ShowMobileDialogTips::confirm(
      i18n::tr(QStringLiteral("openLinkTips")) + QStringLiteral("\n") + target, options);
  if (!confirmed) {
    co_return;
  }
  const QUrl url(target, QUrl::StrictMode);
  // Only web addresses reach the browser.
  if (!url.isValid() || !isOpenableRevealUrl(target) || !url_opener::open(url)) {
    ToastManager::instance().showError(QStringLiteral("无法打开链接"));
  }
}
