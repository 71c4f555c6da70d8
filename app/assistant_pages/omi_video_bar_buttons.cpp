#include "assistant_pages/omi_video_bar_buttons.h"
#include "assistant_pages/omi_media_entry.h"

#include "assistant_pages/omi_media_save.h"
#include "assistant_pages/omi_three_arched_circle.h"
#include "shell/widgets/ui_style.h"
#include "video_player/mpv_player.h"

#include <QPainter>
#include <QPainterPath>

#include <array>

namespace omi_video_controls {

void paintSymbol(QPainter &painter, const QString &symbol, const QRectF &box) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QPen pen(Qt::white, std::max<qreal>(1.6, box.width() / 11));
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  const QRectF b =
      box.adjusted(box.width() * 0.12, box.height() * 0.12, -box.width() * 0.12, -box.height() * 0.12);
  const qreal c = b.width() * 0.32;  // length of a corner's arm
  if (symbol == QLatin1String("close")) {
    painter.drawLine(b.topLeft(), b.bottomRight());
    painter.drawLine(b.bottomLeft(), b.topRight());
  } else if (symbol == QLatin1String("download")) {
    const qreal x = b.center().x();
    painter.drawLine(QPointF(x, b.top()), QPointF(x, b.bottom() - b.height() * 0.3));
    painter.drawLine(QPointF(x - c, b.bottom() - b.height() * 0.3 - c),
                     QPointF(x, b.bottom() - b.height() * 0.3));
    painter.drawLine(QPointF(x + c, b.bottom() - b.height() * 0.3 - c),
                     QPointF(x, b.bottom() - b.height() * 0.3));
    painter.drawLine(b.bottomLeft(), b.bottomRight());
  } else {
    // Four corners pointing out (full screen) or in (exit).
    const bool out = symbol == QLatin1String("fullscreen");
    const std::array<QPointF, 4> corners = {b.topLeft(), b.topRight(), b.bottomRight(), b.bottomLeft()};
    const std::array<QPointF, 4> inward = {QPointF(1, 1), QPointF(-1, 1), QPointF(-1, -1), QPointF(1, -1)};
    for (int i = 0; i < 4; ++i) {
      const QPointF tip = out ? corners[i] : corners[i] + inward[i] * c;
      const QPointF dx(inward[i].x() * c * (out ? 1 : -1), 0);
      const QPointF dy(0, inward[i].y() * c * (out ? 1 : -1));
      painter.drawLine(tip, tip + dx);
      painter.drawLine(tip, tip + dy);
    }
  }
  painter.restore();
}

DesktopControlsTheme theme(MpvPlayer &player, const QString &url, std::function<void()> onFullscreen,
                           bool localFile) {
  using Theme = DesktopControlsTheme;
  using I = Theme::Item;
  Theme controls;
  controls.toggleFullscreenOnDoublePress = false;
  controls.hideDelayMs = 3000;
  controls.transitionMs = 150;
  const QPointer<MpvPlayer> target(&player);
  controls.bottomButtonBar = {
      {I::PlayPause, {}, {}},
      Theme::gapOf(12),
      {I::Volume, {}, {}},
      {I::Position, {}, {}},
      {I::Spacer, {}, {}},
      Theme::widget([target](QWidget *bar) { return new SpeedControlButton(target.data(), bar); }),
      Theme::gapOf(12),
      Theme::widget([url, localFile](QWidget *bar) { return new DownloadVideoButton(url, localFile, bar); }),
      Theme::gapOf(12),
  };
  if (onFullscreen) {
    controls.bottomButtonBar.append(
        Theme::widget([onFullscreen](QWidget *bar) { return new EnterFullscreenButton(onFullscreen, bar); }));
  }
  return controls;
}

}  // namespace omi_video_controls

SpeedControlButton::SpeedControlButton(MpvPlayer *player, QWidget *parent)
    : QAbstractButton(parent), _player(player) {
  setObjectName(QStringLiteral("SpeedControlButton"));
  setFixedSize(48, 32);
  setCursor(Qt::PointingHandCursor);
  setFont(ui_widgets::uiFont(13, QFont::DemiBold));
  if (player) {
    connect(player, &MpvPlayer::stateChanged, this, &SpeedControlButton::follow);
  }
  connect(this, &QAbstractButton::clicked, this, &SpeedControlButton::_cycleSpeed);
  follow();
}

