/*
 * Builds the inspection toolbar from the controller's state: region or OCR chips, view and mouse
 * mode menus, rotation and zoom. The free functions in top_toolbar work out texts, counts, widths
 * and jump targets, and TopToolbar turns them into widgets. Clicks go to the controller, whose
 * changed signal leads back to rebuild(), which discards the row contents and creates them anew.
 * State that must outlive a rebuild, such as the jump cursors, the expanded flag and the cached
 * zoom, therefore lives in the toolbar or the controller and not in the buttons.
 */
#include "visual_check_pages/visual_area_toolbar.h"

#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "shell/show_dialog_tips.h"
#include "shell/widgets/overlay_slot.h"
#include "shell/widgets/overlays_dropdown.h"
#include "shell/widgets/tooltip_custom.h"
#include "visual_check/view_transform.h"
#include "visual_check/visual_check_controller.h"
#include "visual_check_pages/visual_area.h"

#include <nlohmann/json.hpp>

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace top_toolbar {

namespace {

// Copies the bounds of the kept entries in list order, so the result stays valid when the
// controller's lists change later.
QList<QRectF> toolbarRectsOf(const QList<SelectableRect> &list,
                             const std::function<bool(const SelectableRect &)> &keep) {
  QList<QRectF> rects;
  for (const SelectableRect &r : list)
    if (keep(r))
      rects << r.rect;
  return rects;
}

// The widest text on one line at 12 px, normal weight, letter spacing -0.3, in the
// interface font, plus the button's insets, gap and arrow (19 + 6 + 10 + 18).
int dropdownTextWidth(const QStringList &texts) {
  QFont font(globals::fontFamily());
  font.setPixelSize(12);
  font.setWeight(QFont::Normal);
  font.setLetterSpacing(QFont::AbsoluteSpacing, -0.3);
  const QFontMetricsF metrics(font);
  double widest = 0;
  for (const QString &text : texts)
    widest = std::max(widest, metrics.horizontalAdvance(text));
  // Rounded up so that a fraction of a pixel does not cut the text: a widest text of 96.4 gives
  // 149.4 and so 150.
  return int(std::ceil(widest + 53));
}

}  // namespace

// The error and normal chips are present even at a count of zero; the other three appear once they
// have something to show. The keys double as arguments for toggleRectVisibility and jumpList, so a
// renamed key has to change there too.
QList<RegionChip> regionChips(const VisualCheckController &c) {
  QList<RegionChip> chips;
  chips.append({QStringLiteral("error"), QStringLiteral("visualCheckErrors"), visual_area::RedRgb,
                c.showErrorRects, int(c.errorRects.size())});
  chips.append({QStringLiteral("normal"), QStringLiteral("visualCheckAdhesion"), visual_area::GreenRgb,
                c.showNormalRects, c.normalAdhesionRectCount()});
  if (c.acceptedRegionCount() > 0)
    chips.append({QStringLiteral("accepted"), QStringLiteral("visualCheckAccepted"), visual_area::GreyRgb,
                  c.showAcceptedRects, c.acceptedRegionCount()});
  if (!c.barcodeRects.isEmpty())
    chips.append({QStringLiteral("barcode"), QStringLiteral("visualCheckBarcodes"), visual_area::BlueRgb,
                  c.showBarcodeRects, int(c.barcodeRects.size())});
  if (!c.noVerifyRects.isEmpty())
    chips.append({QStringLiteral("noVerify"), QStringLiteral("visualCheckSkipCheck"), visual_area::BlackRgb,
                  c.showNoVerifyRects, int(c.noVerifyRects.size())});
  return chips;
}

// Skip-check regions are left out here and in showAllCount, so their chip has no influence on the
// "all" chip's state or number.
bool allShown(const VisualCheckController &c) {
  return c.showNormalRects && c.showAcceptedRects && c.showBarcodeRects && c.showErrorRects;
}

int showAllCount(const VisualCheckController &c) {
  return int(c.selectableRects.size() + c.activeUserAdhesionRectEntries().size() + c.barcodeRects.size() +
             c.errorRects.size());
}

// The toggles run only when the four flags are known to be on, so each of them asks for hiding.
// With a mixed state toggling would swap shown and hidden regions, which is why that case resets
// the visibility instead.
void showAllClicked(VisualCheckController &c) {
  if (allShown(c)) {
    for (const char *key : {"normal", "accepted", "barcode", "error"})
      c.toggleRectVisibility(QString::fromLatin1(key));
  } else {
    c.resetAllRectVisibility();
  }
}

// Gives the rectangles a right click on a chip steps through. Normal leaves out accepted entries,
// and accepted puts the accepted adhesion regions before the user's own ones, which fixes the
// numbering of the jumps. An unknown key gives an empty list.
QList<QRectF> jumpList(const VisualCheckController &c, const QString &key) {
  const auto all = [](const SelectableRect &) { return true; };
  if (key == QLatin1String("error"))
    return toolbarRectsOf(c.errorRects, all);
  if (key == QLatin1String("normal"))
    return toolbarRectsOf(c.selectableRects, [](const SelectableRect &r) { return !r.isAccepted; });
  if (key == QLatin1String("accepted"))
    return toolbarRectsOf(c.acceptedSelectableRects(), all) +
           toolbarRectsOf(c.activeUserAdhesionRects(), all);
  if (key == QLatin1String("barcode"))
    return toolbarRectsOf(c.barcodeRects, all);
  if (key == QLatin1String("noVerify"))
    return toolbarRectsOf(c.noVerifyRects, all);
  return {};
}

QString typeLabel(const QString &key) {
  // The table is built once and holds message keys, not translated texts, so the translation
  // happens on each call and follows the current language.
  static const std::map<QString, QString> labels = {
      {QStringLiteral("error"), QStringLiteral("visualCheckErrors")},
      {QStringLiteral("normal"), QStringLiteral("visualCheckAdhesion")},
      {QStringLiteral("accepted"), QStringLiteral("visualCheckAccepted")},
      {QStringLiteral("barcode"), QStringLiteral("visualCheckBarcodes")},
      {QStringLiteral("noVerify"), QStringLiteral("visualCheckSkipCheck")}};
  const auto it = labels.find(key);
  return it == labels.end() ? key : i18n::tr(it->second);
}

// Matches on the translated text, not on the message key, so the label must already be translated
// in the current language. A label that matches none of the pairs comes back unchanged.
QString shortLabel(const QString &label) {
  static const std::array<std::pair<const char *, const char *>, 5> pairs = {{
      {"visualCheckAdhesion", "visualCheckAdhesionShort"},
      {"visualCheckAccepted", "visualCheckAcceptedShort"},
      {"visualCheckBarcodes", "visualCheckBarcodesShort"},
      {"visualCheckErrors", "visualCheckErrorsShort"},
      {"visualCheckSkipCheck", "visualCheckSkipShort"},
  }};
  for (const auto &[longKey, shortKey] : pairs)
    if (label == i18n::tr(QString::fromLatin1(longKey)))
      return i18n::tr(QString::fromLatin1(shortKey));
  return label;
}

// A narrow window drops the count along with the long label. Otherwise a label "Errors" with a
// count of 3 becomes "Errors (3)", and a missing count leaves the bare label.
QString chipText(const QString &labelKey, std::optional<int> count, bool narrow) {
  const QString label = i18n::tr(labelKey);
  if (narrow)
    return shortLabel(label);
  return count ? label + QStringLiteral(" (") + QString::number(*count) + QLatin1Char(')') : label;
}

// Until a mode has been picked from the menu the button shows the tool's general name, even though
// the controller already has a mode. A mode outside 0 to 3 falls back to the first label rather
// than reading past the table.
QString mouseModeButtonText(const VisualCheckController &c) {
  if (!c.mouseModeMenuUsed)
    return i18n::tr(QStringLiteral("visualCheckRegionTool"));
  const int entry = int(c.mouseMode);
  return i18n::tr(MouseModeLabelKeys[entry >= 0 && entry < 4 ? entry : 0]);
}

// The base width is a minimum and longer translations widen the button. Narrow is tested first, so
// it wins if both flags are set. In a narrow window, texts needing 98 pixels give 110 and texts
// needing 125 give 125.
int calcCompactWidth(const QStringList &texts, WidthClass width) {
  const int base = width.narrow ? 110 : width.compact ? 140 : 160;
  return std::max(base, dropdownTextWidth(texts));
}

int calcWidth(const QStringList &texts, WidthClass width) {
  const int base = width.narrow ? 110 : width.compact ? 130 : 150;
  return std::max(base, dropdownTextWidth(texts));
}

// The position in this list is the value that chooseViewMode casts to InspectionViewMode, so the
// order must match the enum. The printed numbers start at one: "2   OCR" is entry 1.
QStringList viewModeMenuTexts() {
  return {QStringLiteral("1   ") + i18n::tr(QStringLiteral("standard")), QStringLiteral("2   OCR"),
          QStringLiteral("3   ") + i18n::tr(QStringLiteral("visualCheckPrintOffset")),
          QStringLiteral("4   ") + i18n::tr(QStringLiteral("visualCheckContentCheck"))};
}

QString viewModeButtonText(InspectionViewMode mode) {
  switch (mode) {
    case InspectionViewMode::ocr:
      return QStringLiteral("OCR");
    case InspectionViewMode::offset:
      return i18n::tr(QStringLiteral("visualCheckPrintOffset"));
    case InspectionViewMode::printCheck:
      return i18n::tr(QStringLiteral("visualCheckContentCheck"));
    case InspectionViewMode::normal:
      break;
  }
  return i18n::tr(QStringLiteral("standard"));
}

// The chips follow this table's order, whatever order the controller reports its categories in. A
// category the controller does not report keeps its chip with a count of 0, so the strip does not
// change its make-up between results.
QList<OcrChip> ocrChips(const VisualCheckController &c) {
  const std::array<std::tuple<const char *, const char *, QRgb>, 4> table = {{
      {"baseline", "visualCheckBaseline", 0xFF2196F3},
      {"recognize", "visualCheckRecognized", 0xFFFF9800},
      {"pass", "visualCheckPass", 0xFF4CAF50},
      {"fail", "visualCheckFail", 0xFFF44336},
  }};
  const auto lists = c.ocrRegionIdsByCategory();
  QList<OcrChip> chips;
  for (const auto &[category, key, color] : table) {
    int count = 0;
    for (const auto &[name, ids] : lists)
      if (name == QLatin1String(category))
        count = int(ids.size());
    chips.append({QString::fromLatin1(category), QString::fromLatin1(key), color, count});
  }
  return chips;
}

}  // namespace top_toolbar

