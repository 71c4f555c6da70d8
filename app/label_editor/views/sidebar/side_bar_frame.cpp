/*
 * Supplies the shared parts of an element panel: a refresh that collapses bursts, a divider, a
 * collapsible section title, and a header with icon, kind or name, and description. The header
 * reads its element again after each burst of changes and writes back by two routes, a kind chosen
 * in the menu and a submitted description. The section title works differently: a click is merely
 * reported to the owner, and the look changes when the owner calls setExpanded().
 */
#include "label_editor/views/sidebar/side_bar_frame.h"

#include "i18n/app_localization.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"
#include "label_editor/views/sidebar/ui_edit_box.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/ui_style.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

CoalescedRefresh::CoalescedRefresh(std::function<void()> refresh, QObject *parent)
    : QObject(parent), _refresh(std::move(refresh)) {}

// The first request queues a call and later ones return early until it has run, so five changes in
// one turn cost one refresh.
void CoalescedRefresh::schedule() {
  if (_pending)
    return;
  _pending = true;
  // Queued on this object: a refresh of a panel that is gone is dropped with it.
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Cleared before the refresh runs, so a change made during the refresh queues another one
        // instead of being lost.
        _pending = false;
        _refresh();
      },
      Qt::QueuedConnection);
}

SideBarListDivider::SideBarListDivider(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("SideBarListDivider"));
  // The height is 2 * 2.5 + 1 = 6 whole pixels, which leaves room for the thin line between its
  // two gaps.
  setFixedSize(int(LineWidth), int(2 * Gap + 1));
}

void SideBarListDivider::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The line covers 2.5 to 3.1, parts of two pixel rows, and relies on antialiasing to come out
  // faint rather than a full pixel thick.
  p.fillRect(QRectF(0, Gap, LineWidth, LineHeight), QColor::fromRgba(ui_widgets::colors::disabledFill));
}

namespace {

// The section arrow: a down arrow turned by the title's animation.
class SectionTitleArrow : public QWidget {
 public:
  // Keeps a reference to the title's animation, not a copy of its value, so each repaint draws the
  // angle of that moment.
  SectionTitleArrow(const ui_widgets::ClockAnimation &turn, QWidget *parent) : QWidget(parent), _turn(turn) {
    setFixedSize(20, 20);
    // Clicks on the arrow pass to the row beneath, whose event filter does the toggling.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Moves the origin to the centre of the 20 x 20 widget, so the arrow turns in place and not
    // around its corner.
    p.translate(10, 10);
    p.rotate(_turn.value());
    ui_widgets::paintIcon(p, QStringLiteral("assets/label_editor/down_arrow.svg"), QRectF(-10, -10, 20, 20),
                          Qt::white);
  }

 private:
  const ui_widgets::ClockAnimation &_turn;
};

QFont sideBarFont(int pixelSize) {
  return ui_widgets::uiFont(pixelSize);
}

}  // namespace

// The animation starts at the angle that fits the initial state, so the applyExpanded() call at
// the end has no turn to show. The content, which may be null, becomes a child of the title and is
// destroyed with it.
SideBarSectionTitle::SideBarSectionTitle(QWidget *content, bool collapsible, bool expanded,
                                         std::function<void()> onToggle, QWidget *parent)
    : QWidget(parent),
      _content(content),
      _collapsible(collapsible),
      _expanded(expanded),
      _onToggle(std::move(onToggle)),
      _turn(collapsible && !expanded ? -90 : 0) {
  setObjectName(QStringLiteral("SideBarSectionTitle"));
  setFixedWidth(Width);
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, int(BottomGap));
  column->setSpacing(0);
  _row = new QWidget(this);
  _row->setFixedSize(Width, RowHeight);
  _row->installEventFilter(this);
  _title = new QLabel(_row);
  _title->setFont(sideBarFont(12));
  _title->setStyleSheet(QStringLiteral("color: white;"));
  _title->setGeometry(0, 0, Width - 40, RowHeight);
  _title->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
  if (_collapsible) {
    _arrow = new SectionTitleArrow(_turn, _row);
    // With a width of 250 the arrow sits at x 210, just where the title label ends, and at y 10 in
    // the 40 high row.
    _arrow->move(Width - 20 - 20, (RowHeight - 20) / 2);
    connect(&_turn, &ui_widgets::ClockAnimation::valueChanged, _arrow, [this] { _arrow->update(); });
  }
  column->addWidget(_row);
  if (_content) {
    _content->setParent(this);
    column->addWidget(_content);
  }
  retranslate();
  applyExpanded();
}

void SideBarSectionTitle::retranslate() {
  _title->setText(i18n::tr(QStringLiteral("additionalParameters")) + QStringLiteral(":"));
}

