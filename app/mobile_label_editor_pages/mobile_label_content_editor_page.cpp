/*
 * Hosts the label editor's screen and ties it to its controller. The constructor connects the two,
 * but the child widgets are built later, once the page is in a window or shown. Leaving goes
 * through requestPop, which passes the request to the enclosing PhoneShell or, without one, asks
 * canPopNow itself; a refusal starts an exit request that may end in popRoute. The destructor
 * takes back the capture key and the controller's registration.
 */
#include "mobile_label_editor_pages/mobile_label_content_editor_page.h"

#include "core/logger.h"
#include "core/service_locator.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor_pages/application_focus_watcher.h"
#include "mobile_label_editor_pages/canvas_view_options_sheet.h"
#include "mobile_label_editor_pages/chrome/mobile_editor_app_bar.h"
#include "mobile_label_editor_pages/chrome/mobile_editor_bottom_toolbar.h"
#include "mobile_label_editor_pages/chrome/mobile_editor_exit.h"
#include "mobile_label_editor_pages/chrome/mobile_keyboard_editing_sheet.h"
#include "mobile_label_editor_pages/mobile_canvas_area.h"
#include "mobile_label_editor_pages/phone_frame_scheduler.h"

#include <qcoro/qcorotask.h>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QUuid>
#include <QVBoxLayout>

namespace {
// The exit request runs on its own; nothing it throws leaves it.
QCoro::Task<> runExitRequest(mobile_editor_app_bar::EditorRoute route,
                             QPointer<MobileLabelContentEditorController> controller) {
  // The task is started without being awaited, so nobody else would see a failure; it is logged
  // here.
  try {
    co_await mobile_editor_app_bar::requestEditorRouteExit(std::move(route), controller);
  } catch (const std::exception &error) {
    Logger::error(QStringLiteral("[MobileLabelContentEditorPage] exit request failed: ") +
                  QString::fromUtf8(error.what()));
  } catch (...) {
    Logger::error(QStringLiteral("[MobileLabelContentEditorPage] exit request failed"));
  }
}
}  // namespace

// The scheduler and the focus watcher are handed over before onInit, so they are in place when the
// controller starts. The capture key is a fresh UUID, so two pages alive at the same time do not
// share one.
MobileLabelContentEditorPage::MobileLabelContentEditorPage(MobileLabelContentEditorController &controller,
                                                           QWidget *parent)
    : QWidget(parent),
      _controller(&controller),
      _alive(&controller),
      _canvasCaptureKey(QUuid::createUuid().toString(QUuid::WithoutBraces)),
      _frames(std::make_shared<PhoneFrameScheduler>()),
      _focus(std::make_shared<ApplicationFocusWatcher>()) {
  setObjectName(QStringLiteral("mobileLabelContentEditorPage"));
  setFocusPolicy(Qt::StrongFocus);
  controller.setFrameScheduler(_frames);
  controller.setFocusWatcher(_focus);
  controller.onInit();
  controller.document().attachLabelCaptureKey(_canvasCaptureKey);

  // The shell is looked up at each call and not now, because the page may be given its parent
  // later. Without a shell above it this does nothing.
  popRoute = [this] {
    for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
      if (auto *shell = qobject_cast<PhoneShell *>(up)) {
        shell->pop();
        return;
      }
    }
  };
}

void MobileLabelContentEditorPage::ensureBuilt() {
  // Sizes are design units of the phone window, so the screen is built once the page
  // is in it (or shown on its own).
  if (_body || !controller()) {
    return;
  }
  MobileLabelContentEditorController &controller = *this->controller();
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  _appBar = new MobileEditorAppBar(
      controller, [this] { requestPop(); }, this);
  column->addWidget(_appBar);
  _body = new QWidget(this);
  _body->setObjectName(QStringLiteral("mobileEditorBody"));
  column->addWidget(_body, 1);
  auto *bodyColumn = new QVBoxLayout(_body);
  bodyColumn->setContentsMargins(0, 0, 0, 0);
  bodyColumn->setSpacing(0);
  _canvasArea = new MobileCanvasArea(
      controller, [this] { _showCanvasViewOptions(); }, _body);
  // Added without stretch, while the toolbar below gets a stretch of 1 and takes the height left
  // over.
  bodyColumn->addWidget(_canvasArea);
  _bottomToolbar = new MobileEditorBottomToolbar(controller, _body);
  bodyColumn->addWidget(_bottomToolbar, 1);
  // Not put into the layout: the sheet floats over the body, and raise() keeps it above the canvas
  // and the toolbar.
  _keyboardSheet = new MobileKeyboardEditingSheet(controller, _body);
  _keyboardSheet->raise();
  _frames->setPainted(_canvasArea);
  // The card is what a capture of the label shows.
  label_capture_targets::add(_canvasCaptureKey, _canvasArea);
  // The body is watched for its size as well as for presses, the canvas area for presses.
  _body->installEventFilter(this);
  _canvasArea->installEventFilter(this);
}

