/*
 * Edits one shape's name, description and visibility on copies held by the panel. The constructor
 * takes the copies, the first show builds the fields, and a tap on a text field opens a sheet that
 * types into the panel's text controllers. _save() writes the values through the editing
 * controller only if the index still holds the same shape object, while back and Cancel go through
 * _leave() and write nothing. Both paths end by setting the same panel mode, provided the
 * controller still exists.
 */
#include "mobile_label_editor_pages/panels/mobile_component_properties_panel.h"

#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/text/mobile_text_sheet_options.h"
#include "mobile_label_editor_pages/panels/launcher_field.h"
#include "mobile_label_editor_pages/panels/panel_callback_guard.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/switch_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Passed to the fields as it is, unlike the sizes below that go through DesignUnits first. The
// description field asks for twice this, 84.
constexpr double kPropertiesNameMinHeight = 42;

// The header's back arrow.
class PropertiesBackButton : public QToolButton {
 public:
  using QToolButton::QToolButton;

 protected:
  // Replaces the tool button's own painting, so no frame, icon or pressed look appears. The arrow
  // is one path around the centre, with h as half its length: for h = 10 the shaft runs from 10
  // right to 10 left of the centre, and the barbs start 3 left of it, 7 above and 7 below.
  void paintEvent(QPaintEvent *) override {
    const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(rect()).center();
    const qreal h = units.w(7);
    QPainterPath arrow;
    arrow.moveTo(c.x() + h, c.y());
    arrow.lineTo(c.x() - h, c.y());
    arrow.moveTo(c.x() - h * 0.3, c.y() - h * 0.7);
    arrow.lineTo(c.x() - h, c.y());
    arrow.lineTo(c.x() - h * 0.3, c.y() + h * 0.7);
    // The stroke is at least 1.5 px wide: if units.w(2) comes to 1, 1.5 is used.
    painter.setPen(
        QPen(Qt::white, std::max<qreal>(1.5, units.w(2)), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(arrow);
  }
};

// The label has no parent yet; adding it to the column's layout hands it to the content widget.
QLabel *propertiesCaption(const QString &key, const ui_widgets::DesignUnits &units) {
  auto *label = new QLabel(i18n::tr(key));
  label->setStyleSheet(QStringLiteral("color: #BDBDBD; font-size: %1px;").arg(qRound(units.sp(13))));
  return label;
}

// Both kinds carry a 1 px border, the primary one in its fill colour, so that Cancel and Confirm
// have the same box.
QPushButton *propertiesButton(const QString &key, bool primary, const ui_widgets::DesignUnits &units) {
  auto *button = new QPushButton(i18n::tr(key));
  button->setFocusPolicy(Qt::NoFocus);
  button->setCursor(Qt::PointingHandCursor);
  button->setFixedHeight(qRound(units.h(40)));
  button->setStyleSheet(
      QStringLiteral(
          "QPushButton { color: white; font-size: %1px; border-radius: %2px; background: %3; border: 1px "
          "solid %4; }")
          .arg(qRound(units.sp(14)))
          .arg(qRound(units.r(8)))
          .arg(primary ? QStringLiteral("#2F80ED") : QStringLiteral("transparent"))
          .arg(primary ? QStringLiteral("#2F80ED") : QStringLiteral("#666666")));
  return button;
}

}  // namespace

// Without a controller, with an index out of range or with an empty slot, the defaults stay: empty
// texts and visible. _shape is then empty as well, so _save() finds no match and writes nothing.
MobileComponentPropertiesPanel::MobileComponentPropertiesPanel(int shapeIndex, QWidget *parent)
    : QWidget(parent), _shapeIndex(shapeIndex) {
  setObjectName(QStringLiteral("mobileComponentPropertiesPanel"));
  _controller = core::ServiceLocator::instance().tryFind<MobileLabelContentEditorController>();
  if (_controller && shapeIndex >= 0 && shapeIndex < int(_controller->document().shapes().size())) {
    const MobileConstShapePtr &shape = _controller->document().shapes()[std::size_t(shapeIndex)];
    if (shape) {
      _shape = shape;
      // An unset name or description turns into an empty string here, and Confirm passes on that
      // empty string.
      _nameController.setText(shape->znteName.value_or(QString()));
      _descriptionController.setText(shape->znteDescription.value_or(QString()));
      _isVisible = shape->isVisible;
    }
  }
}

// _nameField doubles as the "already built" flag. Later shows therefore keep the fields, and also
// the sizes computed at the first show.
void MobileComponentPropertiesPanel::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (!_nameField) {
    buildContent();  // sized for the screen it is shown on
  }
}

