/*
 * Builds the label editor's page and keeps the right screen in it. The constructor first hands the
 * editor its file dialogs, print preview and save notice, then lays out the top bar over a stack
 * that holds the welcome screen and the editing row. From then on the tab manager's changed signal
 * drives followTabManager(), which picks the screen. The first show event queues a single call of
 * the after-first-frame hook; the hook is shared by all pages and is looked up only when that call
 * runs.
 */
#include "label_editor/label_editor_page.h"

#include "core/clock.h"
#include "core/service_locator.h"
#include "label_editor/canvas/label_canvas_view.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor_scope.h"
#include "label_editor/utils/clipboard_editor.h"
#include "label_editor/views/design_area/design_area.h"
#include "label_editor/views/design_area/overlays_right_click.h"
#include "label_editor/views/desktop_file_operations.h"
#include "label_editor/views/editor_overlays.h"
#include "label_editor/views/help/label_editor_intro_video.h"
#include "label_editor/views/help/label_editor_user_manual.h"
#include "label_editor/views/label_editor_documents_adapter.h"
#include "label_editor/views/leftbar/label_editor_left_bar.h"
#include "label_editor/views/printing/print_and_preview_overlay.h"
#include "label_editor/views/sidebar/label_details_dialog.h"
#include "label_editor/views/sidebar/widget_detail_tree.h"
#include "label_editor/views/topbar/editor_tab_bar.h"
#include "label_editor/views/topbar/label_editor_function_icons.h"
#include "label_editor/views/topbar/label_editor_top_bar.h"
#include "label_editor/views/welcome_screen.h"
#include "shell/controller_registration.h"
#include "shell/label_editor_documents.h"
#include "shell/my_home_page.h"
#include "shell/popup_keep_clear.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace label_editor_page {

// A static inside the function is created on first use, so the hook can be set before any page
// exists. The reference lets the setter assign through it.
std::function<void(LabelEditor &)> &afterFirstFrameHook() {
  static std::function<void(LabelEditor &)> hook;
  return hook;
}

// The line is the widget's own background fill, one separator thick; NoFrame keeps QFrame from
// drawing anything over it.
QFrame *separatorLine(QWidget *parent, bool horizontal) {
  auto *line = new QFrame(parent);
  line->setFrameShape(QFrame::NoFrame);
  line->setAutoFillBackground(true);
  QPalette colours = line->palette();
  colours.setColor(QPalette::Window, QColor(0xE5, 0xE6, 0xEB));
  line->setPalette(colours);
  if (horizontal)
    line->setFixedHeight(LabelEditor::separator);
  else
    line->setFixedWidth(LabelEditor::separator);
  return line;
}

QWidget *plainSlot(QWidget *parent, const char *name) {
  auto *slot = new QWidget(parent);
  slot->setObjectName(QLatin1String(name));
  slot->setAutoFillBackground(true);
  QPalette colours = slot->palette();
  colours.setColor(QPalette::Window, Qt::white);
  slot->setPalette(colours);
  return slot;
}

}  // namespace label_editor_page

