/*
 * Lists the label's components as rows with search, filters and layer arrows, and sends taps,
 * button presses and drags to the editor controller. Data flows one way: a document or selection
 * signal calls refresh, which rebuilds _rows, filters it and hands each item to a pooled
 * ComponentListRow. User actions change the controller, whose signals then bring the result back
 * through refresh. Rows do not handle their own mouse presses; the panel watches them and their
 * handles through eventFilter. While _dragPosition is 0 or more, refresh does nothing, so row
 * positions stay fixed until endDrag clears it. Nothing is built or filled until the first
 * showEvent.
 */
#include "mobile_label_editor_pages/chrome/mobile_component_list_panel.h"

#include "mobile_label_editor_pages/chrome/mobile_component_list_row.h"

#include "core/clock.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_connect_each.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor_pages/panels/panel_callback_guard.h"
#include "shell/widgets/design_units.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QSvgRenderer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The style sheets in buildHeader spell out some of these colours again, #2F80ED for a checked
// chip and #4A4A4A for borders, so a change of accent or frame has to be made there too.
const QColor kListAccent(0x2F, 0x80, 0xED);
const QColor kListFrame(0x4A, 0x4A, 0x4A);
const QColor kListIconGrey(0xC8, 0xC8, 0xC8);
const QColor kListGold(0xE8, 0xB9, 0x3A);
const QColor kListOrange(0xF2, 0x8C, 0x28);

// Each value has its own case in paintListGlyph; a value added here without one would leave the
// path empty and draw nothing.
enum class ListGlyph {
  eyeOpen,
  eyeClosed,
  lockClosed,
  lockOpen,
  warning,
  more,
  handle,
  up,
  down,
  search,
  clear
};

