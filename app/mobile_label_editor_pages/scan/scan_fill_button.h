#pragma once

#include "mobile_label_editor_pages/scan/mobile_scan_page.h"

#include <qcoro/qcorotask.h>
#include <QPushButton>

#include <functional>

// A small framed "Scan Input" button beside a field: a tap asks for the camera, opens
// the scan page and hands a scanned code to onScanned (going back hands nothing).
class ScanFillButton : public QPushButton {
  Q_OBJECT

 public:
  using OnScanned = std::function<void(const MobileScanResult &)>;

  explicit ScanFillButton(OnScanned onScanned, QWidget *parent = nullptr);

  QCoro::Task<> _openScanner();

 private:
  OnScanned _onScanned;
};
