// Pictures of the editor's top bar, left bar, file menu and welcome screen, each in a
// window of its own with the printer flags and recent files the scene names.
#include "chrome_scenes.h"

#include "core/service_locator.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/non_code/line_widget.h"
#include "label_editor/elements/non_code/text_widget.h"
#include "label_editor/elements/non_code/unfill_box.h"
#include "label_editor/views/editor_overlays.h"
#include "label_editor/views/leftbar/label_editor_left_bar.h"
#include "label_editor/views/leftbar/label_item_object_list.h"
#include "label_editor/views/topbar/label_editor_top_bar.h"
#include "label_editor/views/welcome_screen.h"
#include "link/globals.h"
#include "link/globals_compat.h"
#include "printers/printers_controller.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/drop_downs.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <functional>
#include <memory>

namespace chrome_scenes {

namespace {

// Plays 20 steps of 25 ms, 500 ms in all. Events run after each step, so a timer or animation
// started by one of them still gets the remaining steps; a single jump of 500 ms would leave it at
// its start.
void settle(core::ManualClock &clock) {
  for (int i = 0; i < 20; ++i) {
    clock.advance(25);
    QCoreApplication::processEvents();
  }
}

// Grabs the widget as it is now, so callers settle first. A failed write is reported on stderr and
// returned as false, which the callers turn into one failure.
bool save(QWidget &what, const QString &folder, const char *name) {
  const QString file = QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
  if (what.grab().save(file, "PNG"))
    return true;
  std::fprintf(stderr, "label_gallery: cannot write %s\n", qPrintable(file));
  return false;
}

// T needs a constructor taking the editor and an id. The returned pointer owns nothing: the local
// share ends with this function, so the pointer is good only while the editor keeps its own share
// of the element.
template <typename T>
WidgetSpecificController *addElement(LabelEditorController &editor, const char *uuid,
                                     const char *description) {
  // The same uuid goes to the constructor and into the JSON, so the element and its data agree on
  // the id. The empty "values" object supplies no saved settings.
  auto element = std::make_shared<T>(&editor, QString::fromLatin1(uuid));
  editor.addLabelItem(element,
                      nlohmann::ordered_json{{"uuid", uuid}, {"values", nlohmann::ordered_json::object()}});
  element->updateDescription(QString::fromLatin1(description), false);
  return element.get();
}

// Numbers the paths from 1, and arg fills both places with the same number: the first is
// "/home/user/labels/shelf 1/Shelf label 1.znte". A count of 0 gives an empty list.
QStringList recentFiles(int count) {
  QStringList paths;
  for (int i = 0; i < count; ++i)
    paths << QStringLiteral("/home/user/labels/shelf %1/Shelf label %1.znte").arg(i + 1);
  return paths;
}

// One window with the editor, the printer list and the scene's widget in it.
struct Host {
  // The order of these members matters. The editor is made first and destroyed last, so the window
  // and the widgets in it, which hold pointers to the editor, go before it does.
  ScopedLabelEditor scoped;
  QWidget window;
  // Bound from scoped, so it has to stay declared after it.
  LabelEditorController &editor = scoped.editor();

