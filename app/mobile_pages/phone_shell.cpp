#include "mobile_pages/phone_shell.h"

#include "core/sdk_log.h"
#include "mobile_pages/phone_page_slide.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPainter>
#include <QPointer>
#include <QShortcut>
#include <QStackedLayout>

#include <map>

namespace phone_shell_parts {

namespace {
struct Parts {
  std::map<MobileTab, Builder> tabs;
  std::map<QString, ArgumentBuilder> routes;
};
Parts &parts() {
  static Parts value;
  return value;
}
}  // namespace

void setTabPage(MobileTab tab, Builder builder) {
  parts().tabs[tab] = std::move(builder);
}
void setRoute(const QString &name, Builder builder) {
  if (!builder) {
    parts().routes[name] = {};
    return;
  }
  parts().routes[name] = [builder = std::move(builder)](const nlohmann::ordered_json &) { return builder(); };
}
void setRoute(const QString &name, ArgumentBuilder builder) {
  parts().routes[name] = std::move(builder);
}
bool hasRoute(const QString &name) {
  const auto it = parts().routes.find(name);
  return it != parts().routes.end() && it->second;
}
QStringList routeNames() {
  QStringList names;
  for (const auto &[name, builder] : parts().routes) {
    if (builder) {
      names << name;
    }
  }
  return names;
}
void clear() {
  parts() = Parts();
}

SavedParts::SavedParts() : _tabs(parts().tabs), _routes(parts().routes) {}
SavedParts::~SavedParts() {
  parts().tabs = std::move(_tabs);
  parts().routes = std::move(_routes);
}

Builder tabPage(MobileTab tab) {
  const auto it = parts().tabs.find(tab);
  return it == parts().tabs.end() ? Builder() : it->second;
}
ArgumentBuilder route(const QString &name) {
  const auto it = parts().routes.find(name);
  return it == parts().routes.end() ? ArgumentBuilder() : it->second;
}

}  // namespace phone_shell_parts

bool phone_back_keys::isBack(const QKeyEvent &event) {
  if (event.key() == Qt::Key_Escape || event.key() == Qt::Key_Back) {
    return true;
  }
  // Alt+Left is the back key of the desktop this layout runs on, whatever the platform's
  // key bindings say.
  const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
  return (event.key() == Qt::Key_Left && modifiers == Qt::AltModifier) || event.matches(QKeySequence::Back);
}

namespace {

const char *tabName(MobileTab tab) {
  return tab == MobileTab::account ? "account" : "dashboard";
}

// The page of a tab nobody provided yet: the shell's background alone.
QWidget *emptyPage() {
  auto *page = new QWidget;
  page->setObjectName(QStringLiteral("emptyPhonePage"));
  return page;
}

// The page stack's layout; while a page slides, the slide keeps the page where it
// paints it whenever the layout places the pages again.
class SlidingStackLayout : public QStackedLayout {
 public:
  explicit SlidingStackLayout(QWidget *parent) : QStackedLayout(parent) {}
  QPointer<PhonePageSlide> slide;

  void setGeometry(const QRect &rect) override {
    QStackedLayout::setGeometry(rect);
    if (slide) {
      slide->placeLivePage();
    }
  }
};

}  // namespace

PhoneShell::PhoneShell(MobileController *controller, QWidget *parent)
    : QWidget(parent), _controller(controller), _slide(new PhonePageSlide(this)) {
  auto *stack = new SlidingStackLayout(this);
  stack->slide = _slide;
  _stack = stack;
  _stack->setContentsMargins(0, 0, 0, 0);
  if (_controller) {
    connect(_controller, &MobileController::changed, this, [this] {
      if (_controller && _controller->currentTab() != _shownTab) {
        showTab();
      }
    });
    _shownTab = _controller->currentTab();
    QPointer<PhoneShell> self(this);
    _controller->setRouteOpener([self](const QString &route, const nlohmann::ordered_json &arguments) {
      return self && self->pushNamed(route, arguments);
    });
  }
  // Alt+Left and the system back key mean what Escape means to the page with the focus
  // (a button there would take Alt+Left as an arrow key): each goes to it as Escape,
  // which the page handles or leaves to this shell.
  for (const QKeySequence &keys : {QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_Back)}) {
    auto *shortcut = new QShortcut(keys, this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, &PhoneShell::backAsEscape);
  }
  showTab();
}

void PhoneShell::backAsEscape() {
  // The focused widget decides (a page, or a dialog over the pages); with none, the page
  // on top.
  QWidget *target = QApplication::focusWidget();
  if (!target) {
    target = currentPage();
  }
  if (!target || _backing) {
    return;
  }
  // An Escape nobody takes comes back up to the window: it is not delivered twice.
  _backing = true;
  const QPointer<PhoneShell> self(this);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &press);
  if (self) {
    _backing = false;
  }
}

PhoneShell::~PhoneShell() {
  if (_controller) {
    _controller->setRouteOpener(MobileController::ArgumentRouteOpener());
  }
}

