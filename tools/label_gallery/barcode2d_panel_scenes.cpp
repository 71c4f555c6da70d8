// Pictures of the 2D codes' property panels: each scene selects one code on a fresh
// editor's label and grabs the sidebar that shows its panel.
#include "barcode2d_panel_scenes.h"

#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/element_factory.h"
#include "label_editor/elements/two_dimensional/barcode2d_controller.h"
#include "label_editor/elements/two_dimensional/data_matrix.h"
#include "label_editor/elements/two_dimensional/pdf417_code.h"
#include "label_editor/elements/two_dimensional/qr_code.h"
#include "label_editor/sidebar/label_editor_drop_down.h"
#include "label_editor/views/sidebar/barcode2d_panel.h"
#include "label_editor/views/sidebar/widget_detail_tree.h"
#include "link/globals.h"
#include "shell/overlay_controllers.h"

#include <QApplication>
#include <QDir>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <functional>
#include <vector>

namespace barcode2d_panel_scenes {

namespace {

struct PanelWindow {
  PanelWindow() : _previousLanguage(globals::isNonChineseLanguage) {
    globals::isNonChineseLanguage = true;
    window.setObjectName(QStringLiteral("sidebarWindow"));
    window.setStyleSheet(QStringLiteral("QWidget#sidebarWindow { background: #262524; }"));
    window.setAttribute(Qt::WA_StyledBackground);
    window.resize(277, 1180);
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
  ~PanelWindow() {
    shell::overlay_host::setRoot(nullptr);
    globals::isNonChineseLanguage = _previousLanguage;
  }

  Barcode2DController *add(LabelWidgetType kind) {
    // The kind's own defaults, at a place on the label.
    auto made = ElementFactory::create(kind, &editor, kind.widgetType());
    nlohmann::ordered_json entry = made->returnCopyValues();
    const QPointF label = editor.settingsManager()->getLabelPosition();
    entry["values"]["xPos"] = label.x() + 40;
    entry["values"]["yPos"] = label.y() + 40;
    auto *code = qobject_cast<Barcode2DController *>(editor.addLabelItem(made, entry));
    // As after the canvas view's first frame.
    code->regenerateBarcode();
    return code;
  }

  bool _previousLanguage;
  LabelEditorController editor;
  QWidget window;
  WidgetDetailTree *host = nullptr;
};

void settlePanel() {
  for (int i = 0; i < 4; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

struct PanelScene {
  QString name;
  std::function<void(PanelWindow &)> build;
};

std::vector<PanelScene> panelScenes() {
  return {
      {"sidebar_qr_code_panel", [](PanelWindow &w) { w.add(LabelWidgetType::qrCode)->onFocusChange(); }},
      {"sidebar_data_matrix_panel",
       [](PanelWindow &w) { w.add(LabelWidgetType::dataMatrix)->onFocusChange(); }},
      {"sidebar_data_matrix_panel_fixed_size",
       [](PanelWindow &w) {
         auto *matrix = qobject_cast<DataMatrixController *>(w.add(LabelWidgetType::dataMatrix));
         matrix->updateVersionNumber(5);
         matrix->onFocusChange();
       }},
      {"sidebar_pdf417_panel",
       [](PanelWindow &w) {
         auto *pdf = qobject_cast<PDF417Controller *>(w.add(LabelWidgetType::pdf417));
         pdf->updateHeightRatio(2.5);
         pdf->onFocusChange();
       }},
      {"sidebar_qr_code_panel_version_list",
       [](PanelWindow &w) {
         auto *qr = qobject_cast<QRCodeController *>(w.add(LabelWidgetType::qrCode));
         qr->updateCorrectLevel(3);
         qr->onFocusChange();
         settlePanel();
         if (auto *section = w.host->findChild<Barcode2DPanel *>())
           section->choice(QStringLiteral("qrVersion"))->state().open();
       }},
      {"sidebar_hanxin_panel", [](PanelWindow &w) { w.add(LabelWidgetType::hanxinCode)->onFocusChange(); }},
  };
}

}  // namespace

int writePictures(const QString &dir, core::ManualClock &clock) {
  int failures = 0;
  for (const PanelScene &scene : panelScenes()) {
    PanelWindow w;
    scene.build(w);
    settlePanel();
    clock.advance(500);
    settlePanel();
    const QString file = QDir(dir).filePath(scene.name + QStringLiteral(".png"));
    if (!w.window.grab().save(file, "PNG")) {
      std::fprintf(stderr, "label_gallery: cannot write %s\n", qPrintable(file));
      ++failures;
    }
  }
  return failures;
}

}  // namespace barcode2d_panel_scenes
