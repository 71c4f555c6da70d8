/*
 * Draws one release note as a card on a timeline: the dot, the version and date, the bulleted
 * change lines and an optional separator. The constructor lays everything out with the opacity
 * effect at 0, so the card takes its space before anything can be seen. The first show event
 * schedules the fade, and each value of _opacity is then passed on to _effect.
 */
#include "printers_page/release_notes_card.h"

#include "core/clock.h"
#include "shell/widgets/ui_style.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Printer- and server-supplied text is never read as markup.
QLabel *releaseNotesLabel(const QString &text, qreal pixelSize, int weight, QRgb color, QWidget *parent) {
  // The format is set before the text, so a line such as "<b>x</b>" appears with its tags as
  // typed.
  auto *label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->setText(text);
  label->setFont(ui_widgets::uiFont(pixelSize, weight));
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, QColor::fromRgba(color));
  label->setPalette(palette);
  return label;
}

// The half-pixel line between two notes.
class ReleaseNotesSeparator : public QWidget {
 public:
  explicit ReleaseNotesSeparator(QWidget *parent) : QWidget(parent) {
    setFixedSize(ReleaseNotesCard::SeparatorWidth, 1);
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    // On a display with a device pixel ratio of 2, the 0.5 comes to exactly one physical pixel.
    painter.fillRect(QRectF(0, 0, width(), 0.5), QColor(0x55, 0x55, 0x55));
  }
};

}  // namespace

BulletList::BulletList(const QStringList &lines, QWidget *parent) : QWidget(parent) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  // One row is built per entry, blank ones included, so _lines[i] belongs to lines[i]. An empty
  // list leaves the column without rows.
  for (const QString &line : lines) {
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *bullet = releaseNotesLabel(QStringLiteral("• "), 10, 700, ReleaseNotesCard::LineColor, this);
    bullet->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *text = releaseNotesLabel(line, 10, 400, ReleaseNotesCard::LineColor, this);
    text->setWordWrap(true);
    text->setFixedWidth(LineWidth);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    row->addWidget(bullet, 0, Qt::AlignTop);
    row->addWidget(text, 0, Qt::AlignTop);
    // The stretch takes the spare width, so the bullet and its text stay together at the left.
    row->addStretch(1);
    column->addLayout(row);
    _lines.append(text);
  }
}

ReleaseNotesCard::ReleaseNotesCard(const QString &version, const QString &date, const QStringList &lines,
                                   bool notLast, QWidget *parent)
    : QWidget(parent) {
  setFixedWidth(CardWidth);
  auto *column = new QVBoxLayout(this);
  // The left margin is 10 + 24 = 34 pixels and keeps the dot's strip free. Of the 315-pixel card
  // 281 remain, just enough for the 280-pixel separator.
  column->setContentsMargins(DotSize + DotGap, 0, 0, 0);
  column->setSpacing(0);
  _version = releaseNotesLabel(version, 12, 500, 0xFFFFFFFF, this);
  _date = releaseNotesLabel(date, 10, 400, DateColor, this);
  _bullets = new BulletList(lines, this);
  column->addWidget(_version);
  column->addSpacing(2);
  column->addWidget(_date);
  column->addSpacing(6);
  column->addWidget(_bullets);
  // The last note leaves _separator null, so callers of separator() must expect that. The 20
  // pixels at the bottom are added in both cases.
  if (notLast) {
    column->addSpacing(20);
    _separator = new ReleaseNotesSeparator(this);
    column->addWidget(_separator);
  }
  column->addSpacing(20);

  _effect = new QGraphicsOpacityEffect(this);
  // Qt creates this effect with an opacity of 0.7, and valueChanged does not fire before the fade
  // starts, so the 0 has to be set by hand.
  _effect->setOpacity(0);
  setGraphicsEffect(_effect);
  connect(&_opacity, &ui_widgets::ClockAnimation::valueChanged, this,
          [this](qreal v) { _effect->setOpacity(v); });
}

QString ReleaseNotesCard::versionText() const {
  return _version->text();
}

QString ReleaseNotesCard::dateText() const {
  return _date->text();
}

void ReleaseNotesCard::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Hiding and showing the card again must not replay the fade, so only the first show event gets
  // past this point.
  if (_started) {
    return;
  }
  _started = true;
  QPointer<ReleaseNotesCard> self(this);
  core::clock().callAfter(FadeDelayMs, this, [self] {
    if (self) {
      self->_visible = true;
      self->_opacity.animateTo(1, FadeMs, ui_widgets::easeOutCubic());
    }
  });
}

void ReleaseNotesCard::paintEvent(QPaintEvent *) {
  // The dot sits on the timeline, level with the version's line.
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor::fromRgba(DotColor));
  // QRect::center rounds down, hence the added half pixel. A label at y 0 with height 15 gives 7 +
  // 0.5 = 7.5, and the 10-pixel dot then spans 2.5 to 12.5.
  const qreal centreY = _version->geometry().center().y() + 0.5;
  painter.drawEllipse(QRectF(0.5, centreY - DotSize / 2.0, DotSize, DotSize));
}