namespace {

// The categories with a jump cursor, in cursor order.
const std::array<const char *, 5> &top_toolbar_keys() {
  static const std::array<const char *, 5> keys = {"error", "normal", "accepted", "barcode", "noVerify"};
  return keys;
}

// A chip: a dot and a text; filled with its colour while active. Right clicks go to
// onSecondary.
class ToolbarChip : public QPushButton {
 public:
  ToolbarChip(const QString &text, QColor color, bool active, bool light, int minWidth, QWidget *parent)
      : QPushButton(text, parent), _color(color), _active(active), _light(light) {
    setMinimumWidth(minWidth);
    setFixedHeight(34);
    setCursor(Qt::PointingHandCursor);
    const QFontMetrics m(font());
    // The text starts at x 26 and its box ends 6 short of the right edge, so 32 pixels are taken;
    // 40 leaves a little slack. A text 60 wide asks for 100 and is drawn in a box of 68.
    setMinimumWidth(std::max(minWidth, m.horizontalAdvance(text) + 40));
  }
  std::function<void()> onSecondary;
  bool isActive() const { return _active; }

 protected:
  // A right press is handled on the press itself and does not reach QPushButton, so it causes no
  // clicked signal and does not toggle the region. It also stays accepted when no handler is set,
  // so it is not passed on to the parent.
  void mousePressEvent(QMouseEvent *event) override {
    if (event->button() == Qt::RightButton) {
      if (onSecondary)
        onSecondary();
      return;
    }
    QPushButton::mousePressEvent(event);
  }
  // Paints the whole chip without calling the base class, so a style sheet's background or border
  // would not show up.
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A light chip is pale only while active; an ordinary one takes its own colour then. Inactive
    // chips of both kinds share the same dark fill.
    QColor fill = _light ? QColor(0xE8, 0xEA, 0xED) : QColor(0x3A, 0x3F, 0x47);
    if (_active && !_light)
      fill = _color;
    if (_light && !_active)
      fill = QColor(0x3A, 0x3F, 0x47);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(box, 17, 17);
    const QColor ink = _light ? (_active ? QColor(0x20, 0x24, 0x2A) : QColor(0xB0, 0xB4, 0xBA))
                              : (_active ? QColor(Qt::white) : QColor(0xB0, 0xB4, 0xBA));
    // On an active coloured chip the dot turns white, because a dot in the chip's colour would
    // vanish against the fill. An inactive chip shows its colour in the dot alone.
    p.setBrush(_light ? ink : (_active ? QColor(Qt::white) : _color));
    p.drawEllipse(QPointF(16, height() / 2.0), 5, 5);
    p.setPen(ink);
    p.drawText(QRectF(26, 0, width() - 32, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
  }

 private:
  QColor _color;
  bool _active;
  bool _light;
};

QPushButton *toolbarPlainButton(const QString &name, const QString &text, QWidget *parent) {
  auto *button = new QPushButton(text, parent);
  button->setObjectName(name);
  button->setCursor(Qt::PointingHandCursor);
  button->setStyleSheet(
      QStringLiteral("QPushButton{color:white;background:#3A3F47;border:none;border-radius:6px;"
                     "padding:0 6px;font-size:12px}"));
  return button;
}

// A quarter-turn button with the turn it gives so far; narrow windows show the arrow only.
ui_widgets::TooltipCustom *quarterTurnButton(QWidget *band, QObject *context, const QString &name, int angle,
                                             bool narrow, std::function<void()> turn) {
  auto *button = toolbarPlainButton(
      name,
      narrow ? QStringLiteral("⟳") : QStringLiteral("⟳\n") + QString::number(angle) + QStringLiteral("°"),
      nullptr);
  const int side = narrow ? 20 : 40;
  button->setFixedSize(side, side);
  const QString tip = i18n::tr(QStringLiteral("visualCheckRotateClockwise"),
                               {{QStringLiteral("angle"), QString::number(angle)}});
  button->setAccessibleDescription(tip);
  QObject::connect(button, &QPushButton::clicked, context, std::move(turn));
  return new ui_widgets::TooltipCustom(tip, button, band);
}
}  // namespace

// The layouts must exist before the closing rebuild(), which fills them. Without a controller that
// call returns at once, and the band stays empty.
TopToolbar::TopToolbar(QWidget *parent) : QWidget(parent) {
  _controller = core::ServiceLocator::instance().tryFind<VisualCheckController>();
  if (_controller) {
    scale_ = _controller->zoomValue;
    // The controller keeps this callback and may outlive the toolbar, so it holds a guarded
    // pointer. The changed connection needs no such guard, as Qt drops it when the toolbar is
    // destroyed.
    QPointer<TopToolbar> self(this);
    _controller->setStateZoomNum = [self] {
      if (self)
        self->setStateZoomNum();
    };
    connect(_controller, &VisualCheckController::changed, this, &TopToolbar::rebuild);
  }
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  _band = new QWidget(this);
  _band->setObjectName(QStringLiteral("toolbarBand"));
  _band->setFixedHeight(BandHeight);
  _band->setAttribute(Qt::WA_StyledBackground);
  _band->setStyleSheet(QStringLiteral("#toolbarBand{background:rgba(32,36,42,230)}"));
  auto *rows = new QVBoxLayout(_band);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  // Added before the row of controls so that it lies above them; while it is empty the band shows
  // a single row.
  _chipRow = new QHBoxLayout();
  rows->addLayout(_chipRow);
  _bandLayout = new QHBoxLayout();
  rows->addLayout(_bandLayout);
  column->addWidget(_band);
  // Keeps the strip under the band free for the handle, which the toolbar paints itself instead of
  // using a child widget.
  column->addSpacing(HandleHeight);
  rebuild();
}

TopToolbar::~TopToolbar() = default;

// The new height is set before the signals go out, so listeners that read the toolbar's geometry
// find it already updated.
void TopToolbar::toggleExpanded() {
  _expanded = !_expanded;
  _band->setVisible(_expanded);
  setFixedHeight(bandBottom() + HandleHeight);
  update();
  emit expandedChanged(_expanded);
  emit bandBottomChanged(bandBottom());
}

// Refreshes the cached zoom before rebuilding, because buildZoomControls reads scale_ and not the
// controller's value.
void TopToolbar::setStateZoomNum() {
  if (!_controller)
    return;
  scale_ = _controller->zoomValue;
  rebuild();
}

// The window's width selects the width class, while the toolbar's own width decides whether the
// chips fit, so a change in either calls for a rebuild. rebuild() records both widths and changes
// only the height, so the resize it causes itself does not start another one.
void TopToolbar::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  if ((window() && window()->width() != _builtForWidth) || width() != _builtForBandWidth)
    rebuild();
}

