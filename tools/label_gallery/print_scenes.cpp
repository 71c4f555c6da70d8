// Pictures of the print preview: the overlay over a window with the page viewports, the
// page changer and the print sidebar in their states.
#include "print_scenes.h"

#include "core/clock.h"
#include "core/service_locator.h"
#include "label_editor/editor/data_linker.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/print_and_preview_controller.h"
#include "label_editor/editor/print_job_view_model.h"
#include "label_editor/elements/non_code/line_widget.h"
#include "label_editor/elements/non_code/text_widget.h"
#include "label_editor/elements/non_code/unfill_box.h"
#include "label_editor/models/data_link/const_data_link_information.h"
#include "label_editor/models/data_link/input_data_link_information.h"
#include "label_editor/models/data_link/shared_variable_link_information.h"
#include "label_editor/services/print_transport_service.h"
#include "label_editor/views/editor_overlays.h"
#include "label_editor/views/help_widget.h"
#include "label_editor/views/printing/input_variable_dialog.h"
#include "label_editor/views/printing/print_and_preview_overlay.h"
#include "label_editor/views/printing/print_sidebar.h"
#include "link/globals.h"
#include "link/globals_compat.h"
#include "printers/printers_controller.h"
#include "shell/overlay_controllers.h"
#include "shell/tips.h"

#include <QApplication>
#include <QDir>
#include <QWidget>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <functional>
#include <vector>

namespace print_scenes {

namespace {

// Canvas units per millimetre of label. The scenes give places and sizes in millimetres and
// multiply by this, so a 60 mm wide label is about 426.9 units across and a 40 mm high one about
// 284.6.
constexpr double kSceneK = 7.115384615384615;

// One preview scene's world: an editor with a 60 x 40 label, a window for the overlays to lie in,
// and the clock that drives them. It changes the global language flag and the global overlay root
// for as long as it lives, so each scene keeps its own in a block and lets it go before the next
// one starts.
struct PreviewWindow {
  // Without the text, the label prints without a canvas (a text's picture is captured
  // from its canvas view).
  explicit PreviewWindow(core::ManualClock &clock, bool withText = true)
      : clock(clock), _previousLanguage(globals::isNonChineseLanguage) {
    globals::isNonChineseLanguage = true;
    window.setObjectName(QStringLiteral("previewWindow"));
    // Selecting by object name keeps the grey to this window; a bare background rule would be
    // inherited by the child widgets as well.
    window.setStyleSheet(QStringLiteral("QWidget#previewWindow { background: #D8D8D8; }"));
    window.setAttribute(Qt::WA_StyledBackground);
    window.resize(1200, 720);
    window.show();
    // save() grabs this window alone, so the overlays have to be rooted in it to show up in the
    // picture.
    shell::overlay_host::setRoot(&window);
    LabelSettingsManager &s = *editor.settingsManager();
    s.labelWidth = 60;
    s.labelHeight = 40;
    // Centres the label: its corner lies about 213.5 units left of the canvas centre and 142.3
    // above it. This is set before addContent, which places everything relative to the label's
    // corner.
    s.laidOutLabelPosition =
        QPointF(canvas_units::centre - 60 * kSceneK / 2, canvas_units::centre - 40 * kSceneK / 2);
    addContent(withText);
    PrintAndPreviewOverlay::installPresenter(editor);
  }
  // Takes the scene down while the editor and window still exist, since members are destroyed only
  // after this body has run. Both overlay hosts are emptied first, the pending events then get a
  // turn, and only after that is the root withdrawn.
  ~PreviewWindow() {
    editor_overlays::of(editor).hideOverlay();
    help_widget::ShowDialogTips::overlayControllers().hideOverlay();
    QCoreApplication::processEvents();
    // The root is a plain pointer to the window member, which is about to go.
    shell::overlay_host::setRoot(nullptr);
    globals::isNonChineseLanguage = _previousLanguage;
  }

