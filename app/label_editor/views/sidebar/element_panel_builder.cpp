/*
 * Assembles the sidebar's property panel for an element. SidebarPanelFactory looks up a builder by
 * the index of the element's kind and, when none is registered, falls back to ElementPanelBuilder
 * for kinds other than RFID. That builder walks the list from stackingFor and appends one widget
 * per entry to an ElementPanel, using the widgets handed over in ElementPanelParts and filling the
 * gaps with defaults or place holders. The panel keeps the widgets in one column and scrolls them
 * by dragging. All factory methods work on one static map, so a registration affects each panel
 * built after it.
 */
#include "label_editor/views/sidebar/element_panel_builder.h"

#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/views/elements/line_widget_panel_view.h"
#include "label_editor/views/elements/sheet_widget_panel_view.h"
#include "label_editor/views/elements/text_widget_panel_view.h"
#include "label_editor/views/rfid/rfid_widget_sidebar.h"
#include "label_editor/views/sidebar/barcode_panel_registry.h"
#include "label_editor/views/sidebar/box_settings_panel.h"
#include "label_editor/views/sidebar/media_panel.h"
#include "label_editor/views/sidebar/side_bar_data_area.h"
#include "label_editor/views/sidebar/side_bar_frame.h"
#include "label_editor/views/sidebar/side_bar_label_details.h"
#include "label_editor/views/sidebar/side_bar_position_widget.h"
#include "label_editor/views/sidebar/text_field_details.h"

#include <QEvent>
#include <QMap>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVBoxLayout>

ElementPanel::ElementPanel(WidgetSpecificController *element, QWidget *parent)
    : QScrollArea(parent), _element(element) {
  setObjectName(QStringLiteral("ElementPanel"));
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Hiding the bar does not remove it: verticalScrollBar() still holds the range and position that
  // the drag in eventFilter works with.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The content is stretched to the viewport when the pieces are shorter than it, so the
  // background and the drag area reach the bottom of the panel.
  setWidgetResizable(true);
  setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  _content = new QWidget();
  _content->setObjectName(QStringLiteral("ElementPanelContent"));
  // The sidebar's own colour, painted: a see-through content left parts of a grab
  // undrawn (noise in the pictures of the panel).
  _content->setAttribute(Qt::WA_StyledBackground);
  // The selector names the content itself, so the colour does not cascade into the pieces as a
  // bare background rule would.
  _content->setStyleSheet(QStringLiteral("QWidget#ElementPanelContent { background: #262524; }"));
  _column = new QVBoxLayout(_content);
  _column->setContentsMargins(Inset, 0, 0, 20);
  _column->setSpacing(0);
  _column->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  // The room below the last piece stays empty; the pieces keep their own heights.
  _column->addStretch(1);
  _content->installEventFilter(this);
  setWidget(_content);
  viewport()->setAutoFillBackground(false);
}

// Occurrences count from 0 among equal pieces, and the counter drops only on a match. For a text
// element, rule with occurrence 2 skips the rules at positions 2 and 4 and returns the widget at
// 6. Too high an occurrence gives null.
QWidget *ElementPanel::pieceWidget(PanelPiece piece, int occurrence) const {
  for (size_t i = 0; i < _pieces.size(); ++i)
    if (_pieces[i] == piece && occurrence-- == 0)
      return _widgets[i];
  return nullptr;
}

// Both vectors grow together, so the same index means the same piece in each; pieceWidget depends
// on that. The widget must not be null, and the panel's content becomes its parent and owner.
void ElementPanel::append(PanelPiece piece, QWidget *widget) {
  _pieces.push_back(piece);
  _widgets.push_back(widget);
  widget->setParent(_content);
  // The stretch added in the constructor has to stay last, hence the insertion before it: with
  // only the stretch present the index is 0, then 1, and so on.
  _column->insertWidget(_column->count() - 1, widget, 0, Qt::AlignLeft);
}

bool ElementPanel::eventFilter(QObject *watched, QEvent *event) {
  // A press on the panel's background drags its content (pieces take their own presses).
  if (watched == _content) {
    // Null for the other events the filter sees (a property change, a paint, ...): only
    // the mouse cases below read it.
    auto *mouse = dynamic_cast<QMouseEvent *>(event);
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::LeftButton)
          _dragLastY = int(mouse->globalPosition().y());
        // A left press is consumed and starts the drag. A press of another button is consumed only
        // while a drag is already under way.
        return _dragLastY.has_value();
      case QEvent::MouseMove:
        if (_dragLastY) {
          // Global coordinates are needed because the content moves under the pointer while it
          // scrolls; a position relative to the content would shift with each step.
          const int y = int(mouse->globalPosition().y());
          // The content follows the pointer: moving up from 300 to 280 raises the scroll value by
          // 20. The scroll bar limits the value to its range.
          verticalScrollBar()->setValue(verticalScrollBar()->value() - (y - *_dragLastY));
          // The last position advances even when the scroll bar is at its limit, so turning back
          // moves the content at once.
          _dragLastY = y;
          return true;
        }
        return false;
      case QEvent::MouseButtonRelease:
        // The release of any button ends the drag.
        _dragLastY.reset();
        return false;
      default:
        break;
    }
  }
  // Other events must reach the base class, which watches the content's resizes through this same
  // filter to update the scroll range.
  return QScrollArea::eventFilter(watched, event);
}

