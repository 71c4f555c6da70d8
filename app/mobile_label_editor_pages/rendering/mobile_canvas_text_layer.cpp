/*
 * Turns the legacy text fields of the controller's document into a canvas node. A build takes a
 * snapshot of those fields, measures the shown text at the view's scale, derives a box in
 * millimetres that covers both the text and the stored size, and puts a painting body into a
 * resizable frame. The free functions work from the values passed in, except that measure() also
 * keeps one process-wide result. Gestures reach the controller through guarded pointers, and a
 * differing box size is handed over as a scheduled update, not written during the build.
 */
#include "mobile_label_editor_pages/rendering/mobile_canvas_text_layer.h"

#include "mobile_label_editor/canvas/mobile_small_label_layout_policy.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor_pages/rendering/mobile_resizable_widget.h"

#include <QPainter>
#include <QPointer>
#include <QTextOption>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {
using Controller = MobileLabelContentEditorController;

double finiteOr(double v, double fallback) {
  return std::isfinite(v) ? v : fallback;
}

// The shared measure (step 4): one key, one result, for the program's life.
struct SharedMeasure {
  // Unset until the first measure, so the first comparison fails whatever the new key is.
  std::optional<QString> key;
  mobile_canvas_text_layer::Measure value;
  int taken = 0;
};
// One instance, created on the first call and handed out by reference. Its fields are changed
// without a lock, so callers have to stay on one thread.
SharedMeasure &sharedMeasure() {
  static SharedMeasure m;
  return m;
}
}  // namespace

MobileCanvasTextLayerInputs MobileCanvasTextLayerInputs::of(const Controller &c) {
  MobileCanvasTextLayerInputs in;
  // Assigning through the base reference copies the inherited layer fields in one step; only
  // isSelected, which the document does not hold, needs its own line.
  static_cast<MobileLegacyTextLayer &>(in) = c.document().textLayer();
  in.isSelected = c.editing().isTextSelected();
  return in;
}

