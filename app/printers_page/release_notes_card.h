#pragma once

#include "shell/widgets/clock_animation.h"

#include <QStringList>
#include <QWidget>

class QGraphicsOpacityEffect;
class QLabel;

// The change lines of one release note: a bold "• " and the line in a 260-wide block
// that wraps, both in 10-pixel grey text.
class BulletList : public QWidget {
  Q_OBJECT

 public:
  static constexpr int LineWidth = 260;

  explicit BulletList(const QStringList &lines, QWidget *parent = nullptr);

  // The line labels, in order.
  QList<QLabel *> lineLabels() const { return _lines; }

 private:
  QList<QLabel *> _lines;
};

// One release note on the timeline: a dot on the line, then the version, the date,
// the change lines and, unless it is the last note, a thin separator. It fades in
// 1 ms after it is first shown.
class ReleaseNotesCard : public QWidget {
  Q_OBJECT

 public:
  static constexpr int CardWidth = 315;
  static constexpr int DotSize = 10;
  static constexpr int DotGap = 24;
  static constexpr int SeparatorWidth = 280;
  static constexpr qint64 FadeDelayMs = 1;
  static constexpr qint64 FadeMs = 450;
  static constexpr QRgb DotColor = 0xFFD9D9D9;
  static constexpr QRgb DateColor = 0xFFB0B0B0;
  static constexpr QRgb LineColor = 0xFF9A9A9A;

  ReleaseNotesCard(const QString &version, const QString &date, const QStringList &lines, bool notLast,
                   QWidget *parent = nullptr);

  QString versionText() const;
  QString dateText() const;
  BulletList *bulletList() const { return _bullets; }
  // The separator under the note; none under the last one.
  QWidget *separator() const { return _separator; }
  bool visibleFlag() const { return _visible; }
  qreal opacity() const { return _opacity.value(); }

 protected:
  void showEvent(QShowEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

 private:
  QLabel *_version = nullptr;
  QLabel *_date = nullptr;
  BulletList *_bullets = nullptr;
  QWidget *_separator = nullptr;
  bool _visible = false;
  bool _started = false;
  ui_widgets::ClockAnimation _opacity{0};
  QGraphicsOpacityEffect *_effect = nullptr;
};
