// Pictures of the label editor page: a fresh editor's page at a window size, one text
// and one box on its label.
#include "page_scenes.h"

#include "label_editor/canvas/label_canvas_view.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/non_code/text_widget.h"
#include "label_editor/elements/non_code/unfill_box.h"
#include "label_editor/label_editor_page.h"
#include "link/globals.h"

#include <QApplication>
#include <QDir>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <memory>

namespace page_scenes {

namespace {

// Draws the whole editor page at two window sizes with a text and a box on its label, and once
// more with no document open. For each picture writePictures builds a new scoped editor and a page
// over it, shows the page, moves the manual clock so that timed changes finish, and saves a grab.
// The first two pictures open a tab and then call addTextAndBox, which places both elements
// relative to the label's position. The language flag is global, so it is set for the whole run
// and put back at the end.
void addTextAndBox(LabelEditorController &editor) {
  const QPointF corner = editor.settingsManager()->getLabelPosition();
  auto text = std::make_shared<TextWidgetController>(&editor, QStringLiteral("text"));
  editor.addLabelItem(text, text->returnCopyValues());
  text->setXPos(corner.x() + 60);
  text->setYPos(corner.y() + 60);
  text->notifyListeners();
  auto box = std::make_shared<FillBoxesController>(&editor, QStringLiteral("box"));
  editor.addLabelItem(box,
                      nlohmann::ordered_json{{"uuid", "box"}, {"values", nlohmann::ordered_json::object()}});
  box->setXPos(corner.x() + 60);
  box->setYPos(corner.y() + 220);
  box->setWidthValue(400);
  box->setHeightValue(160);
  box->notifyListeners();
}

}  // namespace

int writePictures(const QString &dir, core::ManualClock &clock) {
  const bool previousLanguage = globals::isNonChineseLanguage;
  globals::isNonChineseLanguage = true;
  int failures = 0;
  for (const QSize window : {QSize(1200, 720), QSize(1920, 1080)}) {
    // Declared before the page, which points at its editor, so the page is destroyed first.
    ScopedLabelEditor scoped;
    LabelEditor page(&scoped.editor());
    // The page gets the width that pageWidthFor derives from the window's, while the file name
    // carries the window's own size.
    page.resize(LabelEditor::pageWidthFor(window.width()), window.height());
    page.show();
    QCoreApplication::processEvents();
    // A document has to be open before elements are added; without one the page shows its welcome
    // screen.
    scoped.editor().tabManager()->addTab();
    addTextAndBox(scoped.editor());
    page.canvas()->centreOnCanvas(QPointF(5000, 5000));
    // Time moves first and events follow, so repaints caused by the passing time are done before
    // the grab.
    clock.advance(1000);
    QCoreApplication::processEvents();
    const QString file =
        QDir(dir).filePath(QStringLiteral("editor_page_%1x%2.png").arg(window.width()).arg(window.height()));
    if (!page.grab().save(file, "PNG")) {
      std::fprintf(stderr, "label_gallery: cannot write %s\n", qPrintable(file));
      ++failures;
    }
  }
  {
    // No document open: the welcome screen in place of the working row.
    ScopedLabelEditor scoped;
    // The recent files are filled in before the page is built, so the welcome screen has two
    // entries to list from the start.
    scoped.editor().computerFiles()->recentFiles = {
        QStringLiteral("/home/user/labels/Pallet.znte"),
        QStringLiteral("/home/user/labels/shelf/Shelf label.znte")};
    LabelEditor page(&scoped.editor());
    page.resize(LabelEditor::pageWidthFor(1200), 720);
    page.show();
    clock.advance(1000);
    QCoreApplication::processEvents();
    const QString file = QDir(dir).filePath(QStringLiteral("editor_page_welcome_1200x720.png"));
    if (!page.grab().save(file, "PNG")) {
      std::fprintf(stderr, "label_gallery: cannot write %s\n", qPrintable(file));
      ++failures;
    }
  }
  globals::isNonChineseLanguage = previousLanguage;
  return failures;
}

}  // namespace page_scenes
