#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QAbstractButton;

// The attachments of the contact form: square tiles of 96 units, three to a row and
// 16 apart, in a grid 320 wide that does not scroll, 106 high for one row and 210 for
// two. A picture fills its tile (cropped, rounded corners) and opens the picture
// viewer when tapped; a video shows its first-frame tile, which opens the video viewer;
// any other file is an empty tile. Pictures and videos carry a red remove button over
// their top right corner, reaching 8 beyond it: the widget keeps that much room above
// and to the right of the tiles (tileArea is the grid itself).
class OmiUserAttachmentGrid : public QWidget {
  Q_OBJECT

 public:
  enum class Kind { picture, video, other };

  explicit OmiUserAttachmentGrid(QWidget *parent = nullptr);

  // Shows files in their order, keeping the tiles of files still shown.
  void setFiles(const QStringList &files);
  QStringList files() const;

  // The grid within the widget: 320 x 106 or 320 x 210 units (empty without files).
  QRect tileArea() const;
  QList<QWidget *> tiles() const;
  // The remove button of the tile at index; null for an empty tile.
  QAbstractButton *removeButton(int index) const;
  static Kind kindOf(const QString &path);

  static constexpr int PerRow = 3;
  static constexpr qreal TileSide = 96;
  static constexpr qreal Spacing = 16;
  static constexpr qreal Width = 320;
  static constexpr qreal OneRowHeight = 106;
  static constexpr qreal TwoRowsHeight = 210;
  static constexpr qreal RemoveSize = 18;
  static constexpr qreal RemoveReach = 8;

 signals:
  // The remove button of the tile at index was pressed.
  void removeRequested(int index);

 private:
  struct Tile {
    QString path;
    QWidget *view = nullptr;
    QAbstractButton *remove = nullptr;
  };
  void place();
  qreal unit(qreal x) const;

  QList<Tile> _tiles;
};

// A picture tile: the file decoded just large enough to cover the tile in device
// pixels, cropped to fill it, with rounded corners. A tap opens the picture viewer in
// the chat's second overlay slot.
class OmiUserPictureTile : public QWidget {
  Q_OBJECT

 public:
  OmiUserPictureTile(const QString &path, int side, QWidget *parent);

  QString path() const { return _path; }
  QImage picture() const { return _picture; }

  void _showFullScreenImage();

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  QString _path;
  QImage _picture;
  bool _pressed = false;
};
