#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class EnhancedTextRevealEffect;
class OmiChatController;
class QLabel;
class ThreeArchedCircle;
namespace core {
class Timer;
}
namespace ui_widgets {
class ClockAnimation;
}

// The line the assistant shows while it works: the spinner, the label revealed
// character by character and, while waiting for the reply, the seconds waited. It
// fades and slides in when created and out when the chat controller hides it.
class OmiLoadingIndicator : public QWidget {
  Q_OBJECT

 public:
  explicit OmiLoadingIndicator(const QString &animationText = {}, QWidget *parent = nullptr);
  ~OmiLoadingIndicator() override;

  void setAnimationText(const QString &text);
  QString shownText() const { return _shownText; }
  int elapsedSeconds() const { return _elapsedSeconds; }
  // "3s", or empty while the seconds are hidden.
  QString secondsText() const;
  bool secondsTimerRunning() const;
  double opacity() const;
  double slide() const;
  EnhancedTextRevealEffect *label() const { return _label; }

  void _fadeOut();

 private:
  bool _isWaitingForReply() const { return _animationText.isEmpty(); }
  QString _resolvedText() const;
  void startSeconds();
  void applyMotion();

  QPointer<OmiChatController> _chat;
  QString _animationText;
  QString _shownText;
  int _elapsedSeconds = 0;
  std::unique_ptr<core::Timer> _secondsTimer;
  std::unique_ptr<ui_widgets::ClockAnimation> _controllerOpacity;
  std::unique_ptr<ui_widgets::ClockAnimation> _slide;
  QWidget *_row = nullptr;
  ThreeArchedCircle *_spinner = nullptr;
  EnhancedTextRevealEffect *_label = nullptr;
  QLabel *_seconds = nullptr;
};
