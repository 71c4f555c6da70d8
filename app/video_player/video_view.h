#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace ui_widgets {
class ClockAnimation;
}
class MpvPlayer;
class MpvVideoController;
class QLabel;
class QHBoxLayout;

// How a video view's desktop controls behave and what their bottom bar holds.
struct DesktopControlsTheme {
  enum class Item { PlayPause, Volume, Position, Spacer, Custom, SkipPrevious, SkipNext, Fullscreen, Gap };
  struct BarItem {
    Item kind = Item::Spacer;
    QString icon;  // Custom: asset path
    std::function<void()> onPressed;
    // Custom: the widget to show instead of an icon button (made with the bar as parent).
    std::function<QWidget *(QWidget *bar)> makeWidget = {};
    int gap = 0;  // Gap: its fixed width
  };
  // A Custom item holding widget, made when the bar is built.
  static BarItem widget(std::function<QWidget *(QWidget *bar)> make) {
    return {Item::Custom, {}, {}, std::move(make), 0};
  }
  static BarItem gapOf(int width) { return {Item::Gap, {}, {}, {}, width}; }

  bool toggleFullscreenOnDoublePress = true;
  // The controls fade out this long after the pointer last moved over the view (0:
  // they stay), and fade in and out over transitionMs.
  qint64 hideDelayMs = 3000;
  qint64 transitionMs = 150;
  // Key (Qt::Key) to action; these replace every built-in key.
  QHash<int, std::function<void()>> keyboardShortcuts;
  QList<BarItem> bottomButtonBar;

  // The library's defaults: double-click toggles full screen, Space plays or pauses,
  // and the bar holds skip, play/pause, skip, volume, position, a gap and full screen.
  static DesktopControlsTheme defaults(MpvPlayer &player);
};

// Shows a player's frames contained on black with desktop controls over the bottom
// edge. It takes the keyboard focus when clicked.
class VideoView : public QWidget {
  Q_OBJECT

 public:
  VideoView(MpvPlayer &player, QWidget *parent = nullptr);
  ~VideoView() override;

  void setTheme(DesktopControlsTheme theme);
  const DesktopControlsTheme &theme() const { return _theme; }

  // The bar's widgets in order (for tests).
  QList<QWidget *> barWidgets() const { return _barWidgets; }
  // Where the frame is drawn inside the view.
  QRect frameRect() const;
  // How much of the controls shows, 0 (hidden) to 1; shown again by a pointer move.
  qreal controlsOpacity() const;
  bool controlsShown() const;
  void showControls();

  static constexpr int BarHeight = 40;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void rebuildBar();
  void refreshBar();
  void armHide();
  void applyControlsOpacity();

  QPointer<MpvPlayer> _player;
  QPointer<MpvVideoController> _video;
  DesktopControlsTheme _theme;
  QWidget *_bar = nullptr;
  QHBoxLayout *_barRow = nullptr;
  QList<QWidget *> _barWidgets;
  QLabel *_position = nullptr;
  std::unique_ptr<ui_widgets::ClockAnimation> _controls;
  quint64 _hideTimer = 0;
};
