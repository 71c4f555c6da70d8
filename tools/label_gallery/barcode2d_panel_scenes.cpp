// Pictures of the 2D codes' property panels: each scene selects one code on a fresh
// editor's label and grabs the sidebar that shows its panel.
#include "barcode2d_panel_scenes.h"

#include "sidebar_window.h"

#include "label_editor/elements/two_dimensional/barcode2d_controller.h"
#include "label_editor/elements/two_dimensional/data_matrix.h"
#include "label_editor/elements/two_dimensional/pdf417_code.h"
#include "label_editor/elements/two_dimensional/qr_code.h"
#include "label_editor/views/sidebar/barcode2d_panel.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"
#include "label_editor/views/sidebar/widget_detail_tree.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <functional>
#include <vector>

namespace barcode2d_panel_scenes {

namespace {

// A 2D code with its own defaults, encoded as after its canvas view's first frame.
Barcode2DController *addCode(SidebarWindow &w, LabelWidgetType kind) {
  // kind must name a 2D code: the cast gives null for any other controller, and the next line uses
  // the result at once.
  auto *code = qobject_cast<Barcode2DController *>(w.addWithOwnDefaults(kind, kind.widgetType()));
  code->regenerateBarcode();
  return code;
}

// processEvents leaves deferred deletes alone when they were posted at this loop level, so they
// are sent by hand; otherwise widgets replaced in the panel could still be in the picture. Four
// rounds let work posted by one round be handled in the next.
void settlePanel() {
  for (int i = 0; i < 4; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

struct PanelScene {
  QString name;
  std::function<void(SidebarWindow &)> build;
};

std::vector<PanelScene> panelScenes() {
  return {
      {"sidebar_qr_code_panel",
       [](SidebarWindow &w) { addCode(w, LabelWidgetType::qrCode)->onFocusChange(); }},
      {"sidebar_data_matrix_panel",
       [](SidebarWindow &w) { addCode(w, LabelWidgetType::dataMatrix)->onFocusChange(); }},
      {"sidebar_data_matrix_panel_fixed_size",
       [](SidebarWindow &w) {
         auto *matrix = qobject_cast<DataMatrixController *>(addCode(w, LabelWidgetType::dataMatrix));
         // Chosen before the code takes the focus, so the panel that appears already has the fixed
         // size to show.
         matrix->updateVersionNumber(5);
         matrix->onFocusChange();
       }},
      {"sidebar_pdf417_panel",
       [](SidebarWindow &w) {
         auto *pdf = qobject_cast<PDF417Controller *>(addCode(w, LabelWidgetType::pdf417));
         pdf->updateHeightRatio(2.5);
         pdf->onFocusChange();
       }},
      {"sidebar_qr_code_panel_version_list",
       [](SidebarWindow &w) {
         auto *qr = qobject_cast<QRCodeController *>(addCode(w, LabelWidgetType::qrCode));
         qr->updateCorrectLevel(3);
         qr->onFocusChange();
         // The panel has to exist before findChild can find it, so the events that follow the
         // selection run first. If no panel turns up the list stays closed and the scene is still
         // saved.
         settlePanel();
         if (auto *section = w.host->findChild<Barcode2DPanel *>())
           section->choice(QStringLiteral("qrVersion"))->state().open();
       }},
      {"sidebar_hanxin_panel",
       [](SidebarWindow &w) { addCode(w, LabelWidgetType::hanxinCode)->onFocusChange(); }},
  };
}

}  // namespace

int writePictures(const QString &dir, core::ManualClock &clock) {
  int failures = 0;
  for (const PanelScene &scene : panelScenes()) {
    // A new window for each scene, so a selection or an open list can't carry over into the next
    // picture.
    SidebarWindow w(1180);
    scene.build(w);
    settlePanel();
    // Time moves only here: the first settling lets the panel start its timers, this plays them on
    // by 500 ms, and the second settling handles what they posted.
    clock.advance(500);
    settlePanel();
    const QString file = QDir(dir).filePath(scene.name + QStringLiteral(".png"));
    // A picture that can't be written is counted and the remaining scenes still run.
    if (!w.window.grab().save(file, "PNG")) {
      std::fprintf(stderr, "label_gallery: cannot write %s\n", qPrintable(file));
      ++failures;
    }
  }
  return failures;
}

}  // namespace barcode2d_panel_scenes
