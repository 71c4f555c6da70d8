#pragma once

#include "core/json_fwd.h"
#include "label_editor/models/element_command_source.h"
#include "mobile_label_editor/mobile_shape_type.h"

#include <QByteArray>
#include <QPointF>
#include <QString>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

class QImage;
class LabelEditorController;
class LinkInformation;
class MobileDataLinker;
class MobileLabelContentEditorController;
class MobileShape;
class MobileSharedVariableLinker;
class PrintSymbolSizes;
class WidgetSpecificController;
struct MobilePrintBuild;
struct MobileTextRenderInput;
struct _MobileTextRenderResult;
namespace deprecated {
class TextWidgetController;
}
class MediaWidgetController;

// A phone picture that rendered to nothing: printing stops with this message rather
// than leaving the element off the label. The element name is the shape kind.
class MobileRenderEmptyError : public ElementPrintError {
 public:
  explicit MobileRenderEmptyError(const QString &kind);
};

// A build while an earlier one still holds the desktop editor.
class MobilePrintPreviewStateError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Shapes that could not be turned into desktop elements, one text per shape: its kind,
// ": " and the reason (for the log), and the kinds themselves (for the user, who reads
// them in the interface language). The desktop state is back as it was when this is thrown.
class MobilePrintPreviewBuildException : public std::runtime_error {
 public:
  explicit MobilePrintPreviewBuildException(QStringList failures, std::vector<MobileShapeType> kinds = {});
  const QStringList &failures() const { return _failures; }
  const std::vector<MobileShapeType> &failedKinds() const { return _kinds; }

 private:
  QStringList _failures;
  std::vector<MobileShapeType> _kinds;
};

// The bridge between the phone document and the desktop print pipeline: it fills the
// program's one desktop editor with the phone label, so that the desktop command builder
// prints it and the document writer saves it, and puts the desktop state back afterwards.
// Every member is static.
// Its methods are defined in the files of preview_adapter/ beside this header; each section
// below names its own.
class MobilePrintPreviewAdapter {
 public:
  // Canvas units per millimetre of the desktop editor.
  static constexpr double kCanvasUnitsPerMm = 7.115384615384615;

  // Defined in mobile_print_preview_adapter_build.cpp.
  // Fills editor (the program's editor when none is given) with the phone label. A print
  // build places the elements where the label lies on the desktop canvas, draws what the
  // printer cannot as pictures and reads the phone's own data sources; an export build
  // places them from the label's corner, keeps rotations, uses the desktop's own link
  // kinds and writes the element ids back into the shapes. Throws
  // MobilePrintPreviewStateError while an earlier build is not restored and
  // MobilePrintPreviewBuildException (after restoring) when a shape failed.
  // Given symbol sizes, the print's 2D codes tell them what each record's symbol came to.
  static LabelEditorController &buildDesktopControllerFromMobile(
      MobileLabelContentEditorController &controller, bool forExport = false,
      LabelEditorController *editor = nullptr, std::shared_ptr<PrintSymbolSizes> symbolSizes = nullptr);
  // Puts back what the last build saved: label settings, elements and layers, the print
  // direction and the RFID data-link state. Safe at any time.
  static void restoreDesktopSettings();
  static bool isBuilt();

  // Defined in mobile_print_preview_adapter_build.cpp.
  // The paper width a multi-column label needs: at least margin + columns x width +
  // the gaps between them (negative values count as 0, fewer than 1 column as 1).
  static double effectivePaperWidthMm(int columns, double columnGap, double labelWidth, double leftMargin,
                                      double paperWidth);
  // A preferred id that is not blank and not used yet, else the first such id the
  // generator gives; the id is added to used.
  static QString allocateZnteUuidForTesting(const std::function<QString()> &generator,
                                            const std::optional<QString> &preferred, QSet<QString> &used);
  // The ids (not blank after trimming) that occur more than once.
  static QSet<QString> duplicateZnteUuidsForTesting(const std::vector<std::optional<QString>> &ids);

  // Defined in mobile_print_preview_adapter_build.cpp.
  // The desktop text and image elements of each shape of the latest build (held weakly).
  static std::shared_ptr<deprecated::TextWidgetController> desktopTextOfShape(const MobileShape *shape);
  static std::shared_ptr<MediaWidgetController> desktopMediaOfShape(const MobileShape *shape);