// Builds one path in fractions of the box's shorter side, measured from its centre, and strokes it
// once without a fill. A glyph therefore keeps its proportions in a box that is not square.
void paintListGlyph(QPainter &painter, ListGlyph glyph, const QRectF &box, const QColor &color) {
  const qreal s = std::min(box.width(), box.height());
  const QPointF c = box.center();
  // The stroke grows with the glyph but never drops below 1.3: a side of 24 gives 2.16, while a
  // side of 10 would give 0.9 and is raised to 1.3.
  QPen pen(color, std::max<qreal>(1.3, s * 0.09), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  QPainterPath path;
  switch (glyph) {
    case ListGlyph::eyeOpen:
    case ListGlyph::eyeClosed: {
      const QRectF eye(c.x() - s * 0.38, c.y() - s * 0.22, s * 0.76, s * 0.44);
      path.moveTo(eye.left(), c.y());
      // A quadratic curve peaks halfway to its control point. The control lies 0.22 + 0.12 = 0.34
      // of the side above the centre, so the lid rises 0.17.
      path.quadTo(c.x(), eye.top() - s * 0.12, eye.right(), c.y());
      path.quadTo(c.x(), eye.bottom() + s * 0.12, eye.left(), c.y());
      path.addEllipse(c, s * 0.1, s * 0.1);
      if (glyph == ListGlyph::eyeClosed) {
        path.moveTo(c.x() - s * 0.34, c.y() + s * 0.3);
        path.lineTo(c.x() + s * 0.34, c.y() - s * 0.3);
      }
      break;
    }
    case ListGlyph::lockClosed:
    case ListGlyph::lockOpen: {
      path.addRoundedRect(QRectF(c.x() - s * 0.26, c.y() - s * 0.04, s * 0.52, s * 0.38), s * 0.06, s * 0.06);
      // The open lock moves its shackle right by a fifth of the side and leaves out the right leg
      // below. The closed one has no shift, so the arc ends at +0.16, just above where that leg
      // comes down.
      const qreal shift = glyph == ListGlyph::lockOpen ? s * 0.2 : 0;
      path.moveTo(c.x() - s * 0.16 + shift, c.y() - s * 0.04);
      path.lineTo(c.x() - s * 0.16 + shift, c.y() - s * 0.18);
      // Qt counts angles anticlockwise, so starting at 180 and sweeping -180 goes from the left
      // leg over the top to the right. The arc's centre is at -0.18, the height where the left leg
      // ends.
      path.arcTo(QRectF(c.x() - s * 0.16 + shift, c.y() - s * 0.34, s * 0.32, s * 0.32), 180, -180);
      if (glyph == ListGlyph::lockClosed) {
        path.lineTo(c.x() + s * 0.16, c.y() - s * 0.04);
      }
      break;
    }
    case ListGlyph::warning:
      path.moveTo(c.x(), c.y() - s * 0.36);
      path.lineTo(c.x() + s * 0.38, c.y() + s * 0.3);
      path.lineTo(c.x() - s * 0.38, c.y() + s * 0.3);
      path.closeSubpath();
      path.moveTo(c.x(), c.y() - s * 0.1);
      path.lineTo(c.x(), c.y() + s * 0.08);
      // The dot of the exclamation mark is a line of a hundredth of the side; the pen's round caps
      // make it visible as a dot.
      path.moveTo(c.x(), c.y() + s * 0.19);
      path.lineTo(c.x(), c.y() + s * 0.2);
      break;
    case ListGlyph::more:
      for (const qreal dx : {-0.25, 0.0, 0.25}) {
        // The radius of 0.04 is less than half the pen width (at least 0.045), so the outline
        // covers the middle and the dots look solid without a brush.
        path.addEllipse(QPointF(c.x() + s * dx, c.y()), s * 0.04, s * 0.04);
      }
      break;
    case ListGlyph::handle:
      for (const qreal dy : {-0.16, 0.0, 0.16}) {
        path.moveTo(c.x() - s * 0.28, c.y() + s * dy);
        path.lineTo(c.x() + s * 0.28, c.y() + s * dy);
      }
      break;
    case ListGlyph::up:
    case ListGlyph::down: {
      // The sign flips the chevron: for up, d is -1, so the ends lie 0.12 below the centre and the
      // tip 0.13 above it; for down it is the reverse.
      const qreal d = glyph == ListGlyph::up ? -1 : 1;
      path.moveTo(c.x() - s * 0.25, c.y() - d * s * 0.12);
      path.lineTo(c.x(), c.y() + d * s * 0.13);
      path.lineTo(c.x() + s * 0.25, c.y() - d * s * 0.12);
      break;
    }
    case ListGlyph::search:
      path.addEllipse(QPointF(c.x() - s * 0.06, c.y() - s * 0.06), s * 0.22, s * 0.22);
      path.moveTo(c.x() + s * 0.1, c.y() + s * 0.1);
      path.lineTo(c.x() + s * 0.3, c.y() + s * 0.3);
      break;
    case ListGlyph::clear:
      path.moveTo(c.x() - s * 0.22, c.y() - s * 0.22);
      path.lineTo(c.x() + s * 0.22, c.y() + s * 0.22);
      path.moveTo(c.x() + s * 0.22, c.y() - s * 0.22);
      path.lineTo(c.x() - s * 0.22, c.y() + s * 0.22);
      break;
  }
  painter.drawPath(path);
}

// A button that shows nothing but its glyph, since paintEvent never calls the base class. The
// glyph and colour are plain fields, so whoever changes them on a visible button must also call
// update().
class ListGlyphButton : public QToolButton {
 public:
  ListGlyphButton(ListGlyph glyph, QWidget *parent) : QToolButton(parent), glyph(glyph) {
    // Clicking a button leaves the keyboard focus where it was, for example in the search field.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setAutoRaise(true);
  }
  ListGlyph glyph;
  QColor color = kListIconGrey;

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor shown = color;
    if (!isEnabled()) {
      shown.setAlphaF(0.3);
    }
    // The glyph takes 80% of the shorter side and is centred: a 30 by 30 button gives a box of 24
    // with a margin of 3 all round.
    const qreal side = std::min(width(), height()) * 0.8;
    paintListGlyph(
        painter, glyph,
        QRectF(QPointF(0, 0), QSizeF(side, side)).translated((width() - side) / 2, (height() - side) / 2),
        shown);
  }
};