// Has to run only once, since a widget accepts just one layout. Until it has run, the accessors
// for the fields and buttons return null.
void MobileComponentPropertiesPanel::buildContent() {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);

  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto *scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  // The content is stretched to the viewport's width, which leaves scrolling to the vertical
  // direction only.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The second selector steps from the scroll area through its viewport to the content widget, so
  // that both let the panel's background show.
  scroll->setStyleSheet(
      QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  outer->addWidget(scroll);
  auto *content = new QWidget;
  auto *column = new QVBoxLayout(content);
  column->setContentsMargins(qRound(units.w(16)), qRound(units.h(8)), qRound(units.w(16)),
                             qRound(units.h(12)));
  column->setSpacing(qRound(units.h(8)));
  scroll->setWidget(content);

  // 1. Header.
  auto *header = new QHBoxLayout;
  _back = new PropertiesBackButton;
  _back->setObjectName(QStringLiteral("componentPropertiesBack"));
  _back->setToolTip(i18n::tr(QStringLiteral("mobileLabelEditorLayer")));
  _back->setFixedSize(qRound(units.w(36)), qRound(units.w(36)));
  _back->setCursor(Qt::PointingHandCursor);
  _back->setFocusPolicy(Qt::NoFocus);
  auto *title = new QLabel(i18n::tr(QStringLiteral("mobileLabelEditorEditComponent")));
  title->setStyleSheet(
      QStringLiteral("color: white; font-size: %1px; font-weight: 600;").arg(qRound(units.sp(16))));
  header->addWidget(_back);
  header->addWidget(title, 1);
  column->addLayout(header);

  // 2. Name.
  column->addWidget(propertiesCaption(QStringLiteral("mobileLabelEditorComponentName"), units));
  LauncherFieldParams name;
  name.hint = i18n::tr(QStringLiteral("mobileLabelEditorComponentName"));
  // The field and the text sheet share this controller, so text typed in the sheet needs no
  // copying back before _save() reads it.
  name.controller = &_nameController;
  name.minHeight = kPropertiesNameMinHeight;
  // The callback is stored in the field's parameters and holds a QPointer, so a call after the
  // panel is gone does nothing.
  name.onTap = [self = QPointer<MobileComponentPropertiesPanel>(this)] {
    if (self) {
      self->openNameSheet();
    }
  };
  _nameField = new LauncherField(name);
  _nameField->setObjectName(QStringLiteral("componentPropertiesName"));
  column->addWidget(_nameField);

  // 3. Description: up to four lines, twice the name's height.
  column->addWidget(propertiesCaption(QStringLiteral("mobileLabelEditorComponentDescription"), units));
  LauncherFieldParams description;
  description.hint = i18n::tr(QStringLiteral("mobileLabelEditorComponentDescription"));
  description.controller = &_descriptionController;
  description.multiline = true;
  description.maxLines = 4;
  description.minHeight = 2 * kPropertiesNameMinHeight;
  description.onTap = [self = QPointer<MobileComponentPropertiesPanel>(this)] {
    if (self) {
      self->openDescriptionSheet();
    }
  };
  _descriptionField = new LauncherField(description);
  _descriptionField->setObjectName(QStringLiteral("componentPropertiesDescription"));
  column->addWidget(_descriptionField);

  // 4. Shown: changes only the panel's value.
  auto *visibleRow = new QHBoxLayout;
  auto *visibleTitle = new QLabel(i18n::tr(QStringLiteral("mobileLabelEditorComponentVisible")));
  visibleTitle->setStyleSheet(QStringLiteral("color: white; font-size: %1px;").arg(qRound(units.sp(14))));
  _visibility = new ui_widgets::SwitchWidget(ui_widgets::SwitchWidget::phoneGeometry(units), _isVisible);
  _visibility->setObjectName(QStringLiteral("componentPropertiesVisible"));
  _visibility->onTap = [this] {
    // The member is flipped first and then pushed to the switch, which keeps the shown state equal
    // to the value that _save() reads.
    _isVisible = !_isVisible;
    _visibility->setValue(_isVisible);
  };
  visibleRow->addWidget(visibleTitle, 1);
  visibleRow->addWidget(_visibility);
  column->addLayout(visibleRow);

  // 5. Cancel and Confirm.
  auto *buttons = new QHBoxLayout;
  buttons->setSpacing(qRound(units.w(12)));
  _cancel = propertiesButton(QStringLiteral("cancel"), false, units);
  _cancel->setObjectName(QStringLiteral("componentPropertiesCancel"));
  _confirm = propertiesButton(QStringLiteral("confirm"), true, units);
  _confirm->setObjectName(QStringLiteral("componentPropertiesConfirm"));
  buttons->addWidget(_cancel, 1);
  buttons->addWidget(_confirm, 1);
  column->addSpacing(qRound(units.h(4)));
  column->addLayout(buttons);
  // The stretch takes up spare height, so the rows stay together at the top of a tall panel.
  column->addStretch(1);

  connect(_back, &QToolButton::clicked, this, [this] { _leave(); });
  connect(_cancel, &QPushButton::clicked, this, [this] { _leave(); });
  connect(_confirm, &QPushButton::clicked, this, [this] { _save(); });
}

