// Pictures of the data-linking screens: a text element's data area in a sidebar-sized
// window, and the dialogs over an editor-sized one.
#include "data_linking_scenes.h"

#include "label_editor/editor/data_linker.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/element_factory.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/models/data_link/const_data_link_information.h"
#include "label_editor/models/data_link/input_data_link_information.h"
#include "label_editor/models/data_link/serial_data_link_information.h"
#include "label_editor/sidebar/checkbox_row.h"
#include "label_editor/sidebar/label_editor_drop_down.h"
#include "label_editor/views/data_linking/char_template_dialog.h"
#include "label_editor/views/data_linking/data_linker_overlay.h"
#include "label_editor/views/editor_overlays.h"
#include "label_editor/views/sidebar/data_linker_chip.h"
#include "label_editor/views/sidebar/data_linker_chip_flow.h"
#include "label_editor/views/sidebar/side_bar_data_area.h"
#include "link/globals.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/tooltip_custom.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <functional>
#include <vector>

namespace data_linking_scenes {

namespace {

struct LinkingWindow {
  explicit LinkingWindow(QSize size) : _previousLanguage(globals::isNonChineseLanguage) {
    globals::isNonChineseLanguage = true;
    window.setObjectName(QStringLiteral("linkingWindow"));
    window.setStyleSheet(QStringLiteral("QWidget#linkingWindow { background: #262524; }"));
    window.setAttribute(Qt::WA_StyledBackground);
    window.resize(size);
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 10, 0, 0);
    element = editor.addLabelItem(
        ElementFactory::create(LabelWidgetType::text, &editor, QStringLiteral("text")),
        nlohmann::ordered_json{{"uuid", "text"}, {"values", nlohmann::ordered_json::object()}});
    while (!element->dataLinkers().empty())
      element->removeLinkFromList(element->dataLinkers().front().get());
    editor.dataLinker()->setCurrentLinker(nullptr);
    window.show();
    shell::overlay_host::setRoot(&window);
    DataLinkerOverlay::installPresenter();
  }
  ~LinkingWindow() {
    editor_overlays::of(editor).hideOverlay();
    shell::overlay_host::setRoot(nullptr);
    globals::isNonChineseLanguage = _previousLanguage;
  }

  template <typename T>
  std::shared_ptr<T> link(std::shared_ptr<T> made) {
    made->setOwnerElement(element);
    made->setDataLinker(editor.dataLinker());
    element->appendDataLinker(made);
    element->updateData(false);
    return made;
  }

  SideBarDataArea *mountArea() {
    area = new SideBarDataArea(*element, true);
    static_cast<QVBoxLayout *>(window.layout())->addWidget(area);
    static_cast<QVBoxLayout *>(window.layout())->addStretch(1);
    return area;
  }