// The kind icon: the editor's vector icon, or a picture or grid drawn in place.
class ComponentKindIcon : public QWidget {
 public:
  using QWidget::QWidget;
  // Repaints only when something that affects the drawing has changed, because each paint loads
  // and renders the SVG again.
  void setItem(const ComponentItem &item) {
    const QString path = component_list_rows::iconPath(item);
    const bool picture = item.type == MobileShapeType::image;
    const bool grid = item.type == MobileShapeType::sheet;
    if (path != _path || picture != _picture || grid != _grid) {
      _path = path;
      _picture = picture;
      _grid = grid;
      update();
    }
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
    if (!_path.isEmpty()) {
      QSvgRenderer renderer(_path);
      // An empty path or an SVG that fails to load falls through to the drawn frame below, which
      // holds a picture, a grid or, for any other kind, a question mark.
      if (renderer.isValid()) {
        // The icons are drawn white; shown in light grey.
        QImage image(size() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
        // The image has physical pixels but is drawn in logical ones: at a ratio of 2, a 28 unit
        // icon is rendered at 56 pixels and stays sharp.
        image.setDevicePixelRatio(devicePixelRatioF());
        image.fill(Qt::transparent);
        QPainter icon(&image);
        renderer.render(&icon, box);
        // SourceIn keeps the alpha of what is already drawn and replaces its colour, so the fill
        // tints the icon's shape and leaves the transparent background alone.
        icon.setCompositionMode(QPainter::CompositionMode_SourceIn);
        icon.fillRect(image.rect(), kListIconGrey);
        icon.end();
        painter.drawImage(QPointF(0, 0), image);
        return;
      }
    }
    QPen pen(kListIconGrey, 1.5);
    painter.setPen(pen);
    const QRectF inner =
        box.adjusted(box.width() * 0.12, box.height() * 0.18, -box.width() * 0.12, -box.height() * 0.18);
    painter.drawRoundedRect(inner, 2, 2);
    if (_picture) {
      QPainterPath hill;
      hill.moveTo(inner.left() + 2, inner.bottom() - 2);
      hill.lineTo(inner.left() + inner.width() * 0.4, inner.top() + inner.height() * 0.45);
      hill.lineTo(inner.right() - 2, inner.bottom() - 2);
      painter.drawPath(hill);
      painter.drawEllipse(QPointF(inner.right() - inner.width() * 0.25, inner.top() + inner.height() * 0.3),
                          1.5, 1.5);
    } else if (_grid) {
      painter.drawLine(QPointF(inner.center().x(), inner.top()), QPointF(inner.center().x(), inner.bottom()));
      painter.drawLine(QPointF(inner.left(), inner.center().y()), QPointF(inner.right(), inner.center().y()));
    } else {
      painter.drawText(inner, Qt::AlignCenter, QStringLiteral("?"));
    }
  }

 private:
  QString _path;
  bool _picture = false;
  bool _grid = false;
};

}  // namespace

// Builds the row's fixed parts and sizes once, in the panel's units. What depends on the component
// is filled in by show, which can run many times on the same widget as rows are reused.
ComponentListRow::ComponentListRow(MobileComponentListPanel *panel, QWidget *parent)
    : QWidget(parent), _panel(panel) {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(panel);
  setFixedHeight(qRound(units.h(44)));
  setCursor(Qt::PointingHandCursor);
  auto *line = new QHBoxLayout(this);
  line->setContentsMargins(qRound(units.w(6)), 0, qRound(units.w(6)), 0);
  line->setSpacing(qRound(units.w(4)));
  const int button = qRound(units.w(30));
  const auto make = [&](ListGlyph glyph, const char *name) {
    auto *made = new ListGlyphButton(glyph, this);
    made->setFixedSize(button, button);
    // The position is read when the click happens, not when the button is made, so a reused row
    // acts for the component it shows now. The captured name is the string literal passed to make,
    // not the label field, so keeping the pointer is fine.
    connect(made, &QToolButton::clicked, this,
            [this, name] { _panel->onRowButton(QString::fromLatin1(name), _position); });
    return made;
  };
  visibility = make(ListGlyph::eyeOpen, "visibility");
  icon = new ComponentKindIcon(this);
  icon->setFixedSize(qRound(units.sp(28)), qRound(units.sp(28)));
  divider = new QWidget(this);
  divider->setFixedSize(1, qRound(units.h(20)));
  divider->setStyleSheet(QStringLiteral("background: #5A5A5A;"));
  name = new QLabel(this);
  QFont text = name->font();
  text.setPixelSize(std::max(1, qRound(units.sp(14))));
  name->setFont(text);
  lock = make(ListGlyph::lockOpen, "lock");
  outOfBounds = make(ListGlyph::warning, "outOfBounds");
  outOfBounds->setToolTip(i18n::tr(QStringLiteral("mobileLabelEditorOutOfBoundsOpenPosition")));
  static_cast<ListGlyphButton *>(outOfBounds)->color = kListOrange;
  properties = make(ListGlyph::more, "properties");
  properties->setToolTip(i18n::tr(QStringLiteral("mobileLabelEditorEditComponent")));
  handle = new ListGlyphButton(ListGlyph::handle, this);
  handle->setObjectName(QStringLiteral("component_drag_handle"));
  handle->setFixedSize(button, button);
  handle->setCursor(Qt::SizeVerCursor);
  // Both the handle and the row report to the panel's eventFilter, which tells them apart: a press
  // on the handle drags at once, one on the row may be a tap or a long press.
  handle->installEventFilter(panel);
  installEventFilter(panel);
  line->addWidget(visibility);
  line->addWidget(icon);
  line->addWidget(divider);
  line->addWidget(name, 1);
  line->addWidget(lock);
  line->addWidget(outOfBounds);
  line->addWidget(properties);
  line->addWidget(handle);
}