void SideBarSectionTitle::setExpanded(bool expanded) {
  if (expanded == _expanded)
    return;
  _expanded = expanded;
  applyExpanded();
}

// A title that is not collapsible shows its content whatever the flag says and has no arrow to
// turn.
void SideBarSectionTitle::applyExpanded() {
  if (_content)
    _content->setVisible(!_collapsible || _expanded);
  if (_collapsible)
    _turn.animateTo(_expanded ? 0 : -90, TurnMs);
}

// A left release outside the row does nothing, so a click can be cancelled by dragging away. Mouse
// releases on a collapsible row are consumed either way. The flag is not changed here.
bool SideBarSectionTitle::eventFilter(QObject *watched, QEvent *event) {
  if (watched == _row && event->type() == QEvent::MouseButtonRelease && _collapsible) {
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() == Qt::LeftButton && _row->rect().contains(mouse->position().toPoint()) && _onToggle)
      _onToggle();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

SideBarKindButton::SideBarKindButton(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("SideBarKindButton"));
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
}

void SideBarKindButton::setText(const QString &text) {
  if (text == _text)
    return;
  _text = text;
  update();
}

void SideBarKindButton::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (_hovered) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(ui_widgets::colors::menuRowHighlight));
    p.drawRoundedRect(QRectF(rect()), 4, 4);
  }
  p.setFont(sideBarFont(14));
  p.setPen(Qt::white);
  const QFontMetricsF metrics(p.font());
  // The 28 pixels kept free hold the margins and the arrow. On a button 171 wide the text gets at
  // most 143 before it is elided; a name 60 wide puts the arrow at 68, right behind the text.
  const qreal textWidth = std::min(metrics.horizontalAdvance(_text), qreal(width() - 28));
  p.drawText(QRectF(4, 0, textWidth, height()), Qt::AlignVCenter | Qt::AlignLeft,
             metrics.elidedText(_text, Qt::ElideRight, textWidth));
  ui_widgets::paintIcon(p, QStringLiteral("assets/label_editor/down_arrow.svg"),
                        QRectF(4 + textWidth + 4, (height() - 12) / 2.0, 12, 12), Qt::white);
}

void SideBarKindButton::enterEvent(QEnterEvent *) {
  _hovered = true;
  update();
}

void SideBarKindButton::leaveEvent(QEvent *) {
  _hovered = false;
  update();
}

void SideBarKindButton::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    emit tapped();
}

// The order comes from LabelWidgetType's own list, so the menu follows that list, while the 2D
// order below is written out by hand.
const std::vector<LabelWidgetType> &SideBarHeader::linearKindOrder() {
  static const std::vector<LabelWidgetType> order(LabelWidgetType::linearCodes().begin(),
                                                  LabelWidgetType::linearCodes().end());
  return order;
}

const std::vector<LabelWidgetType> &SideBarHeader::twoDKindOrder() {
  static const std::vector<LabelWidgetType> order{LabelWidgetType::qrCode, LabelWidgetType::pdf417,
                                                  LabelWidgetType::dataMatrix, LabelWidgetType::hanxinCode};
  return order;
}

QString SideBarHeader::kindName(LabelWidgetType kind) {
  return labelEditorUsesChinese() ? kind.chineseName() : kind.widgetType();
}

SideBarHeader::SideBarHeader(WidgetSpecificController *element, QString icon, QWidget *parent)
    : QWidget(parent), _element(element), _icon(std::move(icon)) {
  setObjectName(QStringLiteral("SideBarHeader"));
  setFixedSize(Width, Height);
  _refresh = new CoalescedRefresh([this] { refresh(); }, this);
  _buildNameField();
  const int columnLeft = Width - ColumnWidth;
  // The column starts at 218 - 171 = 47, so the field begins at 51 and takes the 25 pixels below
  // the kind line.
  _description = makePanelTextField(
      this, QRect(columnLeft + 4, KindLineHeight, ColumnWidth - 4, Height - KindLineHeight),
      element ? element->descriptionTextController() : nullptr);
  _description->setFont(sideBarFont(11));
  _description->setStyleSheet(
      QStringLiteral("QLineEdit { background: transparent; color: %1; border: none; }")
          .arg(QColor::fromRgba(ui_widgets::colors::hintGrey).name()));
  // Has to exist before the event filter is installed, since the filter uses it without a null
  // check.
  _descriptionFocus = new PanelFocusNode(this);
  _descriptionFocus->bind(_description);
  _description->installEventFilter(this);
  connect(_description, &QLineEdit::returnPressed, this, &SideBarHeader::submitDescription);
  if (element)
    connect(element, &WidgetSpecificController::changed, _refresh, &CoalescedRefresh::schedule);
  refresh();
}