  // The parts are laid out to stay apart on the 60 x 40 mm label: the text starts 4 mm down, the
  // box covers 4 to 34 mm across and 16 to 34 mm down, and the line runs from 38 to 56 mm across
  // at 25 mm down.
  void addContent(bool withText) {
    const QPointF corner = editor.settingsManager()->getLabelPosition();
    if (withText)
      addText(corner);
    addBoxAndLine(corner);
  }
  void addText(QPointF corner) {
    auto text = std::make_shared<TextWidgetController>(&editor, QStringLiteral("text"));
    editor.addLabelItem(text, text->returnCopyValues());
    text->setXPos(corner.x() + 4 * kSceneK);
    text->setYPos(corner.y() + 4 * kSceneK);
    text->updateFontSize(QStringLiteral("16"), false);
    // Expects the text's first data link to be a constant. For another kind of link the cast gives
    // null and the text keeps the content it was made with; an empty link list is not allowed for.
    if (auto *constant = qobject_cast<ConstDataLinkInformation *>(text->dataLinkers().front().get()))
      constant->updateConstData(QStringLiteral("Lot 42 - Preview"));
    text->updateData(false);
  }
  void addBoxAndLine(QPointF corner) {
    auto box = std::make_shared<FillBoxesController>(&editor, QStringLiteral("box"));
    // The entry brings no values of its own, so the place and size come from the setters below,
    // unlike the text and the line, which start from their own copied values.
    editor.addLabelItem(
        box, nlohmann::ordered_json{{"uuid", "box"}, {"values", nlohmann::ordered_json::object()}});
    box->setXPos(corner.x() + 4 * kSceneK);
    box->setYPos(corner.y() + 16 * kSceneK);
    box->setWidthValue(30 * kSceneK);
    box->setHeightValue(18 * kSceneK);
    box->notifyListeners();
    auto line = std::make_shared<LineWidgetController>(&editor, QStringLiteral("line"));
    editor.addLabelItem(line, line->returnCopyValues());
    line->setXPos(corner.x() + 38 * kSceneK);
    line->setYPos(corner.y() + 25 * kSceneK);
    line->setWidthValue(18 * kSceneK);
    // No height makes the line level. Its thickness comes from the border instead, 0.4 mm or about
    // 2.85 units.
    line->setHeightValue(0);
    line->updateBorder(0.4 * kSceneK, false);
  }

  // Amount and copies are set before the preview is shown, so that it opens with them. On return
  // 1200 ms of clock time have passed and the overlay can be looked up.
  void open(int amount, int copies) {
    editor.settingsManager()->updatePrintAmount(amount);
    editor.settingsManager()->updatePrintCopies(copies);
    editor.printAndPreview()->showPrintAndPreview();
    settle();
  }
  // Moves the manual clock on in steps of 10 and handles events after each, so that a timer or
  // coroutine started by one step can run out in a later one; a single long jump would not give it
  // that chance. The default makes 120 rounds, and a length that is not a multiple of 10 is
  // rounded up, 55 to 60.
  void settle(qint64 ms = 1200) {
    for (qint64 t = 0; t < ms; t += 10) {
      clock.advance(10);
      QCoreApplication::processEvents();
    }
  }
  // Null when no overlay is up or the entry is of another type, so callers test it before they ask
  // for the sidebar.
  PrintAndPreviewOverlay *overlay() {
    return qobject_cast<PrintAndPreviewOverlay *>(editor_overlays::of(editor).entry());
  }