void TopToolbar::paintEvent(QPaintEvent *) {
  // The handle: a tab centred under the band with an arrow.
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF tab((width() - HandleWidth) / 2.0, height() - HandleHeight, HandleWidth, HandleHeight);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(32, 36, 42, 230));
  // The shape reaches 6 pixels above the tab, so its rounded upper corners fall behind the band
  // and only the lower ones show while the band is open.
  p.drawRoundedRect(tab.adjusted(0, -6, 0, 0), 6, 6);
  p.setPen(QPen(Qt::white, 2));
  const QPointF c = tab.center();
  // The sign flips the arrow: expanded gives -1 and puts the tip above the ends, pointing up to
  // collapse; collapsed gives 1 and points down.
  const double dir = _expanded ? -1 : 1;
  p.drawPolyline(QPolygonF({c + QPointF(-6, -3 * dir), c + QPointF(0, 3 * dir), c + QPointF(6, -3 * dir)}));
}

void TopToolbar::mousePressEvent(QMouseEvent *event) {
  // Must stay the same rectangle as in paintEvent, since the handle is no widget and its clicks
  // are found by this test alone.
  const QRectF tab((width() - HandleWidth) / 2.0, height() - HandleHeight, HandleWidth, HandleHeight);
  if (tab.contains(event->position())) {
    toggleExpanded();
    return;
  }
  QWidget::mousePressEvent(event);
}

