#pragma once

#include "label_editor/views/help/help_overlay.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QMetaObject>
#include <QPointer>

class MpvPlayer;
class MpvVideoController;
class QLabel;
class VideoView;
struct DesktopControlsTheme;

namespace ui_widgets {
class WidgetButtonClose;
}

// The label editor's tutorial video: a dimmed overlay with a card that plays the
// video shipped among the assets. Shown once by itself the first time the editor
// page is shown in Chinese, and on demand from the user manual (then in the second
// overlay slot, above the manual).
class LabelEditorIntroVideo : public HelpOverlay {
  Q_OBJECT

 public:
  LabelEditorIntroVideo(shell::OverlayControllers &overlayControllers, bool openedFromManual,
                        QWidget *parent = nullptr);
  ~LabelEditorIntroVideo() override;

  static constexpr const char *Asset = "assets/videos/label_editor_intro.mp4";
  static constexpr const char *Address = "asset:///assets/videos/label_editor_intro.mp4";
  static constexpr const char *ShownPreference = "label_editor_intro_video_shown";
  static constexpr int TitleHeight = 44;
  static constexpr int DividerHeight = 1;

  // In Chinese only, and only while the preference is absent or false: stores true
  // (and waits for it) before showing the video in the first slot.
  static QCoro::Task<> showIfFirstRun(shell::OverlayControllers &overlayControllers);

  // The media address the next videos open (tests); empty restores Address.
  static void setMediaAddress(const QString &address);

  // Card width and video area for a window of width × height.
  static QSizeF videoAreaFor(qreal width, qreal height, bool enlarged);

  bool openedFromManual() const { return _openedFromManual; }
  bool enlarged() const { return _enlarged; }
  MpvPlayer *player() const { return _player; }
  VideoView *videoView() const { return _view; }
  QLabel *titleLabel() const { return _title; }
  ui_widgets::WidgetButtonClose *closeButton() const { return _close; }

  QRect cardBaseRect() const override;
  void _toggleFullscreen();

 protected:
  void beforeBuildOut() override;

 private:
  void _attachDebugProbes();
  DesktopControlsTheme _controlsTheme();
  void _rebuild();

  bool _openedFromManual;
  bool _enlarged = false;
  MpvPlayer *_player = nullptr;
  QPointer<MpvVideoController> _videoController;
  QList<QMetaObject::Connection> _debugSubscriptions;
  QList<QMetaObject::Connection> _rectangleListener;
  QLabel *_title = nullptr;
  ui_widgets::WidgetButtonClose *_close = nullptr;
  VideoView *_view = nullptr;
};