// Fills the row from an item. Unlike QWidget::show, which it hides, it does not make the widget
// visible; refresh calls setVisible for that.
void ComponentListRow::show(const ComponentItem &item, int position, bool selected, bool filtering) {
  // A refresh passes over all rows on each signal, so an unchanged row returns here and skips the
  // style sheets, translations and repaint. _shown forces the first call through even if the
  // values equal the defaults.
  const bool changed = !_shown || !(item == _item) || position != _position || selected != _selected ||
                       filtering != _filtering;
  if (!changed) {
    return;
  }
  _shown = true;
  _item = item;
  _position = position;
  _selected = selected;
  _filtering = filtering;
  const QString index = QString::number(item.index);
  // A shape's name holds both its index and its place in the list: index 3 in the top row gives
  // component_3_0. The name changes whenever the row is reused or moved.
  setObjectName(item.isTextLayer() ? QStringLiteral("component_text")
                                   : QStringLiteral("component_%1_%2").arg(index).arg(position));
  // The text layer has no visibility, lock or properties button; its row keeps the name, the
  // handle and, when it applies, the warning.
  const bool shape = !item.isTextLayer();
  visibility->setVisible(shape);
  lock->setVisible(shape);
  properties->setVisible(shape);
  outOfBounds->setVisible(item.isOutOfBounds);
  // The handle is hidden while filtering, when the neighbours on screen may not be neighbours in
  // the stack. The panel's eventFilter also refuses to start a drag then.
  handle->setVisible(!filtering);
  visibility->setObjectName(QStringLiteral("component_visibility_") + index);
  lock->setObjectName(QStringLiteral("component_lock_") + index);
  outOfBounds->setObjectName(QStringLiteral("component_out_of_bounds_") + index);
  properties->setObjectName(QStringLiteral("component_properties_") + index);
  auto *eye = static_cast<ListGlyphButton *>(visibility);
  eye->glyph = item.isVisible ? ListGlyph::eyeOpen : ListGlyph::eyeClosed;
  QColor dimmed = kListIconGrey;
  dimmed.setAlphaF(0.45);
  eye->color = item.isVisible ? kListIconGrey : dimmed;
  eye->setToolTip(i18n::tr(item.isVisible ? QStringLiteral("mobileLabelEditorBatchHide")
                                          : QStringLiteral("mobileLabelEditorBatchShow")));
  auto *padlock = static_cast<ListGlyphButton *>(lock);
  padlock->glyph = item.isLocked ? ListGlyph::lockClosed : ListGlyph::lockOpen;
  padlock->color = item.isLocked ? kListGold : kListIconGrey;
  padlock->setToolTip(i18n::tr(item.isLocked ? QStringLiteral("unlock") : QStringLiteral("lock")));
  static_cast<ComponentKindIcon *>(icon)->setItem(item);
  name->setText(component_list_rows::componentName(item));
  name->setStyleSheet(item.isVisible ? QStringLiteral("color: white;") : QStringLiteral("color: #7A7A7A;"));
  visibility->update();
  lock->update();
  update();
}
void ComponentListRow::paintEvent(QPaintEvent *) {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The half pixel inset puts the 1 pixel border on pixel centres, so it is not blurred over two
  // pixels or cut off at the edge.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  if (_selected) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(kListAccent);
  } else {
    painter.setPen(QPen(kListFrame, 1));
    painter.setBrush(QColor(0x2B, 0x2B, 0x2B));
  }
  painter.drawRoundedRect(box, units.r(8), units.r(8));
}

QString ComponentListRow::shownName() const {
  return name->text();
}

// Looks the controller up once. If none is registered, the pointer stays null, no signals are
// connected and refresh returns without filling the list.
MobileComponentListPanel::MobileComponentListPanel(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("mobileComponentListPanel"));
  _controller = core::ServiceLocator::instance().tryFind<MobileLabelContentEditorController>();
  if (_controller) {
    // Shapes share one signal, while the text layer has one for each property, so each has to be
    // named here for its row to follow. Every signal runs a full refresh.
    connectEach(&_controller.data()->document(),
                {&MobileLabelDocument::shapesChanged, &MobileLabelDocument::hasTextWidgetChanged,
                 &MobileLabelDocument::textContentChanged, &MobileLabelDocument::textLayerIndexChanged,
                 &MobileLabelDocument::labelWidthChanged, &MobileLabelDocument::labelHeightChanged,
                 &MobileLabelDocument::textXMmChanged, &MobileLabelDocument::textYMmChanged,
                 &MobileLabelDocument::textWidthMmChanged, &MobileLabelDocument::textHeightMmChanged,
                 &MobileLabelDocument::textRotationDegChanged},
                this, [this] { refresh(); });
    connectEach(&_controller.data()->editing(), {&MobileLabelEditing::selectedShapeIndexChanged}, this,
                [this] { refresh(); });
  }
}

MobileComponentListPanel::~MobileComponentListPanel() {
  // The pending callback uses this panel, so a long press still being timed is cancelled before
  // the panel goes away.
  if (_longPress) {
    core::clock().cancel(_longPress);
  }
}