bool TopToolbar::chipsOnOwnRow() const {
  return _chipRow && _chipRow->count() > 0;
}

// Discards both rows and builds them again for the current view mode and width. It runs on each
// change of the controller, so nothing may keep a pointer to an old button: the two button members
// are cleared first and set again by their builders. Outside the normal view the mouse mode button
// is not built and its pointer stays null.
void TopToolbar::rebuild() {
  if (!_controller)
    return;
  const int windowWidth = window() ? window()->width() : width();
  _builtForWidth = windowWidth;
  _builtForBandWidth = width();
  const top_toolbar::WidthClass widthClass = top_toolbar::WidthClass::of(windowWidth);
  for (QHBoxLayout *row : {_chipRow, _bandLayout}) {
    while (QLayoutItem *item = row->takeAt(0)) {
      if (QWidget *w = item->widget()) {
        // A chip may be rebuilt from its own click: it goes once that has returned.
        w->hide();
        w->deleteLater();
      }
      // takeAt hands the layout item over to the caller, and deleting the item does not delete the
      // widget inside it, which is why the two are disposed of separately.
      delete item;
    }
  }
  _mouseModeButton = nullptr;
  const int inset = widthClass.compact ? 10 : 30;
  for (QHBoxLayout *row : {_chipRow, _bandLayout}) {
    row->setContentsMargins(inset, 0, inset, 0);
    row->setSpacing(widthClass.compact ? 8 : 15);
  }
  _viewModeButton = nullptr;
  const InspectionViewMode mode = _controller->viewMode;
  const auto addTitle = [&](const QString &key) {
    auto *title = new QLabel(i18n::tr(key), _band);
    title->setObjectName(QStringLiteral("toolbarTitle"));
    title->setStyleSheet(QStringLiteral("color:white;font-size:14px;font-weight:600"));
    _bandLayout->addWidget(title);
  };
  // Uses the band's real width on top of the width class, so the title is dropped before it
  // squeezes the chips.
  const bool rowTitle = !widthClass.compact && _band->width() >= 1350;
  QWidget *chips = nullptr;
  if (mode == InspectionViewMode::normal) {
    if (rowTitle)
      addTitle(QStringLiteral("visualCheckRegionFilter"));
    chips = buildChipStrip(widthClass);
    // The stretch factor gives the strip the room left over by the controls, which is the width
    // measured further down.
    _bandLayout->addWidget(chips, 1);
    _bandLayout->addWidget(buildViewModeSelector(widthClass));
    _bandLayout->addWidget(buildMouseModeButton(widthClass));
    _bandLayout->addWidget(buildRotateButton(widthClass));
    _bandLayout->addWidget(buildZoomControls(widthClass));
  } else {
    if (mode == InspectionViewMode::ocr) {
      if (rowTitle)
        addTitle(QStringLiteral("visualCheckOcrResults"));
      chips = buildOcrChipStrip(widthClass);
      _bandLayout->addWidget(chips, 1);
    } else {
      if (!widthClass.compact)
        addTitle(mode == InspectionViewMode::offset ? QStringLiteral("visualCheckPrintOffsetResult")
                                                    : QStringLiteral("visualCheckContentCheckResult"));
      _bandLayout->addStretch(1);
    }
    _bandLayout->addWidget(buildViewModeSelector(widthClass));
    _bandLayout->addWidget(buildOcrRotateButton(widthClass));
    _bandLayout->addWidget(buildOcrZoomControls());
  }
  // Chips that do not all fit beside the controls take a row of their own above them:
  // a chip cut at the strip's end hides the ones after it.
  if (chips && width() > 0) {
    _bandLayout->setGeometry(QRect(0, 0, width(), BandHeight));  // the strip's room beside the controls
    // The strip was just laid out beside the controls, so its width is the room it gets, while the
    // content's size hint is what the chips need. With 900 needed and 700 available the strip
    // moves up; with 650 needed it stays. The cast relies on chips coming from chipStrip, which
    // returns a scroll area with a content widget.
    if (chips->width() < qobject_cast<QScrollArea *>(chips)->widget()->sizeHint().width()) {
      _bandLayout->removeWidget(chips);
      // Takes the strip's place on the left so that the controls stay at the right edge.
      _bandLayout->insertStretch(0, 1);
      _chipRow->addWidget(chips, 1);
    }
  }
  // The old height is kept so that bandBottomChanged goes out only on a real change between one
  // and two rows. Rebuilds are frequent, and most leave the height alone.
  const int before = _bandHeight;
  _bandHeight = chipsOnOwnRow() ? 2 * BandHeight : BandHeight;
  _band->setFixedHeight(_bandHeight);
  setFixedHeight(bandBottom() + HandleHeight);
  // Applies the new layout at once instead of waiting for the event loop, so the fresh buttons
  // have their geometry when this returns.
  _band->layout()->activate();
  if (_bandHeight != before && _expanded)
    emit bandBottomChanged(bandBottom());
}