  bool _previousLanguage;
  LabelEditorController editor;
  QWidget window;
  WidgetSpecificController *element = nullptr;
  SideBarDataArea *area = nullptr;
  // A pop-up drawn over the grab where it stands.
  QWidget *popup = nullptr;
};

struct LinkingScene {
  QString name;
  QSize size;
  std::function<void(LinkingWindow &, core::ManualClock &)> build;
};

void settleLinking() {
  for (int i = 0; i < 4; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

void openTemplateDialog(LinkingWindow &w, core::ManualClock &clock) {
  w.link(std::make_shared<ConstDataLinkInformation>(QStringLiteral("ABCD")));
  shell::OverlayControllers &overlays = editor_overlays::of(w.editor);
  overlays.showOverlay(std::make_unique<CharTemplateDialog>(overlays, *w.element));
  settleLinking();
  clock.advance(600);
}

std::vector<LinkingScene> linkingScenes() {
  const QSize sidebar(277, 420);
  const QSize editor(1000, 760);
  return {
      {"data_area_single_constant", sidebar,
       [](LinkingWindow &w, core::ManualClock &) {
         w.link(std::make_shared<ConstDataLinkInformation>(QStringLiteral("ABCD-0001")));
         w.mountArea();
       }},
      {"data_area_three_chips_one_off", sidebar,
       [](LinkingWindow &w, core::ManualClock &clock) {
         auto constant = w.link(std::make_shared<ConstDataLinkInformation>(QStringLiteral("LOT-")));
         w.link(std::make_shared<SerialDataLinkInformation>());
         auto input = w.link(std::make_shared<InputDataLinkInformation>());
         input->changevarName(QStringLiteral("operator"));
         constant->changeIsLinked(false);
         w.mountArea();
         settleLinking();
         clock.advance(300);
       }},
      {"data_area_chip_menu", sidebar,
       [](LinkingWindow &w, core::ManualClock &) {
         w.link(std::make_shared<ConstDataLinkInformation>(QStringLiteral("LOT-")));
         w.link(std::make_shared<SerialDataLinkInformation>());
         w.mountArea();
         settleLinking();
         DataLinkerChip *chip = w.area->chipFlow()->chips().front();
         chip->showContextMenu(chip->mapToGlobal(QPoint(60, 20)));
         w.popup = chip->contextMenu();
       }},
      {"data_link_dialog_add_input", editor,
       [](LinkingWindow &w, core::ManualClock &clock) {
         w.editor.dataLinker()->showDataLinker(w.element, false, 4);
         settleLinking();
         clock.advance(700);
       }},
      {"data_link_dialog_edit_constant", editor,
       [](LinkingWindow &w, core::ManualClock &clock) {
         auto constant = w.link(std::make_shared<ConstDataLinkInformation>(QStringLiteral("first\nsecond")));
         w.editor.dataLinker()->openExisitingLinker(constant, w.element);
         settleLinking();
         clock.advance(700);
       }},
      {"char_template_dialog_defaults", editor, openTemplateDialog},
      {"char_template_dialog_min_count_custom_filter", editor,
       [](LinkingWindow &w, core::ManualClock &clock) {
         openTemplateDialog(w, clock);
         w.element->updateMinCharCountEnabled(true);
         w.element->updateMinCharCount(8);
         w.element->updatePadChars(QStringLiteral("0"));
         w.element->updateFilterMode(4);
         w.element->updateFilterCustomChars(QStringLiteral("ABC"));
         settleLinking();
         // The filter stands below the fold: the sections scrolled to their end.
         if (auto *dialog = qobject_cast<CharTemplateDialog *>(editor_overlays::of(w.editor).entry()))
           if (auto *sections = dialog->findChild<QScrollArea *>())
             sections->verticalScrollBar()->setValue(sections->verticalScrollBar()->maximum());
       }},
      {"char_template_dialog_help_tooltip", editor,
       [](LinkingWindow &w, core::ManualClock &clock) {
         openTemplateDialog(w, clock);
         if (auto *dialog = qobject_cast<CharTemplateDialog *>(editor_overlays::of(w.editor).entry()))
           dialog->helpTooltip()->hover().show();
       }},
  };
}

}  // namespace

int writePictures(const QString &dir, core::ManualClock &clock) {
  int failures = 0;
  for (const LinkingScene &scene : linkingScenes()) {
    LinkingWindow w(scene.size);
    scene.build(w, clock);
    settleLinking();
    clock.advance(500);
    settleLinking();
    QImage shot = w.window.grab().toImage();
    if (w.popup) {
      QPainter p(&shot);
      p.drawPixmap(w.window.mapFromGlobal(w.popup->pos()), w.popup->grab());
    }
    const QString file = QDir(dir).filePath(scene.name + QStringLiteral(".png"));
    if (!shot.save(file, "PNG")) {
      std::fprintf(stderr, "label_gallery: cannot write %s\n", qPrintable(file));
      ++failures;
    }
  }
  return failures;
}

}  // namespace data_linking_scenes