double SpeedControlButton::nextRate(double rate) {
  static constexpr std::array<double, 4> rates = {0.5, 1.0, 1.5, 2.0};
  for (size_t i = 0; i < rates.size(); ++i) {
    if (rates[i] == rate) {
      return rates[(i + 1) % rates.size()];
    }
  }
  return rates[0];
}

void SpeedControlButton::follow() {
  const double rate = _player ? _player->rate() : 1.0;
  setText(QString::number(rate, 'f', 1) + QLatin1Char('x'));
  update();
}

void SpeedControlButton::_cycleSpeed() {
  if (_player) {
    _player->setRate(nextRate(_player->rate()));
  }
  follow();
}

void SpeedControlButton::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setPen(Qt::white);
  painter.setFont(font());
  painter.drawText(rect(), Qt::AlignCenter, text());
}

DownloadVideoButton::DownloadVideoButton(const QString &url, bool localFile, QWidget *parent)
    : QAbstractButton(parent), _url(url), _localFile(localFile) {
  setObjectName(QStringLiteral("DownloadVideoButton"));
  setFixedSize(32, 32);
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(QStringLiteral("download"));
  _spinner = new ThreeArchedCircle(16, this);
  _spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
  _spinner->move(8, 8);
  _spinner->hide();
  connect(this, &QAbstractButton::clicked, this, &DownloadVideoButton::_handleDownload);
}

DownloadVideoButton::~DownloadVideoButton() {
  *_alive = false;
}

void DownloadVideoButton::_handleDownload() {
  if (_busy) {
    return;
  }
  auto saving = _downloadVideo(_url);
}

QCoro::Task<void> DownloadVideoButton::_downloadVideo(QString url) {
  const std::weak_ptr<bool> alive = _alive;
  _busy = true;
  _spinner->show();
  update();
  if (_localFile) {
    auto copying = omi_media_displays::saveLocalFileCopy(std::move(url), OmiSavedMedia::video);
    co_await std::move(copying);
  } else {
    auto saving = omi_media_displays::saveMediaToFile(std::move(url), OmiSavedMedia::video);
    co_await std::move(saving);
  }
  if (omi_media_displays::isGone(alive)) {
    co_return;
  }
  _busy = false;
  _spinner->hide();
  update();
}

void DownloadVideoButton::paintEvent(QPaintEvent *) {
  if (_busy) {
    return;
  }
  QPainter painter(this);
  omi_video_controls::paintSymbol(painter, QStringLiteral("download"), QRectF(6, 6, 20, 20));
}

EnterFullscreenButton::EnterFullscreenButton(std::function<void()> action, QWidget *parent)
    : QAbstractButton(parent) {
  setObjectName(QStringLiteral("EnterFullscreenButton"));
  setFixedSize(32, 32);
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(QStringLiteral("fullscreen"));
  connect(this, &QAbstractButton::clicked, this, [action] {
    if (action) {
      action();
    }
  });
}

void EnterFullscreenButton::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  omi_video_controls::paintSymbol(painter, QStringLiteral("fullscreen"), QRectF(6, 6, 20, 20));
}

OmiVideoCornerButton::OmiVideoCornerButton(Symbol symbol, int symbolSize, QWidget *parent)
    : QAbstractButton(parent), _symbol(symbol), _symbolSize(symbolSize) {
  setFixedSize(symbolSize + 16, symbolSize + 16);
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(symbol == Symbol::close ? QStringLiteral("close") : QStringLiteral("exitFullscreen"));
}

void OmiVideoCornerButton::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0, 0, 0, 110));
  painter.drawEllipse(rect());
  QRectF symbolBox(0, 0, _symbolSize, _symbolSize);
  symbolBox.moveCenter(QRectF(rect()).center());
  omi_video_controls::paintSymbol(
      painter, _symbol == Symbol::close ? QStringLiteral("close") : QStringLiteral("exitFullscreen"),
      symbolBox.adjusted(2, 2, -2, -2));
}