// fill runs before this function returns, so callers may let it capture local variables by
// reference. Handlers connected inside it run later and must copy what they use.
QWidget *TopToolbar::chipStrip(const std::function<void(QWidget *, QHBoxLayout *)> &fill,
                               top_toolbar::WidthClass widthClass) {
  auto *strip = new QScrollArea(_band);
  strip->setObjectName(QStringLiteral("chipStrip"));
  strip->setFrameShape(QFrame::NoFrame);
  strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  strip->setWidgetResizable(false);
  strip->setStyleSheet(QStringLiteral("background:transparent"));
  strip->setFixedHeight(BandHeight);
  // Mouse, touch and pen drags scroll the strip, stopping at its ends.
  QScroller::grabGesture(strip->viewport(), QScroller::LeftMouseButtonGesture);
  // scrollerProperties returns a copy, so the change takes effect only through the
  // setScrollerProperties call that follows.
  QScrollerProperties props = QScroller::scroller(strip->viewport())->scrollerProperties();
  props.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
                        QScrollerProperties::OvershootAlwaysOff);
  QScroller::scroller(strip->viewport())->setScrollerProperties(props);
  auto *content = new QWidget(strip);
  auto *row = new QHBoxLayout(content);
  row->setContentsMargins(0, 11, widthClass.compact ? 24 : 36, 11);
  row->setSpacing(8);
  fill(content, row);
  row->addStretch(1);
  // The scroll area does not resize its content, so the content must take its full size here;
  // rebuild() compares the strip's width with what it needs.
  content->adjustSize();
  strip->setWidget(content);
  return strip;
}

