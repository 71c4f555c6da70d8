#pragma once

// The editor's view of the printer it lays labels out for.
class PrinterProfile {
 public:
  virtual ~PrinterProfile() = default;
  // 0, 1 or 2.
  virtual int dpiIndex() const = 0;
  // 203, 300 or 600 by the resolution index.
  int dpi() const { return dpiForIndex(dpiIndex()); }
  static int dpiForIndex(int index) { return index <= 0 ? 203 : index == 1 ? 300 : 600; }
};
