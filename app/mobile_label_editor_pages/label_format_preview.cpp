/*
 * Draws a scaled row of labels on its paper, with marks and text chips for width, height and
 * column gap. rebuild collects the controller's values, the unit and the window size, layoutFor
 * turns them into rectangles and texts, and paintEvent draws only that stored layout. Each
 * connected change signal, resize and show runs rebuild again, which also fixes the widget's
 * height to the layout.
 */
#include "mobile_label_editor_pages/label_format_preview.h"

#include "mobile_label_editor/setup/editor_unit.h"
#include "mobile_label_editor/setup/mobile_label_editor_controller.h"
#include "mobile_label_editor/setup/mobile_label_format_preview_sizing.h"
#include "mobile_label_editor_pages/label_setup_shown_sizes.h"
#include "shell/widgets/design_units.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {
// Three kinds of measure meet here: the paper margin is in millimetres and grows with the preview
// scale, the W and H values are multiplied by the window's width and height units, and the Px
// values are used as they are.
constexpr double kPaperMarginMm = 8;
constexpr double kLeadingWidthW = 70;
constexpr double kRowHeightH = 30;
constexpr double kTickPx = 6;
constexpr double kStrokePx = 1.5;

QFont previewChipFont(double widthUnit) {
  QFont font;
  // Qt needs a pixel size above zero, so a very small window still gets 1.
  font.setPixelSize(std::max(1, qRound(11 * widthUnit)));
  return font;
}

QString previewLengthText(double mm, bool inch) {
  const EditorUnit unit = inch ? EditorUnit::inch : EditorUnit::mm;
  return EditorUnitConverter::compactDisplayText(unit, mm) +
         (inch ? QStringLiteral(" in") : QStringLiteral(" mm"));
}

// A chip of text: 6 w left and right, 2 h above and below.
QSizeF previewChipSize(const QString &text, double widthUnit, double heightUnit) {
  const QFontMetricsF metrics(previewChipFont(widthUnit));
  return {metrics.horizontalAdvance(text) + 12 * widthUnit, metrics.height() + 4 * heightUnit};
}

// Only the area's left, top and width count. The line runs 1.5 above the top, and the end ticks
// reach 6 to either side of it.
void paintHorizontalDimension(QPainter &painter, const QRectF &area) {
  const double w = area.width();
  painter.save();
  painter.translate(area.topLeft());
  painter.drawLine(QPointF(0, -1.5), QPointF(w, -1.5));
  painter.drawLine(QPointF(0, -kTickPx), QPointF(0, kTickPx));
  painter.drawLine(QPointF(w, -kTickPx), QPointF(w, kTickPx));
  painter.restore();
}

// The line runs down the middle of the area. In the 12-wide mark column that is x = 6, so the
// ticks span the column exactly.
void paintVerticalDimension(QPainter &painter, const QRectF &area) {
  const double x = area.width() / 2;
  const double h = area.height();
  painter.save();
  painter.translate(area.topLeft());
  painter.drawLine(QPointF(x, 0), QPointF(x, h));
  painter.drawLine(QPointF(x - kTickPx, 0), QPointF(x + kTickPx, 0));
  painter.drawLine(QPointF(x - kTickPx, h), QPointF(x + kTickPx, h));
  painter.restore();
}

void paintChip(QPainter &painter, const QRectF &chip, const QString &text, double widthUnit) {
  painter.fillRect(chip, LabelSpecPreview::kPageBackground);
  painter.setPen(Qt::white);
  painter.setFont(previewChipFont(widthUnit));
  painter.drawText(chip, Qt::AlignCenter, text);
}
}  // namespace