// The editor may be null: the hooks and the signal connection are then skipped, and the page still
// gets all its widgets.
LabelEditor::LabelEditor(LabelEditorController *editor, QWidget *parent) : QWidget(parent), _editor(editor) {
  using namespace label_editor_page;
  setObjectName(QStringLiteral("LabelEditor"));
  _scope = new EditorScope(editor, this);
  // The editor's file commands ask through the desktop dialogs.
  if (editor && !editor->computerFiles()->dialogs()) {
    // Dialogs that are already set are kept. The callback holds a QPointer because it may be
    // called after the files controller is gone; it then offers an empty list of recent files.
    QPointer<label_editor::FilesController> files = editor->computerFiles();
    editor->computerFiles()->setDialogs(std::make_shared<label_editor::DesktopFileOperationDialogs>(
        [files] { return files ? files->recentFiles : QStringList(); }));
  }
  // Print (the top bar's icon, Control+P) shows the preview over the editor.
  if (editor && !editor->printAndPreview()->showOverlay)
    PrintAndPreviewOverlay::installPresenter(*editor);
  // The save command shows its progress at the bottom of the page while the page is on
  // screen.
  if (editor) {
    // The notice is stored in the editor, which can outlive the page, so the page is held weakly.
    // A null result means there is no page on screen to show progress on. A page built later
    // replaces the notice of an earlier one.
    QPointer<LabelEditor> page(this);
    editor->saveNotice = [page]() -> std::shared_ptr<label_editor::FileOperationTips> {
      if (!page || !page->isVisible())
        return nullptr;
      return label_editor::fileCommandTips(QStringLiteral("saveFile"));
    };
  }

  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  _topBarSlot = plainSlot(this, "topBar");
  _topBarSlot->setFixedHeight(topBarHeight);
  auto *topRow = new QHBoxLayout(_topBarSlot);
  topRow->setContentsMargins(0, 0, 0, 0);
  _topBar = new label_editor::Topbar(editor, _topBarSlot);
  topRow->addWidget(_topBar, 1);
  column->addWidget(_topBarSlot);
  column->addWidget(separatorLine(this, true));

  // Both screens are built at once and stay alive; the stack only switches which one is visible,
  // so the canvas and the panels keep their state behind the welcome screen.
  _workingArea = new QStackedWidget(this);
  column->addWidget(_workingArea, 1);
  _welcomeSlot = plainSlot(_workingArea, "welcome");
  auto *welcomeFill = new QVBoxLayout(_welcomeSlot);
  welcomeFill->setContentsMargins(0, 0, 0, 0);
  _welcome = new WelcomeScreen(editor, _welcomeSlot);
  welcomeFill->addWidget(_welcome);
  _workingArea->addWidget(_welcomeSlot);

  _editingRow = new QWidget(_workingArea);
  auto *row = new QHBoxLayout(_editingRow);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  _leftBarSlot = plainSlot(_editingRow, "leftBar");
  _leftBarSlot->setFixedWidth(leftBarWidth);
  auto *leftFill = new QVBoxLayout(_leftBarSlot);
  leftFill->setContentsMargins(0, 0, 0, 0);
  _leftBar = new LabelEditorLeftBar(editor, _leftBarSlot);
  leftFill->addWidget(_leftBar);
  row->addWidget(_leftBarSlot);
  row->addWidget(separatorLine(_editingRow, false));
  // The design area: rulers, the canvas moved by pan and zoom, the zoom control and
  // the canvas's own scrollbars.
  _designArea = new EditableArea(editor, _editingRow);
  _designArea->setMinimumWidth(0);
  _canvas = _designArea->canvasView();
  row->addWidget(_designArea, 1);
  row->addWidget(separatorLine(_editingRow, false));
  _detailTree = new WidgetDetailTree(editor, _editingRow);
  _detailTree->setFixedWidth(detailTreeWidth);
  row->addWidget(_detailTree);
  // A printer's pop-up notice leaves the element's panel usable.
  PopupKeepClear::instance().keep(_detailTree);
  _workingArea->addWidget(_editingRow);

  if (editor)
    connect(editor->tabManager(), &TabManager::changed, this, &LabelEditor::followTabManager);
  // The signal reports only later changes, so the first choice is made here. It is needed without
  // an editor too: the welcome slot was added first and would otherwise stay current.
  followTabManager();
}

LabelEditor::~LabelEditor() = default;

EditorTabBar *LabelEditor::tabBar() const {
  return _topBar->tabBar();
}

// A wider window can mean a narrower page: 1200 gives 1200 - 53 = 1147, but 1201 gives 1201 - 240
// = 961. The bars and lines of the editing row take 175 + 1 + 1 + 277 = 454 of that, which leaves
// the canvas 693 and 507.
int LabelEditor::pageWidthFor(int windowWidth) {
  return windowWidth - navigationWidthFor(windowWidth);
}

bool LabelEditor::showsWelcome() const {
  return _workingArea->currentWidget() == _welcomeSlot;
}

void LabelEditor::setAfterFirstFrameHook(std::function<void(LabelEditor &)> hook) {
  label_editor_page::afterFirstFrameHook() = std::move(hook);
}

std::function<void(LabelEditor &)> LabelEditor::afterFirstFrameHook() {
  return label_editor_page::afterFirstFrameHook();
}

// Without an editor the editing row is shown. The signal may come again with the flag unchanged;
// the same screen is then simply set once more.
void LabelEditor::followTabManager() {
  const bool welcome = _editor && _editor->tabManager()->showWelcome();
  // The canvas waits behind the welcome screen; the document shown after it gets a
  // first view as the first document did.
  if (welcome && _designArea)
    _designArea->forgetFirstView();
  _workingArea->setCurrentWidget(welcome ? _welcomeSlot : _editingRow);
}

void LabelEditor::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (_firstFrameSeen)
    return;
  // Set before the call is queued, so hiding and showing the page again queues no second one, even
  // if the first found the page hidden and did nothing.
  _firstFrameSeen = true;
  QPointer<LabelEditor> page(this);
  // A show event arrives before the widget is painted, so the hook waits for a zero-delay callback
  // instead of running here.
  core::clock().callAfter(0, this, [page] {
    if (page && page->isVisible())
      if (const auto &hook = label_editor_page::afterFirstFrameHook())
        hook(*page);
  });
}