// The menu is created without a parent, so nothing else would delete it if the header goes while
// it is open. A menu already closed and deleted has cleared the pointer.
SideBarHeader::~SideBarHeader() {
  if (_menu)
    delete _menu.data();
}

QMenu *SideBarHeader::kindMenu() const {
  return _menu;
}

// An empty result means the element has no kind menu, and _buildNameField() then shows a plain
// name.
std::vector<LabelWidgetType> SideBarHeader::kindFamily() const {
  if (!_element)
    return {};
  const LabelWidgetType kind = _element->labelWidgetType();
  if (kind.isLinearCode())
    return linearKindOrder();
  if (kind.isTwoDCode())
    return twoDKindOrder();
  return {};
}

void SideBarHeader::_buildNameField() {
  const QRect line(Width - ColumnWidth, 0, ColumnWidth, KindLineHeight);
  // Decided once, at construction. A later change of kind renames the button but never swaps
  // button and label.
  if (!kindFamily().empty()) {
    _kindButton = new SideBarKindButton(this);
    _kindButton->setGeometry(line);
    connect(_kindButton, &SideBarKindButton::tapped, this, &SideBarHeader::toggleKindMenu);
    return;
  }
  _name = new QLabel(this);
  _name->setGeometry(line.adjusted(4, 0, 0, 0));
  _name->setFont(sideBarFont(14));
  _name->setStyleSheet(QStringLiteral("color: white;"));
}

void SideBarHeader::refresh() {
  if (!_element)
    return;
  if (_kindButton)
    _kindButton->setText(kindName(_element->labelWidgetType()));
  if (_name) {
    const QFontMetrics metrics(_name->font());
    // Measured with the label's own font and width, so a long name ends in an ellipsis instead of
    // being cut off.
    _name->setText(metrics.elidedText(_element->name(), Qt::ElideRight, _name->width()));
    _name->setToolTip(QString());
  }
}

// Needs the kind button, since the menu opens below it. The menu deletes itself on closing, so the
// next opening builds a new one with the kind of that time checked.
void SideBarHeader::toggleKindMenu() {
  if (_menu && _menu->isVisible()) {
    _menu->close();
    return;
  }
  if (!_element)
    return;
  if (!_menu) {
    _menu = new QMenu();
    _menu->setAttribute(Qt::WA_DeleteOnClose);
    _menu->setStyleSheet(
        QStringLiteral("QMenu { background: #2F2E2D; color: white; border: 1px solid #5C5B5A; }"
                       "QMenu::item { padding: 5px 14px; }"
                       "QMenu::item:selected, QMenu::item:checked { background: #4A4948; }"));
    _menu->setFont(sideBarFont(13));
    const LabelWidgetType present = _element->labelWidgetType();
    QPointer<SideBarHeader> self(this);
    for (const LabelWidgetType kind : kindFamily()) {
      QAction *action = _menu->addAction(kindName(kind));
      action->setCheckable(true);
      action->setChecked(kind == present);
      action->setData(kind.index());
      connect(action, &QAction::triggered, this, [self, kind] {
        if (self)
          self->chooseKind(kind);
      });
      if (kind == present)
        _menu->setActiveAction(action);
    }
  }
  _menu->popup(_kindButton->mapToGlobal(QPoint(0, _kindButton->height() + MenuGap)));
}

// Choosing the present kind again just closes the menu, so the element is not swapped for its own
// kind.
void SideBarHeader::chooseKind(LabelWidgetType kind) {
  if (_menu)
    _menu->close();
  if (!_element || _element->labelWidgetType() == kind)
    return;
  LabelEditorController *editor = _element->labelEditorController();
  if (editor)
    editor->swapBarcodeType(_element->uuid(), kind);
}

// Runs on Enter and on loss of focus, so text is also handed over when the user simply clicks
// elsewhere.
void SideBarHeader::submitDescription() {
  if (_element)
    _element->updateDescription(_description->text());
}

// Watches the focus changes without consuming them, so the field still handles them itself.
bool SideBarHeader::eventFilter(QObject *watched, QEvent *event) {
  if (watched == _description) {
    if (event->type() == QEvent::FocusIn) {
      _descriptionFocus->setFocused(true);
    } else if (event->type() == QEvent::FocusOut) {
      _descriptionFocus->setFocused(false);
      submitDescription();
    }
  }
  return QWidget::eventFilter(watched, event);
}

void SideBarHeader::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  ui_widgets::paintIcon(p, _icon, QRectF(4, IconTop, IconSize, IconSize), Qt::white);
}
