/*
 * Lets the user name a new shared variable or bind the edited link to an existing one, working
 * directly on the data linker's current link. The constructor settles the mode and may already
 * take over the first variable, then builds all the rows once. Afterwards the taps and the
 * drop-down write to the link and end in refresh(), which derives every visible state from
 * _createNew, _names and the link. A variable's source enters the link as a copy made through
 * JSON, so link and variable never share one source object.
 */
#include "label_editor/views/data_linking/shared_data_linker_overlay.h"

#include "label_editor/editor/data_linker.h"
#include "label_editor/models/data_link/const_data_link_information.h"
#include "label_editor/models/data_link/shared_variable_link_information.h"
#include "label_editor/views/data_linking/data_linker_pieces.h"
#include "label_editor/views/data_linking/link_type_panels.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"
#include "label_editor/views/sidebar/side_bar_frame.h"
#include "shell/widgets/ui_style.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

SharedLinkOption::SharedLinkOption(QString text, std::function<void()> onPressed, QWidget *parent)
    : QWidget(parent), _text(std::move(text)), _onPressed(std::move(onPressed)) {
  setObjectName(QStringLiteral("SharedLinkOption"));
  // 15 is the left margin where the mark starts; the remaining 510 match the width of the
  // drop-down and the empty box below.
  setFixedSize(15 + 510, 26);
  setCursor(Qt::PointingHandCursor);
}

void SharedLinkOption::setChosen(bool chosen) {
  // refresh() sets every state each time, so only a real change asks for a repaint.
  if (chosen != _chosen) {
    _chosen = chosen;
    update();
  }
}

void SharedLinkOption::setDimmed(bool dimmed) {
  if (dimmed != _dimmed) {
    _dimmed = dimmed;
    setCursor(dimmed ? Qt::ArrowCursor : Qt::PointingHandCursor);
    update();
  }
}

void SharedLinkOption::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Centred vertically: at height 26 the mark runs from y = 6 to y = 20, and horizontally from 15
  // to 29.
  const QRectF mark(15, (height() - 14) / 2.0, 14, 14);
  const QColor grey = QColor::fromRgba(ui_widgets::colors::iconOff);
  const QColor on = _dimmed ? grey : QColor::fromRgba(ui_widgets::colors::orange);
  if (_chosen) {
    p.setPen(Qt::NoPen);
    p.setBrush(on);
    p.drawEllipse(mark);
    // The tick.
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // Offsets from the mark's corner at (15, 6): the stroke goes from (18.5, 13.2) down to (21,
    // 15.8) and up to (25.6, 10.6).
    const QPointF tick[] = {mark.topLeft() + QPointF(3.5, 7.2), mark.topLeft() + QPointF(6, 9.8),
                            mark.topLeft() + QPointF(10.6, 4.6)};
    p.drawPolyline(tick, 3);
  } else {
    p.setPen(QPen(_dimmed ? grey : QColor::fromRgba(ui_widgets::colors::menuBorder), 1.2));
    p.setBrush(QColor::fromRgba(ui_widgets::colors::markerOff));
    // The inset is half the 1.2 pen width, so the outline's outer edge keeps the 14 x 14 size of
    // the filled mark.
    p.drawEllipse(mark.adjusted(0.6, 0.6, -0.6, -0.6));
  }
  p.setPen(_dimmed ? grey : QColor(0xF2, 0xF2, 0xF2));
  p.setFont(ui_widgets::uiFont(12));
  // The text starts 8 past the mark, at x = 37, and has the remaining 488 of the row.
  p.drawText(QRectF(mark.right() + 8, 0, width() - mark.right() - 8, height()),
             Qt::AlignVCenter | Qt::AlignLeft, _text);
}

void SharedLinkOption::mouseReleaseEvent(QMouseEvent *event) {
  // Fires on release inside the row, so dragging off before letting go cancels the press.
  if (event->button() == Qt::LeftButton && !_dimmed && rect().contains(event->position().toPoint()) &&
      _onPressed)
    _onPressed();
}

