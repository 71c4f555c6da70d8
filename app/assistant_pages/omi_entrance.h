#pragma once

#include <QObject>

#include <memory>

class QWidget;
namespace ui_widgets {
class ClockAnimation;
}

// The entrance of a chat entry: its content fades in (ease-out quart) while it rises
// from half its height below its place (ease-out circ). Without chat animation both
// take 0 ms and the content starts in place.
class OmiEntrance : public QObject {
  Q_OBJECT

 public:
  OmiEntrance(QWidget *content, bool animate, qint64 fadeMs = 2000, qint64 slideMs = 1000);
  ~OmiEntrance() override;

  double opacity() const;
  // The content's offset below its place, in pixels.
  int offset() const;

 private:
  void apply();

  QWidget *_content;
  bool _animate;
  std::unique_ptr<ui_widgets::ClockAnimation> _controllerOpacity;
  std::unique_ptr<ui_widgets::ClockAnimation> _slide;
};

// True unless a stored session is being replayed.
bool omiAnimateChat();
