/*
 * Runs the dialog that picks and edits an element's data link. Choosing a row in the picker puts a
 * link on the DataLinker, syncTypePanel builds the panel for that link, and layoutPanel sizes the
 * dialog around it. For a new link the choice waits in _pendingLinker until handleConfirm adds it
 * to the element; for an existing one the changes run inside an edit session that is committed or
 * rolled back. Closing goes through buildOut, which starts the fade, and _closing keeps the
 * handlers from acting a second time.
 */
#include "label_editor/views/data_linking/data_linker_overlay.h"

#include "core/clock.h"
#include "core/logger.h"
#include "core/sdk_log.h"
#include "i18n/app_localization.h"
#include "label_editor/editor/data_linker.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/models/data_link/link_information.h"
#include "label_editor/models/data_link/linker_type.h"
#include "label_editor/models/data_link/shared_variable_link_information.h"
#include "label_editor/utils/const/const_editor.h"
#include "label_editor/views/data_linking/data_linker_pieces.h"
#include "label_editor/views/data_linking/data_linking_date_overlay.h"
#include "label_editor/views/data_linking/data_linking_excel_overlay.h"
#include "label_editor/views/data_linking/data_linking_serial_overlay.h"
#include "label_editor/views/data_linking/link_type_panels.h"
#include "label_editor/views/data_linking/shared_data_linker_overlay.h"
#include "label_editor/views/editor_overlays.h"
#include "label_editor/views/overlay_dialog_fade.h"
#include "label_editor/views/overlay_dialog_frame.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/button_custom.h"
#include "shell/widgets/ui_style.h"

#include <nlohmann/json.hpp>

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Rows 1 to 6 become LinkerType values 0 to 5, so row 4 gives LinkerType(3). Row 0 and anything
// out of range give no type. The picker's rows must therefore stay in the enum's order.
std::optional<LinkerType> pickerType(int index) {
  if (index < 1 || index > 6)
    return std::nullopt;
  return LinkerType(index - 1);
}

}  // namespace

// Registers how DataLinker opens its dialog. The lambda captures nothing, so it does not depend on
// the life of any dialog or editor; it finds the overlays through the element at each call and
// shows nothing when there is no element or no editor.
void DataLinkerOverlay::installPresenter() {
  DataLinker::setDialogPresenter([](DataLinker &dataLinker, WidgetSpecificController *element, bool isEdit,
                                    std::optional<int> initialTypeIndex) {
    LabelEditorController *editor = element ? element->labelEditorController() : nullptr;
    if (!editor)
      return;
    shell::OverlayControllers &overlays = editor_overlays::of(*editor);
    // Not awaited: a missing window only means nothing is shown.
    overlays.showOverlay(
        std::make_unique<DataLinkerOverlay>(overlays, dataLinker, *element, isEdit, initialTypeIndex));
  });
}

// The reverse of pickerType: the type with value 3 gives row 4. No link, and a MySQL link, give
// row 0, which pickerType reads as no type.
int DataLinkerOverlay::typeIndexOf(const LinkInformation *link) {
  if (!link || link->linkerType() == LinkerType::MySQL)
    return 0;
  return int(link->linkerType()) + 1;
}

