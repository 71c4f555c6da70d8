// Pictures of the editor's property sidebar: each scene puts the sidebar host of a
// fresh editor into a window of the sidebar's column size and grabs it.
#include "sidebar_scenes.h"

#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/element_factory.h"
#include "label_editor/elements/widget_specific_controller.h"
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

struct SidebarWindow {
  SidebarWindow() : _previousLanguage(globals::isNonChineseLanguage) {
    globals::isNonChineseLanguage = true;
    window.setObjectName(QStringLiteral("sidebarWindow"));
    window.setStyleSheet(QStringLiteral("QWidget#sidebarWindow { background: #262524; }"));
    window.setAttribute(Qt::WA_StyledBackground);
    window.resize(277, 1000);
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    LabelSettingsManager *settings = editor.settingsManager();
    settings->laidOutDesignAreaSize = QSizeF(canvas_units::designAreaSize, canvas_units::designAreaSize);
    settings->laidOutLabelPosition =
        QPointF(canvas_units::centre - settings->labelWidth * canvas_units::perMm / 2,
                canvas_units::centre - settings->labelHeight * canvas_units::perMm / 2);
    host = new WidgetDetailTree(&editor, &window);
    column->addWidget(host);
    window.show();
    shell::overlay_host::setRoot(&window);
  }
  ~SidebarWindow() {
    shell::overlay_host::setRoot(nullptr);
    globals::isNonChineseLanguage = _previousLanguage;
  }

  WidgetSpecificController *add(LabelWidgetType kind, const QString &uuid) {
    const QPointF label = editor.settingsManager()->getLabelPosition();
    nlohmann::ordered_json values = {
        {"width", 240}, {"height", 120}, {"xPos", label.x() + 40}, {"yPos", label.y() + 40}};
    return editor.addLabelItem(ElementFactory::create(kind, &editor, uuid),
                               nlohmann::ordered_json{{"uuid", uuid.toStdString()}, {"values", values}});
  }

  bool _previousLanguage;
  LabelEditorController editor;
  QWidget window;
  WidgetDetailTree *host = nullptr;
};

struct SidebarScene {
  QString name;
  std::function<void(SidebarWindow &)> build;
};

void settleSidebar() {
  for (int i = 0; i < 4; ++i) {
    QCoreApplication::processEvents();
    // Panels that were replaced go now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

std::vector<SidebarScene> sidebarScenes() {
  return {
      {"sidebar_label_settings", [](SidebarWindow &) {}},
      {"sidebar_box_panel",
       [](SidebarWindow &w) { w.add(LabelWidgetType::unfilledBox, "box")->onFocusChange(); }},
      {"sidebar_text_panel", [](SidebarWindow &w) { w.add(LabelWidgetType::text, "text")->onFocusChange(); }},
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
         settleSidebar();
         if (auto *header = w.host->findChild<SideBarHeader *>())
           header->toggleKindMenu();
       }},
  };
}

}  // namespace

int writePictures(const QString &dir, core::ManualClock &clock) {
  int failures = 0;
  for (const SidebarScene &scene : sidebarScenes()) {
    SidebarWindow w;
    scene.build(w);
    settleSidebar();
    clock.advance(500);
    settleSidebar();
    QImage shot = w.window.grab().toImage();
    // An open kind menu is a window of its own: drawn over the grab where it stands.
    if (auto *header = w.host->findChild<SideBarHeader *>(); header && header->kindMenu()) {
      QMenu *menu = header->kindMenu();
      QPainter p(&shot);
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