  explicit Host(QSize size) {
    window.resize(size);
    window.setAutoFillBackground(true);
    QPalette colours = window.palette();
    colours.setColor(QPalette::Window, QColor(0xEE, 0xEE, 0xEE));
    window.setPalette(colours);
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Set before a scene adds widgets, so that overlays they open land in this window and are part
    // of its grab.
    shell::overlay_host::setRoot(&window);
  }
  // Runs while the window and the editor both still exist: the open overlay is taken down first,
  // then the root is cleared so that it doesn't point to a destroyed window.
  ~Host() {
    editor_overlays::of(editor).hideOverlay();
    shell::overlay_host::setRoot(nullptr);
  }
  // The cast holds because the constructor gives the window a QVBoxLayout. Adding the widget makes
  // it a child of the window, which then deletes it, so callers pass a plain new widget.
  void add(QWidget *widget, int stretch = 0) {
    static_cast<QVBoxLayout *>(window.layout())->addWidget(widget, stretch);
  }
};

}  // namespace

int writePictures(const QString &dir, core::ManualClock &clock) {
  // The scenes write straight to these globals, so the caller's values are kept here and put back
  // once the scenes that need others are done.
  const bool previousLanguage = globals::isNonChineseLanguage;
  const bool previousConnected = globals::isConnected;
  const bool previousCompat = globals::compatibilityMode;
  const bool previousOld = globals::isOldPrinter;
  globals::isNonChineseLanguage = true;
  // The pointer away from every window, so no control shows its hover look.
  QCursor::setPos(5000, 5000);
  auto &locator = core::ServiceLocator::instance();
  // A controller already registered under "pc" is used as it is and left in place. Only one that
  // is put in here is removed at the end.
  const bool ownPrinters = !locator.isRegistered<PrintersController>(QStringLiteral("pc"));
  if (ownPrinters)
    locator.put<PrintersController>(std::make_unique<PrintersController>(), QStringLiteral("pc"));
  PrintersController &printers = PrintersController::find();
  int failures = 0;

  const QString topFolder = QDir(dir).filePath(QStringLiteral("topbar"));
  QDir().mkpath(topFolder);
  struct TopScene {
    const char *name;
    bool compatibility;
    bool connected;
    bool selected;
  };
  for (const TopScene scene :
       {TopScene{"topbar_no_compat_icon_delete_off_print_disabled", false, false, false},
        TopScene{"topbar_compat_icon_delete_on", true, false, true},
        TopScene{"topbar_connected_delete_off", false, true, false}}) {
    // Set before the host and the bar are built, so the bar finds this scene's flags from its
    // construction on.
    globals::compatibilityMode = scene.compatibility;
    globals::isConnected = scene.connected;
    globals::isOldPrinter = false;
    Host host(QSize(1147, 49));
    host.editor.tabManager()->openFileInTab(QStringLiteral("/home/user/labels/Pallet.znte"));
    host.editor.tabManager()->addTab();
    auto *bar = new label_editor::Topbar(&host.editor);
    bar->setFixedHeight(49);
    host.add(bar, 1);
    host.window.show();
    // Sent once the bar exists, so that whatever in it listens to the printers takes up the flags
    // assigned above.
    printers.notify();
    WidgetSpecificController *text = addElement<TextWidgetController>(host.editor, "t", "Text 1");
    // Both branches set the selection outright, so the state of the delete button doesn't hang on
    // whether adding an element also selects it.
    if (scene.selected)
      host.editor.setCurrentWidgetController(text);
    else
      host.editor.clearSelection();
    settle(clock);
    failures += save(host.window, topFolder, scene.name) ? 0 : 1;
  }
  // Put back before the left bar and welcome scenes, which therefore run with the caller's printer
  // flags. The language stays switched until the very end.
  globals::compatibilityMode = previousCompat;
  globals::isConnected = previousConnected;
  globals::isOldPrinter = previousOld;

  const QString leftFolder = QDir(dir).filePath(QStringLiteral("leftbar"));
  QDir().mkpath(leftFolder);
  using LeftScene = std::function<void(Host &, LabelEditorLeftBar &)>;
  // Each function runs on a bar that is already shown and settled, and changes it into the state
  // its name promises. An empty function pictures the bar as it starts.
  const QList<QPair<const char *, LeftScene>> leftScenes = {
      {"left_bar_untitled", [](Host &, LabelEditorLeftBar &) {}},
      {"left_bar_saved",
       [](Host &h, LabelEditorLeftBar &) {
         h.editor.computerFiles()->currentFilePath = QStringLiteral("/home/user/labels/Pallet.znte");
         h.editor.setFileSaveState(QStringLiteral("Changes Saved"));
       }},
      {"left_bar_save_failed",
       [](Host &h, LabelEditorLeftBar &) {
         h.editor.computerFiles()->currentFilePath = QStringLiteral("/home/user/labels/Pallet.znte");
         h.editor.setFileSaveState(QStringLiteral("File saved failed"));
       }},
      {"element_list_selected_hidden_locked",
       [](Host &h, LabelEditorLeftBar &) {
         addElement<FillBoxesController>(h.editor, "box", "Box 1");
         WidgetSpecificController *line = addElement<LineWidgetController>(h.editor, "line", "Line 1");
         WidgetSpecificController *hidden =
             addElement<TextWidgetController>(h.editor, "hidden", "Text 2 (hidden)");
         WidgetSpecificController *selected = addElement<TextWidgetController>(h.editor, "text", "Text 1");
         line->updateIsLocked(true, false);
         hidden->updateIsVisible(false, false);
         // Drops whatever selection the added elements left behind, so that "Text 1" is the one
         // element selected in the list.
         h.editor.clearSelection();
         h.editor.setCurrentWidgetController(selected);
       }},
      {"left_bar_sections_collapsed",
       [](Host &h, LabelEditorLeftBar &bar) {
         addElement<TextWidgetController>(h.editor, "text", "Text 1");
         // toggle flips a section instead of setting it, so the picture shows collapsed sections
         // only as long as a new bar starts with both open.
         bar.widgetListSection()->toggle();
         bar.sharedVariableSection()->toggle();
       }},
      {"file_menu_no_recent", [](Host &, LabelEditorLeftBar &bar) { bar._showFileMenu(); }},
      {"file_menu_ten_recent",
       [](Host &h, LabelEditorLeftBar &bar) {
         // The lists are filled before the menu opens. The current file is the second recent
         // entry, index 1, "Shelf label 2.znte", so the picture has an open file that is also a
         // recent one.
         h.editor.computerFiles()->recentFiles = recentFiles(10);
         h.editor.computerFiles()->currentFilePath = recentFiles(10)[1];
         h.editor.setFileSaveState(QStringLiteral("Changes Saved"));
         bar._showFileMenu();
       }},
  };
  for (const auto &[name, build] : leftScenes) {
    // The name's prefix picks the window size: a menu scene gets 420 by 520 to leave room beside
    // the bar, the others get exactly the bar's width of 175. A new menu scene has to keep the
    // "file_menu" prefix or its menu is cut off.
    const bool menu = QByteArray(name).startsWith("file_menu");
    Host host(menu ? QSize(420, 520) : QSize(175, 420));
    host.editor.tabManager()->addTab();
    auto *bar = new LabelEditorLeftBar(&host.editor);
    bar->setFixedWidth(175);
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(bar);
    // Takes up the width beyond the bar, 420 - 175 = 245 in the menu scenes, which keeps the bar
    // at the left edge.
    line->addStretch(1);
    host.add(row, 1);
    host.window.show();
    // Settled once so that the scene acts on a bar that has been laid out, and again after it so
    // that the changes it made are drawn.
    settle(clock);
    build(host, *bar);
    settle(clock);
    failures += save(host.window, leftFolder, name) ? 0 : 1;
  }

  const QString welcomeFolder = QDir(dir).filePath(QStringLiteral("welcome"));
  QDir().mkpath(welcomeFolder);
  // The file name below tells only zero from not zero, so a further count in this list would
  // overwrite the picture with eight files unless it gets a name too.
  for (const int count : {0, 8}) {
    Host host(QSize(900, 640));
    // Filled before the welcome screen is built, so it can read the list in its constructor.
    host.editor.computerFiles()->recentFiles = recentFiles(count);
    host.add(new WelcomeScreen(&host.editor), 1);
    host.window.show();
    settle(clock);
    failures +=
        save(host.window, welcomeFolder, count == 0 ? "welcome_no_recent" : "welcome_eight_recent") ? 0 : 1;
  }

  // The hosts live inside the loops above and are gone by now, so no bar is left that could still
  // use the controller. The printers reference must not be used after this.
  if (ownPrinters)
    locator.remove<PrintersController>(QStringLiteral("pc"));
  globals::isNonChineseLanguage = previousLanguage;
  return failures;
}

}  // namespace chrome_scenes