// Every stacking opens with space, header and rule and closes with rule and label settings; only
// the middle depends on the kind. The flag fromPdf matters for media alone.
std::vector<PanelPiece> ElementPanelBuilder::stackingFor(LabelWidgetType kind, bool fromPdf) {
  using P = PanelPiece;
  switch (kind.value()) {
    case LabelWidgetType::text:
      return {P::space,        P::header, P::rule,     P::position, P::rule,
              P::sectionTitle, P::rule,   P::dataArea, P::rule,     P::labelSettings};
    case LabelWidgetType::line:
      return {P::space, P::header,       P::rule, P::endPoints,
              P::rule,  P::sectionTitle, P::rule, P::labelSettings};
    case LabelWidgetType::unfilledBox:
    case LabelWidgetType::sheet:
      return {P::space, P::header, P::rule, P::position, P::rule, P::sectionTitle, P::rule, P::labelSettings};
    case LabelWidgetType::media:
      if (fromPdf)
        return {P::space,         P::header, P::rule,          P::position, P::rule,
                P::imageDataArea, P::rule,   P::pdfPagePicker, P::rule,     P::labelSettings};
      return {P::space, P::header,        P::rule, P::position,
              P::rule,  P::imageDataArea, P::rule, P::labelSettings};
    // RFID has neither a position piece nor end points, and its data warning follows the data area
    // with no rule between them.
    case LabelWidgetType::rfid:
      return {P::space,    P::header,       P::rule, P::sectionTitle, P::rule,
              P::dataArea, P::hexDataError, P::rule, P::labelSettings};
    default:
      break;
  }
  // The linear codes are several kinds, so they are recognised by a test after the switch. They
  // differ from the remaining kinds by the human-readable text before the data area.
  if (kind.isLinearCode())
    return {P::space, P::header,       P::rule, P::position,
            P::rule,  P::sectionTitle, P::rule, P::humanReadableText,
            P::rule,  P::dataArea,     P::rule, P::labelSettings};
  return {P::space,        P::header, P::rule,     P::position, P::rule,
          P::sectionTitle, P::rule,   P::dataArea, P::rule,     P::labelSettings};
}

// A kind that has no case and is not a linear code gets the icon for two-dimensional codes, so a
// new kind of another sort needs its own case.
QString ElementPanelBuilder::iconFor(LabelWidgetType kind) {
  switch (kind.value()) {
    case LabelWidgetType::text:
      return QStringLiteral("assets/pages/lab_editor/icon_textdetail_head.svg");
    case LabelWidgetType::line:
      return QStringLiteral("assets/pages/lab_editor/icon_biasline.svg");
    case LabelWidgetType::unfilledBox:
      return QStringLiteral("assets/label_editor/unfilled_box.svg");
    case LabelWidgetType::sheet:
      return QStringLiteral("assets/pages/lab_editor/icon_table.svg");
    case LabelWidgetType::media:
      return QStringLiteral("assets/pages/lab_editor/icon_media.svg");
    case LabelWidgetType::rfid:
      return QStringLiteral("assets/label_editor/rfid_active.svg");
    default:
      break;
  }
  if (kind.isLinearCode())
    return QStringLiteral("assets/pages/lab_editor/icon_code1d.svg");
  return QStringLiteral("assets/pages/lab_editor/icon_code2d.svg");
}

namespace {

// Returning a tiny widget instead of null keeps the piece in the panel, so append has something to
// insert and pieceWidget still finds the place by its piece.
QWidget *panelPlaceHolder(QWidget *given, const char *name) {
  if (given)
    return given;
  auto *holder = new QWidget();
  holder->setObjectName(QString::fromLatin1(name));
  holder->setFixedSize(1, 1);
  return holder;
}

QWidget *panelSpace() {
  auto *space = new QWidget();
  space->setObjectName(QStringLiteral("PanelSpace"));
  space->setFixedSize(SideBarSectionTitle::Width, 15);
  return space;
}

}  // namespace

