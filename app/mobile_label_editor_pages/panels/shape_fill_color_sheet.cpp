/*
 * Paints a button in the current fill colour and offers a bottom sheet of twelve swatches to
 * replace it. pick() shows the sheet and waits; taps change only _chosen, from which the ring is
 * worked out again each time. confirm() closes the surrounding MobileBottomSheet with that colour,
 * and pick() unpacks it from the std::any result. A sheet that ends without a colour yields
 * nullopt, so the caller can keep the old one.
 */
#include "mobile_label_editor_pages/panels/shape_fill_color_sheet.h"

#include "i18n/app_localization.h"
#include "mobile_label_editor_pages/panels/wrap_layout.h"
#include "mobile_pages/mobile_bottom_sheet.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/icon_asset.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace {

constexpr double kFillButtonWidth = 56;
constexpr double kFillButtonHeight = 32;
constexpr double kFillSwatchSide = 40;

const QString kPaletteIcon = QStringLiteral("assets/mobile/labelEditor/builtin_palette.svg");

// Undoes the sRGB gamma of one channel, turning 0 to 255 into 0 to 1. Channels up to 10 take the
// straight part near black, 10 / 255 = 0.0392 being just under the limit; 128 gives about 0.216.
double fillLinearChannel(int channel) {
  const double c = channel / 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// One round swatch of the sheet; the chosen one carries a thick ring.
class ShapeFillSwatch : public QAbstractButton {
 public:
  ShapeFillSwatch(quint32 argb, QWidget *parent = nullptr) : QAbstractButton(parent), _argb(argb) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
  }
  QSize sizeHint() const override {
    const int side = qRound(ui_widgets::DesignUnits::of(this).w(kFillSwatchSide));
    return {side, side};
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal ring = units.w(3);
    // A pen is centred on its path, so half its width comes off each side to keep the ring inside
    // the widget.
    const QRectF outer = QRectF(rect()).adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2);
    if (isChecked()) {
      painter.setPen(QPen(QColor(0x2F, 0x80, 0xED), ring));
      painter.setBrush(Qt::NoBrush);
      painter.drawEllipse(outer);
    }
    // The disc is inset by two ring widths whether chosen or not, so it keeps its size when the
    // ring appears. In a swatch of 40 units the ring takes 3, the gap about 3 and the disc 28.
    const qreal inset = ring * 2;
    painter.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
    painter.setBrush(QColor::fromRgba(_argb));
    painter.drawEllipse(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
  }

 private:
  quint32 _argb;
};

}  // namespace

ShapeFillColorButton::ShapeFillColorButton(quint32 argb, QWidget *parent)
    : QAbstractButton(parent), _argb(argb) {
  setObjectName(QStringLiteral("shapeFillColorButton"));
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::NoFocus);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Weighted sum of the linear channels, 0 for black and 1 for white. Alpha plays no part.
double ShapeFillColorButton::relativeLuminance(quint32 argb) {
  const QColor c = QColor::fromRgba(argb);
  return 0.2126 * fillLinearChannel(c.red()) + 0.7152 * fillLinearChannel(c.green()) +
         0.0722 * fillLinearChannel(c.blue());
}

bool ShapeFillColorButton::hasDarkIcon() const {
  // White fill gets the black icon, while the palette's 0xFFF9AB00 comes to 0.201 + 0.291 = 0.49
  // and still gets the white one.
  return relativeLuminance(_argb) > 0.5;
}

QSize ShapeFillColorButton::sizeHint() const {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  return {qRound(units.w(kFillButtonWidth)), qRound(units.h(kFillButtonHeight))};
}

void ShapeFillColorButton::paintEvent(QPaintEvent *) {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
  painter.setBrush(QColor::fromRgba(_argb));
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), units.r(6), units.r(6));
  const qreal icon = units.sp(18);
  ui_widgets::paintIcon(painter, kPaletteIcon,
                        QRectF((width() - icon) / 2, (height() - icon) / 2, icon, icon),
                        hasDarkIcon() ? Qt::black : Qt::white);
}

// Positions serve as the index for tapSwatch and in object names such as shapeFillSwatch_3. The
// entries are all opaque, which matters to ringedIndex.
const std::array<quint32, 12> &ShapeFillColorSheet::palette() {
  static const std::array<quint32, 12> colours{0xFF000000, 0xFFFFFFFF, 0xFFD93025, 0xFFF9AB00,
                                               0xFF188038, 0xFF1A73E8, 0xFF9334E6, 0xFF5F6368,
                                               0xFF795548, 0xFF00ACC1, 0xFFFF6D01, 0xFFC2185B};
  return colours;
}

