#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace ui_widgets {

// One overlay slot over the whole window: the pop-up menus show themselves in the
// slot their opener hands them and remove themselves from it. The application's
// overlay holder provides slots of its own; WindowOverlaySlot is the plain one.
class OverlaySlot {
 public:
  virtual ~OverlaySlot() = default;
  // Shows element over the whole window, replacing what the slot showed. The slot
  // owns the element from now on.
  virtual void showOverlay(std::unique_ptr<QWidget> element) = 0;
  // Removes the element the slot shows; does nothing when it shows nothing.
  virtual void hideOverlay() = 0;
  virtual bool isShown() const = 0;
};

// A slot that lays its element over a top-level window as a child covering the
// window's whole area (it follows resizes). Destroying the slot removes the element.
class WindowOverlaySlot final : public QObject, public OverlaySlot {
  Q_OBJECT

 public:
  // window: the top-level window (or any widget of it; its window is used).
  explicit WindowOverlaySlot(QWidget *window);
  ~WindowOverlaySlot() override;

  void showOverlay(std::unique_ptr<QWidget> element) override;
  void hideOverlay() override;
  bool isShown() const override { return !_element.isNull(); }

  QWidget *element() const { return _element; }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  QPointer<QWidget> _window;
  QPointer<QWidget> _element;
};

}  // namespace ui_widgets
