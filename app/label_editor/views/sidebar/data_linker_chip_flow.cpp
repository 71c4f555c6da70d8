/*
 * Lays out an element's data links as wrapping chips, with a button below that adds another one.
 * The controller's list of links is the source: the flow matches its chips to that list by stable
 * id and then positions them. Dragging a chip carries its index, and a drop asks the controller to
 * reorder instead of moving widgets; the chips follow at the next refresh. The flow sees the
 * chips' mouse and drag events through an event filter, so the chips know nothing of their
 * neighbours.
 */
#include "label_editor/views/sidebar/data_linker_chip_flow.h"

#include "i18n/app_localization.h"
#include "label_editor/editor/data_linker.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/models/data_link/const_data_link_information.h"
#include "label_editor/models/data_link/excel_link_information.h"
#include "label_editor/models/data_link/shared_variable_link_information.h"
#include "label_editor/views/data_linking/data_linker_overlay.h"
#include "label_editor/views/sidebar/data_area_pieces.h"
#include "label_editor/views/sidebar/data_linker_chip.h"
#include "label_editor/views/sidebar/side_bar_frame.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/ui_style.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGraphicsOpacityEffect>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The payload is the dragged chip's index as decimal text, such as "2". Drags of other data lack
// this type, fail to parse as a number and are refused.
const QString kLinkIndexMime = QStringLiteral("application/x-zantor-link-index");

}  // namespace

AddChipButton::AddChipButton(WidgetSpecificController &controller, DataLinker &dataLinker, QWidget *parent)
    : SideBarHoverButton(QSize(DataLinkerChipFlow::Width - DataLinkerChipFlow::LeftMargin, Height), parent),
      _controller(&controller),
      _dataLinker(&dataLinker) {
  setObjectName(QStringLiteral("AddChipButton"));
  connect(this, &SideBarHoverButton::pressed, this, &AddChipButton::openMenu);
}

// Pairs a fixed key with a translated label. The keys are also used for the icons in openMenu()
// and the branches in choose(), so a new kind has to be added in all three places.
QList<QPair<QString, QString>> AddChipButton::menuEntries() {
  return {{QStringLiteral("const"), i18n::tr(QStringLiteral("constData"))},
          {QStringLiteral("excel"), QStringLiteral("Excel")},
          {QStringLiteral("serial"), i18n::tr(QStringLiteral("serialData"))},
          {QStringLiteral("datetime"), i18n::tr(QStringLiteral("dataTime"))},
          {QStringLiteral("input"), i18n::tr(QStringLiteral("inputData"))},
          {QStringLiteral("shared"), i18n::tr(QStringLiteral("sharedVariable"))}};
}

void AddChipButton::openMenu() {
  if (_menu)
    _menu->deleteLater();
  _menu = makeDataAreaMenu(QStringLiteral("AddDataSourceMenu"));
  static const QMap<QString, QString> icons{
      {QStringLiteral("const"), QStringLiteral("assets/label_editor/chip_text.svg")},
      {QStringLiteral("excel"), QStringLiteral("assets/label_editor/chip_table.svg")},
      {QStringLiteral("serial"), QStringLiteral("assets/label_editor/chip_tag.svg")},
      {QStringLiteral("datetime"), QStringLiteral("assets/label_editor/chip_clock.svg")},
      {QStringLiteral("input"), QStringLiteral("assets/label_editor/chip_input.svg")},
      {QStringLiteral("shared"), QStringLiteral("assets/label_editor/chip_share.svg")}};
  for (const auto &[key, label] : menuEntries()) {
    QAction *action = _menu->addAction(dataAreaMenuIcon(icons.value(key)), label);
    action->setData(key);
    // The key is copied into the lambda because the action fires long after the loop variable is
    // gone.
    connect(action, &QAction::triggered, this, [this, key = key] { choose(key); });
  }
  _menu->popup(mapToGlobal(QPoint(0, MenuGap)));
}

// A constant needs no settings, so an empty one is added at once, to be filled in on its chip. The
// other kinds go through the dialog, opened with the number listed for their key.
void AddChipButton::choose(const QString &key) {
  if (!_controller || !_dataLinker)
    return;
  if (key == QLatin1String("const")) {
    _dataLinker->addLinker(_controller, std::make_shared<ConstDataLinkInformation>());
    _controller->updateData(false);
    return;
  }
  static const QMap<QString, int> typeIndex{{QStringLiteral("excel"), 1},
                                            {QStringLiteral("serial"), 2},
                                            {QStringLiteral("datetime"), 3},
                                            {QStringLiteral("input"), 4},
                                            {QStringLiteral("shared"), 6}};
  // value() would return 0 for an unlisted key, so such a key must stop here instead of opening
  // the dialog with it.
  if (!typeIndex.contains(key))
    return;
  DataLinkerOverlay::installPresenter();
  _dataLinker->showDataLinker(_controller, false, typeIndex.value(key));
}

