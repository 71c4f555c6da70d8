#pragma once

#include <QIcon>
#include <QWidget>

class QAction;
class QMenu;
class QPainter;

// A button row of the data area: the background shows while hovered, a release over
// it reports a press. Subclasses paint their own face.
class SideBarHoverButton : public QWidget {
  Q_OBJECT

 public:
  SideBarHoverButton(QSize size, QWidget *parent = nullptr);

  bool hovered() const { return _hovered; }

 signals:
  void pressed();

 protected:
  void paintHoverBackground(QPainter &p) const;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  bool _hovered = false;
};

// The dark pop-up menu of the data area (radius 8, thin grey border), deleted on close.
QMenu *makeDataAreaMenu(const QString &objectName);
// A menu entry's icon from an asset.
QIcon dataAreaMenuIcon(const QString &asset);
// A menu entry whose text has a colour of its own (a destructive entry in red), which a
// style sheet cannot give one item of a QMenu. It highlights and triggers as the others do.
QAction *addColouredDataAreaMenuEntry(QMenu *menu, const QIcon &icon, const QString &text,
                                      const QColor &colour);
