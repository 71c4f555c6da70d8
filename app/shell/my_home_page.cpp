/*
 * Frames the main page: a sidebar, a divider and a page area whose content comes from builders
 * registered beforehand. A change in the menu controller leads to rebuild(), which replaces the
 * page; a change of language goes through retranslate(), which forces the same rebuild and carries
 * the scroll positions across. An event filter watches the page area for resizing and the
 * enclosing window for closing, and a close is held back until the check for unsaved documents has
 * decided. Widgets that may vanish are held in QPointers, and the coroutines recheck what they
 * need after waiting.
 */
#include "shell/my_home_page.h"

#include "core/clock.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "link/globals_compat.h"
#include "link/update_connect_info.h"
#include "printers/printers_controller.h"
#include "printers/startup_connection.h"
#include "shell/app_process.h"
#include "shell/dialog_tips.h"
#include "shell/label_editor_documents.h"
#include "shell/menu_page_controller.h"
#include "shell/page_view_state.h"
#include "shell/printer_services_startup.h"
#include "shell/show_dialog_tips.h"
#include "shell/tips.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPainter>
#include <QScopedValueRollback>
#include <QUrl>
#include <QVBoxLayout>

namespace home_page_parts {

namespace {
// Holds factories, not widgets. The frame deletes a page before it asks for the next, so a page
// builder must return a new widget on each call.
struct Parts {
  Builder sidebar;
  std::map<int, Builder> pages;
  Builder statusBar;
  Builder floatingButton;
};
Parts &parts() {
  // Created on first use, so builders can be registered from other files whatever the order of
  // static initialisation.
  static Parts p;
  return p;
}
// Returned by reference so that retranslate() can set the flag and have it rolled back by a scope
// guard.
bool &languageRebuild() {
  static bool rebuilding = false;
  return rebuilding;
}
}  // namespace

bool rebuildingForLanguage() {
  return languageRebuild();
}

void setSidebar(Builder builder) {
  parts().sidebar = std::move(builder);
}
void setPage(int entry, Builder builder) {
  parts().pages[entry] = std::move(builder);
}
void setStatusBar(Builder builder) {
  parts().statusBar = std::move(builder);
}
void setFloatingButton(Builder builder) {
  parts().floatingButton = std::move(builder);
}
// Only later lookups are affected; widgets that a home page has already built stay in place.
void clear() {
  parts() = Parts{};
}

Builder pageBuilder(int entry) {
  // find() rather than operator[], so that asking for an unregistered entry does not insert one.
  // The empty Builder returned then tests false.
  auto it = parts().pages.find(entry);
  return it == parts().pages.end() ? Builder() : it->second;
}
Builder sidebarBuilder() {
  return parts().sidebar;
}
Builder statusBarBuilder() {
  return parts().statusBar;
}
Builder floatingButtonBuilder() {
  return parts().floatingButton;
}

}  // namespace home_page_parts

QStringList znteDocuments(const QStringList &paths) {
  QStringList kept;
  for (const QString &p : paths) {
    // Only the comparison is lower-cased: "A.ZNTE" is kept with its own spelling. An empty path,
    // which toLocalFile() yields for a URL that is not a local file, is left out here.
    if (p.toLower().endsWith(QLatin1String(".znte")))
      kept << p;
  }
  return kept;
}

MyHomePage::MyHomePage(MenuPageController &menu, QWidget *parent) : QWidget(parent), _menu(menu) {
  setAcceptDrops(true);
  _row = new QHBoxLayout(this);
  _row->setContentsMargins(0, 0, 0, 0);
  _row->setSpacing(0);
  if (auto builder = home_page_parts::sidebarBuilder()) {
    _row->addWidget(builder());
  }
  auto *divider = new QWidget(this);
  divider->setFixedWidth(1);
  divider->setAutoFillBackground(true);
  QPalette pal = divider->palette();
  pal.setColor(QPalette::Window, QColor(0x3A, 0x39, 0x38));
  divider->setPalette(pal);
  _row->addWidget(divider);
  _pageArea = new QWidget(this);
  auto *pageLayout = new QVBoxLayout(_pageArea);
  pageLayout->setContentsMargins(0, 0, 0, 0);
  _row->addWidget(_pageArea, 1);
  // The status bar lies over the bottom of every main page.
  if (auto builder = home_page_parts::statusBarBuilder()) {
    _statusBar = builder();
    // The bar is a child of the page area but not part of its layout, so it covers the page
    // instead of taking space from it. The event filter is what keeps it at the bottom when the
    // area is resized.
    _statusBar->setParent(_pageArea);
    _pageArea->installEventFilter(this);
  }
  connect(&_menu, &MenuPageController::changed, this, [this] { rebuild(); });
  if (auto *localization = i18n::registeredLocalization()) {
    // Queued: a switch picked inside the page must not delete the page under its own callback.
    connect(localization, &i18n::AppLocalization::changed, this, &MyHomePage::retranslate,
            Qt::QueuedConnection);
  }
  // The menu may already have a selection that no signal will announce, so the first page is built
  // directly.
  rebuild();
  // The assistant's button floats over everything; whether it shows follows the printers.
  if (auto *printers = core::ServiceLocator::instance().tryFind<PrintersController>(QStringLiteral("pc"))) {
    connect(printers, &PrintersController::changed, this, &MyHomePage::placeFloatingButton);
  }
  placeFloatingButton();
  app_process::setCloseGuard(true);
  startPrinterConnection();
}