LabelSpecPreview::LabelSpecPreview(MobileLabelEditorController *controller, QWidget *parent)
    : QWidget(parent), _controller(controller) {
  setObjectName(QStringLiteral("labelSpecPreview"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  if (controller) {
    using C = MobileLabelEditorController;
    // All six signals have the same signature, so one loop can connect them to the same slot.
    for (void (C::*changed)() : {&C::labelWidthChanged, &C::labelHeightChanged, &C::labelColumnsChanged,
                                 &C::labelGapChanged, &C::labelShapeChanged, &C::labelCornerRadiusChanged}) {
      connect(controller, changed, this, &LabelSpecPreview::rebuild);
    }
  }
  connect(&EditorUnitPreference::instance(), &EditorUnitPreference::unitChanged, this,
          &LabelSpecPreview::rebuild);
  rebuild();
}

LabelSpecPreviewLayout LabelSpecPreview::layoutFor(QSizeF screenSize, double width, double height,
                                                   int columns, double gap, int shape, double cornerRadius,
                                                   bool inch) {
  using Sizing = MobileLabelSpecPreviewSizing;
  const double wu = screenSize.width() / ui_widgets::DesignUnits::DesignWidth;
  const double hu = screenSize.height() / ui_widgets::DesignUnits::DesignHeight;
  // Zero or negative column counts are laid out as one label.
  const int n = std::max(columns, 1);
  // Gaps lie only between labels: three columns of 30 mm with a gap of 2 mm make 94 mm. A single
  // column ignores the gap.
  const double rowMm = n == 1 ? width : n * width + (n - 1) * gap;

  LabelSpecPreviewLayout layout;
  const double maxHeight = Sizing::maxOuterHeightForViewport(screenSize.height());
  // The scale is in pixels per millimetre and is fitted to the paper with its margin on both
  // sides. The height goes in before the row width. At a scale of 3, a single 50 x 30 label gets a
  // paper box of 198 x 138.
  const double k = Sizing::fitScale(screenSize.width() - 130 * wu, height + 2 * kPaperMarginMm,
                                    rowMm + 2 * kPaperMarginMm, maxHeight);
  layout.scale = k;
  const double boxWidth = (rowMm + 2 * kPaperMarginMm) * k;
  const double boxHeight = (height + 2 * kPaperMarginMm) * k;
  const double leading = kLeadingWidthW * wu;
  layout.blockLeft = 20 * wu + Sizing::centeredGroupLeft(screenSize.width() - 40 * wu, boxWidth, leading);

  const double rowHeight = kRowHeightH * hu;
  const double boxLeft = layout.blockLeft + leading;
  layout.paperBox = QRectF(boxLeft, rowHeight, boxWidth, boxHeight);

  const double labelTop = rowHeight + kPaperMarginMm * k;
  for (int i = 0; i < n; ++i) {
    // Neighbours are one width plus one gap apart: with 30 mm, 2 mm and a scale of 3, each label
    // starts 96 pixels after the one before.
    layout.labels.emplace_back(boxLeft + kPaperMarginMm * k + i * (width + gap) * k, labelTop, width * k,
                               height * k);
  }
  // Shape 0 uses the given corner radius, shape 1 has square corners, and any other value gets
  // half the label height.
  layout.labelRadius = shape == 0 ? cornerRadius * k : shape == 1 ? 0.0 : height * k / 2;

  // Width row: chip, 2 h, the mark; the stack is centred in the row.
  layout.widthText = previewLengthText(width, inch);
  const QSizeF widthChip = previewChipSize(layout.widthText, wu, hu);
  // The stack is the chip, 2 h and the 1-high mark. With h = 1 and a chip 18 high it takes 21 of
  // the 30, so it starts at 4.5.
  const double stackTop = (rowHeight - (widthChip.height() + 2 * hu + 1)) / 2;
  const double markLeft = boxLeft + kPaperMarginMm * k;
  layout.widthChip =
      QRectF(markLeft + (width * k - widthChip.width()) / 2, stackTop, widthChip.width(), widthChip.height());
  layout.widthMark = QRectF(markLeft, stackTop + widthChip.height() + 2 * hu, width * k, 1);

  // Leading column, from its right edge: 3 w, the 12-px mark column, 3 w, the chip.
  layout.heightText = previewLengthText(height, inch);
  const QSizeF heightChip = previewChipSize(layout.heightText, wu, hu);
  // With the paper at x = 100 and w = 1, the mark column covers 85 to 97 and the chip ends at 82.
  const double markColumnLeft = boxLeft - 3 * wu - 12;
  layout.heightMark = QRectF(markColumnLeft, labelTop, 12, height * k);
  const double chipRight = markColumnLeft - 3 * wu;  // the turned chip is heightChip.height() wide
  // Width and height are swapped because the text is painted turned: a chip measured as 40 x 18
  // takes a place 18 wide and 40 high. It is centred on the paper box, which is also the label's
  // middle, as the margins are equal.
  layout.heightChip =
      QRectF(chipRight - heightChip.height(), rowHeight + (boxHeight - heightChip.width()) / 2,
             heightChip.height(), heightChip.width());

  layout.height = rowHeight + boxHeight;
  // With one column the gap mark and text keep their empty defaults, which paintEvent takes as the
  // sign to skip them. For more columns the mark is 1 high, so it is not null even when the gap is
  // zero.
  if (n > 1) {
    const double gapTop = rowHeight + boxHeight;
    const double gapLeft = markLeft + width * k;
    layout.gapMark = QRectF(gapLeft, gapTop, gap * k, 1);
    layout.gapText = previewLengthText(gap, inch);
    const QSizeF gapChip = previewChipSize(layout.gapText, wu, hu);
    layout.gapChip = QRectF(gapLeft + gap * k / 2 - gapChip.width() / 2, gapTop + 2 * hu, gapChip.width(),
                            gapChip.height());
    layout.height += rowHeight;
  }
  return layout;
}

void LabelSpecPreview::rebuild() {
  const QSizeF screen = ui_widgets::DesignUnits::of(this).root();
  const bool inch = EditorUnitPreference::instance().unit() == EditorUnit::inch;
  if (_controller) {
    const auto &c = *_controller;
    namespace shown = label_setup_shown_sizes;
    _layout = layoutFor(screen, shown::shownLabelSide(c.labelWidth()), shown::shownLabelSide(c.labelHeight()),
                        c.labelColumns(), shown::shown(c.labelGap(), 0), c.labelShape(),
                        shown::shown(c.labelCornerRadius(), 0), inch);
  } else {
    // Without a controller a sample is shown: one 50 x 30 mm label with a corner radius of 1 mm;
    // its gap of 2 has no effect in a single column.
    _layout = layoutFor(screen, 50, 30, 1, 2, 0, 1, inch);
  }
  // Setting the height can cause another resize and so another rebuild. That settles, because the
  // layout is computed from the root size and not from this widget's own size.
  setFixedHeight(qCeil(_layout.height) + 1);
  updateGeometry();
  update();
}

QSize LabelSpecPreview::sizeHint() const {
  return {qCeil(_layout.paperBox.right()), qCeil(_layout.height) + 1};
}

QSize LabelSpecPreview::minimumSizeHint() const {
  // A minimum width of zero lets the parent layout make the preview narrower than the drawing.
  return {0, qCeil(_layout.height) + 1};
}

void LabelSpecPreview::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  rebuild();
}

void LabelSpecPreview::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  rebuild();  // the screen size is known once the preview is in its window
}