// Expects the data linker's current link to be a shared-variable link. With another kind _link is
// null, and the taps and the drop-down do nothing. _names is read once here and must be filled
// before the mode is chosen, which may adopt its first entry.
SharedDataLinkerOverlay::SharedDataLinkerOverlay(DataLinker &dataLinker, bool isEdit, QWidget *parent)
    : QWidget(parent),
      _dataLinker(&dataLinker),
      _isEdit(isEdit),
      _link(std::dynamic_pointer_cast<SharedVariableLinkInformation>(dataLinker.currentLinker())) {
  setObjectName(QStringLiteral("SharedDataLinkerOverlay"));
  for (const auto &variable : dataLinker.sharedLinkers)
    _names.append(variable->sharedVariableName());

  // Opening: the mode, and the first variable's source where one is taken.
  if (_link) {
    // An edited link keeps its name and source; one without a name takes the first variable.
    if (_isEdit) {
      _createNew = false;
      if (_link->sharedVariableName().isEmpty() && !_names.isEmpty())
        adoptExistingSharedLinker(_names.first());
    } else if (_names.isEmpty()) {
      _createNew = true;
    } else {
      _createNew = false;
      adoptExistingSharedLinker(_names.first());
    }
  }

  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  _createOption = new SharedLinkOption(QStringLiteral("新建共享数据连接"), [this] { tapCreateNew(); });
  column->addWidget(_createOption);
  column->addSpacing(4);
  _existingOption =
      new SharedLinkOption(QStringLiteral("使用现有共享数据连接"), [this] { tapUseExisting(); });
  column->addWidget(_existingOption);
  column->addSpacing(10);
  _caption = new SubTitle(QString(), 15, 0);
  column->addWidget(_caption);
  column->addSpacing(10);

  // The field's callback holds the link weakly, so it does not extend the link's life.
  std::weak_ptr<SharedVariableLinkInformation> weak = _link;
  // As typed, blanks and all: the dialog's Confirm checks it.
  _nameField = linkPanelField(this, _link ? _link->sharedVariableNameController() : nullptr,
                              QStringLiteral("输入新建共享数据链接的名称"), [weak](const QString &text) {
                                if (auto link = weak.lock())
                                  link->updateSharedVariableName(text);
                              });
  _nameField->setObjectName(QStringLiteral("sharedLinkNameField"));
  // The layout gets the row around the line edit, and refresh() shows or hides that same row.
  column->addWidget(_nameField->parentWidget());

  LabelEditorDropDownOptions options;
  options.marginLeft = 15;
  options.hintText = QStringLiteral("选择共享配置");
  // With names A, B, C and a link named C this is 2; a name not in the list gives -1, which
  // becomes 0, and refresh() then puts the link's own name on display.
  const int at = _link ? int(_names.indexOf(_link->sharedVariableName())) : -1;
  options.initialSelectedIndex = std::max(0, at);
  _picker = new LabelEditorDropDown(
      _names, [this](int index) { chooseExisting(index); }, 26, 510, options);
  column->addWidget(_picker);

  _emptyBox = new QLabel(QStringLiteral("暂无可用的共享配置"));
  _emptyBox->setObjectName(QStringLiteral("noSharedConfiguration"));
  _emptyBox->setFixedSize(510, 26);
  _emptyBox->setFont(ui_widgets::uiFont(12));
  _emptyBox->setStyleSheet(QStringLiteral(
      "QLabel { color: #8E8E8E; background: #3A3938; border: 1px solid #5C5B5A; border-radius: 4px;"
      " padding-left: 8px; margin-left: 15px; }"));
  // The style's 15 left margin lies inside the widget, so the box itself is drawn 510 wide.
  _emptyBox->setFixedWidth(15 + 510);
  column->addWidget(_emptyBox);

  _error = new QLabel();
  _error->setObjectName(QStringLiteral("sharedLinkError"));
  _error->setFont(ui_widgets::uiFont(11));
  _error->setStyleSheet(QStringLiteral("color: #FF4D4F; margin-left: 15px; margin-top: 4px;"));
  column->addWidget(_error);

  _refresh = new CoalescedRefresh([this] { refresh(); }, this);
  // Connected after the opening adoption, so changes made up to here are shown by the direct
  // refresh() below.
  if (_link)
    connect(_link.get(), &LinkInformation::changed, _refresh, &CoalescedRefresh::schedule);
  refresh();
}

