#pragma once

#include "mobile/mobile_controller.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <nlohmann/json.hpp>

#include <functional>
#include <map>

class PhonePageSlide;
class QStackedLayout;

// What the phone modules put into the phone shell: the page of each tab and the
// named routes ("/details", "/maintenance", ...) that pages push. A tab without a page
// shows an empty one. A route's page may read the arguments of the push that builds it
// (null when the push gave none).
namespace phone_shell_parts {
using Builder = std::function<QWidget *()>;
using ArgumentBuilder = std::function<QWidget *(const nlohmann::ordered_json &arguments)>;
void setTabPage(MobileTab tab, Builder builder);
void setRoute(const QString &name, Builder builder);
void setRoute(const QString &name, ArgumentBuilder builder);
bool hasRoute(const QString &name);
// The names of the routes provided, in order (for the walks over every page).
QStringList routeNames();
void clear();
// Holds the table as it was and puts it back when it goes: a test that sets or clears
// routes leaves the ones the program registered at load for the tests after it.
class SavedParts {
 public:
  SavedParts();
  ~SavedParts();
  SavedParts(const SavedParts &) = delete;
  SavedParts &operator=(const SavedParts &) = delete;

 private:
  std::map<MobileTab, Builder> _tabs;
  std::map<QString, ArgumentBuilder> _routes;
};
}  // namespace phone_shell_parts

class QKeyEvent;

// The keys that go back one page: the system back key, Escape and Alt+Left.
namespace phone_back_keys {
bool isBack(const QKeyEvent &event);
}

// A page that may refuse to be popped: while canPopNow() is false a pop is refused and
// the page is told (it may then ask the user and pop itself).
class PhonePopGuard {
 public:
  virtual ~PhonePopGuard() = default;
  virtual bool canPopNow() const = 0;
  virtual void popRefused() = 0;
};

// The phone layout's root: a page stack whose bottom is the current tab's page
// (rebuilt when the shell's controller changes tab) with the pushed routes above it.
// Pushes and pops slide (PhonePageSlide) while the shell is shown; the stack itself
// changes at once, so the new current page takes input (and the keyboard focus) from
// the first frame. The system back key, Escape and Alt+Left that no page takes pop the
// top page.
class PhoneShell : public QWidget {
  Q_OBJECT

 public:
  explicit PhoneShell(MobileController *controller, QWidget *parent = nullptr);
  ~PhoneShell() override;

  // The shell that holds the widget, or null.
  static PhoneShell *of(const QWidget *widget);
  // Pops the shell that holds the page when the page is its top one; false otherwise.
  static bool popPage(const QWidget *page);

  // Pushes the named route's page; false, with a log line, for a route nobody provided.
  bool pushNamed(const QString &route, const nlohmann::ordered_json &arguments = nullptr);
  // Pops the top page; the tab's page stays. A guarded page that refuses stays.
  bool pop();
  int depth() const;
  QWidget *currentPage() const;
  MobileTab shownTab() const { return _shownTab; }
  // Whether a push or pop is still sliding, and ending the slide at once.
  bool isSliding() const;
  void finishTransition();

 protected:
  void paintEvent(QPaintEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void showTab();
  // The back keys other than Escape, delivered to the focused page as Escape.
  void backAsEscape();
  // The current page takes the keyboard focus unless something inside it has it.
  void focusCurrentPage();
  bool slidesShown() const;

  QPointer<MobileController> _controller;
  PhonePageSlide *_slide;
  QStackedLayout *_stack;
  // The window whose own keys (nothing focused) this shell watches.
  QPointer<QWidget> _keyWindow;
  bool _backing = false;
  MobileTab _shownTab = MobileTab::dashboard;
};