QWidget *TopToolbar::buildChipStrip(top_toolbar::WidthClass widthClass) {
  VisualCheckController *c = _controller;
  return chipStrip(
      [&](QWidget *content, QHBoxLayout *row) {
        const bool all = top_toolbar::allShown(*c);
        const QString allText =
            widthClass.narrow
                ? i18n::tr(QStringLiteral("visualCheckAllShort"))
                : i18n::tr(QStringLiteral("visualCheckShowAllCount"),
                           {{QStringLiteral("count"), QString::number(top_toolbar::showAllCount(*c))}});
        auto *showAll = new ToolbarChip(allText, QColor(0xE8, 0xEA, 0xED), all, true,
                                        widthClass.narrow    ? 70
                                        : widthClass.compact ? 85
                                                             : 110,
                                        content);
        showAll->setObjectName(QStringLiteral("chip_all"));
        // Captures the controller pointer by value, because the click comes long after the local
        // variable c is gone.
        connect(showAll, &QPushButton::clicked, this, [c] { top_toolbar::showAllClicked(*c); });
        row->addWidget(showAll);
        for (const top_toolbar::RegionChip &chip : top_toolbar::regionChips(*c)) {
          auto *button = new ToolbarChip(top_toolbar::chipText(chip.labelKey, chip.count, widthClass.narrow),
                                         QColor::fromRgba(chip.color), chip.active, false,
                                         widthClass.narrow    ? 60
                                         : widthClass.compact ? 80
                                                              : 110,
                                         content);
          button->setObjectName(QStringLiteral("chip_") + chip.key);
          const QString key = chip.key;
          connect(button, &QPushButton::clicked, this, [c, key] { c->toggleRectVisibility(key); });
          // The list is fetched at the moment of the click, so it reflects the regions of that
          // time and not those of the last rebuild.
          button->onSecondary = [this, c, key] { _jumpToNextRect(key, top_toolbar::jumpList(*c, key)); };
          row->addWidget(button);
        }
      },
      widthClass);
}

QWidget *TopToolbar::buildOcrChipStrip(top_toolbar::WidthClass widthClass) {
  VisualCheckController *c = _controller;
  return chipStrip(
      [&](QWidget *content, QHBoxLayout *row) {
        for (const top_toolbar::OcrChip &chip : top_toolbar::ocrChips(*c)) {
          // An OCR chip is filled when its category has entries, since there is no visibility to
          // switch; left and right click both jump.
          auto *button = new ToolbarChip(top_toolbar::chipText(chip.labelKey, chip.count, widthClass.narrow),
                                         QColor::fromRgba(chip.color), chip.count > 0, false,
                                         widthClass.narrow    ? 60
                                         : widthClass.compact ? 80
                                                              : 110,
                                         content);
          button->setObjectName(QStringLiteral("ocrChip_") + chip.category);
          const QString category = chip.category;
          connect(button, &QPushButton::clicked, this, [c, category] { c->ocrJumpToCategory(category); });
          button->onSecondary = [c, category] { c->ocrJumpToCategory(category); };
          row->addWidget(button);
        }
      },
      widthClass);
}

// The width is measured over every mode label and the general name, not just the text now shown,
// so the button keeps its size when the mode changes.
QWidget *TopToolbar::buildMouseModeButton(top_toolbar::WidthClass widthClass) {
  QStringList texts;
  for (const QString &key : top_toolbar::MouseModeLabelKeys)
    texts << i18n::tr(key);
  texts << i18n::tr(QStringLiteral("visualCheckRegionTool"));
  auto *button =
      toolbarPlainButton(QStringLiteral("mouseModeButton"),
                         top_toolbar::mouseModeButtonText(*_controller) + QStringLiteral("  ▾"), _band);
  button->setFixedSize(top_toolbar::calcCompactWidth(texts, widthClass), 34);
  connect(button, &QPushButton::clicked, this, &TopToolbar::openMouseModeMenu);
  _mouseModeButton = button;
  return button;
}

// Does nothing without a laid-out button or without items, which also covers a button the current
// view does not have. An out-of-range current entry is replaced by the first, so flags and
// selected text are read within bounds.
void TopToolbar::openDropdown(QWidget *button, const QStringList &items, int current,
                              std::function<void(int)> onPick) {
  if (!button || !button->window() || button->width() <= 0 || items.isEmpty())
    return;
  if (current < 0 || current >= items.size())
    current = 0;
  QList<bool> flags(items.size(), false);
  flags[current] = true;
  // Converted to window coordinates because the overlay lies over the whole window. The position
  // is copied, so a rebuild that deletes the button does not affect an open menu.
  const QPoint corner = button->mapTo(button->window(), QPoint(0, 0));
  // A new slot replaces the previous one. It must exist before the dropdown is created, which
  // receives a pointer to it.
  _dropdownSlot = std::make_unique<ui_widgets::WindowOverlaySlot>(button->window());
  QPointer<TopToolbar> self(this);
  _dropdownSlot->showOverlay(std::make_unique<ui_widgets::OverlayDropdown>(
      ui_widgets::OverlayDropdown::Params{.selectedFlags = flags,
                                          .items = items,
                                          .selectedText = items[current],
                                          .onPressed =
                                              [self, onPick](int i) {
                                                if (self)
                                                  onPick(i);
                                              },
                                          .overlayControllers = _dropdownSlot.get(),
                                          .left = qreal(corner.x()),
                                          .top = qreal(corner.y()),
                                          .width = qreal(button->width()),
                                          .height = std::nullopt}));
}

