#pragma once

#include <QWidget>

#include <memory>

namespace shell {
class OverlayControllers;
}
namespace ui_widgets {
class ClockAnimation;
}

// The floating assistant panel laid over the main window near its bottom-right
// corner, over a darkened backdrop that closes it when tapped. The chat window lives
// in the first slot of its overlay slots, the history window in the second.
class OMIWindow : public QWidget {
  Q_OBJECT

 public:
  OMIWindow(std::shared_ptr<shell::OverlayControllers> overlaySlots, QWidget *page, bool history = false,
            QWidget *parent = nullptr);
  ~OMIWindow() override;

  // The panel's rectangle before its 0.92 scaling, in this window's coordinates.
  static QRect panelRect(QSize screen);
  QWidget *panel() const { return _panel; }
  QWidget *page() const { return _page; }
  // The window's own overlay layer, where its dialogs and toasts are drawn.
  QWidget *overlayLayer() const { return _layer; }
  double backdropOpacity() const;
  // The panel's opacity: its slide-in fade times its own 450 ms fade.
  double panelOpacity() const;
  void _buildOut();
  // Hands the window's overlay layer to the phone dialogs and toasts.
  void _updateWindowOverlayState();

 protected:
  void resizeEvent(QResizeEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;

 private:
  void place();

  // Not owned: the slots own this window, and a window holding its own slots alive
  // would be deleted twice when its parent goes first.
  std::weak_ptr<shell::OverlayControllers> _slots;
  bool _history = false;
  QWidget *_panel = nullptr;
  QWidget *_page = nullptr;
  QWidget *_layer = nullptr;
  ui_widgets::ClockAnimation *_visible = nullptr;
  ui_widgets::ClockAnimation *_slide = nullptr;
  bool _closing = false;
};
