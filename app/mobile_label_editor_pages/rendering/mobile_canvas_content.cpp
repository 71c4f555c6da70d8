/*
 * Turns a label document into a tree of CanvasNode objects, one view per visible shape, with
 * handlers that write touches back to the controller. A build pass computes a text fingerprint per
 * shape and calls buildShape when the cached view no longer matches it, then lays the legacy text
 * layer and the out-of-bounds markers over the result. Handlers in the views go through
 * ShapeActions, which looks the shape up again on each call, so a view that outlives its shape
 * does nothing. Gesture state lives in _states, apart from the views, and survives a view being
 * rebuilt. A preview replaces the data source and switches selection off.
 */
#include "mobile_label_editor_pages/rendering/mobile_canvas_content.h"

#include "core/sdk_log.h"
#include "i18n/app_localization.h"
#include "link/globals_error_log.h"
#include "mobile_label_editor/canvas/mobile_small_label_layout_policy.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/image/mobile_file_picker.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/rendering/mobile_sheet_widget.h"
#include "mobile_label_editor_pages/panels/panel_callback_guard.h"
#include "mobile_label_editor_pages/rendering/mobile_barcode_widget.h"
#include "mobile_label_editor_pages/rendering/mobile_canvas_text_layer.h"
#include "mobile_label_editor_pages/rendering/mobile_datamatrix_widget.h"
#include "mobile_label_editor_pages/rendering/mobile_hanxin_code_widget.h"
#include "mobile_label_editor_pages/rendering/mobile_image_widget.h"
#include "mobile_label_editor_pages/rendering/mobile_line_resizable_widget.h"
#include "mobile_label_editor_pages/rendering/mobile_pdf417_widget.h"
#include "mobile_label_editor_pages/rendering/mobile_qrcode_widget.h"
#include "mobile_label_editor_pages/rendering/mobile_resizable_widget.h"
#include "mobile_label_editor_pages/rendering/mobile_shape_hit_test.h"
#include "mobile_label_editor_pages/rendering/mobile_text_shape_widget.h"
#include "mobile_pages/mobile_toast.h"

#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <unordered_set>

using Controller = MobileLabelContentEditorController;

namespace {
const QColor kOutOfBoundsColor(QRgb(0xFFFF6B5F));
// Compared on each axis by move(), which drops a move when both axes stay under it: a shift of
// 0.005 mm in x and 0.02 mm in y is still applied.
constexpr double kMoveThresholdMm = 0.01;

// Values in one fixed text form: equal values give equal text.
struct FingerprintWriter {
  // One entry per add() call, in call order. Two fingerprints are comparable because the same
  // shape type adds the same entries in the same order, so an absent value still has to add a
  // placeholder.
  QStringList values;
  // The shortest form that reads back to the same double, so close values stay apart: 0.3 gives
  // "0.3" while 0.1 + 0.2 gives "0.30000000000000004". NaN gets a fixed word because NaN never
  // compares equal to itself, and a numeric comparison would rebuild the view on every pass.
  void add(double v) {
    values << (std::isnan(v) ? QStringLiteral("NaN")
                             : QString::number(v, 'g', QLocale::FloatingPointShortest));
  }
  void add(int v) { values << QString::number(v); }
  // A bare string literal passed to add() would land here, since a pointer converts to bool before
  // it converts to QString. Wrap literals in QStringLiteral.
  void add(bool v) { values << (v ? QStringLiteral("true") : QStringLiteral("false")); }
  void add(const QString &v) { values << v; }
  // An absent value is written as a word, so it differs from a stored 0.
  void add(const std::optional<int> &v) {
    if (v) {
      add(*v);
    } else {
      values << QStringLiteral("null");
    }
  }
  void add(const std::optional<QString> &v) { values << (v ? *v : QStringLiteral("null")); }
  // The whole list takes one entry, for example "0.25,0.75". An empty list adds an empty entry,
  // which keeps the later entries in their places.
  void addList(const std::vector<double> &list) {
    QStringList parts;
    for (const double v : list) {
      parts << (std::isnan(v) ? QStringLiteral("NaN")
                              : QString::number(v, 'g', QLocale::FloatingPointShortest));
    }
    values << parts.join(QLatin1Char(','));
  }
};

// Zero and negative sizes both count as unset: orDefault(0, 0.5) and orDefault(-2, 0.5) give 0.5,
// while 0.2 is kept however small it is.
double orDefault(double v, double fallback) {
  return v <= 0 ? fallback : v;  // NaN passes through
}

// What the views' actions need: the controller and the shape, both held weakly. A
// shape is re-found by identity before anything is written; gone, nothing happens.
struct ShapeActions {
  // QPointer turns null when the controller is destroyed, and the weak shape pointer keeps a
  // cached view from holding a deleted shape in memory.
  QPointer<Controller> controller;
  std::weak_ptr<MobileShape> shape;
  // Pixels per millimetre at the time the view was built. It stays right because the total scale
  // is part of the fingerprint, so a zoom builds new views with new actions.
  double scale = 1;

  // Resolves the shape to its present index, because indices shift when shapes are added, removed
  // or reordered. On success found holds a strong reference, so the shape stays alive while the
  // action runs even if the action removes it from the document. On failure the result is null and
  // index is left as it was.
  Controller *live(int &index, std::shared_ptr<MobileShape> &found) const {
    found = shape.lock();
    if (!controller || controller->isDisposed() || !found) {
      return nullptr;
    }
    const auto &shapes = controller->document().shapes();
    const auto it = std::find(shapes.begin(), shapes.end(), found);
    if (it == shapes.end()) {
      return nullptr;
    }
    index = int(it - shapes.begin());
    return controller.data();
  }

  // Common entry for the actions below: fn runs when both controller and shape are still there,
  // and is skipped otherwise. fn is captured by reference, and snapBarcodeWidth reads its result
  // straight after, so the guard has to call the lambda before it returns.
  template <class Fn>
  void run(const char *what, Fn fn) const {
    panel_callback_guard::run(what, [this, &fn] {
      int index = -1;
      std::shared_ptr<MobileShape> found;
      if (Controller *c = live(index, found)) {
        fn(*c, index, *found);
      }
    });
  }