DataLinkerOverlay::DataLinkerOverlay(shell::OverlayControllers &overlayControllers, DataLinker &dataLinker,
                                     WidgetSpecificController &controller, bool isEdit,
                                     std::optional<int> initialTypeIndex, QWidget *parent)
    : QWidget(parent),
      _overlay(overlayControllers),
      _dataLinker(&dataLinker),
      _controller(&controller),
      _isEdit(isEdit) {
  setObjectName(QStringLiteral("DataLinkerOverlay"));

  _panel = overlay_dialog::roundedPanel(*this, QStringLiteral("DataLinkerPanel"));
  overlay_dialog::fadePanelWith(*this, *_panel, _fade);
  // The sliding offset is part of the panel's top, so each step of the animation needs a new
  // layout.
  connect(&_topOffset, &ui_widgets::ClockAnimation::valueChanged, this, [this] { layoutPanel(); });
  _panel->installEventFilter(this);

  auto *outer = new QVBoxLayout(_panel);
  outer->setContentsMargins(0, 0, 0, 0);
  _scroll = overlay_dialog::scrollArea(kDropDownScrollStyle);
  _scroll->setObjectName(QStringLiteral("data-linker-panel-scroll"));
  outer->addWidget(_scroll);

  QWidget *content = overlay_dialog::surface(QStringLiteral("DataLinkerPanelContent"));
  _column = new QVBoxLayout(content);
  _column->setContentsMargins(0, 10, 0, 15);
  _column->setSpacing(0);
  _column->setAlignment(Qt::AlignTop);
  _title = new DataLinkerTitle(&_overlay, [this] { handleTitleClose(); });
  _title->setCursor(Qt::SizeAllCursor);
  _column->addWidget(_title);
  _column->addSpacing(15);
  _column->addWidget(new SubTitle(i18n::tr(QStringLiteral("dataType")) + QStringLiteral(":"), 15, 0));
  _column->addSpacing(10);
  LabelEditorDropDownOptions options;
  options.initialSelectedIndex = typeIndexOf(dataLinker.currentLinker().get());
  options.marginLeft = 15;
  options.hintText = i18n::tr(QStringLiteral("selectADataType"));
  options.highLightOnClick = false;
  options.jumpToIndex = false;
  _picker = new LabelEditorDropDown(
      const_editor::dataLinkerType(), [this](int index) { selectDataLinkType(index); }, 26, 510, options);
  _column->addWidget(_picker);
  const DataLinkDialogFooter footer = addDataLinkDialogFooter(*_column, [this] { handleCancel(); });
  _typeSlot = footer.typeSlot;
  _cancel = footer.cancel;
  _confirm = footer.confirm;
  _scroll->setWidget(content);
  // A type panel grows after it was laid out (a refused file's reason, the rows a read
  // file brings): the dialog takes the height its content needs then too.
  content->installEventFilter(this);

  // Opening: the edit session, then the fade-in and the slide.
  if (_isEdit) {
    // An existing link can be confirmed unchanged. The session has to begin before the panel is
    // built or a type is previewed, because commitLinkerEdit and rollbackLinkerEdit close it
    // later.
    _confirmEnabled = true;
    dataLinker.beginLinkerEdit();
  }
  refreshButtons();
  syncTypePanel();
  // The steps are chained: after 1 ms the fade starts, 1 ms later the panel is laid out, and 100
  // ms after that the slide begins. Each timer has the dialog as its context.
  core::clock().callAfter(1, this, [this] {
    _visible = true;
    _fade.animateTo(1, FadeMs, ui_widgets::easeOutCubic());
    core::clock().callAfter(1, this, [this] {
      layoutPanel();
      core::clock().callAfter(100, this, [this] {
        // If the dialog was closed during the wait, buildOut has already aimed the slide at its
        // closing place, and a new animation to TopOffsetOpen would override it.
        if (!_closing)
          _topOffset.animateTo(TopOffsetOpen, FadeMs, ui_widgets::easeOutCubic());
      });
    });
  });
  // Waits for the event loop, so the preset type is applied to a fully built dialog, through the
  // picker's own change handler. The index is captured by value because the parameter is gone by
  // then.
  if (initialTypeIndex)
    QTimer::singleShot(0, this, [this, index = *initialTypeIndex] { _picker->state().onChange(index); });
}

DataLinkerOverlay::~DataLinkerOverlay() = default;

// The button gets its whole parameter set anew, so this must run after every change of
// _confirmEnabled for the button to show it.
void DataLinkerOverlay::refreshButtons() {
  _confirm->setParams({.onPressed = [this] { handleConfirm(); },
                       .width = 60,
                       .height = 26,
                       .label = i18n::tr(QStringLiteral("confirm")),
                       .color = std::nullopt,
                       .enabled = _confirmEnabled});
}

// Puts the link for the picked row on the DataLinker, then updates the button and the panel. Row 0
// clears the link and disables Confirm. When editing, the type change is only previewed inside the
// session, and Confirm later takes the DataLinker's current link instead of _pendingLinker.
void DataLinkerOverlay::selectDataLinkType(int index) {
  if (!_dataLinker)
    return;
  const std::optional<LinkerType> type = pickerType(index);
  if (!type) {
    _confirmEnabled = false;
    _pendingLinker.reset();
    _dataLinker->setCurrentLinker(nullptr);
  } else {
    _confirmEnabled = true;
    if (!_isEdit) {
      // Every pick makes a fresh link, also for the kind already shown.
      std::shared_ptr<LinkInformation> link = LinkInformation::createDefault(*type);
      if (link) {
        link->setDataLinker(_dataLinker);
        link->setOwnerElement(_controller);
      }
      // The same object is held here and as the current link, so what the type panel edits is what
      // handleConfirm adds. If no default could be made, both are null and handleConfirm stops
      // there.
      _pendingLinker = link;
      _dataLinker->setCurrentLinker(std::move(link));
    } else {
      _dataLinker->previewLinkerTypeChange(*type, _controller);
    }
  }
  refreshButtons();
  syncTypePanel();
}

