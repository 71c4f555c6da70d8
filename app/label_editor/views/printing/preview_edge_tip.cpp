/*
 * Shows the out-of-bounds message through the app's tip dialog when the preview reports it, and
 * remembers that dialog so that closing the preview can take it down.
 */
#include "label_editor/views/printing/preview_edge_tip.h"

#include "i18n/app_localization.h"
#include "label_editor/editor/label_editor_notices.h"
#include "label_editor/editor/print_and_preview_controller.h"
#include "shell/dialog_tips.h"
#include "shell/show_dialog_tips.h"

PreviewEdgeTip::PreviewEdgeTip(PrintAndPreviewController &preview, QObject *parent)
    : QObject(parent), _preview(&preview) {
  const QPointer<PreviewEdgeTip> self(this);
  preview.onPreviewBoundsDetected = [self] {
    if (self)
      self->show();
  };
}

PreviewEdgeTip::~PreviewEdgeTip() {
  close();
  if (_preview)
    _preview->onPreviewBoundsDetected = nullptr;
}

void PreviewEdgeTip::show() {
  if (_closed)
    return;
  const QString message = i18n::tr(QStringLiteral("previewWidgetOutOfBounds"));
  label_editor_notices::showTip(QStringLiteral("0"), false, message);
  // The app's tip dialog puts it into its own slot at once.
  auto *tip = qobject_cast<shell::DialogTips *>(shell::ShowDialogTips::overlayControllers().entry());
  // Kept only when the slot's dialog carries this very message, so close() never takes down a tip
  // that says something else.
  if (tip && tip->showMessage() == message)
    _shown = tip;
}

void PreviewEdgeTip::close() {
  // Set first and never reset: a report that comes later finds show() returning at once.
  _closed = true;
  auto *tip = qobject_cast<shell::OverlayDialog *>(_shown.data());
  _shown.clear();
  if (tip && tip->isShownFlag())
    tip->startClose();
}