void PhoneShell::showTab() {
  // A tab change starts the stack afresh from the tab's page, without a slide.
  _slide->finish();
  while (_stack->count() > 0) {
    QWidget *page = _stack->widget(0);
    _stack->removeWidget(page);
    page->deleteLater();
  }
  _shownTab = _controller ? _controller->currentTab() : MobileTab::dashboard;
  QWidget *page = nullptr;
  if (auto builder = phone_shell_parts::tabPage(_shownTab)) {
    page = builder();
  }
  if (!page) {
    sdk_func::info(QStringLiteral("[PhoneShell] no page for the %1 tab in this build")
                       .arg(QLatin1String(tabName(_shownTab))));
    page = emptyPage();
  }
  _stack->addWidget(page);
  _stack->setCurrentWidget(page);
  focusCurrentPage();
}

PhoneShell *PhoneShell::of(const QWidget *widget) {
  for (const QWidget *up = widget; up; up = up->parentWidget()) {
    if (auto *shell = qobject_cast<PhoneShell *>(const_cast<QWidget *>(up))) {
      return shell;
    }
  }
  return nullptr;
}

bool PhoneShell::popPage(const QWidget *page) {
  PhoneShell *shell = of(page);
  return shell && shell->currentPage() == page && shell->pop();
}

bool PhoneShell::pushNamed(const QString &route, const nlohmann::ordered_json &arguments) {
  auto builder = phone_shell_parts::route(route);
  QWidget *page = builder ? builder(arguments) : nullptr;
  if (!page) {
    sdk_func::info(QStringLiteral("[PhoneShell] no page for the route ") + route);
    return false;
  }
  page->setProperty("phoneRoute", route);
  QWidget *covered = _stack->currentWidget();
  const bool slides = slidesShown() && covered;
  const QPixmap coveredLook = slides ? covered->grab() : QPixmap();
  _stack->addWidget(page);
  _stack->setCurrentWidget(page);
  // A page that closed itself while it was being shown has nothing to slide.
  if (slides && _stack->currentWidget() == page) {
    _slide->pushed(page, coveredLook);
  } else {
    _slide->finish();
  }
  focusCurrentPage();
  return true;
}

bool PhoneShell::pop() {
  if (_stack->count() <= 1) {
    return false;
  }
  QWidget *top = _stack->widget(_stack->count() - 1);
  if (auto *guard = dynamic_cast<PhonePopGuard *>(top); guard && !guard->canPopNow()) {
    guard->popRefused();
    return false;
  }
  const bool slides = slidesShown();
  const QPixmap leaving = slides ? top->grab() : QPixmap();
  _stack->removeWidget(top);
  top->hide();
  top->deleteLater();
  _stack->setCurrentIndex(_stack->count() - 1);
  if (slides) {
    _slide->popped(top, leaving, _stack->currentWidget());
  } else {
    _slide->finish();
  }
  focusCurrentPage();
  return true;
}

void PhoneShell::focusCurrentPage() {
  QWidget *page = _stack->currentWidget();
  if (!page) {
    return;
  }
  QWidget *focused = QApplication::focusWidget();
  if (focused && page->isAncestorOf(focused)) {
    return;
  }
  // A page without a focus policy of its own still takes the keys, so that the back
  // keys reach it (and, when it leaves them, this shell).
  if (page->focusPolicy() == Qt::NoFocus) {
    page->setFocusPolicy(Qt::ClickFocus);
  }
  page->setFocus(Qt::OtherFocusReason);
}

void PhoneShell::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  QWidget *top = window();
  if (top != this && top != _keyWindow) {
    if (_keyWindow) {
      _keyWindow->removeEventFilter(this);
    }
    _keyWindow = top;
    top->installEventFilter(this);
  }
}

// With nothing focused (the focused widget was hidden, say) the window itself gets the
// keys: Escape still goes back.
bool PhoneShell::eventFilter(QObject *watched, QEvent *event) {
  if (watched == _keyWindow && event->type() == QEvent::KeyPress && !QApplication::focusWidget() &&
      isVisible() && depth() > 1 && !_backing) {
    auto *key = static_cast<QKeyEvent *>(event);
    if (phone_back_keys::isBack(*key)) {
      backAsEscape();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void PhoneShell::keyPressEvent(QKeyEvent *event) {
  const bool back = phone_back_keys::isBack(*event);
  if (!back) {
    QWidget::keyPressEvent(event);
    return;
  }
  // The tab's own page has nothing below it: the key is left to the window.
  if (depth() <= 1) {
    event->ignore();
    return;
  }
  event->accept();
  pop();
}

void PhoneShell::finishTransition() {
  _slide->finish();
}

bool PhoneShell::isSliding() const {
  return _slide->isRunning();
}

bool PhoneShell::slidesShown() const {
  // A shell nobody sees places its pages at once.
  return isVisible() && width() > 0 && height() > 0;
}

int PhoneShell::depth() const {
  return _stack->count();
}

QWidget *PhoneShell::currentPage() const {
  return _stack->currentWidget();
}

void PhoneShell::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Window));
}