  void tap() const {
    run("[MobileCanvasContent] tap", [](Controller &c, int index, MobileShape &) {
      if (c.editing().isMultiSelectMode()) {
        c.editing().toggleShapeInMultiSelect(index);
      } else {
        c.editing().selectShapeAndNavigate(index);
        c.editing().syncPositionToPanel();
      }
    });
  }
  // Tells the start and end handlers which extra steps a shape needs: line syncs the position
  // panel, text brackets the gesture with begin and end calls, barcode manages the reason a resize
  // was blocked, and box needs none.
  enum class StartVariant { box, line, text, barcode };
  // Selection comes first because the later resize and move calls act on the selected shape and
  // take no index. In multi-select mode the selection is left alone, so that a drag does not break
  // up the group. The undo state is pushed once here, before the first delta changes anything, and
  // not again for each delta.
  void interactionStart(StartVariant variant) const {
    run("[MobileCanvasContent] interaction start", [variant](Controller &c, int index, MobileShape &) {
      if (!c.editing().isMultiSelectMode()) {
        c.editing().selectShapeAndNavigate(index);
        if (variant == StartVariant::line) {
          c.editing().syncPositionToPanel();
        }
      }
      if (variant == StartVariant::text) {
        c.editing().beginTextShapeResize(index);
      } else if (variant == StartVariant::barcode) {
        // Drops a reason left from an earlier gesture, so that interactionEnd reports what
        // happened during this one.
        c.codes().clearBarcodeResizeBlockedReason();
      }
      c.document().pushUndoState();
    });
  }
  // Counterpart of interactionStart and must be given the same variant, or a text resize would be
  // begun without being ended. It is used for a cancelled line drag as well as for a finished one.
  void interactionEnd(StartVariant variant) const {
    run("[MobileCanvasContent] interaction end", [variant](Controller &c, int, MobileShape &) {
      c.editing().clearSnappingLines();
      if (variant == StartVariant::text) {
        c.editing().endTextShapeResize();
      } else if (variant == StartVariant::barcode) {
        // The reason is a translation key, shown once at the end of the drag rather than on each
        // width step that ran into the limit. An absent or empty reason shows nothing.
        if (const auto reason = c.codes().consumeBarcodeResizeBlockedReason(); reason && !reason->isEmpty()) {
          OmiNotify::info(QString(), i18n::tr(*reason));
        }
      }
    });
  }
  void dragDelta(double dx, double dy) const {
    const double s = scale;
    run("[MobileCanvasContent] drag", [dx, dy, s](Controller &c, int index, MobileShape &) {
      c.editing().applyDragWithSnapping(index, dx, dy, s);
    });
  }
  // Views report the top left corner while the shape stores its centre, so half the size is added
  // back: with a width of 20, left 45 gives x 55. The size is read from the shape at call time,
  // not from when the view was built, so an earlier resize in the same gesture is taken into
  // account.
  void move(double left, double top, bool threshold) const {
    run("[MobileCanvasContent] move", [left, top, threshold](Controller &c, int, MobileShape &shape) {
      const double currentLeft = shape.x - shape.width / 2;
      const double currentTop = shape.y - shape.height / 2;
      if (threshold && std::abs(left - currentLeft) < kMoveThresholdMm &&
          std::abs(top - currentTop) < kMoveThresholdMm) {
        return;
      }
      c.editing().updateSelectedShapePosition(left + shape.width / 2, top + shape.height / 2);
    });
  }
  // A barcode handle drag: each requested width is snapped to whole modules (which stores
  // the multiplier and the limit it ran into), then applied with the height.
  double snapBarcodeWidth(double requested) const {
    // Starts as the requested width, so the handle keeps following the finger when the shape or
    // controller is gone and no snapping takes place.
    double shown = requested;
    run("[MobileCanvasContent] barcode snap", [requested, &shown](Controller &c, int, MobileShape &shape) {
      shown = c.codes().snapBarcodeWidthForResize(shape, requested);
    });
    return shown;
  }
  void resizeBarcode(double width, double height) const {
    run("[MobileCanvasContent] barcode resize", [width, height](Controller &c, int, MobileShape &) {
      c.codes().updateSelectedBarcodeSizeFromDrag(width, height);
    });
  }
  void resize(double width, double height) const {
    run("[MobileCanvasContent] resize", [width, height](Controller &c, int, MobileShape &) {
      c.editing().updateSelectedShapeSize(width, height);
    });
  }
  void lineTransform(double x, double y, double length, double rotation) const {
    run("[MobileCanvasContent] line transform", [=](Controller &c, int, MobileShape &) {
      c.editing().updateSelectedLineTransform(x, y, length, rotation);
    });
  }
  // A first tap on an unselected table selects it, and a tap on a table that is already selected
  // goes to the cell under the finger. The point is local to the body in pixels, so the scale goes
  // with it. In multi-select mode cells are not reached at all.
  void tableCellTap(QPointF local) const {
    const double s = scale;
    run("[MobileCanvasContent] table cell tap", [local, s](Controller &c, int index, MobileShape &) {
      if (c.editing().isMultiSelectMode()) {
        c.editing().toggleShapeInMultiSelect(index);
      } else if (c.editing().selectedShapeIndex() == index) {
        c.editing().handleTableCellTap(index, local, s);
      } else {
        c.editing().selectShapeAndNavigate(index);
        c.editing().syncPositionToPanel();
      }
    });
  }
};

void logPickFailure(const QString &failure) {
  sdk_func::error(QStringLiteral("[MobileCanvasContent] pick image"), failure);
  globals::errorLogs(QStringLiteral("[MobileCanvasContent] pick image: ") + failure);
}

// A picture for an image element without one: the platform's picker, then the file
// goes into the element, found again by identity (it may have moved or gone while the
// picker was open).
QCoro::Task<> pickImageForShape(QPointer<Controller> controller, std::weak_ptr<MobileShape> shape) {
  // Both parameters are taken by value because they must live in the coroutine frame across the
  // wait; references to the caller's lambda captures could dangle by then. The caller drops the
  // task, so nobody would receive an exception, and every failure is caught and logged here.
  try {
    const std::shared_ptr<MobileFilePicker> picker = MobileFilePicker::current();
    if (!picker) {
      co_return;
    }
    const std::optional<QString> path = co_await picker->pickImage();
    // Locked after the wait, not before, so an open picker does not keep a deleted shape alive.
    // From here on the strong reference holds until the coroutine ends. A missing or empty path
    // means no picture was chosen and leaves the element unchanged.
    const auto found = shape.lock();
    if (!path || path->isEmpty() || !controller || controller->isDisposed() || !found) {
      co_return;
    }
    const auto &shapes = controller->document().shapes();
    const auto it = std::find(shapes.begin(), shapes.end(), found);
    if (it == shapes.end()) {
      co_return;
    }
    // The index is worked out right before the call, because one taken before the picker opened
    // could now point to another shape.
    co_await controller->editing().setImagePathForShape(int(it - shapes.begin()), *path);
  } catch (const std::exception &e) {
    logPickFailure(QString::fromUtf8(e.what()));
  } catch (...) {
    logPickFailure(QStringLiteral("unknown error"));
  }
}

// The frame callbacks every box-shaped view shares.
void bindBoxActions(MobileResizableWidget &frame, const ShapeActions &actions,
                    ShapeActions::StartVariant variant, bool moveThreshold) {
  // Each callback holds its own copy of the actions. The copies are cheap and hold weak pointers,
  // so the frame can go away after build() while its callbacks live on in the nodes.
  frame.onResize = [actions](double w, double h) { actions.resize(w, h); };
  frame.onMove = [actions, moveThreshold](double left, double top) {
    actions.move(left, top, moveThreshold);
  };
  frame.onDragDelta = [actions](double dx, double dy) { actions.dragDelta(dx, dy); };
  frame.onInteractionStart = [actions, variant] { actions.interactionStart(variant); };
  frame.onInteractionEnd = [actions, variant] { actions.interactionEnd(variant); };
}

// The body that a frame takes as its child. A NaN or infinite rotation is drawn as no rotation, so
// it does not reach the painter's transform.
std::shared_ptr<CanvasNode> bodyNode(double widthPx, double heightPx, double rotation) {
  auto body = std::make_shared<CanvasNode>();
  body->key = QStringLiteral("mobile_shape_body");
  body->size = QSizeF(widthPx, heightPx);
  body->rotationDeg = std::isfinite(rotation) ? rotation : 0.0;
  body->behavior = CanvasNode::HitBehavior::opaque;
  return body;
}

// Draws kind 2 and 3 as an ellipse, kind 1 as a box with rounded corners and any other kind as a
// box with square corners. A stroke of 0 leaves the outline out. The radius and the stroke are in
// pixels, already scaled by the caller.
void paintBox(QPainter &p, QSizeF size, QColor fill, double stroke, int kind, double radiusPx) {
  p.setRenderHint(QPainter::Antialiasing);
  if (kind == 2 || kind == 3) {
    // The oval inset by half the stroke; filled unless fully transparent.
    const QRectF oval(stroke / 2, stroke / 2, size.width() - stroke, size.height() - stroke);
    if (fill.rgba() != 0x00000000u) {
      p.setPen(Qt::NoPen);
      p.setBrush(fill);
      p.drawEllipse(oval);
    }
    // The pen is centred on its path, so the half-stroke inset keeps the outline within the box:
    // with a width of 100 and a stroke of 4 the path runs from 2 to 98 and the ink from 0 to 100.
    if (stroke > 0) {
      p.setPen(QPen(Qt::black, stroke));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(oval);
    }
    return;
  }
  // A box with its border inside it.
  const double r = kind == 1 ? std::max(0.0, radiusPx) : 0.0;
  QPainterPath outer;
  outer.addRoundedRect(QRectF(QPointF(0, 0), size), r, r);
  p.fillPath(outer, fill);
  if (stroke > 0) {
    // The path runs along the middle of the border, so its radius is smaller by half the stroke
    // for the outer edge to follow the fill: radius 10 with stroke 4 gives 8. A thick stroke on a
    // small radius stops at 0.
    const double inner = std::max(0.0, r - stroke / 2);
    // The miter join keeps the outer corners sharp when the radius is 0; Qt's default bevel join
    // would cut them off.
    p.setPen(QPen(Qt::black, stroke, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(stroke / 2, stroke / 2, size.width() - stroke, size.height() - stroke), inner,
                      inner);
  }
}
}  // namespace

MobileCanvasContent::MobileCanvasContent(Controller &controller, const QWidget *scopeContext)
    : _controller(&controller), _scopeContext(scopeContext) {}

MobileCanvasContent::~MobileCanvasContent() = default;

// The cache has to be emptied because the fingerprint covers the preview's page and dot size but
// not its callbacks. Without this, switching from editing to a preview with page 0 and dot size 0
// could reuse views that were built for editing.
void MobileCanvasContent::setPreview(std::optional<Preview> preview) {
  _preview = std::move(preview);
  _cache.clear();
}

// The single source of a shape's content for both fingerprint() and buildShape(), so the text that
// decides on a rebuild is the text that gets drawn. The preview's callback wins over the
// controller, and with neither the content is empty.
QString MobileCanvasContent::dataFor(const MobileShape &shape) const {
  if (_preview && _preview->dataFor) {
    return _preview->dataFor(shape);
  }
  return _controller ? _controller->codes().previewDataForShape(shape) : QString();
}

// Decides whether a cached view can be reused. A shape field that buildShape reads but that is not
// added here would change without the canvas showing it, so a new field goes into both places.
// Fields common to all types come first, then those of the shape's own type.
QString MobileCanvasContent::fingerprint(const MobileShape &shape, int index, bool isSelected,
                                         double totalScale) const {
  FingerprintWriter f;
  f.add(index);
  f.add(isSelected);
  f.add(totalScale);
  f.add(mobile_shape_type::toText(shape.type));
  f.add(shape.x);
  f.add(shape.y);
  f.add(shape.width);
  f.add(shape.height);
  f.add(shape.rotation);
  f.add(shape.locked);
  f.add(shape.thickness);
  // The content of a shape can depend on the data record, so stepping to another record changes
  // the fingerprint. The fixed values used without a controller or preview keep the entry count
  // the same.
  f.add(_controller ? _controller->codes().previewRecordIndex() : 0);
  f.add(_preview ? _preview->page : 0);
  f.add(_preview ? _preview->printDotMm : 0.0);
  const auto preview = [&] { return dataFor(shape); };
  switch (shape.type) {
    case MobileShapeType::text: {
      const QString text = preview();
      f.add(text);
      // An empty text adds the translated placeholder, so switching the language rebuilds the view
      // although the shape itself is unchanged.
      if (text.isEmpty()) {
        f.add(i18n::tr(QStringLiteral("mobileEditorTextPlaceholder")));
      }
      f.add(shape.textFontFamily);
      f.add(shape.textFontSize);
      f.add(int(shape.textAlign));
      f.add(shape.isTextBold);
      f.add(shape.isTextItalic);
      f.add(shape.isTextUnderline);
      f.add(shape.isTextOverline);
      f.add(shape.isTextStrikethrough);
      f.add(shape.textColorSchemeIndex);
      f.add(shape.isTextMirrorHorizontal);
      f.add(shape.isTextMirrorVertical);
      f.add(shape.isTextSideways);
      f.add(shape.textArcRadius);
      f.add(shape.textLetterSpacing);
      f.add(shape.textLineSpacing);
      f.add(shape.textAspectRatio);
      f.add(shape.isMultiLine);
      break;
    }
    case MobileShapeType::line:
      break;
    case MobileShapeType::rect:
      f.add(shape.rectShapeType);
      f.add(shape.cornerRadius);
      f.add(QString::number(shape.fillColorValue));
      break;
    case MobileShapeType::barcode:
      f.add(preview());
      f.add(shape.barcodeType);
      f.add(shape.multiplier);
      f.add(shape.showHumanReadableText);
      f.add(shape.barcodeFontFamily);
      f.add(shape.barcodeFontSize);
      f.add(shape.barcodeTextDistance);
      f.add(shape.barcodeTextPosition);
      f.add(shape.barcodeTextAlign);
      f.add(shape.barcodeTextReverse);
      f.add(shape.isBarcodeMirrorHorizontal);
      f.add(shape.isBarcodeMirrorVertical);
      f.add(shape.code128EncodingMode);
      f.add(shape.code128CodeSet);
      f.add(shape.code128Gs1Parens);
      f.add(shape.code39Mod43Check);
      f.add(shape.code39ShowStartStopChar);
      f.add(shape.code93ShowCheck);
      f.add(shape.itfMod10Check);
      f.add(shape.itf14BorderType);
      f.add(shape.itf14BorderWidth);
      f.add(shape.matrix25Mod10Check);
      f.add(shape.effectiveEanUpcAddDigitSupplement());
      f.add(shape.effectiveEanUpcGuardBarHeight());
      f.add(shape.codabarMod16Check);
      f.add(shape.codabarShowStartStopChar);
      f.add(shape.codabarStartChar);
      f.add(shape.codabarStopChar);
      break;
    case MobileShapeType::qrCode:
      f.add(preview());
      f.add(shape.qrVersionNumber);
      f.add(shape.qrErrorCorrectLevel);
      f.add(shape.qrEncodingMode);
      f.add(shape.qrMaskMode);
      f.add(shape.qrSize);
      break;
    case MobileShapeType::dataMatrix:
      f.add(preview());
      f.add(shape.dataMatrixXDimension);
      f.add(shape.dataMatrixEncodingMode);
      f.add(shape.dataMatrixSize);
      f.add(shape.dataMatrixSquareOnly);
      f.add(shape.dataMatrixDmre);
      break;
    case MobileShapeType::pdf417:
      f.add(preview());
      f.add(shape.qrEncodingMode);
      f.add(shape.qrErrorCorrectLevel);
      f.add(shape.pdf417Columns);
      f.add(shape.pdf417Rows);
      f.add(shape.qrSize);
      f.add(shape.pdf417RowHeightRatio);
      break;
    case MobileShapeType::hanxinCode:
      f.add(preview());
      f.add(shape.qrVersionNumber);
      f.add(shape.qrErrorCorrectLevel);
      f.add(shape.qrSize);
      f.add(shape.qrMaskMode);
      break;
    // Comparing the address avoids reading a whole picture on each build. A new buffer at another
    // address is noticed; bytes rewritten inside the same buffer are not, so a changed picture
    // needs a new buffer.
    case MobileShapeType::image: {
      f.add(shape.imagePath);
      // The buffer's identity, not its content.
      f.add(shape.imageBytes ? QString::number(quintptr(shape.imageBytes->constData()), 16)
                             : QStringLiteral("null"));
      // The crop takes one entry, such as "0.1,0.2,0.5,0.5", and an absent crop adds "null" in the
      // same place, so the entries after it do not shift.
      if (shape.cropRect) {
        FingerprintWriter crop;
        crop.add(shape.cropRect->x());
        crop.add(shape.cropRect->y());
        crop.add(shape.cropRect->width());
        crop.add(shape.cropRect->height());
        f.add(crop.values.join(QLatin1Char(',')));
      } else {
        f.add(std::optional<QString>());
      }
      f.add(shape.keepImageAspectRatio);
      f.add(shape.imageAspectRatio);
      f.add(shape.imageInvertColors);
      f.add(shape.imageProcessingMode);
      f.add(shape.isImageMirrorHorizontal);
      f.add(shape.isImageMirrorVertical);
      f.add(shape.currentPdfPageIndex);
      break;
    }
    case MobileShapeType::sheet: {
      f.add(shape.tableRows);
      f.add(shape.tableCols);
      f.addList(shape.tableColumnFractions);
      f.addList(shape.tableRowFractions);
      QStringList merges;
      for (const auto &merge : shape.tableMerges) {
        QStringList numbers;
        for (const int v : merge) {
          numbers << QString::number(v);
        }
        merges << numbers.join(QLatin1Char('.'));
      }
      f.add(merges.join(QLatin1Char(';')));
      break;
    }
  }
  return f.values.join(QLatin1Char('|'));
}

// Works in a fixed order: shape views, cache clean-up, legacy text layer, then markers, so that
// markers lie on top. With no live controller, or with a scale that is NaN, infinite, zero or
// negative, an empty root is returned and the cache is left as it is.
std::shared_ptr<CanvasNode> MobileCanvasContent::build(double totalScale) {
  auto root = std::make_shared<CanvasNode>();
  root->key = QStringLiteral("mobile_canvas_content");
  if (!_controller || _controller->isDisposed() || !(std::isfinite(totalScale) && totalScale > 0)) {
    return root;
  }
  Controller &c = *_controller;
  const auto &shapes = c.document().shapes();
  const int selected = c.editing().selectedShapeIndex();
  const auto &multi = c.editing().multiSelectedIndices();
  // The old single text of the document is shown when its flag is set or when it still has
  // content.
  const bool legacy = c.document().hasTextWidget() || !c.document().textContent().isEmpty();
  const int layerIndex = std::clamp(c.document().textLayerIndex(), 0, int(shapes.size()));

  std::vector<std::shared_ptr<CanvasNode>> views;
  // Holds bare addresses for comparison and does not keep the shapes alive; the document's list
  // does that for the length of this call.
  std::unordered_set<const void *> visible;
  for (int i = 0; i < int(shapes.size()); ++i) {
    const auto &shape = shapes[std::size_t(i)];
    if (!shape || !shape->isVisible) {
      continue;
    }
    visible.insert(shape.get());
    const bool isSelected = !_preview && (i == selected || multi.contains(i));
    const QString print = fingerprint(*shape, i, isSelected, totalScale);
    auto it = _cache.find(shape.get());
    // The address alone is not enough as a key, since a new shape can be allocated where a deleted
    // one was. The weak pointer of the old entry no longer locks to the new shape, which makes
    // that case a miss.
    const bool hit =
        it != _cache.end() && it->second.shape.lock() == shape && it->second.fingerprint == print;
    if (!hit) {
      _cache[shape.get()] = {shape, print, buildShape(shape, i, isSelected, totalScale)};
      it = _cache.find(shape.get());
    }
    views.push_back(it->second.view);
  }
  // Entries are dropped when their shape has left the document, not when it is merely hidden, so a
  // shape that is shown again unchanged gets its old view back. Equal counts skip the search
  // through the list.
  if (_cache.size() != shapes.size()) {
    for (auto it = _cache.begin(); it != _cache.end();) {
      const auto owner = it->second.shape.lock();
      const bool present = owner && std::find(shapes.begin(), shapes.end(), owner) != shapes.end();
      it = present ? std::next(it) : _cache.erase(it);
    }
  }
  // Gesture state stays for shapes that are shown; "still shown" is its entry.
  visible.insert(_legacyTextOwner.get());
  // Hiding a shape therefore ends its gesture state, although its cached view stays.
  _states.retain([&visible](const void *owner) { return visible.count(owner) > 0; });
  // Must come before the markers are added, so that the position counts shape views alone. The
  // index refers to the full shape list while hidden shapes have no view, hence the second clamp:
  // index 4 with 2 views inserts at 2, not past the end. This layer is built anew on each call and
  // is not cached.
  if (legacy) {
    views.insert(views.begin() + std::clamp(layerIndex, 0, int(views.size())),
                 buildLegacyTextLayer(totalScale));
  }
  // Markers are made in a second pass so that none of them is covered by a later shape. They are
  // also outside the cache, which means that they follow the label size on each build.
  for (int i = 0; i < int(shapes.size()); ++i) {
    const auto &shape = shapes[std::size_t(i)];
    if (!shape || !shape->isVisible) {
      continue;
    }
    // A line is bounded by its stroke, so its thickness stands in for the height.
    const double height = shape->type == MobileShapeType::line ? shape->thickness : shape->height;
    if (MobileSmallLabelLayoutPolicy::isOutOfLabelBounds(shape->x, shape->y, shape->width, height,
                                                         shape->rotation, c.document().labelWidth(),
                                                         c.document().labelHeight())) {
      // The argument order differs from the check above: here the height and rotation come before
      // the width. All are doubles, so the compiler would accept a mix-up.
      const QRectF bounds = MobileSmallLabelLayoutPolicy::rotatedBounds(shape->x, shape->y, height,
                                                                        shape->rotation, shape->width);
      views.push_back(
          buildOutOfBoundsOverlay(bounds, QStringLiteral("editor_out_of_bounds_%1").arg(i), totalScale));
    }
  }
  // The legacy text stores its top left corner while the bounds are computed from a centre, so
  // half the size is added: x 10 with a width of 30 gives 25.
  if (legacy && c.editing().isLegacyTextOutOfLabelBounds()) {
    const QRectF bounds = MobileSmallLabelLayoutPolicy::rotatedBounds(
        c.document().textXMm() + c.document().textWidthMm() / 2,
        c.document().textYMm() + c.document().textHeightMm() / 2, c.document().textHeightMm(),
        c.document().textRotationDeg(), c.document().textWidthMm());
    views.push_back(
        buildOutOfBoundsOverlay(bounds, QStringLiteral("editor_out_of_bounds_legacy_text"), totalScale));
  }
  if (views.empty()) {
    return root;  // an empty box
  }
  // The root covers exactly the label, in pixels. A label size that gives no usable box ends in a
  // zero-sized root without children, so nothing is painted or touched.
  root->size = QSizeF(c.document().labelWidth() * totalScale, c.document().labelHeight() * totalScale);
  if (!root->hasUsableBox()) {
    root->size = QSizeF(0, 0);
    return root;
  }
  // Cuts off whatever reaches past the label edge, including the outer part of the markers.
  root->clipsChildren = true;
  root->children = std::move(views);
  return root;
}

// The marker ignores the pointer, so the shape beneath it can still be tapped and dragged back
// onto the label. At least 1 px is kept in each direction: a 0.1 mm line at 4 px per mm would
// otherwise give 0.4 px.
std::shared_ptr<CanvasNode> MobileCanvasContent::buildOutOfBoundsOverlay(QRectF rectMm, const QString &key,
                                                                         double totalScale) const {
  auto marker = std::make_shared<CanvasNode>();
  marker->key = key;
  marker->ignoresPointer = true;
  marker->offset = rectMm.topLeft() * totalScale;
  marker->size =
      QSizeF(std::max(1.0, rectMm.width() * totalScale), std::max(1.0, rectMm.height() * totalScale));
  marker->paintSelf = [](QPainter &p, QSizeF size) {
    // A 1.5 px border inside the box.
    p.setRenderHint(QPainter::Antialiasing);
    // The rectangle is inset by 0.75, half the pen width, which puts the whole border inside the
    // marker.
    p.setPen(QPen(kOutOfBoundsColor, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.75, 0.75, size.width() - 1.5, size.height() - 1.5));
  };
  return marker;
}

std::shared_ptr<CanvasNode> MobileCanvasContent::buildLegacyTextLayer(double totalScale) {
  if (!_controller) {
    auto none = std::make_shared<CanvasNode>();
    none->key = QStringLiteral("mobile_canvas_text_layer");
    return none;
  }
  // The layer object is a temporary that ends with this statement, so the node it returns must not
  // refer back to it.
  return MobileCanvasTextLayer(*_controller, totalScale, _scopeContext).build(_states, _legacyTextOwner);
}

// Creates the view for one shape; build() calls it on a cache miss and stores the result. The
// counter rises with each real build, so it stands still while views are served from the cache.
// Each case fills a local description of the view and calls its build(), which has to come last
// because values set afterwards would not reach the node.
std::shared_ptr<CanvasNode> MobileCanvasContent::buildShape(const std::shared_ptr<MobileShape> &shared,
                                                            int index, bool isSelected, double scale) {
  ++_shapeBuilds;
  Q_UNUSED(index);
  const MobileShape &shape = *shared;
  const ShapeActions actions{_controller, shared, scale};
  const std::weak_ptr<const void> owner = shared;
  const std::weak_ptr<FrameScheduler> frames =
      _controller ? std::weak_ptr<FrameScheduler>(_controller->frameScheduler())
                  : std::weak_ptr<FrameScheduler>();

  // Takes the size after defaults have been applied, not the shape's raw one, so that the frame
  // stays centred on the shape: an unset width becomes 1 mm and puts the left edge at x - 0.5. The
  // caller still has to set the child and bind the callbacks.
  const auto boxFrame = [&](double widthMm, double heightMm) {
    MobileResizableWidget frame;
    frame.widthMm = widthMm;
    frame.heightMm = heightMm;
    frame.leftMm = shape.x - widthMm / 2;
    frame.topMm = shape.y - heightMm / 2;
    frame.isSelected = isSelected;
    frame.scale = scale;
    frame.isLocked = shape.locked;
    frame.rotation = shape.rotation;
    frame.enableBodyDrag = true;
    frame.scopeContext = _scopeContext;
    frame.frames = frames;
    return frame;
  };

  // The box, state and actions every 2D code view takes alike.
  const auto placeMatrixCode = [&](MobileMatrixCodeInputs &view) {
    view.widthMm = orDefault(shape.width, 1);
    view.heightMm = orDefault(shape.height, 1);
    view.leftMm = shape.x - view.widthMm / 2;
    view.topMm = shape.y - view.heightMm / 2;
    view.isSelected = isSelected;
    view.isLocked = shape.locked;
    view.scale = scale;
    view.rotation = shape.rotation;
    view.onResize = [actions](double w, double h) { actions.resize(w, h); };
    view.onMove = [actions](double left, double top) { actions.move(left, top, true); };
    view.onTap = [actions] { actions.tap(); };
    view.onInteractionStart = [actions] { actions.interactionStart(ShapeActions::StartVariant::box); };
    view.onDragDelta = [actions](double dx, double dy) { actions.dragDelta(dx, dy); };
    view.onInteractionEnd = [actions] { actions.interactionEnd(ShapeActions::StartVariant::box); };
    view.scopeContext = _scopeContext;
    view.frames = frames;
    // Outside a preview the dot size is 0.
    view.printDotMm = _preview ? _preview->printDotMm : 0;
  };

  switch (shape.type) {
    case MobileShapeType::line: {
      const double length = orDefault(shape.width, 1);
      const double t = orDefault(shape.thickness, 0.5);
      auto view = std::make_shared<CanvasNode>();
      view->key = QStringLiteral("mobile_line_view");
      // The view spans the whole label because the band and the frame inside it are placed in
      // label coordinates.
      if (_controller) {
        view->size = QSizeF(_controller->document().labelWidth() * scale,
                            _controller->document().labelHeight() * scale);
      }
      // The touch band: the stroke, but at least 16 px (48 px selected) across.
      const double e = MobileSmallLabelLayoutPolicy::bodyHitExtentPx(isSelected, t * scale);
      // Placed so that its middle falls on the shape's x and y whatever its height. The band may
      // be much taller than the ink: a stroke of 0.5 mm at 8 px per mm is 4 px, and in a band of
      // 16 px it is painted from 6 to 10.
      auto band = std::make_shared<CanvasNode>();
      band->key = QStringLiteral("mobile_line_band");
      band->size = QSizeF(length * scale, e);
      band->offset = QPointF((shape.x - length / 2) * scale, shape.y * scale - e / 2);
      band->rotationDeg = std::isfinite(shape.rotation) ? shape.rotation : 0.0;
      band->behavior = CanvasNode::HitBehavior::opaque;
      const double strokePx = t * scale;
      band->paintSelf = [strokePx](QPainter &p, QSizeF size) {
        p.fillRect(QRectF(0, (size.height() - strokePx) / 2, size.width(), strokePx), Qt::black);
      };
      if (!shape.locked) {
        band->onTap = [actions](QPointF) { actions.tap(); };
        band->onPanStart = [actions](const CanvasNode::PanEvent &) {
          actions.interactionStart(ShapeActions::StartVariant::line);
        };
        // The pan reports pixels while the drag expects millimetres: 10 px at 5 px per mm is 2 mm.
        band->onPanUpdate = [actions, scale](const CanvasNode::PanEvent &e) {
          actions.dragDelta(e.contentDelta.x() / scale, e.contentDelta.y() / scale);
        };
        band->onPanEnd = [actions] { actions.interactionEnd(ShapeActions::StartVariant::line); };
        // A cancelled pan needs the same clean-up as a finished one, or the snapping lines would
        // stay on the canvas.
        band->onPanCancel = band->onPanEnd;
      }
      // A locked line's band takes touches without acting on them.
      view->children.push_back(band);
      // Gets the same defaulted length and thickness as the band, so that the handles sit at the
      // ends of the line that is drawn.
      MobileLineResizableWidget frame;
      frame.xMm = shape.x;
      frame.yMm = shape.y;
      frame.lengthMm = length;
      frame.rotation = shape.rotation;
      frame.thicknessMm = t;
      frame.isSelected = isSelected;
      frame.isLocked = shape.locked;
      frame.scale = scale;
      frame.onTransform = [actions](double x, double y, double l, double r) {
        actions.lineTransform(x, y, l, r);
      };
      frame.onDragDelta = [actions](double dx, double dy) { actions.dragDelta(dx, dy); };
      frame.onInteractionStart = [actions] { actions.interactionStart(ShapeActions::StartVariant::line); };
      frame.onInteractionEnd = [actions] { actions.interactionEnd(ShapeActions::StartVariant::line); };
      frame.paintLine = true;
      frame.scopeContext = _scopeContext;
      frame.frames = frames;
      view->children.push_back(frame.build(_states, owner));
      return view;
    }
    case MobileShapeType::rect: {
      const double w = orDefault(shape.width, 1), h = orDefault(shape.height, 1);
      double s = orDefault(shape.thickness, 0.5) * scale;
      const int kind = shape.rectShapeType;
      const double radiusPx = (shape.cornerRadius > 0 ? shape.cornerRadius : 0.0) * scale;
      const QColor fill = QColor::fromRgba(shape.fillColorValue);
      // The preview draws the stroke at least one unit wide, and a filled shape without
      // its outline.
      if (_preview) {
        // Starts from the raw thickness and not from the defaulted one: an unset thickness gives 1
        // here, while the editor shows 0.5 mm. With 0.1 mm at 4 px per mm the result is 1 instead
        // of 0.4.
        s = std::max(1.0, shape.thickness * scale);
      }
      // In the editor the outline is drawn in every case; in a preview it is drawn when the fill
      // is fully transparent, since the shape would otherwise be invisible.
      const bool outlined = !_preview || fill.alpha() == 0;
      auto body = bodyNode(w * scale, h * scale, shape.rotation);
      body->paintSelf = [fill, s, kind, radiusPx, outlined](QPainter &p, QSizeF size) {
        paintBox(p, size, fill, outlined ? s : 0.0, kind, radiusPx);
      };
      body->onTap = [actions](QPointF) { actions.tap(); };
      // Uses the kind, stroke and radius in pixels that the painter works from, so touches are
      // judged against the drawn outline and not just the bounding box.
      const MobileShapeHitTestWidget hits{mobileShapeHitGeometryOf(kind), shape.isFilled(), s, radiusPx};
      MobileResizableWidget frame = boxFrame(w, h);
      frame.child = hits.wrap(body);
      frame.showSideHandles = true;
      // Kinds 2 and 3 are painted alike; what sets 3 apart is that resizing keeps its proportions.
      frame.keepAspectRatio = kind == 3;
      frame.bodyHitTestBehavior = CanvasNode::HitBehavior::deferToChild;
      bindBoxActions(frame, actions, ShapeActions::StartVariant::box, true);
      return frame.build(_states, owner);
    }
    case MobileShapeType::sheet: {
      const double w = orDefault(shape.width, 1), h = orDefault(shape.height, 1);
      double lw = orDefault(shape.thickness, 0.3) * scale;
      // Written as a negated comparison to catch NaN, which orDefault lets through and which would
      // pass a test for lw <= 0.
      if (!(lw > 0)) {
        lw = 1;
      }
      const QSizeF sizePx(w * scale, h * scale);
      // The painter gets its own copies of the fractions and merges, so editing the shape does not
      // alter a view that is already built; the changed fingerprint brings a new one. Painting and
      // hit testing share the one painter and thus agree on where the cells are.
      const auto sheetPainter = std::make_shared<mobile_sheet_widget::MobileSheetPainter>(
          shape.tableRows, shape.tableCols,
          std::make_shared<const std::vector<double>>(shape.tableColumnFractions),
          std::make_shared<const std::vector<double>>(shape.tableRowFractions),
          std::make_shared<const mobile_sheet_widget::SheetMerges>(shape.tableMerges), lw, Qt::black, sizePx);
      auto body = bodyNode(sizePx.width(), sizePx.height(), shape.rotation);
      body->paintSelf = [sheetPainter](QPainter &p, QSizeF size) { sheetPainter->paint(p, size); };
      body->hitTestSelf = [sheetPainter](QPointF local) { return sheetPainter->hitTest(local); };
      body->onTap = [actions](QPointF local) { actions.tableCellTap(local); };
      MobileResizableWidget frame = boxFrame(w, h);
      frame.child = body;
      frame.showSideHandles = true;
      frame.bodyHitTestBehavior =
          isSelected ? CanvasNode::HitBehavior::translucent : CanvasNode::HitBehavior::deferToChild;
      bindBoxActions(frame, actions, ShapeActions::StartVariant::box, true);
      return frame.build(_states, owner);
    }
    case MobileShapeType::text: {
      MobileTextShapeWidget view;
      view.shape = shared;
      view.isSelected = isSelected;
      view.scale = scale;
      view.displayText = dataFor(shape);
      view.readOnly = _preview.has_value();
      if (_preview && _preview->textBoxFor) {
        // Reads displayText, so that has to be set first. When the preview returns no box, the
        // view's own position and size fields stay untouched.
        if (const auto box = _preview->textBoxFor(shape, *view.displayText)) {
          view.centerXMm = box->centerXMm;
          view.widthMm = box->widthMm;
          view.heightMm = box->heightMm;
        }
      }
      view.onTap = [actions] { actions.tap(); };
      view.onInteractionStart = [actions] { actions.interactionStart(ShapeActions::StartVariant::text); };
      view.onDragDelta = [actions](double dx, double dy) { actions.dragDelta(dx, dy); };
      view.onInteractionEnd = [actions] { actions.interactionEnd(ShapeActions::StartVariant::text); };
      view.onResize = [actions](double w, double h) { actions.resize(w, h); };
      // Unlike the other shapes, text passes false and has even moves below 0.01 mm applied.
      view.onMove = [actions](double left, double top) { actions.move(left, top, false); };
      view.scopeContext = _scopeContext;
      view.frames = frames;
      return view.build(_states, owner);
    }
    case MobileShapeType::barcode: {
      MobileBarcodeWidget view;
      view.data = dataFor(shape);
      view.barcodeType = shape.barcodeType;
      view.widthMm = orDefault(shape.width, 1);
      view.heightMm = orDefault(shape.height, 1);
      view.leftMm = shape.x - view.widthMm / 2;
      view.topMm = shape.y - view.heightMm / 2;
      view.isSelected = isSelected;
      view.isLocked = shape.locked;
      view.scale = scale;
      view.rotation = shape.rotation;
      view.showHumanReadableText = shape.showHumanReadableText;
      view.barcodeFontFamily = shape.barcodeFontFamily;
      view.barcodeFontSize = shape.barcodeFontSize;
      view.barcodeTextDistance = shape.barcodeTextDistance;
      view.barcodeTextPosition = shape.barcodeTextPosition;
      view.barcodeTextAlign = shape.barcodeTextAlign;
      view.barcodeTextReverse = shape.barcodeTextReverse;
      view.code39ShowStartStopChar = shape.code39ShowStartStopChar;
      view.codabarShowStartStopChar = shape.codabarShowStartStopChar;
      view.options = MobileBarcodeZintOptions::ofShape(shape);
      view.isBarcodeMirrorHorizontal = shape.isBarcodeMirrorHorizontal;
      view.isBarcodeMirrorVertical = shape.isBarcodeMirrorVertical;
      // Without a controller the minimum height stays unset.
      if (_controller) {
        view.minimumHeightMm = _controller->codes().minimumBarcodeHeightMm(shape);
      }
      view.onTap = [actions] { actions.tap(); };
      // A locked barcode keeps its tap, so it can still be selected, but gets no resize, move or
      // drag callbacks. Width snapping is bound here as well, because it writes to the shape and
      // must not run for a locked one.
      if (!shape.locked) {
        view.snapWidthMm = [actions](double w) { return actions.snapBarcodeWidth(w); };
        view.onResize = [actions](double w, double h) { actions.resizeBarcode(w, h); };
        view.onMove = [actions](double left, double top) { actions.move(left, top, true); };
        view.onDragDelta = [actions](double dx, double dy) { actions.dragDelta(dx, dy); };
        view.onInteractionStart = [actions] {
          actions.interactionStart(ShapeActions::StartVariant::barcode);
        };
        view.onInteractionEnd = [actions] { actions.interactionEnd(ShapeActions::StartVariant::barcode); };
      }
      view.scopeContext = _scopeContext;
      view.frames = frames;
      return view.build(_states, owner);
    }
    case MobileShapeType::qrCode: {
      MobileQrCodeWidget view;
      view.data = dataFor(shape);
      view.qrVersionNumber = shape.qrVersionNumber;
      view.qrErrorCorrectLevel = shape.qrErrorCorrectLevel;
      view.qrEncodingMode = shape.qrEncodingMode;
      view.qrMaskMode = shape.qrMaskMode;
      placeMatrixCode(view);
      return view.build(_states, owner);
    }
    case MobileShapeType::dataMatrix: {
      MobileDataMatrixWidget view;
      view.data = dataFor(shape);
      view.dataMatrixXDimension = shape.dataMatrixXDimension;
      view.dataMatrixEncodingMode = shape.dataMatrixEncodingMode;
      view.dataMatrixSize = shape.dataMatrixSize;
      view.dataMatrixSquareOnly = shape.dataMatrixSquareOnly;
      view.dataMatrixDmre = shape.dataMatrixDmre;
      placeMatrixCode(view);
      return view.build(_states, owner);
    }
    // PDF417 and Han Xin read several of the qr fields of the shape, so a change to what those
    // fields hold affects these codes as well as QR codes.
    case MobileShapeType::pdf417: {
      MobilePdf417Widget view;
      view.data = dataFor(shape);
      view.qrEncodingMode = shape.qrEncodingMode;
      view.qrErrorCorrectLevel = shape.qrErrorCorrectLevel;
      view.pdf417Columns = shape.pdf417Columns;
      view.pdf417Rows = shape.pdf417Rows;
      view.qrSize = shape.qrSize;
      view.pdf417RowHeightRatio = shape.pdf417RowHeightRatio;
      placeMatrixCode(view);
      return view.build(_states, owner);
    }
    case MobileShapeType::hanxinCode: {
      MobileHanxinCodeWidget view;
      view.data = dataFor(shape);
      view.qrVersionNumber = shape.qrVersionNumber;
      view.qrErrorCorrectLevel = shape.qrErrorCorrectLevel;
      view.qrSize = shape.qrSize;
      view.qrMaskMode = shape.qrMaskMode;
      placeMatrixCode(view);
      return view.build(_states, owner);
    }
    case MobileShapeType::image: {
      MobileImageWidget view;
      view.imagePath = shape.imagePath;
      view.imageBytes =
          _preview && _preview->imageBytesFor ? _preview->imageBytesFor(*shared) : shared->getDisplayBytes();
      // An image without a size falls back to 30 mm, where the other shapes use 1 mm.
      view.widthMm = orDefault(shape.width, 30);
      view.heightMm = orDefault(shape.height, 30);
      view.leftMm = shape.x - view.widthMm / 2;
      view.topMm = shape.y - view.heightMm / 2;
      view.isSelected = isSelected;
      view.isLocked = shape.locked;
      view.scale = scale;
      view.rotation = shape.rotation;
      view.onResize = [actions](double w, double h) { actions.resize(w, h); };
      view.onMove = [actions](double left, double top) { actions.move(left, top, true); };
      view.onInteractionStart = [actions] { actions.interactionStart(ShapeActions::StartVariant::box); };
      view.onDragDelta = [actions](double dx, double dy) { actions.dragDelta(dx, dy); };
      view.onInteractionEnd = [actions] { actions.interactionEnd(ShapeActions::StartVariant::box); };
      view.onTap = [actions] { actions.tap(); };
      // Captures the two weak handles rather than the whole actions object, as the coroutine looks
      // the shape up by itself once the picker closes.
      view.onPickImage = [controller = actions.controller, weak = actions.shape] {
        pickImageForShape(controller, weak);
      };
      // A fixed ratio needs a known one: with a stored ratio of 0 the image can be resized freely
      // even when the option is on.
      view.keepAspectRatio = shape.keepImageAspectRatio && shape.imageAspectRatio > 0;
      view.invertColors = shape.imageInvertColors;
      view.processingMode = shape.imageProcessingMode;
      view.mirrorHorizontal = shape.isImageMirrorHorizontal;
      view.mirrorVertical = shape.isImageMirrorVertical;
      // The view's painting is kept as an image: a new picture needs a new view.
      const MobileShape *key = shared.get();
      QPointer<QWidget> area = const_cast<QWidget *>(_scopeContext);
      // The entry is erased before the repaint is requested, so that the next build misses the
      // cache and makes a new view. The fingerprint would not show this change, as the shape's
      // fields stay the same. The callback holds this as a plain pointer, so the content object
      // has to outlive the view.
      view.onImageChanged = [this, key, area] {
        _cache.erase(key);
        if (area) {
          area->update();
        }
      };
      view.scopeContext = _scopeContext;
      view.frames = frames;
      return view.build(_states, owner);
    }
  }
  // Reached for a type value that matches no case. An empty node keeps the views list free of null
  // pointers.
  return std::make_shared<CanvasNode>();
}