SharedDataLinkerOverlay::~SharedDataLinkerOverlay() = default;

// Returns false and leaves the link untouched when the variable is unknown, has no source or its
// source cannot be rebuilt. The JSON round trip makes a separate object, so later edits in the
// link do not reach the variable.
bool SharedDataLinkerOverlay::takeSourceOf(const QString &name) {
  if (!_dataLinker || !_link)
    return false;
  const std::shared_ptr<SharedVariableLinkInformation> variable = _dataLinker->getSharedLinker(name);
  const std::shared_ptr<LinkInformation> &wrapped =
      variable ? variable->internalLinkerInformation() : nullptr;
  if (!wrapped)
    return false;
  std::shared_ptr<LinkInformation> copy;
  try {
    copy = LinkInformation::createFromJson(wrapped->toJson());
  } catch (const std::invalid_argument &) {
    copy = nullptr;  // a source that cannot be read back is not taken
  }
  if (!copy)
    return false;
  // The copy gets its data linker and the link's owner element before the link receives it.
  copy->setDataLinker(_dataLinker);
  copy->setOwnerElement(_link->ownerElement());
  _link->setInternalLinkerInformation(std::move(copy));
  return true;
}

// The name follows only a successful copy, unlike chooseExisting(), which sets the name first and
// keeps it either way.
void SharedDataLinkerOverlay::adoptExistingSharedLinker(const QString &name) {
  if (takeSourceOf(name))
    _link->updateSharedVariableName(name);
}

void SharedDataLinkerOverlay::chooseExisting(int index) {
  if (!_link || index < 0 || index >= _names.size())
    return;
  _link->updateSharedVariableName(_names.at(index));
  takeSourceOf(_names.at(index));  // a failed copy keeps the old source
  refresh();
}

// Refused while editing. Otherwise each tap starts afresh with an empty name and a new constant
// source, also when this option was already chosen.
void SharedDataLinkerOverlay::tapCreateNew() {
  if (_isEdit || !_link)
    return;
  _createNew = true;
  _link->setErrorMessage(std::nullopt);
  _link->updateSharedVariableName(QString());
  _link->setInternalLinkerInformation(std::make_shared<ConstDataLinkInformation>());
  refresh();
}

void SharedDataLinkerOverlay::tapUseExisting() {
  if (!_link)
    return;
  if (!_isEdit) {
    // Cleared first, so the link stays unnamed when there is no variable or its source cannot be
    // copied.
    _link->updateSharedVariableName(QString());
    // Always the first variable, also when another was chosen before.
    if (!_names.isEmpty() && takeSourceOf(_names.first()))
      _link->updateSharedVariableName(_names.first());
  }
  _createNew = false;
  _link->setErrorMessage(std::nullopt);
  refresh();
}

void SharedDataLinkerOverlay::refresh() {
  _createOption->setChosen(_createNew);
  _createOption->setDimmed(_isEdit);
  _existingOption->setChosen(!_createNew);
  _caption->setText(_createNew ? QStringLiteral("共享数据链接名称:") : QStringLiteral("选择已有共享数据:"));
  // Exactly one of the next three rows shows: the name field for a new variable, else the picker
  // when there are names, else the empty box.
  _nameField->parentWidget()->setVisible(_createNew);
  _picker->setVisible(!_createNew && !_names.isEmpty());
  _emptyBox->setVisible(!_createNew && _names.isEmpty());
  if (_link && !_createNew && !_names.isEmpty()) {
    // The link's own name, also one the document has no variable of.
    const QString &name = _link->sharedVariableName();
    if (name.isEmpty())
      _picker->state().reloadDisplayOnly(_names.first());
    else
      _picker->state().reloadDisplayOnly(name);
  }
  // Without a message the label is hidden, so it takes no room in the column.
  const std::optional<QString> message = _link ? _link->errorMessage() : std::nullopt;
  _error->setText(message.value_or(QString()));
  _error->setVisible(message.has_value());
  emit refreshed();
}