// Edits are dropped simply by not being written. Without a controller nothing happens and the
// panel stays as it is.
void MobileComponentPropertiesPanel::_leave() {
  if (_controller) {
    _controller->editing().setPanelMode(2);
  }
}

// Does nothing without a controller, as the sheet is opened through it.
void MobileComponentPropertiesPanel::openNameSheet() {
  if (!_controller) {
    return;
  }
  MobileTextSheetOptions options;
  options.controller = &_nameController;
  options.hint = i18n::tr(QStringLiteral("mobileLabelEditorComponentName"));
  options.maxLength = kNameMaxLength;
  // Typing here edits the panel, not the document: Confirm records the one step.
  options.recordTransaction = false;
  _controller->editing().openTextSheet(MobileKeyboardType::text, options);
}

// Works like openNameSheet(), but with the multiline keyboard and the longer limit of 500.
void MobileComponentPropertiesPanel::openDescriptionSheet() {
  if (!_controller) {
    return;
  }
  MobileTextSheetOptions options;
  options.controller = &_descriptionController;
  options.hint = i18n::tr(QStringLiteral("mobileLabelEditorComponentDescription"));
  options.maxLength = kDescriptionMaxLength;
  // Typing here edits the panel, not the document: Confirm records the one step.
  options.recordTransaction = false;
  _controller->editing().openTextSheet(MobileKeyboardType::multiline, options);
}

void MobileComponentPropertiesPanel::_save() {
  // A local pointer, because the editing calls below can lead to this panel being replaced; the
  // code after them must not read members.
  QPointer<MobileLabelContentEditorController> controller = _controller;
  if (!controller) {
    return;
  }
  const MobileConstShapeList &shapes = controller->document().shapes();
  // Compares object identity, not contents. Built for index 2, the panel finds its neighbour there
  // once the shape at index 1 is deleted; the pointers differ and nothing is written. Holding the
  // locked pointer keeps the old shape's address from being reused during the comparison.
  const MobileConstShapePtr built = _shape.lock();
  const bool sameShape = built && _shapeIndex >= 0 && _shapeIndex < int(shapes.size()) &&
                         shapes[std::size_t(_shapeIndex)] == built;
  if (sameShape) {
    // The values are copied to locals before the first editing call, for the same reason as the
    // controller.
    const QString name = _nameController.text();
    const QString description = _descriptionController.text();
    const bool visible = _isVisible;
    panel_callback_guard::run("MobileComponentPropertiesPanel save", [&] {
      // The selection has to come first: the update takes no index and works on the selected
      // shape.
      controller->editing().setSelectedShapeIndex(_shapeIndex);
      controller->editing().updateSelectedShapeCommonProperties(name, description, visible);
    });
  }
  // Tested again because the calls above may have outlived the controller. The mode changes only
  // after the write, since that change can take the panel away.
  if (controller) {
    controller->editing().setPanelMode(2);  // the toolbar may rebuild this panel away here
  }
}
