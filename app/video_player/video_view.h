#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class MpvPlayer;
class MpvVideoController;
class QLabel;
class QHBoxLayout;

// How a video view's desktop controls behave and what their bottom bar holds.
struct DesktopControlsTheme {
  enum class Item { PlayPause, Volume, Position, Spacer, Custom, SkipPrevious, SkipNext, Fullscreen };
  struct BarItem {
    Item kind = Item::Spacer;
    QString icon;  // Custom: asset path
    std::function<void()> onPressed;
  };
  bool toggleFullscreenOnDoublePress = true;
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

  void setTheme(DesktopControlsTheme theme);
  const DesktopControlsTheme &theme() const { return _theme; }

  // The bar's widgets in order (for tests).
  QList<QWidget *> barWidgets() const { return _barWidgets; }
  // Where the frame is drawn inside the view.
  QRect frameRect() const;

  static constexpr int BarHeight = 40;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;

 private:
  void rebuildBar();
  void refreshBar();

  QPointer<MpvPlayer> _player;
  QPointer<MpvVideoController> _video;
  DesktopControlsTheme _theme;
  QWidget *_bar = nullptr;
  QHBoxLayout *_barRow = nullptr;
  QList<QWidget *> _barWidgets;
  QLabel *_position = nullptr;
};
