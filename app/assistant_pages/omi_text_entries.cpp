#include "assistant_pages/omi_text_entries.h"

#include "assistant/omi_action_text.h"
#include "assistant/omi_chat_controller.h"
#include "assistant/text_reveal_units.h"
#include "assistant_pages/enhanced_text_reveal_effect.h"
#include "assistant_pages/omi_action_bubble.h"
#include "assistant_pages/omi_entrance.h"
#include "assistant_pages/omi_fonts.h"
#include "core/service_locator.h"
#include "shell/widgets/design_units.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

#include <QLabel>
#include <QPainter>
#include <algorithm>

#include <cmath>

#include <numbers>

namespace {

// The user bubble's rounded fill.
class UserBubble : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3D, 0x4A, 0x66));
    p.drawRoundedRect(rect(), 18, 18);
  }
};

EnhancedTextRevealEffect::Params assistantReveal(const QString &text, const QWidget *parent, bool animate) {
  const ui_widgets::DesignUnits u = ui_widgets::DesignUnits::of(parent);
  EnhancedTextRevealEffect::Params params;
  params.text = text;
  params.font = omiAssistantFont(omiSp(parent, 15));
  params.durationMs = animate ? 800 : 0;
  params.trigger = true;
  params.unit = AnimationUnit::word;
  params.strategy = FlyingCharactersStrategy{u.h(12), std::numbers::pi / 2, true, 8};
  params.maxWidth = omiFitWidth(parent, 380);
  params.selectable = true;
  return params;
}

}  // namespace

void omiHideKeyboard() {
  if (auto *chat = core::ServiceLocator::instance().tryFind<OmiChatController>()) {
    auto hiding = chat->setShowKeyboard(false);
  }
}

OmiUserText::OmiUserText(const QString &user, QWidget *parent) : QWidget(parent) {
  const ui_widgets::DesignUnits u = ui_widgets::DesignUnits::of(parent);
  // The row is the chat column's width, at most 390 units: a bubble is never cut off at
  // the right edge of a narrower column.
  const int rowWidth = omiFitWidth(parent, 390);
  _bubble = new UserBubble(this);
  auto *inner = new QHBoxLayout(_bubble);
  inner->setContentsMargins(int(u.w(17)), int(u.h(7)), int(u.w(18)), int(u.h(7)));
  _text = new QLabel(user, _bubble);
  _text->setTextFormat(Qt::PlainText);
  _text->setWordWrap(true);
  _text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  _text->setFont(omiInterFont(omiSp(parent, 15)));
  _text->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
  _text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  inner->addWidget(_text);
  const int maxBubble = int(u.w(285));
  const int insets = int(u.w(17)) + int(u.w(18));
  const int natural = int(std::ceil(QFontMetricsF(_text->font()).horizontalAdvance(user))) + 2;
  const int textWidth = std::min(maxBubble - insets, natural);
  const int textHeight =
      _text->heightForWidth(textWidth) > 0 ? _text->heightForWidth(textWidth) : _text->fontMetrics().height();
  const QSize bubble(textWidth + insets, textHeight + 2 * int(u.h(7)));
  setFixedSize(rowWidth, bubble.height());
  _bubble->setGeometry(rowWidth - bubble.width(), 0, bubble.width(), bubble.height());
  _entrance = new OmiEntrance(_bubble, omiAnimateChat());
}

void OmiUserText::mousePressEvent(QMouseEvent *event) {
  omiHideKeyboard();
  QWidget::mousePressEvent(event);
}