namespace mobile_canvas_text_layer {

// An existing but empty text widget still shows, with the word from shownText; content shows even
// when the flag is off.
bool isShown(const MobileCanvasTextLayerInputs &in) {
  return in.hasTextWidget || !in.textContent.isEmpty();
}

QString shownText(const MobileCanvasTextLayerInputs &in) {
  return in.textContent.isEmpty() ? QStringLiteral("Text") : in.textContent;  // not translated
}

MobileTextAlign paintedAlign(MobileTextAlign align) {
  switch (align) {
    case MobileTextAlign::left:
    case MobileTextAlign::right:
    case MobileTextAlign::justify:
      return align;
    default:
      return MobileTextAlign::center;
  }
}

MobileTextStyle styleOf(const MobileCanvasTextLayerInputs &in, double scale) {
  MobileTextStyle style;
  const QString family = in.textFontFamily.isEmpty() ? QStringLiteral("思源黑体") : in.textFontFamily;
  style.families = QStringList{family, QString::fromLatin1(MobileTextLayoutPolicy::kFallbackFamily)};
  // NaN, infinite, zero and negative sizes all become 0, which paintContent takes as "draw no
  // text".
  const double size = std::isfinite(in.textFontSize) && in.textFontSize > 0 ? in.textFontSize : 0.0;
  style.fontPixelSize = size * finiteOr(scale, 0) * MobileTextLayoutPolicy::kTextScaleFactor;
  style.weight = in.isTextBold ? 700 : 400;
  style.italic = in.isTextItalic;
  style.underline = in.isTextUnderline;
  style.overline = in.isTextOverline;
  style.lineThrough = in.isTextStrikethrough;
  return style;
}

Measure measure(const MobileCanvasTextLayerInputs &in, double scale) {
  const QString text = shownText(in);
  const MobileTextStyle style = styleOf(in, scale);
  // Size and scale enter as a product, so size 12 at scale 2 shares its entry with size 24 at
  // scale 1. Seventeen significant digits tell any two different doubles apart.
  const QString key =
      QStringList{text, style.families.front(), QString::number(in.textFontSize * scale, 'g', 17),
                  in.isTextBold ? QStringLiteral("1") : QStringLiteral("0"),
                  in.isTextItalic ? QStringLiteral("1") : QStringLiteral("0")}
          .join(QLatin1Char('|'));
  SharedMeasure &m = sharedMeasure();
  // Just the latest key is kept: two layers with different texts built in turn each replace the
  // other's result.
  if (m.key != key) {
    // The key leaves decorations out: measured without them, as the key says.
    MobileTextStyle plain = style;
    plain.underline = plain.overline = plain.lineThrough = false;
    const QSizeF size = MobileTextLayoutPolicy::unlimitedParagraphSize(text, plain);
    m.key = key;
    m.value.widthPx = finiteOr(size.width(), 0);
    m.value.heightPx = finiteOr(size.height(), 0);
    // The width is unlimited, so only explicit breaks make lines: "a\nb" has one break and counts
    // 2.
    m.value.lineCount = int(text.count(QLatin1Char('\n'))) + 1;
    ++m.taken;
  }
  Measure out = m.value;
  // Set on the copy; the shared value keeps its default here.
  out.multiLine = out.lineCount > 1 || text.contains(QLatin1Char('\n'));
  return out;
}

int measureCount() {
  return sharedMeasure().taken;
}

QSizeF neededSizeMm(const Measure &m, double scale) {
  const double s = std::isfinite(scale) && scale > 0 ? scale : 1.0;
  // The factor 1.25 undoes the 0.8 inset of paintContent. Text 80 px wide at 8 px per mm is 10 mm,
  // so the box becomes 12.5 mm, and 80% of that is 10 mm again. Changing one factor means changing
  // the other.
  const double w = std::max(m.widthPx / s * 1.25, kMinSideMm);
  const double h = std::max(m.heightPx / s * 1.25 * (m.multiLine ? 1.1 : 1.0), kMinSideMm);
  // A NaN passes through both max and clamp, so it is replaced first. An infinite side also ends
  // at the minimum, not at the maximum.
  return {std::clamp(finiteOr(w, kMinSideMm), kMinSideMm, kMaxSideMm),
          std::clamp(finiteOr(h, kMinSideMm), kMinSideMm, kMaxSideMm)};
}

QSizeF boxMm(const MobileCanvasTextLayerInputs &in, double scale) {
  const QSizeF needed = neededSizeMm(measure(in, scale), scale);
  // A stored size that is not finite counts as 0, which lets the needed size win.
  const double storedW = std::isfinite(in.textWidthMm) ? in.textWidthMm : 0.0;
  const double storedH = std::isfinite(in.textHeightMm) ? in.textHeightMm : 0.0;
  return {std::max(needed.width(), storedW), std::max(needed.height(), storedH)};
}

int wholeDegree(double rotationDeg) {
  // The bound keeps llround and the narrowing to int within range; such angles count as unturned.
  if (!std::isfinite(rotationDeg) || std::abs(rotationDeg) > 1e9) {
    return 0;
  }
  const long long r = std::llround(rotationDeg);
  // The remainder of a negative number is negative in C++, hence the second step: -90 gives -90,
  // then 270. An angle of 359.6 rounds to 360 and becomes 0.
  return int(((r % 360) + 360) % 360);
}

QSizeF innerBoxPx(QSizeF boxPx, int degree) {
  // At a quarter turn the sides swap so that the turned box fills the outer one exactly: 200 x 50
  // at 90 degrees uses 50 x 200. Other angles keep the sides, and what sticks out is clipped.
  return degree == 90 || degree == 270 ? boxPx.transposed() : boxPx;
}

void paintContent(QPainter &painter, QSizeF boxPx, const MobileCanvasTextLayerInputs &in, double scale) {
  // Written as a negated comparison so that a NaN side is refused too.
  if (!(boxPx.width() > 0 && boxPx.height() > 0) || !std::isfinite(boxPx.width()) ||
      !std::isfinite(boxPx.height())) {
    return;
  }
  const bool reversed = in.textColorSchemeIndex == 1;
  painter.save();
  painter.setClipRect(QRectF(QPointF(0, 0), boxPx), Qt::IntersectClip);
  if (reversed) {
    painter.fillRect(QRectF(QPointF(0, 0), boxPx), Qt::black);
  }
  const int r = wholeDegree(in.textRotationDeg);
  const QSizeF inner = innerBoxPx(boxPx, r);
  // The inner box turned about its top-left, its bounding box centred in W x H.
  QTransform turn;
  turn.rotate(r);
  // For 50 x 200 turned by 90 degrees the bounds run from x = -200 to 0 and y = 0 to 50. Their
  // centre (-100, 25) has to reach (100, 25), so the shift is (200, 0).
  const QRectF bounds = turn.mapRect(QRectF(QPointF(0, 0), inner));
  const QPointF shift = QPointF(boxPx.width() / 2, boxPx.height() / 2) - bounds.center();
  // The shift is in unturned box coordinates, so it has to come before the rotation.
  painter.translate(shift);
  painter.rotate(r);
  const MobileTextStyle style = styleOf(in, scale);
  if (style.fontPixelSize > 0) {
    painter.setFont(style.font());
    painter.setPen(reversed ? QColor(Qt::white) : QColor(Qt::black));
    const QRectF area(inner.width() * 0.1, inner.height() * 0.1, inner.width() * 0.8, inner.height() * 0.8);
    Qt::Alignment h = Qt::AlignHCenter;
    switch (paintedAlign(in.textAlign)) {
      case MobileTextAlign::left:
        h = Qt::AlignLeft;
        break;
      case MobileTextAlign::right:
        h = Qt::AlignRight;
        break;
      case MobileTextAlign::justify:
        h = Qt::AlignJustify;
        break;
      default:
        break;
    }
    QTextOption option(h | Qt::AlignVCenter);
    option.setWrapMode(QTextOption::NoWrap);
    // Without wrapping, overflowing the inset visibly (only the box clips).
    painter.drawText(area, shownText(in), option);
  }
  painter.restore();
}

}  // namespace mobile_canvas_text_layer