  core::ManualClock &clock;
  // Declared before the editor and therefore destroyed after it.
  QWidget window;
  LabelEditorController editor;
  bool _previousLanguage;
};

// Two printers in the printer list (the first primary); nothing is read back from them.
struct TwoPrinters {
  TwoPrinters() {
    globals::compatibilityMode = true;
    auto list = std::make_unique<PrintersController>();
    list->connectedPrinterList = {
        PrinterEntry(
            nlohmann::ordered_json{{"name", "QV420-Warehouse"}, {"IP", "192.168.10.20"}, {"usbport", 0}}),
        PrinterEntry(nlohmann::ordered_json{{"name", "Desk"}, {"IP", "nothing"}, {"usbport", 1}})};
    list->addPrimary2ConnectedList(0);
    // The service locator takes over the list under the name "pc", and the destructor removes it
    // by the same name. An instance has to be made before the preview window whose sidebar is to
    // show the printers.
    core::ServiceLocator::instance().put<PrintersController>(std::move(list), QStringLiteral("pc"));
  }
  ~TwoPrinters() {
    core::ServiceLocator::instance().remove<PrintersController>(QStringLiteral("pc"));
    globals::compatibilityMode = false;
  }
};

// Labels go out over USB; sends after the first `sent` never come back.
void stallUsbAfter(PrintSidebar &sidebar, int sent) {
  globals::connectType = 0;
  globals::currentUsbPort = 1;
  auto *transport = sidebar.findChild<PrintTransportService *>();
  // Counted on the heap, so that copies of the callable share one count.
  auto sends = std::make_shared<int>(0);
  transport->setUsbSend([sends, sent](QByteArray, int) -> QCoro::Task<bool> {
    // With sent at 2, the first and second send succeed at once and the third goes on to the wait.
    // The captures are read only up to here: a coroutine lambda does not keep them alive across a
    // suspension, so code after the wait must not use them.
    if (++*sends <= sent)
      co_return true;
    // Far beyond the 2100 ms by which the longest scene with a stalled send moves the clock, so
    // the wait does not end while the picture is taken.
    co_await core::clock().delay(1000000);
    co_return false;
  });
}

// A text whose data is typed at print time, and one on a shared variable wrapping one.
// Both in the printer's font, so that they print as text commands.
void addInputTexts(LabelEditorController &editor) {
  editor.settingsManager()->barcodePrintMode = BarcodePrintMode::command;
  const QPointF corner = editor.settingsManager()->getLabelPosition();
  auto lot = std::make_shared<TextWidgetController>(&editor, QStringLiteral("lot"));
  editor.addLabelItem(lot, lot->returnCopyValues());
  lot->setXPos(corner.x() + 4 * kSceneK);
  lot->setYPos(corner.y() + 4 * kSceneK);
  lot->updateFontFamily(QStringLiteral("zantor-en"), false);
  lot->removeLinkFromList(lot->dataLinkers().front().get());
  auto input = std::make_shared<InputDataLinkInformation>();
  input->changevarName(QStringLiteral("Lot"));
  input->changeDefaultValue(QStringLiteral("LOT7"));
  input->setDataLinker(editor.dataLinker());
  editor.dataLinker()->addLinker(lot.get(), input);
  lot->updateData(false);

  auto batch = std::make_shared<TextWidgetController>(&editor, QStringLiteral("batch"));
  editor.addLabelItem(batch, batch->returnCopyValues());
  batch->setXPos(corner.x() + 4 * kSceneK);
  batch->setYPos(corner.y() + 12 * kSceneK);
  batch->updateFontFamily(QStringLiteral("zantor-en"), false);
  batch->removeLinkFromList(batch->dataLinkers().front().get());
  // The shared variable carries the name and the wrapped input the default value. The input is put
  // inside before the shared link is handed to the data linker, so the linker gets it complete.
  auto shared = std::make_shared<SharedVariableLinkInformation>();
  shared->updateSharedVariableName(QStringLiteral("Batch"));
  auto wrapped = std::make_shared<InputDataLinkInformation>();
  wrapped->changeDefaultValue(QStringLiteral("B-2026-12"));
  shared->setInternalLinkerInformation(wrapped);
  shared->setDataLinker(editor.dataLinker());
  editor.dataLinker()->addLinker(batch.get(), shared);
  batch->updateData(false);
}

// Grabbing renders the window and its children without reading the screen, so other windows cannot
// get into the picture. The folder has to exist already; a failed write is reported and returns
// false, which callers add up as 1.
bool save(QWidget &window, const QString &dir, const QString &name) {
  const QString file = QDir(dir).filePath(name + QStringLiteral(".png"));
  if (!window.grab().save(file, "PNG")) {
    std::fprintf(stderr, "label_gallery: cannot write %s\n", qPrintable(file));
    return false;
  }
  return true;
}

}  // namespace

// Each block is a scene of its own, and its window is gone before the next block sets the language
// and overlay root again. A failure is counted and the remaining scenes still run.
int writePictures(const QString &dir, core::ManualClock &clock) {
  int failures = 0;
  {
    PreviewWindow w(clock);
    w.open(3, 1);
    failures += !save(w.window, dir, QStringLiteral("print_preview_single_page"));
  }
  {
    PreviewWindow w(clock);
    w.open(5, 1);
    auto *preview = w.editor.printAndPreview();
    // Page 5 is the last of five, so in double page there is nothing to put beside it and the
    // right half stays empty.
    [[maybe_unused]] auto toPage = preview->goToPage(5);
    // Zoomed out first, so that both halves show their whole card.
    preview->zoomInOut(0.7);
    [[maybe_unused]] auto doubled = preview->toggleDoublePage();
    w.settle();
    failures += !save(w.window, dir, QStringLiteral("print_preview_double_page_right_empty"));
  }
  {
    PreviewWindow w(clock);
    // Set before opening, so that the preview is built in the turned direction from the start.
    w.editor.setPrintDirection(1);
    w.open(2, 1);
    failures += !save(w.window, dir, QStringLiteral("print_preview_reversed"));
  }
  {
    PreviewWindow w(clock);
    w.open(4, 1);
    auto *preview = w.editor.printAndPreview();
    // A page not built yet while the build-up runs.
    preview->clearPreviewControllers();
    // A plain member that tells nobody of its change, hence the signal sent by hand below. The
    // short settle of five steps is enough to redraw the view.
    preview->loading = true;
    emit preview->changed();
    w.settle(50);
    failures += !save(w.window, dir, QStringLiteral("print_preview_loading"));
    preview->loading = false;
  }
  {
    PreviewWindow w(clock, false);
    w.open(5, 1);
    PrintSidebar *sidebar = w.overlay() ? w.overlay()->sidebar() : nullptr;
    if (sidebar) {
      // The third send never comes back.
      stallUsbAfter(*sidebar, 2);
      // Only starts the job; it moves on while settle turns the event loop. Two of the five labels
      // go out and the third hangs, so the progress is caught part way.
      [[maybe_unused]] auto printing = sidebar->onPrintClick();
      w.settle(200);
      failures += !save(w.window, dir, QStringLiteral("print_preview_job_progress"));
      // Cancelled and given time to wind down while the sidebar and its job still exist.
      sidebar->printJob()->cancel();
      w.settle(200);
    } else {
      ++failures;
    }
    // Outside the branch, so that the next scene finds the same connection type even when there
    // was no sidebar.
    globals::connectType = 1;
  }
  {
    // Declared before the window, so the printers are registered when the sidebar is built and
    // removed only after it is gone.
    TwoPrinters printers;
    PreviewWindow w(clock);
    w.open(3, 1);
    failures += !save(w.window, dir, QStringLiteral("print_sidebar_idle_two_printers"));
  }
  {
    PreviewWindow w(clock, false);
    w.open(5, 1);
    PrintSidebar *sidebar = w.overlay() ? w.overlay()->sidebar() : nullptr;
    if (sidebar) {
      stallUsbAfter(*sidebar, 2);
      [[maybe_unused]] auto printing = sidebar->onPrintClick();
      w.settle(200);
      // Cancelled before the grab this time, so the picture shows the sidebar as the cancelled job
      // leaves it.
      sidebar->printJob()->cancel();
      w.settle(100);
      failures += !save(w.window, dir, QStringLiteral("print_sidebar_cancelled"));
    } else {
      ++failures;
    }
    globals::connectType = 1;
  }
  {
    PreviewWindow w(clock, false);
    addInputTexts(w.editor);
    w.open(4, 1);
    PrintSidebar *sidebar = w.overlay() ? w.overlay()->sidebar() : nullptr;
    if (sidebar) {
      stallUsbAfter(*sidebar, 1);
      [[maybe_unused]] auto printing = sidebar->onPrintClick();
      // The click leads to the input dialog first. It sits in the overlay host's second entry,
      // above the preview in the first.
      w.settle(600);
      failures += !save(w.window, dir, QStringLiteral("print_input_dialog_two_rows"));
      auto *dialog = qobject_cast<InputVariableDialog *>(editor_overlays::of(w.editor).entry1());
      if (dialog) {
        [[maybe_unused]] auto confirming = dialog->_onConfirm();
        w.settle(200);
        // One send succeeds and the second hangs, so the job must still be running here. If it is
        // not, the picture would not show printing, and the scene counts as failed even when the
        // file is written.
        if (!sidebar->printJob()->isRunning()) {
          std::fprintf(stderr, "label_gallery: the input dialog's job is not running\n");
          ++failures;
        }
        failures += !save(w.window, dir, QStringLiteral("print_input_dialog_printing"));
        sidebar->printJob()->cancel();
        w.settle(100);
      } else {
        ++failures;
      }
    } else {
      ++failures;
    }
    globals::connectType = 1;
  }
  {
    PreviewWindow w(clock, false);
    // A box reaching past the label's right edge.
    auto box = std::make_shared<FillBoxesController>(&w.editor, QStringLiteral("outside"));
    w.editor.addLabelItem(
        box, nlohmann::ordered_json{{"uuid", "outside"}, {"values", nlohmann::ordered_json::object()}});
    const QPointF corner = w.editor.settingsManager()->getLabelPosition();
    // From 50 mm with a width of 20 mm the box ends at 70 mm, 10 mm past the edge of the 60 mm
    // label.
    box->setXPos(corner.x() + 50 * kSceneK);
    box->setYPos(corner.y() + 5 * kSceneK);
    box->setWidthValue(20 * kSceneK);
    box->setHeightValue(10 * kSceneK);
    w.open(1, 1);
    PrintSidebar *sidebar = w.overlay() ? w.overlay()->sidebar() : nullptr;
    if (sidebar) {
      // No send is replaced here, because the click is meant to stop at the confirmation, which is
      // then hidden without an answer.
      [[maybe_unused]] auto printing = sidebar->onPrintClick();
      w.settle(600);
      failures += !save(w.window, dir, QStringLiteral("print_out_of_bounds_confirmation"));
      help_widget::ShowDialogTips::overlayControllers().hideOverlay();
      w.settle(100);
    } else {
      ++failures;
    }
  }
  {
    PreviewWindow w(clock);
    w.open(9, 1);
    // The tip is raised directly with the sidebar's own wording for 3 and 9, so no job has to fail
    // for this picture.
    help_widget::ShowDialogTips(
        shell::Tips::customTips(QStringLiteral("0"), false, PrintSidebar::sendFailureText(3, 9)),
        QStringLiteral("tips"))
        .show();
    w.settle(600);
    failures += !save(w.window, dir, QStringLiteral("print_preview_send_failed_tip"));
  }
  return failures;
}

}  // namespace print_scenes
