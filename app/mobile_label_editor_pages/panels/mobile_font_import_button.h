#pragma once

#include <qcoro/qcorotask.h>
#include <QAbstractButton>

#include <functional>

namespace ui_widgets {
class ClockAnimation;
}

// "Import Font" under a font list: picks font files (several at once, contents read into
// memory), hands those with contents to the editors' label settings, which copy them into
// the fonts folder and list them, and tells the outcome in a toast. While an import runs
// the button fades to 55 %, shows a spinner in place of its icon and ignores taps.
// onImported runs after every import that reached the font store while the button was
// still there.
class MobileFontImportButton : public QAbstractButton {
  Q_OBJECT

 public:
  static constexpr qreal kImportingOpacity = 0.55;
  static constexpr int kFadeMs = 150;
  static constexpr int kSpinTurnMs = 900;

  explicit MobileFontImportButton(std::function<void()> onImported, QWidget *parent = nullptr);
  ~MobileFontImportButton() override;

  static const QStringList &fontExtensions();

  bool importing() const { return _importing; }
  qreal shownOpacity() const;

  // The tap: ends when the import has ended (at once while one is running).
  QCoro::Task<> _importUserFonts();

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  void setImporting(bool importing);

  std::function<void()> _onImported;
  bool _importing = false;
  ui_widgets::ClockAnimation *_fade = nullptr;
  ui_widgets::ClockAnimation *_spin = nullptr;
};
