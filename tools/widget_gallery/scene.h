#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

namespace gallery {

// The dark page that one control state is shown on.
class SceneHost : public QWidget {
 public:
  SceneHost(QSize size, std::function<void(qint64)> advance);

  // Lets time pass: a manual clock moves on when pictures are written.
  void advance(qint64 ms) const { _advance(ms); }

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  std::function<void(qint64)> _advance;
};

// One state of one control: its picture's name, the page size and how to build it.
struct Scene {
  QString name;
  QSize size;
  // Builds the control(s) on the shown page; may drive input and time.
  std::function<void(SceneHost &)> build;
};

std::vector<Scene> allScenes();

// Puts widget on the page at (x, y) and shows it.
template <class W>
W *at(SceneHost &host, W *widget, int x, int y) {
  widget->setParent(&host);
  widget->move(x, y);
  widget->show();
  return widget;
}

// As at(), then sized to the widget's own size hint.
template <class W>
W *atNaturalSize(SceneHost &host, W *widget, int x, int y) {
  at(host, widget, x, y);
  widget->resize(widget->sizeHint());
  return widget;
}

}  // namespace gallery