// A widget in parts joins the panel only if the kind's stacking has its piece: end points given
// for a text element are never appended and stay with the caller. The appended ones belong to the
// panel.
ElementPanel *ElementPanelBuilder::build(WidgetSpecificController &element, ElementPanelParts parts,
                                         QWidget *parent) {
  auto *panel = new ElementPanel(&element, parent);
  const LabelWidgetType kind = element.labelWidgetType();
  const PositionPanelFlags flags = PositionPanelFlags::forKind(kind);
  for (const PanelPiece piece : stackingFor(kind, parts.fromPdf)) {
    switch (piece) {
      case PanelPiece::space:
        panel->append(piece, panelSpace());
        break;
      case PanelPiece::header:
        panel->append(piece, new SideBarHeader(&element, iconFor(kind)));
        break;
      case PanelPiece::rule:
        panel->append(piece, new SideBarListDivider());
        break;
      case PanelPiece::position:
        panel->append(piece, new SideBarPositionWidget(&element, flags.widthEditable, flags.heightEditable,
                                                       flags.typedRotation));
        break;
      case PanelPiece::endPoints:
        panel->append(piece, panelPlaceHolder(parts.endPoints, "EndPointPanel"));
        break;
      case PanelPiece::sectionTitle:
        // The own settings go inside the section title, so asking the panel for this piece returns
        // the title and not the settings widget.
        panel->append(piece, new SideBarSectionTitle(panelPlaceHolder(parts.ownSettings, "OwnSettings"),
                                                     parts.sectionCollapsible, parts.sectionExpanded,
                                                     parts.onSectionToggle));
        break;
      case PanelPiece::dataArea:
        // A missing data area is replaced by a working default rather than by a place holder.
        panel->append(piece,
                      parts.dataArea
                          ? parts.dataArea
                          : new SideBarDataArea(element, SideBarDataArea::showsAdvancedOptionsFor(element)));
        break;
      case PanelPiece::humanReadableText:
        // The default text details are tried first; the place holder steps in only if they come
        // back null.
        if (!parts.humanReadableText)
          parts.humanReadableText = TextFieldDetails::forElement(element);
        panel->append(piece, panelPlaceHolder(parts.humanReadableText, "HumanReadableText"));
        break;
      case PanelPiece::imageDataArea:
        panel->append(piece, panelPlaceHolder(parts.imageDataArea, "ImageDataArea"));
        break;
      case PanelPiece::pdfPagePicker:
        panel->append(piece, panelPlaceHolder(parts.pdfPagePicker, "PdfPagePicker"));
        break;
      case PanelPiece::hexDataError:
        panel->append(piece, panelPlaceHolder(parts.hexDataError, "HexDataError"));
        break;
      case PanelPiece::labelSettings:
        panel->append(piece, new SideBarLabelDetails(element.labelEditorController()));
        break;
    }
  }
  return panel;
}

namespace {

// The kinds whose panels are built here; other kinds' panels register themselves.
QMap<int, SidebarPanelFactory::Builder> &sidebarPanelBuilders() {
  // The map is filled on the first call, whichever factory method makes it. The entries below are
  // therefore in place before a registration is applied, and a registration for the same kind
  // replaces them instead of being overwritten later.
  static QMap<int, SidebarPanelFactory::Builder> builders = [] {
    QMap<int, SidebarPanelFactory::Builder> own{
        {LabelWidgetType(LabelWidgetType::unfilledBox).index(), &BoxSettingsPanel::buildPanel},
        {LabelWidgetType(LabelWidgetType::sheet).index(), &SheetSettingsPanel::buildPanel},
        {LabelWidgetType(LabelWidgetType::media).index(), &MediaPanel::buildPanel},
        // The text element's builder hands the older text to that one's own panel.
        {LabelWidgetType(LabelWidgetType::text).index(), &TextWidgetSettingsPanel::buildPanel},
        {LabelWidgetType(LabelWidgetType::line).index(), &LineWidgetPanel::buildPanel},
        {LabelWidgetType(LabelWidgetType::rfid).index(), &RfidWidgetSidebar::buildPanel},
    };
    // These are inserted after the entries above, so one with the same index would win.
    for (auto &[kind, builder] : barcode_panel_registry::builders())
      own.insert(kind.index(), std::move(builder));
    return own;
  }();
  return builders;
}

}  // namespace

// Taking a registration away sends the kind back to the shared stacking in build, or to no panel
// at all for RFID.
void SidebarPanelFactory::registerBuilder(LabelWidgetType kind, Builder builder) {
  if (builder)
    sidebarPanelBuilders().insert(kind.index(), std::move(builder));
  else
    sidebarPanelBuilders().remove(kind.index());
}

bool SidebarPanelFactory::hasBuilder(LabelWidgetType kind) {
  return sidebarPanelBuilders().contains(kind.index());
}

// An absent kind gives an empty builder. Passing that back to registerBuilder removes the entry,
// so saving and restoring works whether or not the kind had one.
SidebarPanelFactory::Builder SidebarPanelFactory::builderFor(LabelWidgetType kind) {
  return sidebarPanelBuilders().value(kind.index());
}

// Callers must expect null: an element without a kind gets no panel.
QWidget *SidebarPanelFactory::build(WidgetSpecificController &element, QWidget *parent) {
  if (!element.hasLabelWidgetType())
    return nullptr;
  const LabelWidgetType kind = element.labelWidgetType();
  // The constant lookup finds the builder in one step, without detaching the map or copying the
  // function.
  if (const auto found = sidebarPanelBuilders().constFind(kind.index());
      found != sidebarPanelBuilders().cend())
    return found.value()(element, parent);
  // The map starts with an RFID builder, so this point is reached only after that one was removed.
  if (kind == LabelWidgetType::rfid)
    return nullptr;
  // With empty parts the panel has the default data area and text details where its stacking asks
  // for them, and place holders for the other kind-specific pieces.
  return ElementPanelBuilder::build(element, {}, parent);
}
