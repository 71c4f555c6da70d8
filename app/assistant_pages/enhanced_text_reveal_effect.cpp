#include "assistant_pages/enhanced_text_reveal_effect.h"

#include "assistant_pages/url_opener.h"
#include "i18n/app_localization.h"
#include "mobile_pages/show_mobile_dialog_tips.h"
#include "mobile_pages/toast_manager.h"
#include "shell/widgets/clock_animation.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr QRgb kLinkBlue = 0xFF4A9BFF;

bool isBidiControl(char16_t c) {
  return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F ||
         c == 0x061C;
}

// The text as it is laid out, and where each character of the shown text went.
struct LaidText {
  QString text;
  std::vector<int> at;  // empty when nothing was put in: the positions are the same
  int position(int i) const { return at.empty() ? i : at[size_t(i)]; }
};

// A run without a break opportunity is laid out at a cost that grows with its length
// for every line it fills, so an unbroken run gets a zero-width break opportunity
// wherever it would overflow a line: there a line ends anyway, and each line then
// costs what it holds. Ordinary words never reach the width and are left alone.
LaidText withLineSizedRuns(const QString &shown, const QFont &font, double width) {
  const QFontMetricsF metrics(font);
  // Each character measured once: a character the font lacks sends the measure through
  // the font fallback search, which costs far more than the layout of the character.
  std::array<double, 256> latin{};
  latin.fill(-1);
  QHash<char32_t, double> others;
  const auto advance = [&](char32_t c) {
    if (c < latin.size()) {
      double &known = latin[c];
      if (known < 0) {
        known = metrics.horizontalAdvance(QChar(char16_t(c)));
      }
      return known;
    }
    auto known = others.constFind(c);
    if (known == others.constEnd()) {
      known = others.insert(c, metrics.horizontalAdvance(QString::fromUcs4(&c, 1)));
    }
    return *known;
  };
  // A little room for kerning: the run's own measure runs slightly ahead of the layout's.
  const double fill = width * 0.97;
  LaidText laid;
  std::vector<qsizetype> cuts;
  double run = 0;
  // A cut falls only between two whole characters as the reader sees them (a grapheme,
  // with its marks), and never right after a virama, which joins the consonants on its
  // two sides into one conjunct.
  QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, shown);
  const auto mayCut = [&](qsizetype i) {
    graphemes.setPosition(i);
    return graphemes.isAtBoundary() && QChar::combiningClass(shown.at(i - 1).unicode()) != 9;
  };
  for (qsizetype i = 0; i < shown.size(); ++i) {
    const QChar c = shown.at(i);
    if (c.isSpace() || c == QChar(0x200B)) {
      run = 0;
      continue;
    }
    // A pair of surrogates is one character, measured whole and never cut apart.
    const bool pair = c.isHighSurrogate() && i + 1 < shown.size() && shown.at(i + 1).isLowSurrogate();
    const char32_t code = pair ? QChar::surrogateToUcs4(c, shown.at(i + 1)) : char32_t(c.unicode());
    const double w = advance(code);
    if (run > 0 && run + w > fill && mayCut(i)) {
      cuts.push_back(i);
      run = 0;
    }
    run += w;
    if (pair) {
      ++i;
    }
  }
  if (cuts.empty()) {
    laid.text = shown;
    return laid;
  }
  laid.text.reserve(shown.size() + qsizetype(cuts.size()));
  laid.at.resize(size_t(shown.size()) + 1);
  size_t next = 0;
  for (qsizetype i = 0; i < shown.size(); ++i) {
    if (next < cuts.size() && cuts[next] == i) {
      laid.text += QChar(0x200B);
      ++next;
    }
    laid.at[size_t(i)] = int(laid.text.size());
    laid.text += shown.at(i);
  }
  laid.at[size_t(shown.size())] = int(laid.text.size());
  return laid;
}

// A pen of the colour at an opacity. A fading glyph is drawn with the opacity in its
// pen, never in the painter: a glyph drawn at a painter opacity below one is blended
// span by span (tens of microseconds for a tall glyph such as an ideograph or an
// emoji), where a translucent pen keeps the blit of the glyph's alpha map.
QColor withOpacity(QColor color, double opacity) {
  color.setAlphaF(float(color.alphaF() * std::clamp(opacity, 0.0, 1.0)));
  return color;
}

// The first line that reaches down to y.
int positionLine(const QTextLayout &layout, double y) {
  int low = 0;
  int high = layout.lineCount();
  while (low < high) {
    const int mid = (low + high) / 2;
    const QTextLine line = layout.lineAt(mid);
    if (line.y() + line.height() < y) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return low;
}

}  // namespace

