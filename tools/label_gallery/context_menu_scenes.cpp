// Pictures of the canvas's right-click menu over a design area with three boxes.
#include "context_menu_scenes.h"

#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/non_code/unfill_box.h"
#include "label_editor/views/design_area/design_area.h"
#include "label_editor/views/design_area/overlays_right_click.h"
#include "label_editor/views/editor_overlays.h"
#include "link/globals.h"
#include "shell/overlay_controllers.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <functional>

namespace context_menu_scenes {

namespace {

// The ids count up from b0 to b2, and the scenes select the boxes by these ids. The boxes differ
// in both x and y.
void addMenuBoxes(LabelEditorController &editor) {
  const QRectF places[] = {QRectF(4700, 4900, 60, 40), QRectF(4800, 4960, 60, 40),
                           QRectF(4950, 5040, 60, 40)};
  int i = 0;
  for (const QRectF &place : places) {
    const QString id = QStringLiteral("b%1").arg(i++);
    auto box = std::make_shared<FillBoxesController>(&editor, id);
    editor.addLabelItem(box, nlohmann::ordered_json{{"uuid", id.toStdString()},
                                                    {"values", nlohmann::ordered_json::object()}});
    // The place is set once the editor has the box, and listeners are told a single time after all
    // four values, so they don't see a box that is half placed.
    box->setXPos(place.x());
    box->setYPos(place.y());
    box->setWidthValue(place.width());
    box->setHeightValue(place.height());
    box->notifyListeners();
  }
}

struct MenuScene {
  const char *name;
  // Ids made by addMenuBoxes. The first one becomes the current element; an empty list means that
  // nothing is selected.
  QStringList selected;
  // Run on the open menu before the picture.
  std::function<void(label_editor::OverlaysRightClick &)> prepare;
};

// Sends a full left click straight to the widget, so it is handled before the function returns and
// the real pointer stays out of it. at is in the widget's own coordinates. The release carries no
// held buttons, because the button is already up by then.
void pressAt(QWidget &layer, const QPointF &at) {
  QMouseEvent press(QEvent::MouseButtonPress, at, layer.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
  QApplication::sendEvent(&layer, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, layer.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      {});
  QApplication::sendEvent(&layer, &release);
}

}  // namespace

int writePictures(const QString &dir, core::ManualClock &clock) {
  using label_editor::AlignIconWidgets;
  using label_editor::OverlaysRightClick;
  const bool previousLanguage = globals::isNonChineseLanguage;
  globals::isNonChineseLanguage = true;
  const std::vector<MenuScene> scenes = {
      {"context_menu_nothing_selected", {}, {}},
      {"context_menu_three_selected", {"b0", "b1", "b2"}, {}},
      {"context_menu_sections_collapsed",
       {"b0", "b1", "b2"},
       [](OverlaysRightClick &menu) {
         // headerRect is asked again for each section, so a header that moved when the section
         // before it collapsed is still hit in its middle.
         for (auto section : {AlignIconWidgets::Section::order, AlignIconWidgets::Section::canvasRotation,
                              AlignIconWidgets::Section::align})
           pressAt(menu, menu.headerRect(section).center());
       }},
      {"context_menu_hovered_row",
       {"b0", "b1", "b2"},
       [](OverlaysRightClick &menu) {
         const QPointF at = menu.commandRect(1).center();
         // A move with no button held is a hover and not a drag. It is sent to the menu directly,
         // so the picture doesn't depend on where the real pointer is.
         QMouseEvent move(QEvent::MouseMove, at, menu.mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
         QApplication::sendEvent(&menu, &move);
       }},
  };
  int failures = 0;
  for (const MenuScene &scene : scenes) {
    LabelEditorController editor;
    // Open before the menu is made, so that the press on the canvasRotation header in the
    // collapsing scene closes that section.
    editor.isCanvasRotationExpanded = true;
    // Declared after the editor, so the area is destroyed first and doesn't outlive the editor it
    // points to.
    EditableArea area(&editor);
    area.resize(900, 800);
    area.show();
    shell::overlay_host::setRoot(&area);
    clock.advance(0);
    QCoreApplication::processEvents();
    addMenuBoxes(editor);
    // Drops whatever adding the boxes recorded for undo, so the menu opens over a label without
    // edits to take back.
    editor.undoRedoController()->clear();
    // The selection has two parts: the list of ids and the current element, which is the first of
    // them. The empty check also keeps selected[0] from being read on an empty list.
    editor.widgetManager()->collidingWidgets = scene.selected;
    editor.setCurrentWidgetController(
        scene.selected.isEmpty() ? nullptr : editor.widgetManager()->element(scene.selected[0]));
    OverlaysRightClick::open(area, QPointF(360, 30));
    clock.advance(200);
    QCoreApplication::processEvents();
    // Null when no overlay is open or when it is something other than this menu. The scene's
    // preparation is then skipped and the picture counts as failed, without an image of the bare
    // area being saved.
    auto *menu = qobject_cast<OverlaysRightClick *>(editor_overlays::of(editor).entry());
    if (menu && scene.prepare)
      scene.prepare(*menu);
    clock.advance(200);
    QCoreApplication::processEvents();
    const QString file = QDir(dir).filePath(QString::fromLatin1(scene.name) + QStringLiteral(".png"));
    if (!menu || !area.grab().save(file, "PNG")) {
      std::fprintf(stderr, "label_gallery: cannot write %s\n", qPrintable(file));
      ++failures;
    }
    // Done while the area still exists, since both the menu and the overlay root refer to it.
    editor_overlays::of(editor).hideOverlay();
    shell::overlay_host::setRoot(nullptr);
  }
  globals::isNonChineseLanguage = previousLanguage;
  return failures;
}

}  // namespace context_menu_scenes
