/*
 * Supplies the assistant's picture and starts the connectivity listener when the shared instance
 * is first registered.
 */
#include "assistant/omi_icon_controller.h"

#include "assistant/connectivity_controller.h"
#include "core/service_locator.h"

#include <QImageReader>

OmiIconController::OmiIconController(ConnectivityController *connectivity) : _connectivity(connectivity) {}

void OmiIconController::onInit() {
  if (_connectivity) {
    _connectivity->initConnectivityListener();
  }
}

QImage OmiIconController::omiImage() {
  QImageReader reader(QStringLiteral(":/assets/OMI/omi.webp"));
  // Set before read() so that scaling is part of decoding; both sides become 360 whatever the
  // picture's proportions.
  reader.setScaledSize(QSize(kImageSide, kImageSide));
  return reader.read();
}

OmiIconController &OmiIconController::registerOnce() {
  auto &locator = core::ServiceLocator::instance();
  if (auto *found = locator.tryFind<OmiIconController>()) {
    return *found;
  }
  // The ConnectivityController is looked up only here, so it must be registered before the first
  // call for the listener to start.
  auto &made = locator.put(std::make_unique<OmiIconController>(locator.tryFind<ConnectivityController>()));
  made.onInit();
  return made;
}