QString EnhancedTextRevealEffect::withBreaksInLongRuns(const QString &shown, const QFont &font,
                                                       double width) {
  return withLineSizedRuns(shown, font, width).text;
}

QString EnhancedTextRevealEffect::displayText(const QString &text) {
  QString shown = text;
  for (QChar &c : shown) {
    if (c == QLatin1Char('\n')) {
      c = QChar::LineSeparator;
    } else if (isBidiControl(c.unicode())) {
      c = QChar(0x200B);
    }
  }
  return shown;
}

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
  _lineFirstPiece.clear();
  _linePlaced.clear();
  _lineGlyphs.clear();
  _lineHasLink.clear();
  _layout.reset();
  const double maxWidth = std::max(1, _params.maxWidth);
  const int units = _manager->unitCount();
  double widest = 0;
  double height = 0;
  if (units > 0) {
    ++_shapingPasses;
    const LaidText laid = withLineSizedRuns(displayText(_params.text), _params.font, maxWidth);
    _laidText = laid.text;
    _layout = std::make_unique<QTextLayout>(laid.text, _params.font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(Qt::LeftToRight);
    _layout->setTextOption(option);
    _layout->setCacheEnabled(true);
    _layout->beginLayout();
    for (QTextLine line = _layout->createLine(); line.isValid(); line = _layout->createLine()) {
      line.setLineWidth(maxWidth);
      line.setPosition(QPointF(0, height));
      height += line.height();
      widest = std::max(widest, line.naturalTextWidth());
    }
    _layout->endLayout();
    // Each unit's share of each line becomes a piece with its glyphs.
    std::vector<int> starts(size_t(units) + 1, 0);
    for (int i = 0; i < units; ++i) {
      starts[size_t(i) + 1] = starts[size_t(i)] + int(_manager->getUnitAtIndex(i).size());
    }
    for (int &start : starts) {
      start = laid.position(start);
    }
    int first = 0;
    _lineFirstPiece.assign(size_t(_layout->lineCount()) + 1, 0);
    for (int l = 0; l < _layout->lineCount(); ++l) {
      const QTextLine line = _layout->lineAt(l);
      const int lineStart = line.textStart();
      const int lineEnd = lineStart + line.textLength();
      while (first < units && starts[size_t(first) + 1] <= lineStart) {
        ++first;
      }
      _lineFirstPiece[size_t(l)] = int(_pieces.size());
      for (int k = first; k < units && starts[size_t(k)] < lineEnd; ++k) {
        const int from = std::max(starts[size_t(k)], lineStart);
        const int to = std::min(starts[size_t(k) + 1], lineEnd);
        Piece piece;
        piece.unit = k;
        piece.characters = to - from;
        piece.line = l;
        piece.from = from;
        piece.rect = QRectF(0, line.y(), 0, line.height());
        _pieces.push_back(std::move(piece));
      }
    }
    _lineFirstPiece.back() = int(_pieces.size());
    _linePlaced.assign(size_t(_layout->lineCount()), false);
    _lineGlyphs.resize(size_t(_layout->lineCount()));
    _lineHasLink.assign(size_t(_layout->lineCount()), false);
    for (const Piece &piece : _pieces) {
      if (_isLink[size_t(piece.unit)]) {
        _lineHasLink[size_t(piece.line)] = true;
      }
    }
  }
  _extent = units == 0 ? QSizeF(0, 0) : QSizeF(std::min(widest, maxWidth), height);
  _anchor = _cursor = 0;
  updateGeometry();
}

const QRectF &EnhancedTextRevealEffect::rectOf(const Piece &piece) const {
  if (!_linePlaced[size_t(piece.line)]) {
    _linePlaced[size_t(piece.line)] = true;
    const QTextLine line = _layout->lineAt(piece.line);
    // One unit's end is the next one's start: each boundary is measured once.
    int atX = -1;
    double lastX = 0;
    for (int i = _lineFirstPiece[size_t(piece.line)]; i < _lineFirstPiece[size_t(piece.line) + 1]; ++i) {
      const Piece &p = _pieces[size_t(i)];
      const int to = p.from + p.characters;
      const double x1 = p.from == atX ? lastX : line.cursorToX(p.from);
      const double x2 = line.cursorToX(to);
      atX = to;
      lastX = x2;
      p.rect.setLeft(std::min(x1, x2));
      p.rect.setWidth(std::abs(x2 - x1));
    }
  }
  return piece.rect;
}

int EnhancedTextRevealEffect::placedCount() const {
  int placed = 0;
  for (size_t l = 0; l < _linePlaced.size(); ++l) {
    placed += _linePlaced[l] ? _lineFirstPiece[l + 1] - _lineFirstPiece[l] : 0;
  }
  return placed;
}

