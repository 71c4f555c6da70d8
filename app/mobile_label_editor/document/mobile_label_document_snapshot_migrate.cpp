/*
 * Brings loaded shapes up to the current form in two independent steps. One shifts the stored QR
 * correction level, decided by the snapshot's version number; the other measures each text shape
 * again at the canvas scale and rewrites its size in mm. Both change the shapes in place and
 * record no undo state themselves.
 */
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/text/mobile_text_layout_policy.h"

#include "i18n/app_localization.h"

#include <algorithm>
#include <cmath>

// Migrations of content written by older versions of the editor.

namespace {
constexpr double kMigratedTextMinMm = 0.35135135135135137;
constexpr double kMigratedTextMaxMm = 10000;

double clampMigratedTextMm(double value) {
  // NaN is caught first because std::clamp would hand it back unchanged; infinities end at the
  // nearer bound.
  return std::isnan(value) ? kMigratedTextMaxMm : std::clamp(value, kMigratedTextMinMm, kMigratedTextMaxMm);
}
}  // namespace

void migrateSnapshotShapesToCurrentSchema(MobileShapeList &shapes, int version) {
  if (version >= 2) {
    return;
  }
  // Only QR codes: Data Matrix, PDF417 and Han Xin share the field but never had the offset.
  for (const auto &shape : shapes) {
    if (shape && shape->type == MobileShapeType::qrCode) {
      // A stored 3 becomes 2, and 0 stays 0. The shift must run once per load: a second pass would
      // turn that 2 into 1.
      shape->qrErrorCorrectLevel = std::clamp(shape->qrErrorCorrectLevel - 1, 0, 3);
    }
  }
}

void MobileLabelDocument::_migrateTextShapeSizes() {
  // Older versions measured text boxes with another layout; measure them again.
  const double s =
      std::isfinite(_editor.editing().canvasBaseScale()) && _editor.editing().canvasBaseScale() > 0
          ? _editor.editing().canvasBaseScale()
          : MobileTextLayoutPolicy::kBasePixelsPerMm;
  for (const auto &shape : _shapes.writable()) {
    if (!shape || shape->type != MobileShapeType::text) {
      continue;
    }
    MobileShape &t = *shape;
    // Sizes are in mm and s is pixels per mm, so a missing or unusable font size becomes 16 pixels
    // at this scale.
    const double f = std::isfinite(t.textFontSize) && t.textFontSize > 0 ? t.textFontSize : 16 / s;
    MobileTextStyle style = MobileTextLayoutPolicy::textStyle(
        t.textFontFamily, f, t.isTextBold, t.isTextItalic, t.isTextUnderline, t.isTextOverline,
        t.isTextStrikethrough, t.textLetterSpacing, t.textLineSpacing);
    style.fontPixelSize = f * s * MobileTextLayoutPolicy::kTextScaleFactor;
    QString text = t.displayCharTemplateDataFor(t.textContent);
    if (text.isEmpty()) {
      text = i18n::tr(QStringLiteral("mobileEditorTextPlaceholder"));
    }
    const double aspect = std::isfinite(t.textAspectRatio) && t.textAspectRatio > 0 ? t.textAspectRatio : 1;
    const bool wraps =
        MobileTextLayoutPolicy::usesMultiLineLayout(t.isMultiLine, t.isTextSideways, text, t.textArcRadius);
    MobileArcSettings arc;
    arc.clockwise = t.textArcClockwise;
    arc.facingInward = t.textArcFacingInward;
    arc.angleDeg = t.textArcAngle;
    arc.radiusPx = t.textArcRadius * s;
    arc.sweepDeg = t.textArcSweep;
    const QSizeF measured =
        MobileTextLayoutPolicy::measure(text, style, t.isMultiLine, t.isTextSideways, arc, aspect,
                                        clampMigratedTextMm(t.width) * s, t.textAlign);
    // Wrapping text keeps its width, since that width decided the line breaks; other text takes
    // the measured one.
    if (!wraps) {
      t.width = clampMigratedTextMm(measured.width() / s);
    }
    const double oldHeight = t.height;
    t.height = clampMigratedTextMm(measured.height() / s);
    if (wraps) {
      // y is the centre, so this holds the top edge still. With y 20 and a height going from 10 to
      // 6, the top stays at 15 and y becomes 18.
      t.y = t.y - oldHeight / 2 + t.height / 2;
    }
  }
  if (!_shapes.empty()) {
    refreshShapes();
  }
}
