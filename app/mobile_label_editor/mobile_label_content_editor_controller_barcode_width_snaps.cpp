/*
 * Chooses a width snap by barcode type, from a table that pairs type names with member functions,
 * and calls it with the shape and an optional dpi. The snaps share one signature, so a new type
 * needs a table row and a member of that form.
 */
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include "mobile_label_editor/codes/mobile_barcode_zint_spec.h"

#include <utility>

using Controller = MobileLabelContentEditorController;

// Returns after the first match. A type that is not in the table leaves the shape untouched,
// without an error.
void Controller::_snapFallbackWidthForType(MobileShape &shape, std::optional<int> overrideDpi) {
  using Member = void (Controller::*)(MobileShape &, std::optional<int>);
  // Static, so the table is built once and holds no controller; the object is bound at the call.
  // ITF and INTERLEAVED2OF5 lead to the same member.
  static const std::pair<const char *, Member> kSnaps[] = {
      {"CODE128", &Controller::_snapSelectedCode128Width},
      {"CODE39", &Controller::_snapSelectedCode39Width},
      {"CODE93", &Controller::_snapSelectedCode93Width},
      {"ITF", &Controller::_snapSelectedItfWidth},
      {"INTERLEAVED2OF5", &Controller::_snapSelectedItfWidth},
      {"ITF14", &Controller::_snapSelectedItf14Width},
      {"MATRIX25", &Controller::_snapSelectedMatrix25Width},
      {"ISBN", &Controller::_snapSelectedIsbnWidth},
      {"EAN8", &Controller::_snapSelectedEan8Width},
      {"EAN13", &Controller::_snapSelectedEan13Width},
      {"UPCA", &Controller::_snapSelectedUpcaWidth},
      {"UPCE", &Controller::_snapSelectedUpceWidth},
      {"CODABAR", &Controller::_snapSelectedCodabarWidth},
  };
  // Normalized first because the comparison below is exact and case-sensitive.
  const QString type = mobile_barcode_zint_spec::normalizeMobileBarcodeType(shape.barcodeType);
  for (const auto &[name, snap] : kSnaps) {
    if (type == QLatin1String(name)) {
      (this->*snap)(shape, overrideDpi);
      return;
    }
  }
}

// The width snaps of the older encoders belong with the barcode commands; until they land
// a code without geometry keeps only its least width.
void Controller::_snapSelectedCode128Width(MobileShape &, std::optional<int>) {}
// These signatures must stay equal to the Member type above, or their addresses no longer fit the
// table.
void Controller::_snapSelectedCode39Width(MobileShape &, std::optional<int>) {}
void Controller::_snapSelectedCode93Width(MobileShape &, std::optional<int>) {}
void Controller::_snapSelectedItfWidth(MobileShape &, std::optional<int>) {}
void Controller::_snapSelectedItf14Width(MobileShape &, std::optional<int>) {}
void Controller::_snapSelectedMatrix25Width(MobileShape &, std::optional<int>) {}
void Controller::_snapSelectedIsbnWidth(MobileShape &, std::optional<int>) {}
void Controller::_snapSelectedEan8Width(MobileShape &, std::optional<int>) {}
void Controller::_snapSelectedEan13Width(MobileShape &, std::optional<int>) {}
void Controller::_snapSelectedUpcaWidth(MobileShape &, std::optional<int>) {}
void Controller::_snapSelectedUpceWidth(MobileShape &, std::optional<int>) {}
void Controller::_snapSelectedCodabarWidth(MobileShape &, std::optional<int>) {}
