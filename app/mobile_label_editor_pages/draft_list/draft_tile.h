#pragma once

// One row of "My Labels": check mark in selection mode, the thumbnail (or a fallback
// icon), the name and its detail line, and in normal mode the more button and the
// arrow. A tap opens or toggles; a long press or a right click opens the action menu.

#include "mobile_label_editor/drafts/label_draft_record.h"

#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <functional>

class QToolButton;

namespace core {
class Timer;
}

class DraftTile : public QWidget {
  Q_OBJECT

 public:
  struct Actions {
    std::function<void()> onToggleSelect;
    std::function<void()> onOpen;
    std::function<void()> onRename;
    std::function<void()> onDuplicate;
    std::function<void()> onDelete;
  };

  // detail is the size text, " · " and the time text.
  DraftTile(const LabelDraftRecord &draft, QString detail, bool selectionMode, bool selected, Actions actions,
            QWidget *parent = nullptr);

  static constexpr int kLongPressMs = 500;
  // Menu entries in order: their values; the texts are looked up at each build.
  static const QStringList &menuValues();

  // The name shown: the draft's, or "Untitled Label" when blank.
  QString shownName() const { return _name; }
  QString detailText() const { return _detail; }
  QToolButton *moreButton() const { return _more; }
  // The menu on screen, or null.
  QMenu *shownMenu() const { return _menu; }
  // Runs the entry named by value ("rename", "duplicate", "delete").
  void onMenuAction(const QString &value);
  void showContextMenu(const QPoint &globalPoint);
  bool thumbnailDecoded() const { return _decoded; }
  bool showsFallbackIcon() const { return _decoded && _thumb.isNull(); }
  // The decoded thumbnail's size in physical pixels; empty before the decode or without one.
  QSize thumbnailPixelSize() const { return _thumb.size(); }

  // Every thumbnail decode of every tile, so a test can see that only rows on screen decode.
  static int decodeCount();
  static void resetDecodeCount();

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;

 private:
  void decodeThumbnail();
  QRect thumbBox() const;

  QString _id;
  QString _name;
  QString _detail;
  std::optional<QString> _thumbPath;
  bool _hasContent = false;
  bool _selectionMode = false;
  bool _selected = false;
  Actions _actions;
  QToolButton *_more = nullptr;
  QPointer<QMenu> _menu;
  core::Timer *_longPress = nullptr;
  QPoint _pressAt;
  bool _pressed = false;
  bool _longPressed = false;
  bool _decoded = false;
  QImage _thumb;
};
