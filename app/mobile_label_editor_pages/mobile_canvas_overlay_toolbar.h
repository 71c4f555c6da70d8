#pragma once

#include "mobile_label_editor/canvas/mobile_canvas_overlay_toolbar_layout.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <functional>

class MobileLabelContentEditorController;
class QHBoxLayout;
class QMenu;
class QScrollArea;

// One square button of the overlay toolbar: a 44 w target around a 28 w face with an
// 18 sp icon; selected, normal and disabled looks. Accessibility sees a button with its
// label and its enabled and selected (checked) states.
class MobileOverlayButton : public QAbstractButton {
  Q_OBJECT

 public:
  MobileOverlayButton(qreal extent, qreal face, qreal radius, qreal iconSize, QWidget *parent = nullptr);

  void setLook(const QString &asset, const QString &label, bool enabled, bool selected);
  const QString &asset() const { return _asset; }
  bool isSelected() const { return isChecked(); }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;
  // The state is the controller's: a tap does not toggle it.
  void nextCheckState() override {}

 private:
  qreal _extent, _face, _radius, _iconSize;
  QString _asset;
};

// The eight canvas actions below the label: as many inline as the width allows, the
// rest in a menu.
class MobileCanvasOverlayToolbar : public QWidget {
  Q_OBJECT

 public:
  MobileCanvasOverlayToolbar(MobileLabelContentEditorController &controller,
                             std::function<void()> showCanvasView, QWidget *parent = nullptr);

  const MobileCanvasOverlayToolbarLayout &layoutResult() const { return _layout; }
  MobileOverlayButton *button(MobileCanvasOverlayAction action) const;
  MobileOverlayButton *menuButton() const { return _menuButton; }
  // The menu while it is open.
  QMenu *menu() const;
  void openMenu();

  bool _isCanvasOverlayActionSelected(MobileCanvasOverlayAction action) const;
  bool isActionEnabled(MobileCanvasOverlayAction action) const;
  QString _canvasOverlayActionLabel(MobileCanvasOverlayAction action) const;
  // The inline icon; withBuiltIns gives the menu's built-in icon instead.
  QString _canvasOverlayActionIcon(MobileCanvasOverlayAction action, bool forMenu = false) const;
  void _activateCanvasOverlayAction(MobileCanvasOverlayAction action);

 protected:
  void resizeEvent(QResizeEvent *event) override;

 private:
  void rebuild();
  void refresh();

  QPointer<MobileLabelContentEditorController> _controller;
  std::function<void()> _showCanvasView;
  MobileCanvasOverlayToolbarLayout _layout;
  QScrollArea *_scroll = nullptr;
  QWidget *_row = nullptr;
  QList<QPair<MobileCanvasOverlayAction, MobileOverlayButton *>> _buttons;
  MobileOverlayButton *_menuButton = nullptr;
  QPointer<QMenu> _menu;
  int _builtForWidth = -1;
};