void DataLinkerOverlay::syncTypePanel() {
  const std::shared_ptr<LinkInformation> current =
      _dataLinker ? _dataLinker->currentLinker() : std::shared_ptr<LinkInformation>();
  // The panel is kept only while it edits the very link that Confirm takes.
  if (_typePanel && current.get() == _panelLinkIdentity && !_panelLink.expired())
    return;
  delete _typePanel;
  _typePanel = nullptr;
  // Both the weak pointer and the raw address are kept. A new link can be allocated at the address
  // of a freed one, so an equal address alone does not prove it is the same link; the weak pointer
  // tells whether the old one still lives.
  _panelLink = current;
  _panelLinkIdentity = current.get();
  if (current) {
    switch (current->linkerType()) {
      case LinkerType::Const:
        _typePanel = new ConstDataType(*_dataLinker);
        break;
      case LinkerType::InputVariable:
        _typePanel = new InputDataType(*_dataLinker);
        break;
      case LinkerType::SharedVariable:
        _sharedPanel = new SharedDataLinkerOverlay(*_dataLinker, _isEdit);
        connect(_sharedPanel, &SharedDataLinkerOverlay::refreshed, this, [this] { layoutPanel(); });
        _typePanel = _sharedPanel;
        break;
      case LinkerType::Excel:
        _typePanel = new ExcelDataType(*_dataLinker);
        break;
      case LinkerType::DateTime:
        _typePanel = new DateDataType(*_dataLinker, _controller, false);
        break;
      case LinkerType::Serial:
        _typePanel = new SerialDataTypeOverlay(*_dataLinker);
        break;
      default:
        break;  // the other kinds' panels are not part of this dialog yet
    }
  }
  // A hidden slot takes no room in the column, so the dialog shrinks when no panel belongs to the
  // chosen type.
  _typeSlot->setVisible(_typePanel != nullptr);
  if (_typePanel)
    _typeSlot->layout()->addWidget(_typePanel);
  layoutPanel();
}

// Gives the panel the height its content wants, limited by the window. A date link is centred with
// at least 16 above and below: with H 600 and 700 wanted, h is 568 and top 16. Other types start
// at 50 plus the slide offset and end at least 16 above the bottom: with H 600, h is at most 534.
// The slide offset counts only in windows higher than 700.
void DataLinkerOverlay::layoutPanel() {
  const qreal W = width();
  const qreal H = height();
  _scroll->widget()->adjustSize();
  const qreal wanted = _scroll->widget()->sizeHint().height();
  // Remembered so that eventFilter can tell a real change of height from a layout request that
  // changes nothing.
  _laidOutContentHeight = int(wanted);
  const LinkInformation *current = _dataLinker ? _dataLinker->currentLinker().get() : nullptr;
  qreal top = 0;
  qreal h = 0;
  if (current && current->linkerType() == LinkerType::DateTime) {
    h = std::max<qreal>(0, std::min(wanted, H - 32));
    top = (H - h) / 2;
  } else {
    const qreal gap = H > 700 ? _topOffset.value() : 0;
    top = 50 + gap;
    h = std::max<qreal>(0, std::min(wanted, H - 66 - gap));
  }
  // The laid-out place in whole pixels, so a clamped offset lands flush on an edge.
  const int left = qRound(PanelLeftInset + (W - PanelLeftInset - PanelWidth) / 2);
  _panel->setGeometry(left + qRound(_panelOffset.x()), qRound(top) + qRound(_panelOffset.y()), PanelWidth,
                      qRound(h));
  // Until the dialog has a real size the panel's geometry says nothing about the screen, and
  // clampOffsetToScreen leaves the offset alone.
  _laidOut = W > 0 && H > 0;
  scheduleClamp();
}

void DataLinkerOverlay::scheduleClamp() {
  if (_clampScheduled)
    return;
  _clampScheduled = true;
  // After the frame: a panel that grew or a window that shrank is pulled back inside.
  QTimer::singleShot(0, this, [this] {
    // Cleared first, so the layoutPanel call below can schedule another check. That check finds
    // the offset already within its limits and ends the chain.
    _clampScheduled = false;
    const QPointF clamped = clampOffsetToScreen(_panelOffset);
    if (clamped != _panelOffset) {
      _panelOffset = clamped;
      layoutPanel();
    }
  });
}

