// Pictures of the document tab bar over a strip of the page below it, so a menu or a
// dragged chip has room to show.
#include "tab_bar_scenes.h"

#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/tab_manager.h"
#include "label_editor/views/topbar/editor_tab_bar.h"
#include "link/globals.h"

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>

namespace tab_bar_scenes {

namespace {

// The tab bar with an editor of its own, 49 high at the top of a 200 high window; the 151 below
// stand for the page. The scoped editor is declared first and so outlives the host and the bar in
// it, which works on that editor.
struct BarHost {
  ScopedLabelEditor scoped;
  QWidget host;
  EditorTabBar *bar = nullptr;

  explicit BarHost(int width) {
    host.resize(width, 200);
    host.setAutoFillBackground(true);
    QPalette colours = host.palette();
    colours.setColor(QPalette::Window, Qt::white);
    host.setPalette(colours);
    auto *column = new QVBoxLayout(&host);
    column->setContentsMargins(0, 0, 0, 0);
    bar = new EditorTabBar(&scoped.editor(), &host);
    bar->setFixedHeight(49);
    column->addWidget(bar);
    column->addStretch(1);
  }
  TabManager &tabs() { return *scoped.editor().tabManager(); }
};

// Forty steps of 25 move the clock on by 1000 ms in all, with events handled after each, so that
// animations run through to their end.
void settle(core::ManualClock &clock) {
  for (int i = 0; i < 40; ++i) {
    clock.advance(25);
    QCoreApplication::processEvents();
  }
}

// A move made while the left button is held: no button caused the event, but the left one is
// listed as down. It is delivered at once and the real pointer stays where it is.
void sendMove(QWidget *target, QPoint at) {
  QMouseEvent move(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
  QCoreApplication::sendEvent(target, &move);
}

// Tells the widget that the pointer has entered at its centre. No leave event follows, so the
// hover look holds until the grab.
void hover(QWidget *target) {
  const QPointF at = QRectF(target->rect()).center();
  QEnterEvent enter(at, target->mapToGlobal(at), target->mapToGlobal(at));
  QCoreApplication::sendEvent(target, &enter);
}

// Returns false when the file cannot be written, for instance because the folder is missing, and
// names the file on stderr.
bool save(const QPixmap &picture, const QString &dir, const char *name) {
  const QString file = QDir(dir).filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
  if (picture.save(file, "PNG"))
    return true;
  std::fprintf(stderr, "label_gallery: cannot write %s\n", qPrintable(file));
  return false;
}

}  // namespace

// The pictures go into a tab_bar folder below dir. The language flag is switched once around all
// scenes and put back at the end, and a picture that fails is counted without stopping the rest.
int writePictures(const QString &dir, core::ManualClock &clock) {
  const bool previousLanguage = globals::isNonChineseLanguage;
  globals::isNonChineseLanguage = true;
  const QString folder = QDir(dir).filePath(QStringLiteral("tab_bar"));
  // Makes missing parent folders too. If it fails, the saves below fail in turn and are counted
  // there.
  QDir().mkpath(folder);
  int failures = 0;
  using Scene = std::function<QPixmap(BarHost &)>;
  const QList<QPair<const char *, Scene>> scenes = {
      {"tab_bar_one_tab",
       [&](BarHost &h) {
         h.tabs().addTab();
         settle(clock);
         return h.host.grab(QRect(0, 0, h.host.width(), 49));
       }},
      {"tab_bar_overflow_right_arrow",
       [&](BarHost &h) {
         // Six untitled tabs and one with a long name are more than the 520 wide bar of this scene
         // can hold.
         for (int i = 0; i < 6; ++i)
           h.tabs().addTab();
         h.tabs().openFileInTab(QStringLiteral("/labels/Shipping label with a long name.znte"));
         settle(clock);
         return h.host.grab(QRect(0, 0, h.host.width(), 49));
       }},
      {"tab_bar_scrolled_to_end_left_arrow",
       [&](BarHost &h) {
         for (int i = 0; i < 6; ++i)
           h.tabs().addTab();
         h.tabs().openFileInTab(QStringLiteral("/labels/Shipping label with a long name.znte"));
         settle(clock);
         // Settling after each scroll lets the next check see where the bar has come to rest. The
         // limit of ten ends the loop even if the bar keeps saying it can go on.
         for (int i = 0; i < 10 && h.bar->canScrollRight(); ++i) {
           h.bar->scrollRight();
           settle(clock);
         }
         return h.host.grab(QRect(0, 0, h.host.width(), 49));
       }},
      {"tab_bar_hovered_inactive_tab",
       [&](BarHost &h) {
         for (int i = 0; i < 3; ++i)
           h.tabs().addTab();
         settle(clock);
         // The first tab is not the active one, as others were added after it.
         hover(h.bar->tabItems()[0]);
         settle(clock);
         return h.host.grab(QRect(0, 0, h.host.width(), 49));
       }},
      {"tab_bar_unsaved_dot",
       [&](BarHost &h) {
         h.tabs().openFileInTab(QStringLiteral("/labels/Pallet.znte"));
         // Takes no tab and marks the current one, so it has to follow directly after the tab it
         // is meant for.
         h.tabs().markUnsaved();
         h.tabs().addTab();
         h.tabs().markUnsaved();  // untitled and dirty: still the file icon
         settle(clock);
         return h.host.grab(QRect(0, 0, h.host.width(), 49));
       }},
      {"tab_bar_context_menu",
       [&](BarHost &h) {
         h.tabs().openFileInTab(QStringLiteral("/labels/Pallet.znte"));
         h.tabs().addTab();
         settle(clock);
         auto *tab = h.bar->tabItems()[0];
         h.bar->showContextMenu(tab, tab->mapToGlobal(QPoint(40, 30)));
         settle(clock);
         // Grabs the full height, not just the bar, to leave room for the menu. That is a window
         // of its own and missing from the grab, so it is painted on at its place and then closed.
         QPixmap picture = h.host.grab();
         if (QMenu *menu = h.bar->contextMenu()) {
           QPainter painter(&picture);
           painter.drawPixmap(h.host.mapFromGlobal(menu->pos()), menu->grab());
           menu->close();
         }
         return picture;
       }},
      {"tab_bar_drag_in_progress",
       [&](BarHost &h) {
         for (int i = 0; i < 3; ++i)
           h.tabs().addTab();
         h.tabs().openFileInTab(QStringLiteral("/labels/Pallet.znte"));
         settle(clock);
         auto *third = h.bar->tabItems()[2];
         auto *first = h.bar->tabItems()[0];
         QMouseEvent press(QEvent::MouseButtonPress, QPointF(30, 20), third->mapToGlobal(QPointF(30, 20)),
                           Qt::LeftButton, Qt::LeftButton, {});
         QCoreApplication::sendEvent(third, &press);
         // Mouse events carry positions relative to their receiver, and the third tab receives the
         // whole drag. If it starts 240 to the right of the first tab, a point 30 into the first
         // is -210 for the third.
         const QPoint over = third->mapFromGlobal(first->mapToGlobal(QPoint(30, 34)));
         // First a short move, 10 across and 4 down from the press, then the one over the first
         // tab, as in a real drag.
         sendMove(third, QPoint(40, 24));
         sendMove(third, over);
         // Events are handled without moving the clock, to catch the drag in the middle.
         QCoreApplication::processEvents();
         // Taller than the 49 of the bar, so that a chip dragged below its edge is not cut off.
         QPixmap picture = h.host.grab(QRect(0, 0, h.host.width(), 110));
         QMouseEvent release(QEvent::MouseButtonRelease, QPointF(over), third->mapToGlobal(QPointF(over)),
                             Qt::LeftButton, Qt::NoButton, {});
         // Ends the drag before the host is destroyed; the picture has been taken by then.
         QCoreApplication::sendEvent(third, &release);
         return picture;
       }},
  };
  for (const auto &[name, build] : scenes) {
    // The width depends on the scene's name: "overflow" or "scrolled" in it gives the narrow bar,
    // other names 760. Renaming a scene can therefore change its picture.
    BarHost host(QByteArray(name).contains("overflow") || QByteArray(name).contains("scrolled") ? 520 : 760);
    // Shown before the scene is built, because the scenes convert to and from screen coordinates
    // and need laid out tabs.
    host.host.show();
    QCoreApplication::processEvents();
    const QPixmap picture = build(host);
    if (!save(picture, folder, name))
      ++failures;
  }
  globals::isNonChineseLanguage = previousLanguage;
  return failures;
}

}  // namespace tab_bar_scenes