const QList<QGlyphRun> &EnhancedTextRevealEffect::glyphsOf(const Piece &piece) const {
  if (!piece.glyphs) {
    piece.glyphs = _layout->lineAt(piece.line).glyphRuns(piece.from, piece.characters);
  }
  return *piece.glyphs;
}

const QList<QGlyphRun> &EnhancedTextRevealEffect::lineGlyphs(int line) const {
  std::optional<QList<QGlyphRun>> &glyphs = _lineGlyphs[size_t(line)];
  if (!glyphs) {
    glyphs = _layout->lineAt(line).glyphRuns();
  }
  return *glyphs;
}

int EnhancedTextRevealEffect::shapedCount() const {
  const auto pieces =
      std::count_if(_pieces.cbegin(), _pieces.cend(), [](const Piece &p) { return bool(p.glyphs); });
  const auto lines =
      std::count_if(_lineGlyphs.cbegin(), _lineGlyphs.cend(), [](const auto &g) { return bool(g); });
  return int(pieces + lines);
}

double EnhancedTextRevealEffect::progress() const {
  return _controller->value();
}

void EnhancedTextRevealEffect::onProgress() {
  const bool selectable = isSelectable();
  setCursor(selectable ? Qt::IBeamCursor : Qt::ArrowCursor);
  setFocusPolicy(selectable ? Qt::ClickFocus : Qt::NoFocus);
  if (!selectable) {
    _anchor = _cursor = 0;
    _dragging = false;
  }
  update();
}

bool EnhancedTextRevealEffect::isSelectable() const {
  return _params.selectable && _params.unit == AnimationUnit::word && _isVisible && _layout &&
         _controller->value() >= 1 && !_controller->isRunning();
}

int EnhancedTextRevealEffect::positionAt(const QPointF &pos) const {
  if (!_layout || _layout->lineCount() == 0) {
    return 0;
  }
  // The lines run down the effect: the last one that starts above the point.
  int low = 0;
  int high = _layout->lineCount() - 1;
  while (low < high) {
    const int mid = (low + high + 1) / 2;
    if (_layout->lineAt(mid).y() <= pos.y()) {
      low = mid;
    } else {
      high = mid - 1;
    }
  }
  const QTextLine line = _layout->lineAt(low);
  if (pos.y() < line.y()) {
    return line.textStart();
  }
  return line.xToCursor(pos.x());
}

QString EnhancedTextRevealEffect::selectedText() const {
  const int from = std::min(_anchor, _cursor);
  const int to = std::max(_anchor, _cursor);
  QString text = _laidText.mid(from, to - from);
  text.remove(QChar(0x200B));
  text.replace(QChar::LineSeparator, QLatin1Char('\n'));
  return text;
}

void EnhancedTextRevealEffect::selectAll() {
  if (isSelectable()) {
    _anchor = 0;
    _cursor = int(_laidText.size());
    update();
  }
}

void EnhancedTextRevealEffect::copySelection() const {
  const QString text = selectedText();
  if (!text.isEmpty()) {
    QGuiApplication::clipboard()->setText(text);
  }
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
      return rectOf(p);
    }
  }
  return {};
}

