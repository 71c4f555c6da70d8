// Pictures of the editor's property sidebar: each scene puts the sidebar host of a
// fresh editor into a window of the sidebar's column size and grabs it.
#include "sidebar_scenes.h"

#include "sidebar_window.h"

#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/element_factory.h"
#include "label_editor/elements/non_code/text_widget.h"
#include "label_editor/elements/non_code/unfill_box.h"
#include "label_editor/elements/one_dimensional/code128.h"
#include "label_editor/elements/rfid/rfid_widget_controller.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/models/data_link/const_data_link_information.h"
#include "label_editor/repositories/font_repository.h"
#include "label_editor/views/sidebar/side_bar_frame.h"
#include "label_editor/views/sidebar/widget_detail_tree.h"
#include "link/globals.h"
#include "shell/overlay_controllers.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <functional>
#include <vector>

namespace sidebar_scenes {

namespace {

// One picture: build fills a fresh sidebar window, and name becomes the file name without its
// ending. Scenes that leave out the height get 1000; longer panels ask for more so that they are
// not cut off.
struct SidebarScene {
  QString name;
  std::function<void(SidebarWindow &)> build;
  int height = 1000;
};

// Handles events until a change of panel has gone through. Events posted while old panels are
// deleted or new ones laid out are picked up by the next of the four rounds.
void settleSidebar() {
  for (int i = 0; i < 4; ++i) {
    QCoreApplication::processEvents();
    // Panels that were replaced go now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// The twelve linear codes' panels, Code 128 in each of its encoding modes; tall enough
// for the whole panel.
std::vector<SidebarScene> linearCodeScenes() {
  constexpr int height = 1280;
  std::vector<SidebarScene> scenes;
  // The mode is also the index into the names, so both lists have to keep the same order.
  for (const int mode : {0, 1, 2}) {
    static const char *const names[] = {"standard", "gs1", "hibc"};
    scenes.push_back({QStringLiteral("sidebar_code128_panel_%1").arg(QLatin1String(names[mode])),
                      [mode](SidebarWindow &w) {
                        auto *code =
                            qobject_cast<Code128Controller *>(w.add(LabelWidgetType::code128, "code"));
                        // The mode is set before the element gets the focus, so the panel comes up
                        // with it already in place.
                        code->updateEncodingMode(mode, false);
                        code->onFocusChange();
                      },
                      height});
  }
  // Follows the header's own order of kinds, so a kind added there gets a picture without a change
  // here. Code 128 is left out because the loop above has made its three.
  for (const LabelWidgetType kind : SideBarHeader::linearKindOrder()) {
    if (kind == LabelWidgetType::code128)
      continue;
    // The kind's name is lowered and loses its hyphens: one called "EAN-13" would give
    // sidebar_ean13_panel. The kind is captured by value because the scene is built long after
    // this loop has ended.
    scenes.push_back(
        {QStringLiteral("sidebar_%1_panel").arg(kind.widgetType().toLower().remove(QLatin1Char('-'))),
         [kind](SidebarWindow &w) { w.add(kind, "code")->onFocusChange(); }, height});
  }
  return scenes;
}

std::vector<SidebarScene> sidebarScenes() {
  // Focusing an element brings its panel up, so the scenes make their changes first and focus
  // last. The label settings scene adds nothing, which leaves the sidebar as it is with no element
  // in focus.
  return {
      {"sidebar_label_settings", [](SidebarWindow &) {}},
      {"sidebar_box_panel",
       [](SidebarWindow &w) { w.add(LabelWidgetType::unfilledBox, "box")->onFocusChange(); }},
      {"sidebar_box_panel_rounded",
       [](SidebarWindow &w) {
         auto *box = qobject_cast<FillBoxesController *>(w.add(LabelWidgetType::unfilledBox, "box"));
         box->updateBoxShape(BoxShapeType::roundedRectangle);
         box->onFocusChange();
       }},
      {"sidebar_text_panel", [](SidebarWindow &w) { w.addText()->onFocusChange(); }, 1500},
      {"sidebar_text_panel_multi_line",
       [](SidebarWindow &w) {
         TextWidgetController *text = w.addText();
         text->setIsMultiLine(true);
         text->setLineSpacing(1.5);
         text->onFocusChange();
       },
       1500},
      {"sidebar_text_panel_bold",
       [](SidebarWindow &w) {
         TextWidgetController *text = w.addText();
         text->setIsTextBold(true);
         text->onFocusChange();
       },
       1500},
      {"sidebar_line_panel", [](SidebarWindow &w) { w.add(LabelWidgetType::line, "line")->onFocusChange(); }},
      {"sidebar_rfid_closed", [](SidebarWindow &w) { w.addRfid()->onFocusChange(); }},
      {"sidebar_rfid_tid_lock",
       [](SidebarWindow &w) {
         RfidWidgetController *rfid = w.addRfid();
         // The advanced part is opened first, so that the lock set next lies in view.
         rfid->toggleAdvancedExpanded();
         rfid->setAccessControl(RfidWidgetController::LockGroup::tid, 1);
         rfid->onFocusChange();
       },
       1400},
      {"sidebar_rfid_hex_warning",
       [](SidebarWindow &w) {
         RfidWidgetController *rfid = w.addRfid();
         // Three hex digits do not make up whole bytes, which is the case this picture is for.
         qobject_cast<ConstDataLinkInformation *>(rfid->dataLinkers().front().get())
             ->updateConstData(QStringLiteral("ABC"));
         rfid->updateData(false);
         rfid->onFocusChange();
       }},
      {"sidebar_locked_element",
       [](SidebarWindow &w) {
         WidgetSpecificController *code = w.add(LabelWidgetType::qrCode, "qr");
         code->updateIsLocked(true);
         code->setIsMirrorHorizontal(true);
         code->onFocusChange();
       }},
      {"sidebar_kind_menu_open",
       [](SidebarWindow &w) {
         w.add(LabelWidgetType::code128, "code")->onFocusChange();
         // The header must belong to the focused element's panel, so the change of panel is
         // finished before it is looked up and its menu opened.
         settleSidebar();
         if (auto *header = w.host->findChild<SideBarHeader *>())
           header->toggleKindMenu();
       }},
  };
}

}  // namespace

// Builds each scene in a window of its own, so no element or focus carries over to the next. A
// file that cannot be written is counted and the rest go on.
int writePictures(const QString &dir, core::ManualClock &clock) {
  int failures = 0;
  std::vector<SidebarScene> scenes = sidebarScenes();
  for (SidebarScene &scene : linearCodeScenes())
    scenes.push_back(std::move(scene));
  for (const SidebarScene &scene : scenes) {
    SidebarWindow w(scene.height);
    scene.build(w);
    settleSidebar();
    // Moves time on between two rounds of events, so that whatever waits on the clock has come due
    // and its effects are drawn before the grab.
    clock.advance(500);
    settleSidebar();
    QImage shot = w.window.grab().toImage();
    // An open kind menu is a window of its own: drawn over the grab where it stands.
    if (auto *header = w.host->findChild<SideBarHeader *>(); header && header->kindMenu()) {
      QMenu *menu = header->kindMenu();
      QPainter p(&shot);
      // The menu's position is in screen coordinates and has to be turned into the window's: with
      // the window at (100, 80) and the menu at (110, 160) it is drawn at (10, 80). Parts beyond
      // the window's edge are cut off.
      p.drawPixmap(w.window.mapFromGlobal(menu->pos()), menu->grab());
    }
    const QString file = QDir(dir).filePath(scene.name + QStringLiteral(".png"));
    if (!shot.save(file, "PNG")) {
      std::fprintf(stderr, "label_gallery: cannot write %s\n", qPrintable(file));
      ++failures;
    }
  }
  return failures;
}

}  // namespace sidebar_scenes