  // Defined in mobile_print_preview_adapter_links.cpp,
  // mobile_print_preview_adapter_shapes.cpp,
  // and mobile_print_preview_adapter_codes.cpp.
  // Data links. A phone source as a desktop link: print builds keep counting serials
  // and reading spreadsheet cells with the phone's own sources; export builds use the
  // desktop kinds so the saved document holds them whole.
  static std::shared_ptr<LinkInformation> convertMobileLinker(
      const std::shared_ptr<const MobileDataLinker> &linker, const QString &fallback, bool forExport = false,
      LabelEditorController *editor = nullptr);
  // A shared variable in its desktop document form.
  static nlohmann::ordered_json sharedLinkerToDesktopJson(const MobileSharedVariableLinker &linker);
  // Empties the element's links and gives it those of the shape (text is the shape's
  // own data, the fallback of a single source).
  static void _fillLinkers(WidgetSpecificController &element, const MobileShape &shape, const QString &text,
                           bool forExport);
  static void _copyAdvancedDataOptionsToController(WidgetSpecificController &element,
                                                   const MobileShape &shape);
  // The spreadsheet links of a built editor from the start record (1 = the first) on.
  static void applyExcelStartRecord(LabelEditorController &editor, int startRecord);
  // Loads, one after another, every spreadsheet a source of the document needs and the
  // cache does not hold yet.
  static QCoro::Task<> warmExcelCaches(MobileLabelContentEditorController &controller);
  // Lets every image element prepare its print picture once; each page index is put
  // back, also when one fails (whose error is passed on).
  static QCoro::Task<> prewarmStaticImagePrintData(LabelEditorController &editor);

  // Defined in mobile_print_preview_adapter_encode.cpp.
  // The picture as the printer takes it: PCX for an old printer or in compatibility
  // mode (read now, at encoding time), else a 1-bit PNG. The pixels are read here and
  // packed in a background worker; empty when the picture has no pixels.
  static QCoro::Task<QByteArray> _encodeImageForPrint(const QImage &image);
  static QCoro::Task<QByteArray> _encodeBinaryPng(const QImage &image);
  static QCoro::Task<QByteArray> _encodeBinaryPcx(const QImage &image);

  // A phone text drawn and encoded (mobile_text_print_picture.h); the empty result, and
  // a log line, on failure.
  static QCoro::Task<_MobileTextRenderResult> _renderMobileTextToPng(MobileTextRenderInput input);

  // Defined in mobile_print_preview_adapter_encode.cpp.
  // The bytes, or MobileRenderEmptyError naming kind when there are none.
  static QByteArray _requireRenderBytes(const QByteArray &bytes, const QString &kind);

  // Defined in mobile_print_preview_adapter_shapes.cpp,
  // mobile_print_preview_adapter_box.cpp,
  // and mobile_print_preview_adapter_line.cpp.
  // A phone line in its box: start and end relative to the box's top-left corner (mm),
  // dots per mm, the box's size (mm) and the stroke (mm). A line without extent or
  // thickness gives no bytes and prints nothing.
  static QCoro::Task<QByteArray> renderLinePicture(QPointF startMm, QPointF endMm, double dotsPerMm,
                                                   double boxWidthMm, double boxHeightMm, double thicknessMm);
  // A turned box (kind as the desktop box counts it: 0 rectangle, 1 rounded, 2 ellipse,
  // 3 circle) drawn into its turned bounding box; sizes in mm.
  static QCoro::Task<QByteArray> renderRotatedBoxPicture(int boxKind, double widthMm, double heightMm,
                                                         double rotation, double borderMm, quint32 fillArgb,
                                                         double cornerRadiusMm, double dotsPerMm);

 private:
  friend struct MobilePrintBuild;
};

// The encoders the worker runs: pure functions of the message {"rgba", "w", "h"} (straight
// RGBA bytes, rows top to bottom without padding). Empty bytes for a message that does
// not describe a whole picture.
namespace mobile_print_preview_adapter {
QVariantMap workerMessage(const QImage &image);
QByteArray binaryPngFromRgba(const QVariantMap &message);
QByteArray pcxFromRgba(const QVariantMap &message);
}  // namespace mobile_print_preview_adapter