// Limits a drag offset so that the panel stays inside the dialog. With W 1000, a panel 540 wide
// and an undragged left edge at 230, x may run from -230 to 230. If the panel is larger than the
// window, the min and max swap roles, so it can still be moved to show either edge and the lower
// limit never exceeds the upper one, as std::clamp requires.
QPointF DataLinkerOverlay::clampOffsetToScreen(QPointF offset) const {
  if (!_laidOut)
    return offset;
  const qreal W = width();
  const qreal H = height();
  const qreal w = _panel->width();
  const qreal h = _panel->height();
  // Takes off the same rounded offset that layoutPanel added, which gives the panel's place
  // without any drag.
  const qreal bx = _panel->x() - qRound(_panelOffset.x());
  const qreal by = _panel->y() - qRound(_panelOffset.y());
  const qreal x = std::clamp(offset.x(), std::min<qreal>(0, W - w) - bx, std::max<qreal>(0, W - w) - bx);
  const qreal y = std::clamp(offset.y(), std::min<qreal>(0, H - h) - by, std::max<qreal>(0, H - h) - by);
  return {x, y};
}

// Keeps the pointer and the offset as they were at the press. Every move is worked out from these
// two, so rounding and clamping do not add up over a long drag.
void DataLinkerOverlay::panelPanStart(QPointF windowPosition) {
  _dragStartPosition = windowPosition;
  _dragStartOffset = _panelOffset;
  _dragging = true;
}

void DataLinkerOverlay::panelPanUpdate(QPointF windowPosition) {
  if (!_dragging)
    return;
  // With a start offset of 10, a press at x 300 and the pointer now at 340, the offset becomes 50
  // before clamping.
  _panelOffset = clampOffsetToScreen(_dragStartOffset + (windowPosition - _dragStartPosition));
  layoutPanel();
}