void MyHomePage::startPrinterConnection() {
  auto &locator = core::ServiceLocator::instance();
  // Both services must be registered; with either one absent _startup stays null, which the
  // destructor allows for.
  if (!locator.isRegistered<PrintersController>(QStringLiteral("pc")) ||
      !locator.isRegistered<UpdateConnectInfo>()) {
    sdk_func::info(
        QStringLiteral("[home] no printer services registered: printers are not connected at start"));
    return;
  }
  _startup = new StartupConnection(printer_services_startup::startupGate(), this);
  // The callback is stored in another object, so it holds the page weakly and does nothing once
  // the page is gone.
  QPointer<MyHomePage> self(this);
  _startup->openExternalZnteFiles = [self](QStringList paths) -> QCoro::Task<> {
    if (!self) {
      co_return;
    }
    QCoro::Task<> opening = self->_openExternalZnteFiles(std::move(paths));
    co_await std::move(opening);
  };
  connect(_startup, &StartupConnection::changed, this, [this] { update(); });
  _startup->initState();
}

MyHomePage::~MyHomePage() {
  // Runs while this object is still a MyHomePage; as a child, _startup itself is deleted later, in
  // the QObject destructor.
  if (_startup)
    _startup->dispose();
  if (_guardedWindow)
    _guardedWindow->removeEventFilter(this);
}

void MyHomePage::rebuild(bool force) {
  const int entry = _menu.selectedMainMenu;
  // The same entry is skipped if its page exists or there is no builder for it. A builder
  // registered after a first empty attempt therefore still gets its page at the next change.
  if (!force && entry == _shownEntry && (_page || !home_page_parts::pageBuilder(entry)))
    return;
  // Deleting through the QPointer also nulls it, so an entry without a builder leaves
  // currentPage() null.
  delete _page.data();
  _shownEntry = entry;
  if (auto builder = home_page_parts::pageBuilder(entry); builder && entry >= 0 && entry <= 7) {
    _page = builder();
    _page->setParent(_pageArea);
    _pageArea->layout()->addWidget(_page);
  }
  // The new page was added above the bar in stacking order, so the bar has to be raised again.
  placeStatusBar();
  // While this widget is its own window there is nothing to guard. Each rebuild that runs to the
  // end tries again until an enclosing window is found, and the filter is then installed once.
  if (!_guardedWindow && window() && window() != this) {
    _guardedWindow = window();
    _guardedWindow->installEventFilter(this);
  }
}

void MyHomePage::retranslate() {
  if (!_page) {
    return;
  }
  // Read before the rebuild, which deletes the page these positions belong to.
  const page_view_state::ScrollPositions scrolled = page_view_state::scrollPositions(_page);
  {
    // The guard puts the old value back even if a builder throws.
    const QScopedValueRollback<bool> rebuilding(home_page_parts::languageRebuild(), true);
    rebuild(true);
  }
  if (_page) {
    // The new page's scroll ranges are known once it is laid out.
    _pageArea->layout()->activate();
    page_view_state::restoreScrollPositions(_page, scrolled);
    // The positions are set a second time from the event loop, for ranges that settle only after
    // pending layout events. The QPointer covers a page replaced before then.
    QPointer<QWidget> page = _page;
    QMetaObject::invokeMethod(
        this,
        [page, scrolled] {
          if (page) {
            page_view_state::restoreScrollPositions(page, scrolled);
          }
        },
        Qt::QueuedConnection);
  }
}

void MyHomePage::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0x1E, 0x1E, 0x1E));
}

void MyHomePage::dragEnterEvent(QDragEnterEvent *event) {
  // Any drag with URLs is accepted; the file type is checked only after the drop, so other files
  // simply open nothing.
  if (event->mimeData()->hasUrls())
    event->acceptProposedAction();
}

void MyHomePage::dropEvent(QDropEvent *event) {
  QStringList paths;
  for (const QUrl &url : event->mimeData()->urls())
    paths << url.toLocalFile();
  event->acceptProposedAction();
  // The returned task is dropped on purpose: a QCoro task starts at the call and runs on without
  // its handle.
  _openExternalZnteFiles(paths);
}

