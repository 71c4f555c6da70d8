#pragma once

#include <QMatrix4x4>
#include <QObject>
#include <QPointF>
#include <QSizeF>

// The pan/zoom transform of an image view: a translation and one uniform scale, held
// as a 4x4 matrix. Publishing a matrix tells the view (and any other listener) to
// follow it. Main thread only.
class TransformationController : public QObject {
  Q_OBJECT

 public:
  const QMatrix4x4 &value() const { return _value; }
  void setValue(const QMatrix4x4 &value);

 signals:
  void changed();

 private:
  QMatrix4x4 _value;
};

namespace view_transform {

// The zoom a matrix shows: the length of the longest of its first three columns
// (the third axis is scaled too, so zooms below 1 read right).
double zoomOf(const QMatrix4x4 &matrix);
// C(c, z): the display point c at the centre of the viewport, magnified z times.
QMatrix4x4 centredOn(const QPointF &centre, double zoom, const QSizeF &viewport);
QPointF apply(const QMatrix4x4 &matrix, const QPointF &point);

}  // namespace view_transform