void TopToolbar::openMouseModeMenu() {
  QStringList items;
  for (const QString &key : top_toolbar::MouseModeLabelKeys)
    items << i18n::tr(key);
  // The index in the label list serves as the MouseMode value both here and in chooseMouseMode, so
  // the labels must be in enum order.
  openDropdown(_mouseModeButton, items, int(_controller->mouseMode), [this](int i) { chooseMouseMode(i); });
}

void TopToolbar::openViewModeMenu() {
  openDropdown(_viewModeButton, top_toolbar::viewModeMenuTexts(), int(_controller->viewMode),
               [this](int i) { chooseViewMode(i); });
}

void TopToolbar::chooseViewMode(int entry) {
  if (!_controller || entry < 0 || entry > 3)
    return;
  _controller->setViewMode(InspectionViewMode(entry));
}

// Flags an OCR error the user has not looked at yet; inside the OCR view the dot would be
// pointless.
bool TopToolbar::viewModeDotShown() const {
  return _controller && _controller->ocrErrorUnseen && _controller->viewMode != InspectionViewMode::ocr;
}

QWidget *TopToolbar::buildViewModeSelector(top_toolbar::WidthClass widthClass) {
  auto *button = toolbarPlainButton(
      QStringLiteral("viewModeButton"),
      top_toolbar::viewModeButtonText(_controller->viewMode) + QStringLiteral("  ▾"), _band);
  button->setFixedSize(top_toolbar::calcWidth(top_toolbar::viewModeMenuTexts(), widthClass), 34);
  connect(button, &QPushButton::clicked, this, &TopToolbar::openViewModeMenu);
  if (viewModeDotShown()) {
    auto *dot = new QWidget(button);
    dot->setObjectName(QStringLiteral("viewModeDot"));
    dot->setStyleSheet(QStringLiteral("background:#F44336;border-radius:4px"));
    // Placed by the button's width, so this has to follow setFixedSize. On a button 150 wide the
    // dot starts at 141 and leaves one pixel at the right edge.
    dot->setGeometry(button->width() - 9, 1, 8, 8);
  }
  _viewModeButton = button;
  return button;
}

QWidget *TopToolbar::buildOcrRotateButton(top_toolbar::WidthClass widthClass) {
  VisualCheckController *c = _controller;
  return quarterTurnButton(_band, this, QStringLiteral("ocrRotateButton"), c->ocrQuarterTurns * 90,
                           widthClass.narrow, [c] { c->ocrRotateClockwise90(); });
}

QWidget *TopToolbar::buildOcrZoomControls() {
  auto *box = new QWidget(_band);
  auto *row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  VisualCheckController *c = _controller;
  const auto percent = [c] {
    return QString::number(std::lround(view_transform::zoomOf(c->ocrTransform->value()) * 100)) +
           QLatin1Char('%');
  };
  auto *value = toolbarPlainButton(QStringLiteral("ocrZoomValue"), percent(), box);
  value->setFixedHeight(30);
  connect(value, &QPushButton::clicked, this, [c] { c->ocrZoomReset(); });
  // The transform notifies on its own: the value follows it.
  connect(c->ocrTransform.get(), &TransformationController::changed, value,
          [value, percent] { value->setText(percent()); });
  auto *out = toolbarPlainButton(QStringLiteral("ocrZoomOut"), QStringLiteral("−"), box);
  out->setFixedSize(30, 30);
  // The inverse of the zoom-in factor, so one step in and one step out cancel each other.
  connect(out, &QPushButton::clicked, this, [c] { c->ocrZoomBy(1 / 1.15); });
  auto *in = toolbarPlainButton(QStringLiteral("ocrZoomIn"), QStringLiteral("+"), box);
  in->setFixedSize(30, 30);
  connect(in, &QPushButton::clicked, this, [c] { c->ocrZoomBy(1.15); });
  row->addWidget(value);
  row->addWidget(out);
  row->addWidget(in);
  return box;
}

// Both fields are set before changed is emitted, because the signal leads straight to rebuild(),
// which takes the button's text from them.
void TopToolbar::chooseMouseMode(int entry) {
  if (!_controller || entry < 0 || entry >= int(top_toolbar::MouseModeLabelKeys.size()))
    return;
  _controller->mouseModeMenuUsed = true;
  _controller->mouseMode = MouseMode(entry);
  emit _controller->changed();
}

