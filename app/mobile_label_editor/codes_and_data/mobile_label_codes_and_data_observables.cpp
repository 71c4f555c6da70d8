#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/mobile_assign_if_differs.h"

#include <algorithm>

// The setters of the codes' observable fields.

void MobileLabelCodesAndData::setSharedLinkers(const MobileSharedLinkerList &value) {
  // A list notifies on every assignment.
  _sharedLinkers = value;
  emit sharedLinkersChanged();
}

void MobileLabelCodesAndData::setPreviewRecordIndex(int value) {
  // Only records that exist can be previewed.
  value = std::clamp(value, 0, std::max(0, dynamicRecordCount() - 1));
  if (assignIfDiffers(_previewRecordIndex, value)) {
    emit previewRecordIndexChanged();
    ensureBarcodeWidthsForCurrentPreview();
  }
}

void MobileLabelCodesAndData::setRfidRevision(int value) {
  if (assignIfDiffers(_rfidRevision, value)) {
    emit rfidRevisionChanged();
  }
}

void MobileLabelCodesAndData::setSelectedLinkerIndex(int value) {
  if (assignIfDiffers(_selectedLinkerIndex, value)) {
    emit selectedLinkerIndexChanged();
  }
}
