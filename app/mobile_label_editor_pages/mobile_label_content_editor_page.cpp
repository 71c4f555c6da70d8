#include "mobile_label_editor_pages/mobile_label_content_editor_page.h"

#include "core/service_locator.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

MobileLabelContentEditorPage::MobileLabelContentEditorPage(MobileLabelContentEditorController &controller,
                                                           QWidget *parent)
    : QWidget(parent), _controller(&controller), _alive(&controller) {
  setObjectName(QStringLiteral("mobileLabelContentEditorPage"));
  controller.onInit();
}

MobileLabelContentEditorPage::~MobileLabelContentEditorPage() {
  auto &locator = core::ServiceLocator::instance();
  // Only the page's own controller: a newer route may have replaced it already.
  if (_alive && locator.tryFind<MobileLabelContentEditorController>() == _controller) {
    if (!_controller->isDisposed) {
      _controller->onClose();
    }
    locator.remove<MobileLabelContentEditorController>({}, /*force=*/true);
  }
}