ShapeFillColorSheet::ShapeFillColorSheet(quint32 current, QWidget *parent)
    : QWidget(parent), _chosen(current) {
  setObjectName(QStringLiteral("shapeFillColorSheet"));
  // Built before it is placed in the sheet: sized for the window it is shown over.
  const ui_widgets::DesignUnits units =
      ui_widgets::DesignUnits::of(parent ? parent : QApplication::activeWindow());
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(qRound(units.w(20)), qRound(units.h(8)), qRound(units.w(20)),
                             qRound(units.h(16)));
  column->setSpacing(qRound(units.h(12)));
  auto *title = new QLabel(i18n::tr(QStringLiteral("fillColor")));
  title->setStyleSheet(
      QStringLiteral("color: white; font-size: %1px; font-weight: 600;").arg(qRound(units.sp(16))));
  column->addWidget(title);
  auto *swatches = new QWidget;
  auto *wrap = new WrapLayout(qRound(units.w(10)), qRound(units.h(10)), swatches);
  for (std::size_t i = 0; i < palette().size(); ++i) {
    auto *swatch = new ShapeFillSwatch(palette()[i]);
    swatch->setObjectName(QStringLiteral("shapeFillSwatch_%1").arg(i));
    swatch->setFixedSize(swatch->sizeHint());
    connect(swatch, &QAbstractButton::clicked, this, [this, i] { tapSwatch(int(i)); });
    wrap->addWidget(swatch);
    _swatches.append(swatch);
  }
  column->addWidget(swatches);
  auto *actions = new QHBoxLayout;
  actions->addStretch(1);
  _confirm = new QPushButton(i18n::tr(QStringLiteral("confirm")));
  _confirm->setObjectName(QStringLiteral("shapeFillConfirm"));
  _confirm->setCursor(Qt::PointingHandCursor);
  _confirm->setStyleSheet(QStringLiteral("QPushButton { color: white; background: #2F80ED; border: none; "
                                         "border-radius: %1px; padding: %2px %3px; font-size: %4px; }")
                              .arg(qRound(units.r(8)))
                              .arg(qRound(units.h(8)))
                              .arg(qRound(units.w(20)))
                              .arg(qRound(units.sp(15))));
  connect(_confirm, &QPushButton::clicked, this, [this] { confirm(); });
  actions->addWidget(_confirm);
  column->addLayout(actions);
  // Comes last because it needs the swatches. A colour outside the palette arrives as -1, which
  // rings nothing and leaves _chosen alone, so confirming at once returns the colour passed in.
  tapSwatch(ringedIndex());
}

// Compares all 32 bits, alpha included: 0x80D93025 does not match the palette's 0xFFD93025 and
// gives -1.
int ShapeFillColorSheet::ringedIndex() const {
  for (std::size_t i = 0; i < palette().size(); ++i) {
    if (palette()[i] == _chosen) {
      return int(i);
    }
  }
  return -1;
}

void ShapeFillColorSheet::tapSwatch(int index) {
  if (index >= 0 && index < int(palette().size())) {
    _chosen = palette()[std::size_t(index)];
  }
  // Each swatch is set, not just the tapped one: the click has already toggled that one, so a
  // second tap on the ringed swatch would otherwise remove its ring.
  const int ringed = ringedIndex();
  for (int i = 0; i < _swatches.size(); ++i) {
    _swatches[i]->setChecked(i == ringed);
  }
}

void ShapeFillColorSheet::confirm() {
  // The enclosing sheet is looked up at the time of the call, since this widget is built before it
  // is placed in one. Without such an ancestor nothing happens.
  for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
    if (auto *sheet = qobject_cast<MobileBottomSheet *>(w)) {
      // The value has to stay a quint32, the exact type pick() asks for.
      sheet->closeWith(_chosen);
      return;
    }
  }
}

QCoro::Task<std::optional<quint32>> ShapeFillColorSheet::pick(quint32 current) {
  // Made without a parent, so the constructor takes its units from the active window.
  auto sheet = std::make_unique<MobileBottomSheet>(new ShapeFillColorSheet(current));
  const std::any result = co_await MobileBottomSheet::show(std::move(sheet));
  // The pointer form of any_cast gives null instead of throwing when the result is empty or holds
  // another type.
  if (const quint32 *colour = std::any_cast<quint32>(&result)) {
    co_return *colour;
  }
  co_return std::nullopt;
}