void MobileComponentListPanel::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // The header doubles as the flag that the panel is built, so later shows do not add a second
  // layout. Signals that came before the first show were ignored by refresh, hence the call to
  // catch up.
  if (!_header) {
    buildHeader();  // sized for the screen it is shown on
    refresh();
  }
}

// Creates the header, the scrolling list and the empty text, and sizes them once. Until it has
// run, the widget pointers are null and there are no chips.
void MobileComponentListPanel::buildHeader() {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(qRound(units.w(12)), qRound(units.h(8)), qRound(units.w(12)),
                             qRound(units.h(8)));
  column->setSpacing(qRound(units.h(6)));
  _header = new QWidget(this);
  auto *headerColumn = new QVBoxLayout(_header);
  headerColumn->setContentsMargins(0, 0, 0, 0);
  headerColumn->setSpacing(qRound(units.h(6)));

  // Layer navigation.
  auto *navigation = new QHBoxLayout;
  auto *layer = new QLabel(i18n::tr(QStringLiteral("mobileLabelEditorLayer")));
  layer->setStyleSheet(QStringLiteral("color: #BDBDBD;"));
  const int arrow = qRound(units.w(30));
  _previous = new ListGlyphButton(ListGlyph::up, _header);
  _previous->setObjectName(QStringLiteral("component_previous_layer"));
  _previous->setToolTip(i18n::tr(QStringLiteral("previous")));
  _previous->setFixedSize(arrow, arrow);
  _position = new QLabel;
  _position->setObjectName(QStringLiteral("component_layer_position"));
  _position->setStyleSheet(QStringLiteral("color: white;"));
  _next = new ListGlyphButton(ListGlyph::down, _header);
  _next->setObjectName(QStringLiteral("component_next_layer"));
  _next->setToolTip(i18n::tr(QStringLiteral("next")));
  _next->setFixedSize(arrow, arrow);
  navigation->addWidget(layer);
  navigation->addStretch(1);
  navigation->addWidget(_previous);
  navigation->addWidget(_position);
  navigation->addWidget(_next);
  // Widgets added to a layout that has no parent yet, such as the position label, get theirs here,
  // when the layout joins the header's column.
  headerColumn->addLayout(navigation);
  // The arrows step through the filtered rows, looked up at the time of the click. Up goes to a
  // smaller position, so from row 2 it selects row 1; at row 0, or with no selected row in the
  // list, it does nothing.
  connect(_previous, &QToolButton::clicked, this, [this] {
    const int p = component_list_rows::selectedPosition(
        _rows, _controller ? _controller->editing().selectedShapeIndex() : -1);
    if (p >= 1) {
      _selectLayer(_rows[std::size_t(p - 1)]);
    }
  });
  connect(_next, &QToolButton::clicked, this, [this] {
    const int p = component_list_rows::selectedPosition(
        _rows, _controller ? _controller->editing().selectedShapeIndex() : -1);
    if (p >= 0 && p < int(_rows.size()) - 1) {
      _selectLayer(_rows[std::size_t(p + 1)]);
    }
  });

  // Search.
  auto *searchBox = new QWidget(_header);
  searchBox->setObjectName(QStringLiteral("componentSearchBox"));
  searchBox->setStyleSheet(
      QStringLiteral(
          "#componentSearchBox { background: #2B2B2B; border: 1px solid #4A4A4A; border-radius: %1px; }")
          .arg(qRound(units.r(8))));
  auto *searchLine = new QHBoxLayout(searchBox);
  searchLine->setContentsMargins(qRound(units.w(6)), 0, qRound(units.w(4)), 0);
  auto *glass = new ListGlyphButton(ListGlyph::search, searchBox);
  // The magnifier is only a picture: mouse events pass through it to the search box behind.
  glass->setAttribute(Qt::WA_TransparentForMouseEvents);
  glass->setFixedSize(arrow, arrow);
  _search = new QLineEdit(searchBox);
  _search->setObjectName(QStringLiteral("component_search_field"));
  _search->setPlaceholderText(i18n::tr(QStringLiteral("mobileLabelEditorSearchComponents")));
  _search->setFrame(false);
  _search->setStyleSheet(
      QStringLiteral("QLineEdit { background: transparent; color: white; border: none; }"));
  _clear = new ListGlyphButton(ListGlyph::clear, searchBox);
  _clear->setObjectName(QStringLiteral("component_search_clear"));
  _clear->setToolTip(i18n::tr(QStringLiteral("clear")));
  _clear->setFixedSize(arrow, arrow);
  _clear->hide();
  searchLine->addWidget(glass);
  searchLine->addWidget(_search, 1);
  searchLine->addWidget(_clear);
  searchBox->setFixedHeight(qRound(units.h(38)));
  headerColumn->addWidget(searchBox);
  connect(_search, &QLineEdit::textChanged, this, [this](const QString &text) {
    // The query is normalised before filtering, so "  Logo " searches for "logo". Blanks alone
    // count as an empty query and keep the clear button hidden.
    _filters.query = text.trimmed().toLower();
    _clear->setVisible(!_filters.query.isEmpty());
    refresh();
  });
  // Clearing the field emits textChanged, so the handler above resets the query, hides this button
  // and refreshes.
  connect(_clear, &QToolButton::clicked, this, [this] { _search->clear(); });

  // The four filters.
  auto *chips = new QHBoxLayout;
  chips->setSpacing(qRound(units.w(6)));
  // These keys, the object names below and the flags in setChip are matched by index alone, so all
  // three must keep the same order and length.
  const char *keys[] = {"mobileLabelEditorOutOfBounds", "mobileLabelEditorHidden", "locked",
                        "mobileLabelEditorDynamic"};
  const char *names[] = {"component_filter_out_of_bounds", "component_filter_hidden",
                         "component_filter_locked", "component_filter_dynamic"};
  for (int i = 0; i < 4; ++i) {
    auto *chip = new QPushButton(i18n::tr(QString::fromLatin1(keys[i])), _header);
    chip->setObjectName(QString::fromLatin1(names[i]));
    chip->setCheckable(true);
    chip->setFocusPolicy(Qt::NoFocus);
    chip->setCursor(Qt::PointingHandCursor);
    chip->setStyleSheet(
        QStringLiteral("QPushButton { color: #DADADA; background: #2B2B2B; border: 1px solid #4A4A4A; "
                       "border-radius: %1px; padding: %2px %3px; }"
                       "QPushButton:checked { background: #2F80ED; border-color: #2F80ED; "
                       "color: white; }")
            .arg(qRound(units.r(12)))
            .arg(qRound(units.h(4)))
            .arg(qRound(units.w(8))));
    connect(chip, &QPushButton::clicked, this, [this, i](bool on) { setChip(i, on); });
    chips->addWidget(chip);
    _chips.push_back(chip);
  }
  chips->addStretch(1);
  headerColumn->addLayout(chips);
  column->addWidget(_header);

  _scroll = new QScrollArea(this);
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setWidgetResizable(true);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scroll->setStyleSheet(
      QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  _list = new QWidget;
  _list->setObjectName(QStringLiteral("component_row_surface"));
  _listLayout = new QVBoxLayout(_list);
  _listLayout->setContentsMargins(0, 0, 0, 0);
  _listLayout->setSpacing(qRound(units.h(6)));
  // The stretch stays last and pushes the rows to the top; refresh inserts new rows in front of
  // it.
  _listLayout->addStretch(1);
  _scroll->setWidget(_list);
  column->addWidget(_scroll, 1);

  // The empty text shares the column with the scroll area, and refresh shows one or the other.
  _empty = new QLabel(i18n::tr(QStringLiteral("mobileLabelEditorNoComponents")), this);
  _empty->setAlignment(Qt::AlignCenter);
  _empty->setStyleSheet(QStringLiteral("color: #8A8A8A;"));
  column->addWidget(_empty, 1);
}

void MobileComponentListPanel::setChip(int i, bool on) {
  bool *flags[] = {&_filters.outOfBounds, &_filters.hidden, &_filters.locked, &_filters.dynamic};
  *flags[i] = on;
  // setChecked does not emit clicked, the signal connected to this method, so it cannot call
  // itself again.
  _chips[std::size_t(i)]->setChecked(on);
  refresh();
}

// Limited by the rows in use and not by the pool, so a hidden spare widget is never returned. It
// relies on refresh keeping at least as many widgets as rows.
ComponentListRow *MobileComponentListPanel::rowWidget(int position) const {
  return position >= 0 && position < int(_rows.size()) ? _rowWidgets[std::size_t(position)] : nullptr;
}

// Rebuilds the list from the controller and brings the header, arrows and rows in line with it.
// Calling it at any time is harmless: it does nothing without a controller, before the first show
// or during a drag, where new rows would invalidate the dragged position.
void MobileComponentListPanel::refresh() {
  if (!_controller || !_header || _dragPosition >= 0) {
    return;
  }
  const std::vector<ComponentItem> all = component_list_rows::build(*_controller);
  _allRowCount = int(all.size());
  _rows = component_list_rows::filtered(all, _filters);
  // Empty means that the label has no components, not that the filters match none. In the second
  // case the header stays, so that the search and filters can still be reset.
  const bool empty = all.empty();
  _header->setVisible(!empty);
  _scroll->setVisible(!empty);
  _empty->setVisible(empty);
  const int selected =
      component_list_rows::selectedPosition(_rows, _controller->editing().selectedShapeIndex());
  _position->setText(component_list_rows::layerPositionText(selected, int(_rows.size())));
  _previous->setEnabled(selected >= 1);
  _next->setEnabled(selected >= 0 && selected < int(_rows.size()) - 1);
  // The pool grows to the largest number of rows needed and never shrinks. Going from five rows to
  // two hides the last three widgets, and they are used again when the filter is lifted.
  while (_rowWidgets.size() < _rows.size()) {
    auto *row = new ComponentListRow(this, _list);
    ++_rowWidgetsMade;
    _listLayout->insertWidget(int(_rowWidgets.size()), row);
    _rowWidgets.push_back(row);
  }
  const bool filtering = _filters.isFiltering();
  for (std::size_t i = 0; i < _rowWidgets.size(); ++i) {
    ComponentListRow *row = _rowWidgets[i];
    if (i < _rows.size()) {
      row->show(_rows[i], int(i), int(i) == selected, filtering);
      row->setVisible(true);
    } else {
      row->setVisible(false);
    }
  }
}

void MobileComponentListPanel::_selectLayer(const ComponentItem &item, bool focusCanvas) {
  if (!_controller) {
    return;
  }
  // Selecting can set off signals that rebuild _rows, and item may refer into it, so item is not
  // read after that call. The guarded pointer is checked again before focusing, in case the
  // controller has gone by then.
  QPointer<MobileLabelContentEditorController> controller = _controller;
  panel_callback_guard::run("MobileComponentListPanel select", [&] {
    controller->editing().selectLayerAndKeepPanel(item.index);
    if (focusCanvas && controller) {
      controller->editing().focusSelectedComponent();
    }
  });
}

// The index is checked against the document's present shapes, so one that is negative or past the
// end, such as from a row that is out of date, is ignored.
void MobileComponentListPanel::_openComponentProperties(int index) {
  if (_controller && index >= 0 && index < int(_controller->document().shapes().size())) {
    _controller->editing().setSelectedShapeIndex(index);
    _controller->editing().setPanelMode(3);
  }
}

// newPosition is an insertion place counted with the moved row still in the list: moving row 1
// below row 3 passes 4, and moving it to the top passes 0.
void MobileComponentListPanel::_reorderLayers(int oldPosition, int newPosition) {
  if (!_controller) {
    return;
  }
  QPointer<MobileLabelContentEditorController> controller = _controller;
  const bool filtering = _filters.isFiltering();
  panel_callback_guard::run("MobileComponentListPanel reorder", [&] {
    component_list_rows::reorderLayers(*controller, filtering, oldPosition, newPosition);
  });
}

void MobileComponentListPanel::onRowButton(const QString &button, int position) {
  if (!_controller || position < 0 || position >= int(_rows.size())) {
    return;
  }
  // A copy: each step below rebuilds the rows.
  const ComponentItem item = _rows[std::size_t(position)];
  QPointer<MobileLabelContentEditorController> controller = _controller;
  panel_callback_guard::run("MobileComponentListPanel row button", [&] {
    if (button == QLatin1String("visibility")) {
      // The update that follows works on the selected shape, so the row's component must be
      // selected first. The lock branch needs the same order.
      controller->editing().selectLayerAndKeepPanel(item.index);
      controller->editing().updateSelectedShapeVisibility(!item.isVisible);
    } else if (button == QLatin1String("lock")) {
      controller->editing().selectLayerAndKeepPanel(item.index);
      controller->editing().toggleSelectedShapeLock();
    } else if (button == QLatin1String("outOfBounds")) {
      if (item.isTextLayer()) {
        controller->editing().selectTextWidget();
      } else {
        controller->editing().selectShapeAndNavigate(item.index);
      }
      controller->editing().focusSelectedComponent();
      controller->editing().setPanelMode(1);
      controller->editing().syncPositionToPanel();
    } else if (button == QLatin1String("properties")) {
      _openComponentProperties(item.index);
    }
  });
}

// From here until endDrag, refresh is held off and the row follows the pointer by hand. The
// position is checked because a long press calls this after a delay, when the list may have become
// shorter.
void MobileComponentListPanel::startDrag(int position, double globalY) {
  if (position < 0 || position >= int(_rows.size())) {
    return;
  }
  _dragPosition = position;
  _dragStartY = globalY;
  _dragOffset = 0;
  // Raised above its siblings, so the row is not hidden behind those it is dragged across.
  _rowWidgets[std::size_t(position)]->raise();
}

void MobileComponentListPanel::moveDrag(double globalY) {
  if (_dragPosition < 0) {
    return;
  }
  ComponentListRow *row = _rowWidgets[std::size_t(_dragPosition)];
  const double dy = globalY - _dragStartY;
  // Moves the row by the travel since the last event: if 10 was applied and the pointer is now 25
  // from the start, it moves 15 more.
  row->move(row->x(), row->y() + qRound(dy - _dragOffset));
  _dragOffset = dy;
}

void MobileComponentListPanel::endDrag(double globalY) {
  if (_dragPosition < 0) {
    return;
  }
  const int from = _dragPosition;
  const double dy = globalY - _dragStartY;
  // Cleared before the reorder, because refresh ignores every call while a drag is marked as under
  // way.
  _dragPosition = -1;
  // Where the row's centre came to rest, among the other rows.
  ComponentListRow *dragged = _rowWidgets[std::size_t(from)];
  const int pitch = dragged->height() + _listLayout->spacing();
  // The travel is rounded to whole rows. With a pitch of 50, a drag of 120 down from row 1 is 2.4,
  // so 2 steps and target 3; a drag of 60 up is -1.2, so 1 step and target 0. The clamp holds
  // drags past either end to the first or last row.
  const int steps = pitch > 0 ? int(std::lround(dy / pitch)) : 0;
  const int target = std::clamp(from + steps, 0, int(_rows.size()) - 1);
  // The row was moved behind the layout's back. Marking the layout as out of date makes activate
  // below place every row again, even when the order did not change and the row has to snap back.
  _listLayout->invalidate();
  // Positions count places before the dragged row is taken out.
  const int newPosition = target > from ? target + 1 : target;
  _reorderLayers(from, newPosition);
  refresh();
  _listLayout->activate();
}

// Turns the raw mouse events of rows and their handles into taps, long presses and drags. Objects
// that are not a row in use or its handle go to the base class.
bool MobileComponentListPanel::eventFilter(QObject *watched, QEvent *event) {
  auto *widget = qobject_cast<QWidget *>(watched);
  ComponentListRow *row = nullptr;
  bool onHandle = false;
  for (std::size_t i = 0; widget && i < _rowWidgets.size() && i < _rows.size(); ++i) {
    if (_rowWidgets[i] == widget) {
      row = _rowWidgets[i];
    } else if (_rowWidgets[i]->handle == widget) {
      row = _rowWidgets[i];
      onHandle = true;
    }
  }
  if (!row) {
    return QWidget::eventFilter(watched, event);
  }
  const int position = row->position();
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto *mouse = static_cast<QMouseEvent *>(event);
      if (mouse->button() != Qt::LeftButton) {
        break;
      }
      // Global coordinates are needed because the row itself moves during a drag, which would
      // shift any position measured inside it.
      const double y = mouse->globalPosition().y();
      if (onHandle) {
        if (!_filters.isFiltering()) {
          startDrag(position, y);
        }
        // The press ends here even when filtering stops the drag, so it does not reach the row and
        // count as a tap.
        return true;
      }
      _pressPosition = position;
      _pressY = y;
      if (!_filters.isFiltering()) {
        // A held press becomes a drag from the point first pressed, not from where the pointer is
        // by then. If it has slipped by 12 in the meantime, the row catches up by 12 on the next
        // move.
        _longPress = core::clock().callAfter(kLongPressMs, this, [this] {
          // The timer has fired, so its id is dropped first; otherwise the release or the
          // destructor would cancel one that is already spent.
          _longPress = 0;
          if (_pressPosition >= 0) {
            startDrag(_pressPosition, _pressY);
          }
        });
      }
      return true;
    }
    case QEvent::MouseMove: {
      auto *mouse = static_cast<QMouseEvent *>(event);
      // Qt sends moves to the widget that was pressed until the button is released, so the drag
      // goes on when the pointer leaves the row.
      if (_dragPosition >= 0) {
        moveDrag(mouse->globalPosition().y());
        return true;
      }
      break;
    }
    case QEvent::MouseButtonRelease: {
      auto *mouse = static_cast<QMouseEvent *>(event);
      if (mouse->button() != Qt::LeftButton) {
        break;
      }
      // The timer is cancelled before anything else; left running, it could start a drag after the
      // finger is lifted.
      if (_longPress) {
        core::clock().cancel(_longPress);
        _longPress = 0;
      }
      // Handled before the tap, so that dropping a row does not also select it.
      if (_dragPosition >= 0) {
        endDrag(mouse->globalPosition().y());
        _pressPosition = -1;
        return true;
      }
      // A tap must end inside the row where it began. A press on the handle never sets
      // _pressPosition, so it cannot be taken for one.
      if (!onHandle && _pressPosition == position && row->rect().contains(mouse->position().toPoint())) {
        _pressPosition = -1;
        // A copy, because selecting leads to a refresh that may give this row another item.
        const ComponentItem item = row->item();
        _selectLayer(item);
        return true;
      }
      _pressPosition = -1;
      break;
    }
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}