QStringList OmiSystemText::revealParts(const QString &text, qsizetype maxLength) {
  QStringList parts;
  if (text.size() <= maxLength) {
    parts << text;
    return parts;
  }
  // Where no line break or blank is near the end of a part, the part ends where a line
  // may break (between two ideographs, never before a closing mark), else between two
  // whole characters.
  QTextBoundaryFinder lines(QTextBoundaryFinder::Line, text);
  QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
  // The last boundary from at back to down, or -1 (a bounded walk: a text without any
  // costs each part only its last quarter).
  // (Never right after a virama: it joins the consonants on its two sides.)
  const auto lastBoundary = [&text](QTextBoundaryFinder &finder, qsizetype at, qsizetype down) {
    for (qsizetype i = at; i >= std::max<qsizetype>(down, 1); --i) {
      finder.setPosition(i);
      if (finder.isAtBoundary() && QChar::combiningClass(text.at(i - 1).unicode()) != 9) {
        return i;
      }
    }
    return qsizetype(-1);
  };
  qsizetype from = 0;
  while (text.size() - from > maxLength) {
    qsizetype cut = from + maxLength;
    qsizetype next = cut;
    const qsizetype nearEnd = from + maxLength * 3 / 4;
    if (const qsizetype breakAt = text.lastIndexOf(QLatin1Char('\n'), cut - 1); breakAt >= nearEnd) {
      cut = breakAt;  // the line break itself is where one part ends and the next begins
      next = breakAt + 1;
    } else if (const qsizetype blank = text.lastIndexOf(QLatin1Char(' '), cut - 1); blank >= nearEnd) {
      cut = next = blank + 1;
    } else if (const qsizetype lineBreak = lastBoundary(lines, cut, nearEnd); lineBreak > from) {
      cut = next = lineBreak;
    } else if (const qsizetype whole = lastBoundary(graphemes, cut, from + 1); whole > from) {
      cut = next = whole;
    }
    // A link stays whole, in the part it starts in when it fits there.
    const qsizetype windowStart = std::max(from, cut - 2048);
    QRegularExpressionMatchIterator links =
        revealLinkPattern().globalMatch(text.mid(windowStart, cut - windowStart + 2048));
    while (links.hasNext()) {
      const QRegularExpressionMatch link = links.next();
      const qsizetype start = windowStart + link.capturedStart();
      const qsizetype end = windowStart + link.capturedEnd();
      if (start < cut && end > cut) {
        cut = next = start > from ? start : std::min(end, text.size());
        break;
      }
    }
    parts << text.mid(from, cut - from);
    from = next;
  }
  parts << text.mid(from);
  return parts;
}

OmiSystemText::OmiSystemText(const QString &system, QWidget *parent) : QWidget(parent) {
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (const auto kind = classifyOmiActionText(system)) {
    _bubble = OmiActionBubble::forKind(*kind, this);
    layout->addWidget(_bubble, 0, Qt::AlignLeft);
  } else {
    // One screen element can be only so tall: a very long text is revealed in parts.
    // The first part, more than a screen, is laid out now; each one below it in a turn
    // of the event loop of its own, so that no turn lays out the whole text and a click
    // meanwhile is answered.
    QStringList parts = revealParts(system);
    _reveal =
        new EnhancedTextRevealEffect(assistantReveal(parts.takeFirst(), parent, omiAnimateChat()), this);
    _reveals << _reveal;
    if (parts.isEmpty()) {
      layout->addWidget(_reveal, 0, Qt::AlignLeft | Qt::AlignTop);
    } else {
      _column = new QVBoxLayout;
      _column->setContentsMargins(0, 0, 0, 0);
      _column->setSpacing(0);
      _column->addWidget(_reveal, 0, Qt::AlignLeft | Qt::AlignTop);
      layout->addLayout(_column);
      _pendingParts = std::move(parts);
      QMetaObject::invokeMethod(this, &OmiSystemText::addPendingPart, Qt::QueuedConnection);
    }
  }
  layout->addStretch(1);
}

void OmiSystemText::addPendingPart() {
  if (_pendingParts.isEmpty()) {
    return;
  }
  auto *reveal = new EnhancedTextRevealEffect(
      assistantReveal(_pendingParts.takeFirst(), parentWidget(), omiAnimateChat()), this);
  _reveals << reveal;
  _column->addWidget(reveal, 0, Qt::AlignLeft | Qt::AlignTop);
  if (isVisible()) {
    reveal->show();
  }
  if (!_pendingParts.isEmpty()) {
    QMetaObject::invokeMethod(this, &OmiSystemText::addPendingPart, Qt::QueuedConnection);
  }
}

void OmiSystemText::mousePressEvent(QMouseEvent *event) {
  omiHideKeyboard();
  QWidget::mousePressEvent(event);
}

OmiGreetingPrompt::OmiGreetingPrompt(const QString &text, QWidget *parent) : QWidget(parent) {
  auto params = assistantReveal(text, parent, omiAnimateChat());
  params.durationMs = omiAnimateChat() ? 650 : 0;
  params.unit = AnimationUnit::character;
  params.selectable = false;
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  _reveal = new EnhancedTextRevealEffect(params, this);
  layout->addWidget(_reveal, 0, Qt::AlignLeft | Qt::AlignTop);
  layout->addStretch(1);
}

void OmiGreetingPrompt::mousePressEvent(QMouseEvent *event) {
  omiHideKeyboard();
  QWidget::mousePressEvent(event);
}
