#pragma once

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>

class MenuPageController;
class QStackedLayout;
class QHBoxLayout;
class StartupZnteOpenGate;
class StartupConnection;

// What later subsystems put into the home page frame: the sidebar, the page of each
// main-menu entry (0 settings, 1 files, 2 scripts, 3 dashboard, 4 users, 5 maintenance,
// 6 label editor, 7 visual check), the settings status bar and the assistant button.
// A part nobody registered shows nothing.
namespace home_page_parts {
using Builder = std::function<QWidget *()>;
void setSidebar(Builder builder);
void setPage(int entry, Builder builder);
void setStatusBar(Builder builder);
void setFloatingButton(Builder builder);
void clear();
// True while the home frame builds the shown page again for a change of language (the old
// page's end and the new one's start): the page goes on with what its controllers hold
// instead of ending a visit and starting a new one.
bool rebuildingForLanguage();
}  // namespace home_page_parts

// The desktop home page frame: sidebar, a 1 px divider and the selected entry's page;
// label documents dropped on the window open in the label editor; closing the window
// asks about unsaved label documents first. A change of interface language builds the
// shown page again, so every text of it is of the new language; what it holds lives in
// its controllers, and its scroll positions are put back.
class MyHomePage : public QWidget {
  Q_OBJECT

 public:
  explicit MyHomePage(MenuPageController &menu, QWidget *parent = nullptr);
  ~MyHomePage() override;

  // Keeps the ".znte" paths (any case); selects the label editor, waits 60 ms and opens
  // them one after another while the page exists.
  QCoro::Task<> _openExternalZnteFiles(QStringList paths);
  // Called when the user closes the window while the close guard is on.
  QCoro::Task<> onWindowClose();
  static void _exitApp();

  // The page widget shown for the selected entry (null when none is registered).
  QWidget *currentPage() const { return _page; }
  int shownEntry() const { return _shownEntry; }
  // The status bar along the bottom (null when none is registered).
  QWidget *statusBar() const { return _statusBar; }
  // The assistant's floating button (null when it is absent).
  QWidget *floatingButton() const { return _floatingButton; }
  // What the page does with printers (null when the printer services are not
  // registered, as in a shell without them).
  StartupConnection *startupConnection() const { return _startup; }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dropEvent(QDropEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  // Shows the selected entry's page; force builds it again even when it is shown.
  void rebuild(bool force = false);
  // The page again in the new language.
  void retranslate();
  // Lays the status bar over the bottom of the page area, on top.
  void placeStatusBar();
  // Creates the start-up connection and runs its creation sequence.
  void startPrinterConnection();
  // Shows or removes the assistant's floating button.
  void placeFloatingButton();

  MenuPageController &_menu;
  QHBoxLayout *_row;
  QWidget *_pageArea;
  QPointer<QWidget> _page;
  QPointer<QWidget> _statusBar;
  QPointer<QWidget> _floatingButton;
  int _shownEntry = -1;
  QPointer<QWidget> _guardedWindow;
  StartupConnection *_startup = nullptr;  // child
};

// Ordinary or drop paths that name label documents, in order.
QStringList znteDocuments(const QStringList &paths);