void AddChipButton::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  paintHoverBackground(p);
  ui_widgets::paintIcon(p, QStringLiteral("assets/label_editor/add_circle.svg"), QRectF(6, 5, 16, 16),
                        QColor());
  p.setFont(ui_widgets::uiFont(12));
  // Set after the hover background, which leaves the painter without a pen and would make the text
  // invisible.
  p.setPen(QColor(hovered() ? 0xFFFFFFFF : 0xFFD0D0D0));
  p.drawText(QRectF(28, 0, width() - 28, height()), Qt::AlignVCenter | Qt::AlignLeft,
             i18n::tr(QStringLiteral("addDataSource")));
}

DataLinkerChipFlow::DataLinkerChipFlow(WidgetSpecificController &controller, DataLinker &dataLinker,
                                       QWidget *parent)
    : QWidget(parent), _controller(&controller), _dataLinker(&dataLinker) {
  setObjectName(QStringLiteral("DataLinkerChipFlow"));
  setFixedWidth(Width);
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(LeftMargin, 0, 0, 0);
  column->setSpacing(0);
  _chipBox = new QWidget();
  _chipBox->setFixedWidth(Width - LeftMargin);
  column->addWidget(_chipBox);
  _gap = new QWidget();
  _gap->setFixedHeight(8);
  column->addWidget(_gap);
  _add = new AddChipButton(controller, dataLinker);
  column->addWidget(_add);
  // Later changes of the controller go through the scheduler; the direct call below fills the flow
  // before it is first shown.
  _refresh = new CoalescedRefresh([this] { refresh(); }, this);
  connect(&controller, &WidgetSpecificController::changed, this, [this] { _refresh->schedule(); });
  refresh();
}

// Follows the order of the last refresh. A chip's position in this list is the index used for
// dragging and dropping.
QList<DataLinkerChip *> DataLinkerChipFlow::chips() const {
  QList<DataLinkerChip *> out;
  for (const QString &id : _order)
    if (DataLinkerChip *chip = _chipsById.value(id))
      out << chip;
  return out;
}

// A link that is switched off does not count. A shared variable counts when the link inside it is
// an Excel link; an inner null pointer makes the cast fail and gives false.
bool DataLinkerChipFlow::usesExcelData(const LinkInformation &link) {
  if (!link.isLinked())
    return false;
  if (qobject_cast<const ExcelLinkInformation *>(&link))
    return true;
  if (const auto *shared = qobject_cast<const SharedVariableLinkInformation *>(&link))
    return qobject_cast<const ExcelLinkInformation *>(shared->internalLinkerInformation().get()) != nullptr;
  return false;
}

bool DataLinkerChipFlow::usesExcelData() const {
  if (!_controller)
    return false;
  for (const auto &link : _controller->dataLinkers())
    if (link && usesExcelData(*link))
      return true;
  return false;
}

// Keeps the chip of a link that is still listed, so its hover state, open field and running fade
// survive a refresh. New links get new chips, and chips without a link are deleted.
void DataLinkerChipFlow::refresh() {
  if (!_controller || !_dataLinker)
    return;
  QList<QString> order;
  QMap<QString, QPointer<DataLinkerChip>> kept;
  for (const auto &link : _controller->dataLinkers()) {
    if (!link)
      continue;
    const QString id = link->stableId();
    QPointer<DataLinkerChip> chip = _chipsById.value(id);
    // The same id may now belong to a different link object. The old chip still holds the former
    // one, so it is replaced.
    if (!chip || chip->linker() != link.get()) {
      delete chip;
      chip = new DataLinkerChip(link, *_dataLinker, *_controller, _chipBox);
      // The filter brings the chip's events here, and accepting drops is what makes Qt send it
      // drag events at all. A child added to a visible parent stays hidden until it is shown.
      chip->installEventFilter(this);
      chip->setAcceptDrops(true);
      chip->show();
    }
    kept.insert(id, chip);
    order << id;
  }
  // Must run before the map is replaced, since the old map is what still names the dropped chips.
  // A chip replaced above has its id in kept and is not touched twice.
  for (auto it = _chipsById.begin(); it != _chipsById.end(); ++it)
    if (!kept.contains(it.key()))
      delete it.value();
  _chipsById = kept;
  _order = order;
  layoutChips();
}

// Places the chips from left to right and starts a new row when the next one does not fit. Heights
// may differ within a row, for instance while a multi-line field is open, so the tallest chip sets
// the row's height.
void DataLinkerChipFlow::layoutChips() {
  const int room = Width - LeftMargin;
  int x = 0;
  int y = 0;
  int rowHeight = 0;
  for (DataLinkerChip *chip : chips()) {
    chip->adjustSize();
    const QSize size(std::min(chip->sizeHint().width(), DataLinkerChip::MaxWidth),
                     std::max(chip->sizeHint().height(), DataLinkerChip::MinHeight));
    // The test for x > 0 keeps a chip wider than the room at the start of its row, where wrapping
    // would only leave an empty row above it.
    if (x > 0 && x + size.width() > room) {
      x = 0;
      y += rowHeight + Spacing;
      rowHeight = 0;
    }
    chip->setGeometry(QRect(QPoint(x, y), size));
    x += size.width() + Spacing;
    rowHeight = std::max(rowHeight, size.height());
  }
  const bool any = !_order.isEmpty();
  // y is the top of the last row, so that row's height is still to be added. Two rows of 28 give
  // 56 plus one Spacing; without chips the box and the gap below it vanish.
  _chipBox->setFixedHeight(any ? y + rowHeight : 0);
  _chipBox->setVisible(any);
  _gap->setVisible(any);
}