void MyHomePage::placeStatusBar() {
  if (!_statusBar) {
    return;
  }
  // A bar without a minimum height gets 30 px: in a page area 800 px high it lies at y = 770.
  const int height = _statusBar->minimumHeight() > 0 ? _statusBar->minimumHeight() : 30;
  _statusBar->setGeometry(0, _pageArea->height() - height, _pageArea->width(), height);
  _statusBar->raise();
  _statusBar->show();
}

bool MyHomePage::eventFilter(QObject *watched, QEvent *event) {
  if (watched == _pageArea && event->type() == QEvent::Resize) {
    placeStatusBar();
  }
  if (watched == _guardedWindow && event->type() == QEvent::Close && app_process::closeGuard()) {
    // Ignoring the event and returning true keeps the window open; onWindowClose() then quits the
    // application or asks the user.
    event->ignore();
    onWindowClose();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// The list is taken by value because the coroutine outlives the caller's copy.
QCoro::Task<> MyHomePage::_openExternalZnteFiles(QStringList paths) {
  const QStringList kept = znteDocuments(paths);
  if (kept.isEmpty())
    co_return;
  QPointer<MyHomePage> self(this);
  _menu.update_mainMenuSelect(6);
  co_await core::clock().delay(60);
  for (const QString &path : kept) {
    // Every wait can see the page destroyed, so this is tested before each file. The document
    // service is looked up afresh for the same reason.
    if (!self)
      co_return;
    auto *documents = core::ServiceLocator::instance().tryFind<LabelEditorDocuments>();
    if (!documents)
      co_return;
    QCoro::Task<> opening = documents->openFileDirectly(path);
    co_await std::move(opening);
  }
}

QCoro::Task<> MyHomePage::onWindowClose() {
  auto *documents = core::ServiceLocator::instance().tryFind<LabelEditorDocuments>();
  bool unsaved = false;
  // A check that fails must not close the window over work that may be unsaved: it
  // is logged and the user is asked as if documents were unsaved.
  try {
    // Without a document service there is nothing to lose, and the application exits without
    // asking.
    unsaved = documents && documents->hasAnyUnsavedChanges();
  } catch (const std::exception &e) {
    sdk_func::error(QStringLiteral("unsaved-documents check failed on close"), QString::fromUtf8(e.what()));
    unsaved = true;
  } catch (...) {
    sdk_func::error(QStringLiteral("unsaved-documents check failed on close"),
                    QStringLiteral("unknown error"));
    unsaved = true;
  }
  if (!unsaved) {
    _exitApp();
    co_return;
  }
  QPointer<LabelEditorDocuments> source(documents);
  shell::ShowDialogTips prompt(shell::Tips::customTips(QStringLiteral("0x000"), true,
                                                       i18n::tr(QStringLiteral("labelEditorUnsavedOnExit"))),
                               QStringLiteral("cancel"), [source]() {
                                 if (!source)
                                   return;
                                 // The document pointer is a parameter, not a capture: parameters
                                 // are copied into the coroutine's frame, while captures would die
                                 // with this temporary lambda at the first suspension.
                                 [](QPointer<LabelEditorDocuments> docs) -> QCoro::Task<> {
                                   try {
                                     QCoro::Task<bool> saving = docs->saveAllUnsavedFileTabs();
                                     const bool saved = co_await std::move(saving);
                                     // A result of false or an exception leaves the application
                                     // running with its documents still open.
                                     if (saved)
                                       _exitApp();
                                   } catch (const std::exception &e) {
                                     qDebug().noquote()
                                         << "save-on-exit failed: " + QString::fromUtf8(e.what()) + "\n";
                                   }
                                 }(source);
                               });
  if (auto *dialog = qobject_cast<shell::DialogTipsWithCancel *>(prompt.showDialog())) {
    // The third choice exits without saving.
    dialog->addThirdButton(i18n::tr(QStringLiteral("noButton")), [] { _exitApp(); });
  }
}

void MyHomePage::_exitApp() {
  app_process::quitApplication(0);
}

// Absent while an older printer is connected or the compatibility mode is on; kept
// (with its place and collapsed state) across the printers' updates otherwise.
void MyHomePage::placeFloatingButton() {
  const home_page_parts::Builder builder = home_page_parts::floatingButtonBuilder();
  if (!builder || globals::isOldPrinter || globals::compatibilityMode) {
    // Deleting nulls the QPointer, so a later call that allows the button builds a new one,
    // without the old one's place or state.
    delete _floatingButton.data();
    return;
  }
  if (!_floatingButton) {
    _floatingButton = builder();
    _floatingButton->setParent(this);
    _floatingButton->show();
  }
  _floatingButton->raise();
}