bool DataLinkerOverlay::eventFilter(QObject *watched, QEvent *event) {
  if (_scroll && watched == _scroll->widget() && event->type() == QEvent::LayoutRequest &&
      !_relayoutScheduled) {
    _relayoutScheduled = true;
    // Waits until the pending layout is done and handles a burst of requests once. The height
    // comparison keeps the relayout from answering its own layout request endlessly.
    QTimer::singleShot(0, this, [this] {
      _relayoutScheduled = false;
      if (_scroll->widget()->sizeHint().height() != _laidOutContentHeight)
        layoutPanel();
    });
  }
  if (watched == _panel) {
    // Null for the other events the filter sees (a property change, a paint, ...): only
    // the mouse cases below read it.
    auto *mouse = dynamic_cast<QMouseEvent *>(event);
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::LeftButton) {
          // Positions are taken in the dialog's coordinates, since the panel moves under the
          // pointer during a drag and its own coordinates would shift with it. Presses that a
          // child widget accepts do not reach the panel and start no drag.
          panelPanStart(mapFromGlobal(mouse->globalPosition()));
          return true;
        }
        break;
      case QEvent::MouseMove:
        if (_dragging) {
          panelPanUpdate(mapFromGlobal(mouse->globalPosition()));
          return true;
        }
        break;
      case QEvent::MouseButtonRelease:
        _dragging = false;
        break;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void DataLinkerOverlay::paintEvent(QPaintEvent *) {
  overlay_dialog::paintBackdrop(*this, BackdropOpacity, _fade.value());
}

void DataLinkerOverlay::mousePressEvent(QMouseEvent *event) {
  if (!_panel->geometry().contains(event->position().toPoint()))
    handleCancel();
}

void DataLinkerOverlay::resizeEvent(QResizeEvent *) {
  layoutPanel();
}

// The closing step shared by confirming and cancelling. It tells the DataLinker, so a commit or
// rollback has to come before it. It only starts the animations; removing the overlay entry is
// left to hideAfterFade or the title row.
void DataLinkerOverlay::buildOut() {
  _closing = true;
  if (_dataLinker)
    _dataLinker->onDismiss();
  _visible = false;
  _fade.animateTo(0, FadeMs, ui_widgets::easeOutCubic());
  // Counts from the slide's target, not its present value, so closing in the middle of the opening
  // slide still ends one step past the place it was heading for.
  _topOffset.animateTo(_topOffset.target() + TopOffsetClosingStep, FadeMs, ui_widgets::easeOutCubic());
}

// Waits as long as the fade lasts, so the entry goes when the dialog has faded out.
void DataLinkerOverlay::hideAfterFade() {
  overlay_dialog::hideSlotAfter(_overlay, *this, FadeMs);
}

// Applies the link and closes. A shared link that fails validation keeps the dialog open; an
// exception, from validation or from applying the link, is logged and the dialog closes all the
// same.
void DataLinkerOverlay::handleConfirm() {
  if (_closing || !_confirmEnabled || !_dataLinker)
    return;
  const std::shared_ptr<LinkInformation> link = _isEdit ? _dataLinker->currentLinker() : _pendingLinker;
  if (!link)
    return;
  try {
    if (auto *shared = qobject_cast<SharedVariableLinkInformation *>(link.get()))
      if (!validateSharedLinker(*shared))
        return;  // the panel shows why; the dialog stays
  } catch (const std::exception &error) {
    Logger::error(QStringLiteral("创建datalinker失败"), QString::fromUtf8(error.what()));
    _closing = true;
    buildOut();
    hideAfterFade();
    return;
  }
  // The first activation closes; later presses during the fade do nothing.
  _closing = true;
  try {
    if (_isEdit) {
      _dataLinker->commitLinkerEdit(_controller);
    } else {
      // The element's values have to be read before addLinker changes them, because
      // recordLinkChange needs the state from before the link.
      const auto before = DataLinker::elementValues(_controller);
      _dataLinker->addLinker(_controller, link);
      _dataLinker->recordLinkChange(before, _controller);
      sdk_func::info(QStringLiteral("创建新的DataLinker: ") + linker_type::textForm(link->linkerType()));
    }
  } catch (const std::exception &error) {
    Logger::error(QStringLiteral("创建datalinker失败"), QString::fromUtf8(error.what()));
  }
  buildOut();
  hideAfterFade();
}

SharedDataLinkerOverlay *DataLinkerOverlay::sharedPanel() const {
  return _sharedPanel;
}

// Without a shared panel the link counts as a new one, so validateSharedLinker then asks for a
// name that is not taken.
bool DataLinkerOverlay::newSharedDatalink() const {
  return _sharedPanel ? _sharedPanel->createNew() : true;
}

// A new shared link needs a name that is not empty and not yet in use. Picking an existing one
// needs at least one shared link in the document and a chosen name. The first rule broken supplies
// the message.
bool DataLinkerOverlay::validateSharedLinker(SharedVariableLinkInformation &link) {
  std::optional<QString> message;
  const QString &name = link.sharedVariableName();
  if (newSharedDatalink()) {
    if (name.isEmpty())
      message = QStringLiteral("请输入共享数据链接名称");
    else if (_dataLinker->getSharedLinker(name))
      message = QStringLiteral("共享数据链接名称已存在");
  } else if (_dataLinker->sharedLinkers.empty()) {
    message = QStringLiteral("暂无可用的共享数据");
  } else if (name.isEmpty()) {
    message = QStringLiteral("请选择共享数据链接");
  }
  // Also runs when nothing is wrong: the empty message then clears the one left by an earlier
  // attempt.
  link.setErrorMessage(message);
  if (_sharedPanel)
    _sharedPanel->refresh();
  if (message)
    return false;
  if (newSharedDatalink()) {
    // The document keeps a copy; the element gets the link itself.
    std::shared_ptr<SharedVariableLinkInformation> copy =
        SharedVariableLinkInformation::fromJson(link.toJson());
    copy->setDataLinker(_dataLinker);
    _dataLinker->addSharedLinker(std::move(copy));
  }
  return true;
}

// Ends the edit session, if there is one, before buildOut dismisses the DataLinker. A failed
// rollback is logged and does not stop the dialog from closing.
void DataLinkerOverlay::rollbackAndBuildOut() {
  if (_isEdit && _dataLinker) {
    try {
      _dataLinker->rollbackLinkerEdit();
    } catch (const std::exception &error) {
      sdk_func::error(QStringLiteral("取消数据源编辑时回滚失败，按不回滚关闭弹窗"),
                      QString::fromUtf8(error.what()),
                      QStringLiteral("DataLinkerOverlay::rollbackAndBuildOut"));
    }
  }
  buildOut();
}

// Serves the Cancel button and a press outside the panel. buildOut sets _closing, so further
// presses during the fade do nothing.
void DataLinkerOverlay::handleCancel() {
  if (_closing)
    return;
  rollbackAndBuildOut();
  hideAfterFade();
}

void DataLinkerOverlay::handleTitleClose() {
  // The title row hides the dialog itself after the fade.
  if (_closing)
    return;
  rollbackAndBuildOut();
}
