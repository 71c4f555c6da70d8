/*
 * Lays out the editor's top bar in one horizontal row and keeps its printer-dependent parts up to
 * date. The constructor builds the fixed parts, then connects to the printer list and runs
 * rebuild() once; later each changed signal of that list runs it again. rebuild() reads the global
 * printer flags, adds or removes the compatible-printer icon and refreshes the print button. Press
 * handlers hold the editor or the bar through a QPointer, so a press after its destruction does
 * nothing.
 */
#include "label_editor/views/topbar/label_editor_top_bar.h"

#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/views/editor_file_commands.h"
#include "label_editor/views/topbar/compat_printer_settings_dialog.h"
#include "label_editor/views/topbar/editor_tab_bar.h"
#include "label_editor/views/topbar/label_editor_function_icons.h"
#include "link/globals.h"
#include "link/globals_compat.h"
#include "link/globals_error_log.h"
#include "printers/printers_controller.h"
#include "shell/show_dialog_tips.h"
#include "shell/tips.h"
#include "shell/widgets/extended_function_button.h"
#include "shell/widgets/function_icon.h"
#include "shell/widgets/label_editor_function_icon.h"
#include "shell/widgets/tooltip_custom.h"
#include "shell/widgets/ui_style.h"

#include <QHBoxLayout>
#include <QPainter>

#include <exception>

