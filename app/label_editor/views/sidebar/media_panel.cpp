/*
 * Shows the property panel of an image element and keeps it in step with the element. The
 * element's changed signal schedules refresh, which hands the data area a new view, or calls build
 * when PDF pages have come or gone. File picking and cropping run as detached coroutines that hold
 * the element by QPointer, so the element may go away while a dialog is open.
 */
#include "label_editor/views/sidebar/media_panel.h"

#include "label_editor/elements/non_code/media_widget.h"
#include "label_editor/elements/support/media_picking_hooks.h"
#include "label_editor/views/elements/media_crop_dialog.h"
#include "label_editor/views/elements/media_pdf_import_dialog.h"
#include "label_editor/views/elements/media_pdf_page_selector.h"
#include "label_editor/views/sidebar/element_panel_builder.h"
#include "label_editor/views/sidebar/side_bar_frame.h"

#include "printers/printer_page_hooks.h"
#include "shell/widgets/desktop_file_dialog.h"

#include <QVBoxLayout>

MediaPanel::MediaPanel(MediaWidgetController *media, QWidget *parent) : QWidget(parent), _media(media) {
  setObjectName(QStringLiteral("MediaPanel"));
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  // Has to exist before the connect below, which uses it as the receiver.
  _refresh = new CoalescedRefresh([this] { refresh(); }, this);
  if (media)
    connect(media, &WidgetSpecificController::changed, _refresh, &CoalescedRefresh::schedule);
  build();
}

media_data_area::SideBarDataAreaView MediaPanel::dataAreaView() const {
  media_data_area::SideBarDataAreaView view;
  QPointer<MediaWidgetController> media = _media;
  if (!media)
    return view;
  view.onMediaLinking = [media] {
    // The element is an argument of the coroutine, not a capture: arguments are kept in the
    // coroutine's frame, while the closure is gone once this statement ends.
    if (media)
      printer_hooks::runDetached(
          [](QPointer<MediaWidgetController> element) -> QCoro::Task<> {
            if (!element)
              co_return;
            QCoro::Task<bool> pick = element->_pickFile(true);
            co_await std::move(pick);
          }(media),
          QStringLiteral("MediaPanel/pick"));
  };
  view.onKeepRatioChanged = [media](bool on) {
    if (media)
      media->setIsRatioed(on);
  };
  if (!media->imageData2base64().isEmpty()) {
    // crop is not const, hence the cast. The QPointer covers a call that comes after the panel is
    // deleted.
    QPointer<MediaPanel> self(const_cast<MediaPanel *>(this));
    view.onCrop = [self] {
      if (self)
        self->crop();
    };
  }
  // A PDF path wins over an image path; with neither, the view carries no path and the data area
  // leaves that row out.
  if (!media->pdfFilePath().isEmpty())
    view.sourcePath = media->pdfFilePath();
  else if (!media->imagePath().isEmpty())
    view.sourcePath = media->imagePath();
  view.initialKeepRatio = media->isRatioed();
  return view;
}

void MediaPanel::build() {
  // The data area and the selector were handed to the old panel, so their pointers are dropped
  // with it. Without an element nothing is built in its place.
  delete _panel;
  _panel = nullptr;
  _dataArea = nullptr;
  _selector = nullptr;
  if (!_media)
    return;
  MediaWidgetController *media = _media;
  // Remembered so that refresh can tell when pages have come or gone.
  _fromPdf = !media->pdfPages().isEmpty();
  ElementPanelParts parts;
  parts.imageDataArea = _dataArea = new media_data_area::SideBarDataArea(dataAreaView());
  if (_fromPdf) {
    QPointer<MediaWidgetController> guarded(media);
    parts.pdfPagePicker = _selector = new MediaPdfPageSelector(media, [guarded] {
      if (guarded)
        printer_hooks::runDetached(guarded->_reselectPdfPages(), QStringLiteral("MediaPanel/reimport"));
    });
  }
  parts.fromPdf = _fromPdf;
  _panel = ElementPanelBuilder::build(*media, parts, this);
  layout()->addWidget(_panel);
}

void MediaPanel::refresh() {
  if (!_media)
    return;
  // Compares the state at the last build with the state now. Going from 0 to 3 pages stacks the
  // panel anew; going from 3 to 5 only updates the data area.
  if (_fromPdf != !_media->pdfPages().isEmpty()) {
    build();
    return;
  }
  // Not null here: _media can only turn null after construction, so an element present now was
  // there for the first build, which made the area.
  _dataArea->setView(dataAreaView());
}

void MediaPanel::crop() {
  if (!_media)
    return;
  const std::optional<QByteArray> bytes = _media->getCachedImageBytes();
  if (!bytes)
    return;
  // The step stays on the undo list also when the dialog is cancelled.
  _media->storeCurrentValues();
  // A rectangle of all zeros counts as no crop, so the dialog is given none.
  std::optional<MediaCropRect> initial = _media->cropRect();
  if (initial && initial->isAllZero())
    initial.reset();
  // The coroutine gets its own copies and does not touch the panel, which may be gone when the
  // dialog closes. The answer is passed on even when it is empty, provided the element still
  // exists.
  printer_hooks::runDetached(
      [](QPointer<MediaWidgetController> media, QByteArray picture,
         std::optional<MediaCropRect> crop) -> QCoro::Task<> {
        QCoro::Task<std::optional<MediaCropRect>> dialog =
            media_crop_dialog::showMediaCropDialog(picture, crop);
        const std::optional<MediaCropRect> answer = co_await std::move(dialog);
        if (media)
          media->applyCropAnswer(answer);
      }(_media, *bytes, initial),
      QStringLiteral("MediaPanel/crop"));
}

// The cast gives null for other kinds of element, which get the shared panel without extra parts.
QWidget *MediaPanel::buildPanel(WidgetSpecificController &element, QWidget *parent) {
  if (auto *media = qobject_cast<MediaWidgetController *>(&element))
    return new MediaPanel(media, parent);
  return ElementPanelBuilder::build(element, {}, parent);
}

void MediaPanel::installPickingHooks() {
  media_picking::setOpenFile(
      [](QList<media_picking::PickerTypeGroup> groups) -> QCoro::Task<std::optional<QString>> {
        QList<ui_widgets::FileTypeGroup> accepted;
        for (const media_picking::PickerTypeGroup &group : groups)
          accepted << ui_widgets::FileTypeGroup{group.label, group.extensions};
        QCoro::Task<std::optional<ui_widgets::ChosenFile>> dialog =
            ui_widgets::DesktopFileDialog::openFile(accepted);
        const std::optional<ui_widgets::ChosenFile> chosen = co_await std::move(dialog);
        // Closing the dialog without a choice is passed on as an empty result; of a chosen file
        // only the path is kept.
        if (!chosen)
          co_return std::nullopt;
        co_return chosen->path;
      });
  media_picking::setImportPdfPages(&media_pdf_import_dialog::showMediaPdfImportDialog);
}
