#pragma once

// The state of one build of the print preview adapter and the conversions of its
// shapes; only the adapter's own sources include this.

#include "mobile_label_editor/print/mobile_print_preview_adapter.h"

#include <QPointF>
#include <QSet>
#include <QString>

#include <memory>

class Barcode1DController;
class LabelEditorController;
class MobileLabelCodesAndData;
class MobileShape;
class WidgetSpecificController;
struct MobileBarcodeKind;

struct MobilePrintBuild {
  LabelEditorController *editor = nullptr;
  bool forExport = false;
  // Where the label's top-left corner lies on the desktop canvas (0, 0 for export).
  QPointF origin;
  int dpi = 203;
  // Dots per canvas unit.
  double printScale = 1;
  QSet<QString> usedIds;
  QSet<QString> duplicateIds;
  // The print preview's symbol sizes, told of each record's 2D symbol the print encodes.
  std::shared_ptr<PrintSymbolSizes> symbolSizes;

  static constexpr double S = MobilePrintPreviewAdapter::kCanvasUnitsPerMm;

  QString allocateId(const std::optional<QString> &preferred);
  // Registers the element under its id, on top of the layers.
  void registerElement(const std::shared_ptr<WidgetSpecificController> &element) const;
  // Position and size from the shape's centre and size; rotation the shape's.
  void placeFromShape(WidgetSpecificController &element, const MobileShape &shape) const;
  // The element's box grown to hold it turned, rotation 0: the picture is drawn turned.
  static void boundingBoxPlacement(WidgetSpecificController &element);

  // One shape as a desktop element registered under id; false when the shape makes no
  // element and is no failure (a linear type the desktop has no element for). Throws
  // on failure.
  bool convertShape(const std::shared_ptr<const MobileShape> &shape, const QString &id);
  void applyCommonState(WidgetSpecificController &element, const MobileShape &shape) const;
  void convertRfid(MobileLabelCodesAndData &codes);

  void convertText(const std::shared_ptr<const MobileShape> &shape, const QString &id);
  void convertLine(const std::shared_ptr<const MobileShape> &shape, const QString &id);
  void convertRect(const std::shared_ptr<const MobileShape> &shape, const QString &id);
  bool convertBarcode(const std::shared_ptr<const MobileShape> &shape, const QString &id);
  void convertCode2D(const std::shared_ptr<const MobileShape> &shape, const QString &id);
  void convertImage(const std::shared_ptr<const MobileShape> &shape, const QString &id);
  void convertSheet(const std::shared_ptr<const MobileShape> &shape, const QString &id);
  void configure1DBarcode(Barcode1DController &element, const std::shared_ptr<const MobileShape> &shape,
                          const MobileBarcodeKind &kind);

  // Whether the code may print with the printer's own command (never in an export
  // build, for an old printer, in compatibility mode or mirrored).
  bool nativeAllowed(const MobileShape &shape) const;
};

// The weak maps of the latest build, pruned at each build.
namespace mobile_print_build {
void rememberText(const std::shared_ptr<const MobileShape> &shape,
                  const std::shared_ptr<deprecated::TextWidgetController> &element);
void rememberMedia(const std::shared_ptr<const MobileShape> &shape,
                   const std::shared_ptr<MediaWidgetController> &element);
void pruneShapeMaps();
// The preloaded families a barcode font resolves to; the phone's system font is Inter.
QString canonicalBarcodeFamily(const QString &family);
}  // namespace mobile_print_build