namespace label_editor {

namespace {

const QMarginsF kTopbarIconInset(6, 6, 6, 6);
constexpr int kTopbarGroupGap = 8;
constexpr int kTopbarRightMargin = 14;

// Null when nothing is registered under "pc"; follow() and printAndPreview() both accept that.
PrintersController *desktopPrinters() {
  return core::ServiceLocator::instance().tryFind<PrintersController>(QStringLiteral("pc"));
}

void logTopbarFailure(const QString &command, const std::exception &error) {
  const QString message =
      QStringLiteral("[label editor] %1 failed: ").arg(command) + QString::fromUtf8(error.what());
  sdk_func::error(message);
  globals::errorLogs(message);
}

FunctionIconsHelper *iconButton(const char *asset, std::function<void()> onPressed) {
  return new FunctionIconsHelper({.padding = kTopbarIconInset,
                                  .iconAsset = QString::fromLatin1(asset),
                                  .onPressed = std::move(onPressed),
                                  .enabled = true});
}

}  // namespace

// Order matters here: the layout index used by rebuild() depends on the first items added, and
// rebuild() writes to _print, so that button must exist before the call at the end.
Topbar::Topbar(LabelEditorController *editor, QWidget *parent) : QWidget(parent), _editor(editor) {
  setObjectName(QStringLiteral("labelEditorTopbar"));
  _row = new QHBoxLayout(this);
  _row->setContentsMargins(0, 0, kTopbarRightMargin, 0);
  _row->setSpacing(0);
  _tabBar = new EditorTabBar(editor, this);
  // The only item with a stretch factor, so the tabs take the width the icons leave over.
  _row->addWidget(_tabBar, 1);
  // Spacing counts as a layout item: the tab bar is item 0 and this gap item 1, which is why
  // rebuild() inserts its icon at 2. Another item added before this point would shift that
  // position.
  _row->addSpacing(kTopbarGroupGap);

  QPointer<LabelEditorController> owner(editor);
  _open = iconButton("assets/pages/topbar/import.svg", [owner] {
    if (owner)
      editor_file_commands::importFile(*owner);
  });
  _row->addWidget(new ui_widgets::TooltipCustom(i18n::tr(QStringLiteral("openFile")), _open, this));
  _save = iconButton("assets/pages/topbar/save.svg", [owner] {
    if (owner)
      owner->saveOrSaveAs();
  });
  _row->addWidget(new ui_widgets::TooltipCustom(i18n::tr(QStringLiteral("saveFile")), _save, this));
  _row->addSpacing(kTopbarGroupGap);
  _row->addWidget(ui_widgets::iconRowSeparator(this), 0, Qt::AlignVCenter);
  _row->addSpacing(kTopbarGroupGap);
  _functionIcons = new FunctionIcons(editor, this);
  _row->addWidget(_functionIcons, 0, Qt::AlignVCenter);
  _row->addSpacing(kTopbarGroupGap);
  _row->addWidget(ui_widgets::iconRowSeparator(this), 0, Qt::AlignVCenter);
  _row->addSpacing(kTopbarGroupGap + 4);
  _print = new ui_widgets::ExtendedFunctionBtn(printParams(), this);
  _row->addWidget(_print, 0, Qt::AlignVCenter);

  // Connecting comes first, but signals only cover later changes, so the explicit rebuild() is
  // what sets the initial state.
  follow(desktopPrinters());
  rebuild();
}

Topbar::~Topbar() = default;

// The comparison is strict: a 1200 px window gives 1200 - 53 = 1147, while 1201 px gives 1201 -
// 240 = 961, so the bar gets narrower when the window crosses the limit.
int Topbar::widthFor(int windowWidth) {
  return windowWidth - (windowWidth > 1200 ? 240 : 53);
}

bool Topbar::printEnabled() {
  return globals::isConnected || globals::compatibilityMode;
}

// Compatibility mode turns on both this icon and the print button; an older printer alone brings
// the icon but does not enable printing.
bool Topbar::showsCompatIcon() {
  return globals::isOldPrinter || globals::compatibilityMode;
}

// With a null list nothing is connected, and the bar then changes only when rebuild() is called
// directly.
void Topbar::follow(PrintersController *printers) {
  _printers = printers;
  if (printers)
    connect(printers, &PrintersController::changed, this, &Topbar::rebuild);
}

void Topbar::rebuild() {
  // The icon is made and dropped with the printer state, so it is absent, not hidden.
  if (showsCompatIcon() && !_compat) {
    QPointer<Topbar> self(this);
    _compat = iconButton("assets/pages/file_manage/settings.svg", [self] {
      if (!self || !self->_editor)
        return;
      // The guarded pointer is passed as an argument, not captured: a coroutine copies its
      // parameters into its own frame, while captures would die with this temporary lambda at the
      // first suspension.
      [](QPointer<Topbar> bar) -> QCoro::Task<> {
        try {
          // The task is started and its result dropped, so no caller could receive an exception;
          // it has to be caught inside the coroutine.
          co_await compat_printer_settings::openHook()(bar, bar->_editor);
        } catch (const std::exception &error) {
          logTopbarFailure(QStringLiteral("compatible-printer settings"), error);
        }
      }(self);
    });
    _compatTooltip =
        new ui_widgets::TooltipCustom(i18n::tr(QStringLiteral("compatPrinterSettings")), _compat, this);
    // Right after the tab bar and its gap.
    _row->insertWidget(2, _compatTooltip);
  } else if (!showsCompatIcon() && _compat) {
    // The icon was handed to this wrapper, so both pointers are cleared together. A null _compat
    // is also what lets a later rebuild() create the icon again.
    delete _compatTooltip;
    _compatTooltip = nullptr;
    _compat = nullptr;
  }
  // Runs on every update, even when the icon stays as it was, because the button's active state
  // can change independently of it.
  _print->setParams(printParams());
}

ui_widgets::ExtendedFunctionBtn::ExtendedParams Topbar::printParams() const {
  QPointer<LabelEditorController> owner(_editor);
  return {.base = {.iconPadding = QMarginsF(4, 5, 4, 5),
                   .label = i18n::tr(QStringLiteral("printAndPreview")),
                   .iconAsset = QStringLiteral("assets/pages/topbar/send.svg"),
                   .onPressed = [owner]() -> QCoro::Task<void> {
                     // Nothing is awaited in this body; the co_return below is what makes the
                     // lambda a coroutine with the task type the button expects.
                     if (owner)
                       printAndPreview(*owner);
                     co_return;
                   },
                   .active = printEnabled()},
          .trailingWidth = 4};
}

// Tests the printer list, not the flags behind printEnabled(), so an enabled button can still end
// in the tip, for example in compatibility mode with an empty list. Exceptions from either path
// are logged here and do not reach the button.
void Topbar::printAndPreview(LabelEditorController &editor) {
  try {
    PrintersController *printers = desktopPrinters();
    if (printers && !printers->connectedPrinterList.isEmpty()) {
      editor.printAndPreview()->showPrintAndPreview();
      return;
    }
    shell::ShowDialogTips(shell::Tips().noPrinterConnected(), QStringLiteral("tips")).show();
  } catch (const std::exception &error) {
    logTopbarFailure(QStringLiteral("print and preview"), error);
  }
}

void Topbar::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.fillRect(rect(), QColor::fromRgba(ui_widgets::colors::topbarBack));
}

}  // namespace label_editor