MobileCanvasTextLayer::MobileCanvasTextLayer(Controller &controller, double scale,
                                             const QWidget *scopeContext)
    : _controller(controller), _scale(scale), _scopeContext(scopeContext) {}

std::shared_ptr<CanvasNode> MobileCanvasTextLayer::build(CanvasGestureStateTable &table,
                                                         const std::weak_ptr<const void> &owner) const {
  namespace layer = mobile_canvas_text_layer;
  const MobileCanvasTextLayerInputs in = MobileCanvasTextLayerInputs::of(_controller);
  // A hidden layer or an unusable scale gives a node with only its key, and no size update is
  // requested.
  if (!layer::isShown(in) || !(std::isfinite(_scale) && _scale > 0)) {
    auto none = std::make_shared<CanvasNode>();
    none->key = QStringLiteral("mobile_canvas_text_layer");
    return none;
  }
  const QSizeF box = layer::boxMm(in, _scale);
  // Within the controller's own tolerance the sizes count as equal: asking then would
  // request a frame on every build and never store anything.
  constexpr double kSameBoxMm = 0.001;
  // The negated form makes a NaN stored size count as different, so it gets replaced.
  if (!(std::abs(box.width() - in.textWidthMm) <= kSameBoxMm) ||
      !(std::abs(box.height() - in.textHeightMm) <= kSameBoxMm)) {
    // After the current frame; the next build finds the sizes equal.
    _controller.editing().scheduleTextLayerSizeUpdate(box.width(), box.height());
  }
  const double scale = _scale;
  // The closures below can outlive this view, so they capture values and this guarded pointer,
  // never the view itself.
  QPointer<Controller> controller(&_controller);
  auto body = std::make_shared<CanvasNode>();
  body->key = QStringLiteral("mobile_canvas_text_layer_body");
  body->size = box * scale;
  body->behavior = CanvasNode::HitBehavior::opaque;
  body->paintSelf = [in, scale](QPainter &p, QSizeF size) { layer::paintContent(p, size, in, scale); };
  body->onTap = [controller](QPointF) {
    if (controller) {
      controller->editing().selectTextWidget();
    }
  };

  MobileResizableWidget frame;
  frame.child = body;
  frame.widthMm = box.width();
  frame.heightMm = box.height();
  frame.leftMm = finiteOr(in.textXMm, 0);
  frame.topMm = finiteOr(in.textYMm, 0);
  frame.isSelected = in.isSelected;
  frame.scale = scale;
  const double boxW = box.width(), boxH = box.height();
  frame.onResize = [controller, boxW, boxH](double w, double h) {
    if (controller) {
      // The old box goes in as height before width, the reverse of the new size.
      controller->editing().updateTextSizeWithFontScale(w, h, boxH, boxW);
    }
  };
  frame.onMove = [controller](double left, double top) {
    if (controller) {
      controller->editing().updateTextPosition(left, top);
    }
  };
  frame.onInteractionStart = [controller] {
    if (controller) {
      controller->editing().beginLegacyTextResize();
    }
  };
  frame.onInteractionEnd = [controller] {
    if (controller) {
      controller->editing().endLegacyTextResize();
    }
  };
  frame.showSideHandles = false;
  frame.isLocked = false;
  // The body gets no rotation of its own, since paintContent turns the text inside the box. The
  // frame receives the angle unrounded.
  frame.rotation = finiteOr(in.textRotationDeg, 0);
  frame.keepAspectRatio = false;
  frame.bodyHitTestBehavior = CanvasNode::HitBehavior::translucent;
  frame.enableBodyDrag = true;
  frame.scopeContext = _scopeContext;
  frame.frames = _controller.frameScheduler();
  auto node = frame.build(table, owner, QStringLiteral("legacy_text_frame"));
  // Set after the build, so that shown and hidden layers carry the same key.
  node->key = QStringLiteral("mobile_canvas_text_layer");
  return node;
}
