#pragma once

#include "mobile_pages/phone_shell.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <set>

class ApplicationFocusWatcher;
class CanvasViewOptionsSheet;
class MobileCanvasArea;
class MobileEditorAppBar;
class MobileEditorBottomToolbar;
class MobileKeyboardEditingSheet;
class MobileLabelContentEditorController;
class PhoneFrameScheduler;

// The editing screen of one editor route: the app bar, the canvas area and below it
// the tool row with its panels; the keyboard sheet above them. It starts its
// controller when built and, when the route goes, closes it and removes it from the
// service locator. It owns no editing state: everything shown is the controller's.
// Leaving is guarded: the route pops only once the controller says it is popping; a
// refused pop (the back arrow, Escape) asks about unsaved changes first.
class MobileLabelContentEditorPage : public QWidget, public PhonePopGuard {
  Q_OBJECT

 public:
  explicit MobileLabelContentEditorPage(MobileLabelContentEditorController &controller,
                                        QWidget *parent = nullptr);
  ~MobileLabelContentEditorPage() override;

  // The controller, none once it is gone.
  MobileLabelContentEditorController *controller() const { return _alive ? _controller : nullptr; }

  bool canPopNow() const override;
  void popRefused() override;
  // Tries to leave: through the phone shell's pop when the page is in one.
  void requestPop();
  // How the route is popped once confirmed; by default the phone shell's pop.
  std::function<void()> popRoute;

  // Opens the canvas view options sheet over the screen.
  CanvasViewOptionsSheet *_showCanvasViewOptions();

  MobileEditorAppBar *appBar() const { return _appBar; }
  MobileCanvasArea *canvasArea() const { return _canvasArea; }
  MobileEditorBottomToolbar *bottomToolbar() const { return _bottomToolbar; }
  MobileKeyboardEditingSheet *keyboardSheet() const { return _keyboardSheet; }
  const QString &canvasCaptureKey() const { return _canvasCaptureKey; }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  bool event(QEvent *event) override;

 private:
  void ensureBuilt();
  void dismissKeyboardFocus();

  MobileLabelContentEditorController *_controller;
  QPointer<QObject> _alive;
  QString _canvasCaptureKey;
  std::set<int> _canvasPointerIds;
  std::shared_ptr<PhoneFrameScheduler> _frames;
  std::shared_ptr<ApplicationFocusWatcher> _focus;
  QWidget *_body = nullptr;
  MobileEditorAppBar *_appBar = nullptr;
  MobileCanvasArea *_canvasArea = nullptr;
  MobileEditorBottomToolbar *_bottomToolbar = nullptr;
  MobileKeyboardEditingSheet *_keyboardSheet = nullptr;
};