// The dragged index comes from drag data, so its range is checked. With three links, 0 onto 2 is
// accepted, while 2 onto 2 and 3 onto 1 are refused.
bool DataLinkerChipFlow::acceptsDrop(int dragged, int target) const {
  return _controller && dragged != target && dragged >= 0 && dragged < int(_controller->dataLinkers().size());
}

void DataLinkerChipFlow::dropOn(int dragged, int target) {
  if (acceptsDrop(dragged, target))
    _controller->reorderDataLinker(dragged, target);
}

void DataLinkerChipFlow::startDrag(DataLinkerChip *chip, QPoint grabPoint) {
  const int index = int(chips().indexOf(chip));
  if (index < 0)
    return;
  auto *drag = new QDrag(chip);
  auto *mime = new QMimeData();
  mime->setData(kLinkIndexMime, QByteArray::number(index));
  drag->setMimeData(mime);
  // The dragged picture: the chip at 90 %, held where it was grabbed.
  QPixmap shot = chip->grab();
  QPixmap faded(shot.size());
  // The pixmap's size is in device pixels. With the ratio set, drawing and the hot spot use the
  // chip's own coordinates: at ratio 2 a chip of 200 by 28 fills 400 by 56.
  faded.setDevicePixelRatio(shot.devicePixelRatio());
  faded.fill(Qt::transparent);
  QPainter p(&faded);
  p.setOpacity(0.9);
  p.drawPixmap(0, 0, shot);
  p.end();
  drag->setPixmap(faded);
  drag->setHotSpot(grabPoint);
  // The chip left in place is drawn faint while it is dragged.
  auto *effect = qobject_cast<QGraphicsOpacityEffect *>(chip->graphicsEffect());
  // Read before the effect is lowered, so that a switched-off chip returns to its own level and
  // not to 1.
  const qreal ownOpacity = effect ? effect->opacity() : 1.0;
  if (effect)
    effect->setOpacity(0.35);
  // exec() runs an event loop until the drag ends, and a refresh in that time may delete the chip.
  // The guard and the second lookup of the effect avoid using either after that.
  QPointer<DataLinkerChip> guard(chip);
  drag->exec(Qt::MoveAction);
  if (guard)
    if (auto *after = qobject_cast<QGraphicsOpacityEffect *>(guard->graphicsEffect()))
      after->setOpacity(ownOpacity);
}

bool DataLinkerChipFlow::eventFilter(QObject *watched, QEvent *event) {
  auto *chip = qobject_cast<DataLinkerChip *>(watched);
  if (!chip)
    return QWidget::eventFilter(watched, event);
  // Press and release are only noted and then passed on, so the chip still handles its clicks and
  // its context menu.
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto *mouse = static_cast<QMouseEvent *>(event);
      if (mouse->button() == Qt::LeftButton) {
        _pressPoint = mouse->position().toPoint();
        _pressed = chip;
      }
      break;
    }
    case QEvent::MouseMove: {
      auto *mouse = static_cast<QMouseEvent *>(event);
      // A drag begins once the cursor has moved the platform's drag distance from the press. An
      // open field is excluded, because moving the mouse there selects text.
      if (_pressed == chip && _pressPoint && !chip->isEditing() &&
          (mouse->position().toPoint() - *_pressPoint).manhattanLength() >=
              QApplication::startDragDistance()) {
        const QPoint grab = *_pressPoint;
        // Cleared first, so that one press starts at most one drag even if the release never
        // arrives here.
        _pressPoint.reset();
        startDrag(chip, grab);
        return true;
      }
      break;
    }
    case QEvent::MouseButtonRelease:
      _pressPoint.reset();
      break;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // Enter and move events both derive from QDropEvent, so one cast serves the two cases.
      auto *drag = static_cast<QDropEvent *>(event);
      bool ok = false;
      const int dragged = drag->mimeData()->data(kLinkIndexMime).toInt(&ok);
      const bool accepted = ok && acceptsDrop(dragged, int(chips().indexOf(chip)));
      if (accepted)
        drag->acceptProposedAction();
      else
        drag->ignore();
      chip->setDropHighlight(accepted);
      return true;
    }
    case QEvent::DragLeave:
      chip->setDropHighlight(false);
      return true;
    case QEvent::Drop: {
      auto *drop = static_cast<QDropEvent *>(event);
      bool ok = false;
      const int dragged = drop->mimeData()->data(kLinkIndexMime).toInt(&ok);
      // No DragLeave follows a drop, so the border has to be faded out here.
      chip->setDropHighlight(false);
      if (ok) {
        dropOn(dragged, int(chips().indexOf(chip)));
        drop->acceptProposedAction();
      }
      return true;
    }
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}