bool MobileLabelContentEditorPage::event(QEvent *event) {
  // A page that is its own window does not build on a parent change, since it has no phone window
  // to take units from; it waits for Show.
  if ((event->type() == QEvent::ParentChange && window() != this) || event->type() == QEvent::Show) {
    ensureBuilt();
  }
  return QWidget::event(event);
}

// The capture target goes first, because it needs no controller. The later steps test _alive, as
// the controller may have been destroyed before the page.
MobileLabelContentEditorPage::~MobileLabelContentEditorPage() {
  _canvasPointerIds.clear();
  label_capture_targets::remove(_canvasCaptureKey);
  if (_alive) {
    _controller->document().detachLabelCaptureKey(_canvasCaptureKey);
  }
  auto &locator = core::ServiceLocator::instance();
  // Only the page's own controller: a newer route may have replaced it already.
  if (_alive && locator.tryFind<MobileLabelContentEditorController>() == _controller) {
    // Closed before it is taken out of the locator, and not closed a second time if it is already
    // disposed.
    if (!_controller->isDisposed()) {
      _controller->onClose();
    }
    locator.remove<MobileLabelContentEditorController>({}, /*force=*/true);
  }
}

// Without a live controller nothing is left to guard, so leaving is allowed. Otherwise it is
// allowed only while the document is marked as leaving the route.
bool MobileLabelContentEditorPage::canPopNow() const {
  const MobileLabelContentEditorController *c = controller();
  return !c || c->isDisposed() || c->document().isPoppingEditorRoute();
}

void MobileLabelContentEditorPage::popRefused() {
  // Returns at once while the request runs on. The page and the controller are passed as weak
  // pointers, and the callback tests the page again, because either may be gone when it is called.
  runExitRequest({QPointer<QWidget>(this),
                  [self = QPointer<MobileLabelContentEditorPage>(this)] {
                    if (self && self->popRoute) {
                      self->popRoute();
                    }
                  }},
                 QPointer<MobileLabelContentEditorController>(controller()));
}

// The nearest shell takes over the whole request, so the guard is not asked here in that case.
void MobileLabelContentEditorPage::requestPop() {
  for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
    if (auto *shell = qobject_cast<PhoneShell *>(up)) {
      shell->pop();
      return;
    }
  }
  // Not in a phone shell: the guard is asked all the same.
  if (!canPopNow()) {
    popRefused();
  } else if (popRoute) {
    popRoute();
  }
}

CanvasViewOptionsSheet *MobileLabelContentEditorPage::_showCanvasViewOptions() {
  // Before the screen is built, or once the controller is gone, there is nothing to show options
  // for and the result is null.
  if (!controller() || !_body) {
    return nullptr;
  }
  return CanvasViewOptionsSheet::open(*controller(), this);
}

void MobileLabelContentEditorPage::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0x11, 0x12, 0x14));
}

void MobileLabelContentEditorPage::keyPressEvent(QKeyEvent *event) {
  // Returning without the base handler keeps Escape from travelling on to the parent widget, which
  // could act on it a second time.
  if (event->key() == Qt::Key_Escape) {
    requestPop();
    return;
  }
  QWidget::keyPressEvent(event);
}

// Clearing the focus lets a field being edited know that it is finished when the user presses
// beside it.
void MobileLabelContentEditorPage::dismissKeyboardFocus() {
  // Only a focus inside the page that is not the page itself.
  QWidget *focused = QApplication::focusWidget();
  if (focused && focused != this && isAncestorOf(focused)) {
    focused->clearFocus();
  }
}

bool MobileLabelContentEditorPage::eventFilter(QObject *watched, QEvent *event) {
  // Presses are only observed: the event goes on to its widget, so the press that ends text input
  // still reaches the canvas.
  if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::TouchBegin) &&
      (watched == _body || watched == _canvasArea)) {
    dismissKeyboardFocus();
  }
  if (_body && watched == _body && event->type() == QEvent::Resize) {
    // The canvas area takes its height from the body's (the keyboard sheet places
    // itself at the body's bottom edge).
    _canvasArea->setAvailableHeight(_body->height());
  }
  return QWidget::eventFilter(watched, event);
}
