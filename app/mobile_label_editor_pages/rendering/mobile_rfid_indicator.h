#pragma once

#include <QPointer>
#include <QRectF>
#include <QRgb>
#include <QString>

class MobileLabelContentEditorController;
class QPainter;

// The badge under the label that shows its RFID data ("RFID " and the data, on one
// line that ends in an ellipsis when too long, behind the RFID picture) and opens the
// RFID tool when tapped. Nothing is shown while the data is empty or only spaces. The
// page repaints it whenever the controller's RFID revision moves on.
class MobileRfidIndicator {
 public:
  static constexpr double kIconPx = 28;
  static constexpr double kGapPx = 6;
  static constexpr int kFontPx = 13;
  static constexpr QRgb kColor = 0xFFA3A3A3;
  static constexpr int kRfidToolIndex = 5;
  static inline const char *const kAsset = "assets/label_editor/rfid_active.svg";

  explicit MobileRfidIndicator(MobileLabelContentEditorController &controller);

  // "RFID " and the trimmed data; empty when there is no badge.
  QString text() const;
  bool isShown() const { return !text().isEmpty(); }
  // As narrow as its content, at most maxWidth wide; empty without a badge.
  QSizeF size(double maxWidth) const;
  // The text as drawn in a badge of this width (elided).
  QString shownText(double width) const;
  void paint(QPainter &painter, const QRectF &box) const;
  // A tap: the tool panel with nothing selected and the RFID tool chosen.
  void openRfidPanel() const;

 private:
  QPointer<MobileLabelContentEditorController> _controller;
};
