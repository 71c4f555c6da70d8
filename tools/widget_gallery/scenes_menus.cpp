/*
 * Appends gallery scenes that put drop-down lists, collapsible sections and pop-up menus into
 * chosen states. A scene is a name, a size and a callback; widgets are created inside the
 * callback, on the SceneHost it receives, so registering the scenes builds no widget. Drop-down
 * scenes place a WidgetList and, where the open state is wanted, call open() on it afterwards.
 * Menu scenes first get a WindowOverlaySlot from slotOf, give its pointer to the menu as
 * overlayControllers, then pass ownership of the menu to that same slot through showOverlay.
 */
#include "scenes.h"

#include "shell/widgets/drop_downs.h"
#include "shell/widgets/file_item_widget.h"
#include "shell/widgets/overlay_slot.h"
#include "shell/widgets/overlays_dropdown.h"
#include "shell/widgets/overlays_list.h"
#include "shell/widgets/overlays_right_click.h"
#include "shell/widgets/widget_list.h"

#include <QTest>
#include <QVBoxLayout>

namespace gallery {

using namespace ui_widgets;

namespace {

// A slot that lives as long as the page.
WindowOverlaySlot *slotOf(SceneHost &h) {
  auto *slot = new WindowOverlaySlot(&h);
  // The Qt parent link is what deletes the slot, when h is destroyed; callers get a borrowed
  // pointer and must not delete it.
  slot->setParent(&h);
  return slot;
}

// Has static storage, so the scene callbacks can read it without capturing it, even when they run
// after addMenuScenes has returned.
const QStringList kMedia{"Gap", "Black mark", "Continuous"};

// Builds a new list on each call. The title "Delete" is repeated as deleteLabel by the scenes that
// use these entries, so a change to the text here has to be made there too.
QList<OverlaysRightClick::Entry> fileActions() {
  return {{"Download", "Ctrl+D"}, {"Rename", "F2"}, {"Delete", "Del"}};
}

}  // namespace

// Adds to the end of the vector and leaves scenes already in it alone, so the order of the
// push_back calls is the order of the scenes.
void addMenuScenes(std::vector<Scene> &scenes) {
  scenes.push_back({"drop_down_closed", {250, 120}, [](SceneHost &h) {
                      at(h, new WidgetList({.items = kMedia, .active = true, .selectedIndex = 1}), 20, 14);
                      at(h, new WidgetList({.items = kMedia, .active = false}), 20, 48);
                      at(h, new WidgetList({.items = kMedia, .active = true, .disabled = true}), 20, 82);
                    }});
  scenes.push_back({"drop_down_open", {250, 160}, [](SceneHost &h) {
                      auto *list = at(
                          h, new WidgetList({.items = kMedia, .active = true, .selectedIndex = 1}), 20, 14);
                      // Works on the list that at() has already placed on the host and returned;
                      // opening is a separate step, not a constructor parameter.
                      list->open();
                    }});
  scenes.push_back(
      {"drop_down_open_bounded", {250, 280}, [](SceneHost &h) {
         // Twenty entries, "1 ips" to "20 ips", against a listHeight of 216: that is under 11
         // pixels an entry, so the list has far more content than the height it is given.
         QStringList items;
         for (int i = 1; i <= 20; ++i) {
           items << QStringLiteral("%1 ips").arg(i);
         }
         auto *list =
             at(h, new WidgetList({.items = items, .active = true, .selectedIndex = 3, .listHeight = 216}),
                20, 14);
         list->open();
       }});
  scenes.push_back({"drop_down_empty", {250, 60}, [](SceneHost &h) {
                      auto *list = at(h, new WidgetList({.items = {}, .active = true}), 20, 14);
                      list->open();  // opens nothing
                    }});
  scenes.push_back(
      {"section_expanded_and_collapsed", {260, 150}, [](SceneHost &h) {
         auto *column = new QWidget(&h);
         // Placed by hand: 240 by 130 at (10, 10) leaves a 10 pixel margin on all sides of the 260
         // by 150 scene.
         column->setGeometry(10, 10, 240, 130);
         auto *layout = new QVBoxLayout(column);
         layout->setContentsMargins(0, 0, 0, 0);
         layout->setSpacing(2);
         // Created without a parent because it is handed to the first DropDown as its child.
         auto *rows = new QWidget;
         auto *rowLayout = new QVBoxLayout(rows);
         rowLayout->setContentsMargins(0, 0, 0, 0);
         for (const char *name : {"main.py", "label.py"}) {
           rowLayout->addWidget(new FileItemWidgets(
               {.iconAsset = ":/gallery/icons/file.svg", .name = name, .index = 0, .depth = 1}));
         }
         layout->addWidget(new DropDown({.child = rows, .title = "scripts", .initiallyExpanded = true}));
         layout->addWidget(new DropDown({.child = new QWidget, .title = "collapsed at level 2", .level = 2}));
         // Takes up the height left over, so the two sections stay at the top of the column
         // instead of being spread over its 130 pixels.
         layout->addStretch(1);
         // A child added to a parent that is already visible stays hidden until it is shown, and
         // this column does not go through at().
         column->show();
       }});
  // Shared by the two list menu scenes. Both callbacks capture it by value, since this local is
  // gone once the function returns while the callbacks live on in the vector; a capture by
  // reference would dangle.
  const QList<OverlayList::Entry> printerMenu{{"Printer ZT-420", ":/gallery/icons/printer.svg"},
                                              {"", "divider"},
                                              {"About", ":/gallery/icons/info.svg"},
                                              {"Disconnect", ":/gallery/icons/disconnect.svg"},
                                              {"No icon given", ""}};
  scenes.push_back({"list_menu_ethernet", {260, 210}, [printerMenu](SceneHost &h) {
                      WindowOverlaySlot *slot = slotOf(h);
                      slot->showOverlay(
                          std::make_unique<OverlayList>(OverlayList::Params{.overlayControllers = slot,
                                                                            .items = printerMenu,
                                                                            .left = 15,
                                                                            .top = 20,
                                                                            .width = 218,
                                                                            .disconnectLabel = "Disconnect",
                                                                            .connectedOverEthernet = true}));
                    }});
  // Same entries, position, width and disconnectLabel as the Ethernet scene; only
  // connectedOverEthernet is left at its default, so a difference between the two pictures comes
  // from that flag.
  scenes.push_back({"list_menu_usb", {260, 210}, [printerMenu](SceneHost &h) {
                      WindowOverlaySlot *slot = slotOf(h);
                      slot->showOverlay(std::make_unique<OverlayList>(
                          OverlayList::Params{.overlayControllers = slot,
                                              .items = printerMenu,
                                              .left = 15,
                                              .top = 20,
                                              .width = 218,
                                              .disconnectLabel = "Disconnect"}));
                    }});
  scenes.push_back({"right_click_menu", {280, 150}, [](SceneHost &h) {
                      WindowOverlaySlot *slot = slotOf(h);
                      auto menu = std::make_unique<OverlaysRightClick>(
                          OverlaysRightClick::Params{.items = fileActions(),
                                                     .overlayControllers = slot,
                                                     .left = 30,
                                                     .width = 218,
                                                     .topPadding = 20,
                                                     .deleteLabel = "Delete"});
                      // Taken before the move, because menu is null afterwards. The pointer is
                      // only borrowed: the slot now has the menu, and it is used here just to aim
                      // the mouse.
                      OverlaysRightClick *raw = menu.get();
                      slot->showOverlay(std::move(menu));
                      // Time is advanced before rowRect is read, so the row position is taken from
                      // the menu after this step rather than from the moment it was shown.
                      h.advance(400);
                      QTest::mouseMove(raw, raw->rowRect(1).center().toPoint());
                    }});
  // With topPadding 20 in a scene 160 high, 140 pixels remain for six entries, about 23 each. The
  // entries carry std::nullopt in place of a shortcut.
  scenes.push_back(
      {"right_click_scrolling", {280, 160}, [](SceneHost &h) {
         WindowOverlaySlot *slot = slotOf(h);
         QList<OverlaysRightClick::Entry> items;
         for (int i = 1; i <= 6; ++i) {
           items.append({QStringLiteral("Printer %1").arg(i), std::nullopt});
         }
         slot->showOverlay(std::make_unique<OverlaysRightClick>(OverlaysRightClick::Params{
             .items = items, .overlayControllers = slot, .left = 30, .width = 218, .topPadding = 20}));
       }});
  // Anchored from below: alignment names the bottom left and bottomPadding gives the distance,
  // where the other right-click scenes pass topPadding.
  scenes.push_back({"right_click_status_bar", {300, 180}, [](SceneHost &h) {
                      WindowOverlaySlot *slot = slotOf(h);
                      slot->showOverlay(std::make_unique<OverlaysRightClick>(OverlaysRightClick::Params{
                          .items = {{"192.168.1.30", std::nullopt}, {"USB001", std::nullopt}},
                          .overlayControllers = slot,
                          .left = 50,
                          .width = 180,
                          .alignment = Qt::AlignBottom | Qt::AlignLeft,
                          .bottomPadding = 35}));
                    }});
  // Left 290 plus width 218 would end at 508 in a scene 300 wide, and topPadding 170 leaves 10 of
  // 180 pixels in height. For the full width to fit, left can be at most 300 - 218 = 82.
  scenes.push_back({"right_click_near_corner", {300, 180}, [](SceneHost &h) {
                      WindowOverlaySlot *slot = slotOf(h);
                      // Opened at a pointer in the bottom-right corner: moved back inside the window.
                      slot->showOverlay(std::make_unique<OverlaysRightClick>(
                          OverlaysRightClick::Params{.items = fileActions(),
                                                     .overlayControllers = slot,
                                                     .left = 290,
                                                     .width = 218,
                                                     .topPadding = 170,
                                                     .deleteLabel = "Delete"}));
                    }});
}

}  // namespace gallery