void EnhancedTextRevealEffect::paintEvent(QPaintEvent *event) {
  _lastPaintCharacters = 0;
  if (!_isVisible || _pieces.empty()) {
    return;
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const double value = _controller->value();
  // A piece is drawn up to its fly distance and blur away from its place.
  const double reach = std::abs(_params.strategy.distance) + _params.strategy.maxBlur + 1;
  const QRectF exposed = QRectF(event->rect()).adjusted(-reach, -reach, reach, reach);
  if (_anchor != _cursor && _layout) {
    // The selection lies under the text, on the lines in view.
    const int from = std::min(_anchor, _cursor);
    const int to = std::max(_anchor, _cursor);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(74, 155, 255, 115));
    for (int l = std::max(0, positionLine(*_layout, exposed.top())); l < _layout->lineCount(); ++l) {
      const QTextLine line = _layout->lineAt(l);
      if (line.y() > exposed.bottom()) {
        break;
      }
      const int a = std::max(from, line.textStart());
      const int b = std::min(to, line.textStart() + line.textLength());
      if (a < b) {
        const double x1 = line.cursorToX(a);
        const double x2 = line.cursorToX(b);
        painter.drawRect(QRectF(std::min(x1, x2), line.y(), std::abs(x2 - x1), line.height()));
      }
    }
  }
  // The pieces run down the lines: start at the first one that reaches the exposed part.
  auto from = std::lower_bound(_pieces.cbegin(), _pieces.cend(), exposed.top(),
                               [](const Piece &p, double top) { return p.rect.bottom() < top; });
  for (auto it = from; it != _pieces.cend() && it->rect.top() <= exposed.bottom(); ++it) {
    const Piece &piece = *it;
    // A line of many small units, all revealed and none a link, is one draw, not one a unit.
    if (it == from || std::prev(it)->line != piece.line) {
      auto end = it;
      bool revealed = !_lineHasLink[size_t(piece.line)];
      qsizetype characters = 0;
      for (; end != _pieces.cend() && end->line == piece.line; ++end) {
        revealed = revealed && _manager->valueAt(end->unit, value) >= 1;
        characters += end->characters;
      }
      if (revealed && std::distance(it, end) > 1) {
        _lastPaintCharacters += characters;
        painter.setPen(_params.color);
        for (const QGlyphRun &run : lineGlyphs(piece.line)) {
          painter.drawGlyphRun(QPointF(0, 0), run);
        }
        it = std::prev(end);
        continue;
      }
    }
    if (const QRectF &rect = rectOf(piece); !rect.intersects(exposed) && rect.width() > 0) {
      continue;
    }
    const double v = _manager->valueAt(piece.unit, value);
    if (v <= 0) {
      continue;
    }
    _lastPaintCharacters += piece.characters;
    const auto look = _params.strategy.lookAt(v);
    const QColor color = _isLink[size_t(piece.unit)] ? QColor::fromRgba(kLinkBlue) : _params.color;
    const QPointF base(look.dx, look.dy);
    if (look.blur > 0.5) {
      // A cheap blur: the glyphs smeared around their place at a low opacity.
      painter.setPen(withOpacity(color, look.opacity * 0.3));
      const double r = look.blur / 2;
      for (const QPointF d : {QPointF(-r, 0), QPointF(r, 0), QPointF(0, -r), QPointF(0, r)}) {
        for (const QGlyphRun &run : glyphsOf(piece)) {
          painter.drawGlyphRun(base + d, run);
        }
      }
    }
    painter.setPen(withOpacity(
        color, look.opacity * (look.blur > 0.5 ? 1 - look.blur / (2 * _params.strategy.maxBlur) : 1)));
    for (const QGlyphRun &run : glyphsOf(piece)) {
      painter.drawGlyphRun(base, run);
    }
  }
}

bool EnhancedTextRevealEffect::tapAt(const QPointF &pos) {
  for (const Piece &piece : _pieces) {
    if (_isLink[size_t(piece.unit)] && rectOf(piece).contains(pos)) {
      auto opening = _handleLinkTap(_manager->getUnitAtIndex(piece.unit));
      return true;
    }
  }
  return false;
}

void EnhancedTextRevealEffect::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton) {
    _pressAt = event->position();
  }
  if (event->button() == Qt::LeftButton && isSelectable()) {
    _dragging = true;
    _anchor = _cursor = positionAt(event->position());
    update();
    event->accept();
    return;
  }
  // Not selectable: the bubble around sees the press too (it closes the keyboard); the
  // release still comes here, for a link.
  QWidget::mousePressEvent(event);
}

void EnhancedTextRevealEffect::mouseMoveEvent(QMouseEvent *event) {
  if (_dragging) {
    _cursor = positionAt(event->position());
    update();
    event->accept();
    return;
  }
  QWidget::mouseMoveEvent(event);
}

void EnhancedTextRevealEffect::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton || !_isVisible) {
    QWidget::mouseReleaseEvent(event);
    return;
  }
  _dragging = false;
  // A plain click opens a link; a drag selects.
  const bool click = (event->position() - _pressAt).manhattanLength() < 4;
  if (click && _anchor != _cursor) {
    _anchor = _cursor = 0;
    update();
  }
  if (click && tapAt(event->position())) {
    event->accept();
    return;
  }
  event->accept();
}

void EnhancedTextRevealEffect::keyPressEvent(QKeyEvent *event) {
  if (isSelectable() && event->matches(QKeySequence::Copy)) {
    copySelection();
    event->accept();
    return;
  }
  if (isSelectable() && event->matches(QKeySequence::SelectAll)) {
    selectAll();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void EnhancedTextRevealEffect::contextMenuEvent(QContextMenuEvent *event) {
  if (!isSelectable()) {
    QWidget::contextMenuEvent(event);
    return;
  }
  QMenu menu(this);
  QAction *copy = menu.addAction(QCoreApplication::translate("QWidgetTextControl", "&Copy"));
  copy->setEnabled(_anchor != _cursor);
  connect(copy, &QAction::triggered, this, [this] { copySelection(); });
  QAction *all = menu.addAction(QCoreApplication::translate("QWidgetTextControl", "Select All"));
  connect(all, &QAction::triggered, this, [this] { selectAll(); });
  menu.exec(event->globalPos());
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