void LabelSpecPreview::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // This unit has to agree with the width unit in layoutFor, since the chips were measured there
  // with the font that paintChip sets here.
  const double wu = ui_widgets::DesignUnits::of(this).w(1);

  painter.setPen(Qt::NoPen);
  painter.setBrush(kPaperColor);
  painter.drawRect(_layout.paperBox);
  painter.setBrush(Qt::white);
  for (const QRectF &label : _layout.labels) {
    // drawRoundedRect gets at most half the shorter side: a 40 x 60 pixel label with a radius of
    // 30 is drawn with 20.
    const double radius = std::min({_layout.labelRadius, label.width() / 2, label.height() / 2});
    painter.drawRoundedRect(label, radius, radius);
  }

  QPen stroke(Qt::white, kStrokePx);
  painter.setPen(stroke);
  painter.setBrush(Qt::NoBrush);
  // The marks are drawn before the chips because paintChip replaces the pen and would lose the
  // stroke width.
  paintHorizontalDimension(painter, _layout.widthMark);
  paintVerticalDimension(painter, _layout.heightMark);
  if (!_layout.gapMark.isNull()) {
    paintHorizontalDimension(painter, _layout.gapMark);
  }

  paintChip(painter, _layout.widthChip, _layout.widthText, wu);
  if (!_layout.gapText.isEmpty()) {
    paintChip(painter, _layout.gapChip, _layout.gapText, wu);
  }
  // Three quarter turns clockwise: the height reads from bottom to top.
  painter.save();
  painter.translate(_layout.heightChip.center());
  painter.rotate(270);
  // Swaps the sides back around the centre, now the origin: a stored place of 18 x 40 becomes a 40
  // x 18 chip starting at -20, -9.
  const QRectF turned(-_layout.heightChip.height() / 2, -_layout.heightChip.width() / 2,
                      _layout.heightChip.height(), _layout.heightChip.width());
  paintChip(painter, turned, _layout.heightText, wu);
  painter.restore();
}