QWidget *TopToolbar::buildRotateButton(top_toolbar::WidthClass widthClass) {
  VisualCheckController *c = _controller;
  auto *tooltip = quarterTurnButton(_band, this, QStringLiteral("rotateButton"), c->rotationQuarterTurns * 90,
                                    widthClass.narrow, [c] { c->rotateClockwise90(); });
  // Names the wrapper; the button inside keeps its own name, rotateButton.
  tooltip->setObjectName(QStringLiteral("rotateTooltip"));
  return tooltip;
}

// A step is taken only if it ends at 0.1 or above, the slider's lower end. At 0.15 the button does
// nothing, as a step would reach 0.05.
void TopToolbar::zoomOutClicked() {
  if (_controller && _controller->zoomValue >= 0.2)
    _controller->zoomInOut(_controller->zoomValue - 0.1);
}

// Mirrors the lower limit: 7.9 may still step to 8.0, the slider's upper end, and 7.95 may not.
void TopToolbar::zoomInClicked() {
  if (_controller && _controller->zoomValue <= 7.9)
    _controller->zoomInOut(_controller->zoomValue + 0.1);
}

QWidget *TopToolbar::buildZoomControls(top_toolbar::WidthClass widthClass) {
  auto *box = new QWidget(_band);
  auto *row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  VisualCheckController *c = _controller;
  auto *value = toolbarPlainButton(QStringLiteral("zoomValue"),
                                   QString::number(std::lround(scale_ * 100)) + QLatin1Char('%'), box);
  value->setFixedHeight(30);
  connect(value, &QPushButton::clicked, this, [c] { c->resetPan(); });
  auto *out = toolbarPlainButton(QStringLiteral("zoomOut"), QStringLiteral("−"), box);
  out->setFixedSize(30, 30);
  connect(out, &QPushButton::clicked, this, &TopToolbar::zoomOutClicked);
  auto *slider = new QSlider(Qt::Horizontal, box);
  slider->setObjectName(QStringLiteral("zoomSlider"));
  // The slider counts in hundredths of the zoom, so 125 stands for 1.25.
  slider->setRange(10, 800);
  // The value is set before valueChanged is connected, so that building the slider does not send a
  // zoom back to the controller. The clamp matters for the slider only; the percentage text shows
  // scale_ as it is.
  slider->setValue(int(std::lround(std::clamp(scale_, 0.1, 8.0) * 100)));
  slider->setFixedWidth(widthClass.narrow ? 70 : widthClass.compact ? 90 : 150);
  connect(slider, &QSlider::valueChanged, this, [c](int v) { c->zoomInOut(v / 100.0); });
  auto *in = toolbarPlainButton(QStringLiteral("zoomIn"), QStringLiteral("+"), box);
  in->setFixedSize(30, 30);
  connect(in, &QPushButton::clicked, this, &TopToolbar::zoomInClicked);
  row->addWidget(value);
  row->addWidget(out);
  row->addWidget(slider);
  row->addWidget(in);
  return box;
}

// Jumps to the next region of a kind and wraps around after the last one. The list is the caller's
// own copy of the rectangles, so it stays intact even if the jump changes the controller's state.
// An empty list ends in a message naming the kind, through onTip where one is set.
void TopToolbar::_jumpToNextRect(const QString &key, const QList<QRectF> &list) {
  if (list.isEmpty()) {
    const QString message = i18n::tr(QStringLiteral("visualCheckNoRegionsJump"),
                                     {{QStringLiteral("type"), top_toolbar::typeLabel(key)}});
    if (onTip)
      onTip(message);
    else
      shell::ShowDialogTips(
          shell::TipRecord{{"showMessage", message.toStdString()}, {"iconType", false}, {"code", "0x00"}},
          QStringLiteral("tips"))
          .show();
    return;
  }
  const auto slot = std::find_if(top_toolbar_keys().begin(), top_toolbar_keys().end(),
                                 [&](const char *k) { return key == QLatin1String(k); });
  if (slot == top_toolbar_keys().end() || !_controller)
    return;
  // A reference into the toolbar's array, so the position survives rebuilds and each kind keeps
  // its own.
  int &cursor = _jumpCursors[std::size_t(slot - top_toolbar_keys().begin())];
  // The list may have shrunk since the last jump; a cursor past its end starts again at the first
  // entry.
  const int position = cursor < list.size() ? cursor : 0;
  _controller->jumpToRect(list[position], key == QLatin1String("noVerify") ? 1.2 : 3.0);
  // With three regions and the cursor at 2, the third is shown, the line reads 3/3 and the cursor
  // returns to 0.
  cursor = int((position + 1) % list.size());
  const QString line = QStringLiteral("跳转到 ") + top_toolbar::typeLabel(key) + QStringLiteral(" 矩形 #") +
                       QString::number(position + 1) + QLatin1Char('/') + QString::number(list.size());
  sdk_func::printConsole(line);
  if (consoleListener)
    consoleListener(line);
}
