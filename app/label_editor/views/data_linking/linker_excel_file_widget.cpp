/*
 * Shows which Excel file a link uses and lets the user pick, reload or remove it. The trigger
 * opens the file dialog when there is no cached file to offer, and otherwise a menu of the cached
 * files in an overlay. Both ways end with the link reading the chosen file, and refresh then sets
 * the label and buttons from the link's state. The link is held weakly, so actions first check
 * that it still exists. The dialog is waited for in a coroutine, which the widget may not outlive.
 */
#include "label_editor/views/data_linking/linker_excel_file_widget.h"

#include "i18n/app_localization.h"
#include "label_editor/editor/data_linker.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/models/data_link/excel_link_information.h"
#include "label_editor/views/data_linking/data_linker_pieces.h"
#include "label_editor/views/editor_overlays.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/desktop_file_dialog.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/ui_style.h"

#include <QEnterEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr QRgb kFileMenuBlue = 0xFF2F80ED;
constexpr QRgb kFileMenuLight = 0xFFD0D0D0;

enum class FileMenuIcon { folder, document, refresh };

void paintFileMenuIcon(QPainter &p, FileMenuIcon icon, const QRectF &box, const QColor &colour) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QPen pen(colour, 1.3);
  pen.setJoinStyle(Qt::RoundJoin);
  pen.setCapStyle(Qt::RoundCap);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  const QRectF b = box.adjusted(1, 1, -1, -1);
  switch (icon) {
    case FileMenuIcon::folder: {
      QPainterPath path;
      path.moveTo(b.left(), b.top() + 2);
      path.lineTo(b.left() + b.width() * 0.4, b.top() + 2);
      path.lineTo(b.left() + b.width() * 0.5, b.top() + 4);
      path.lineTo(b.right(), b.top() + 4);
      path.lineTo(b.right(), b.bottom() - 1);
      path.lineTo(b.left(), b.bottom() - 1);
      path.closeSubpath();
      p.drawPath(path);
      break;
    }
    case FileMenuIcon::document: {
      QPainterPath path;
      path.moveTo(b.left() + 2, b.top());
      path.lineTo(b.right() - 4, b.top());
      path.lineTo(b.right() - 1, b.top() + 3);
      path.lineTo(b.right() - 1, b.bottom());
      path.lineTo(b.left() + 2, b.bottom());
      path.closeSubpath();
      p.drawPath(path);
      break;
    }
    case FileMenuIcon::refresh: {
      const QRectF ring = b.adjusted(1, 1, -1, -1);
      // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock: this
      // arc runs from 40 to 320 degrees and leaves an 80-degree gap on the right, beside the arrow
      // head.
      p.drawArc(ring, 40 * 16, 280 * 16);
      const QPointF tip(ring.right() - 0.5, ring.top() + ring.height() * 0.3);
      p.drawLine(tip, tip + QPointF(-3.2, -0.4));
      p.drawLine(tip, tip + QPointF(0.4, -3.2));
      break;
    }
  }
  p.restore();
}

// One 32-high row of the file menu: a 14 icon, an 8 gap and the label.
class FileMenuRow : public QWidget {
 public:
  FileMenuRow(FileMenuIcon icon, QColor iconColour, QString label, QColor labelColour,
              std::function<void()> onPress, QWidget *parent = nullptr)
      : QWidget(parent),
        _icon(icon),
        _iconColour(iconColour),
        _label(std::move(label)),
        _labelColour(labelColour),
        _onPress(std::move(onPress)) {
    setFixedHeight(ExcelFileSelectMenu::RowHeight);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(_label);
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    // The highlight is decided by underMouse at paint time, so enterEvent and leaveEvent need only
    // ask for a repaint.
    if (underMouse()) {
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor::fromRgba(ui_widgets::colors::menuRowHighlight));
      p.drawRoundedRect(QRectF(rect()).adjusted(4, 1, -4, -1), 4, 4);
    }
    const QRectF icon(12, (height() - 14) / 2.0, 14, 14);
    paintFileMenuIcon(p, _icon, icon, _iconColour);
    p.setFont(ui_widgets::uiFont(12));
    p.setPen(_labelColour);
    // The text starts 8 after the icon and stops 12 before the right edge: in a row 300 wide it
    // runs from 34 to 288, and a longer label is cut with an ellipsis.
    const QRectF text(icon.right() + 8, 0, width() - icon.right() - 8 - 12, height());
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
               p.fontMetrics().elidedText(_label, Qt::ElideRight, int(text.width())));
  }
  void enterEvent(QEnterEvent *) override { update(); }
  void leaveEvent(QEvent *) override { update(); }
  void mousePressEvent(QMouseEvent *event) override { event->accept(); }
  // The press was accepted, so the release comes to this row too. It counts only with the left
  // button and the pointer still inside, so dragging off cancels it.
  void mouseReleaseEvent(QMouseEvent *event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onPress)
      _onPress();
  }

 private:
  FileMenuIcon _icon;
  QColor _iconColour;
  QString _label;
  QColor _labelColour;
  std::function<void()> _onPress;
};

// The dialog's one type group (made outside the coroutine: the compiler cannot keep
// string literals in a coroutine frame).
QList<ui_widgets::FileTypeGroup> excelFileTypeGroups() {
  return {ui_widgets::FileTypeGroup{QStringLiteral("Excel"), {QStringLiteral("xlsx")}}};
}

}  // namespace

ExcelFileTrigger::ExcelFileTrigger(QString label, bool chevron, std::function<void()> onPress,
                                   QWidget *parent)
    : QWidget(parent), _label(std::move(label)), _chevron(chevron), _onPress(std::move(onPress)) {
  setFixedHeight(Height);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ExcelFileTrigger::setFace(const QString &label, bool chevron) {
  if (label == _label && chevron == _chevron)
    return;
  _label = label;
  _chevron = chevron;
  // The wanted width depends on both members, so the size hint is read again only after they are
  // set.
  updateGeometry();
  setFixedWidth(sizeHint().width());
  update();
}

QSize ExcelFileTrigger::sizeHint() const {
  // The sum mirrors paintEvent: 11 on each side, and 6 plus 12 for the chevron. A label 60 wide
  // wants 84, or 102 with a chevron; above MaxWidth the width is capped and paintEvent cuts the
  // label.
  const QFontMetrics metrics(ui_widgets::uiFont(12));
  // Two spare pixels for the border.
  const int wanted = 11 + metrics.horizontalAdvance(_label) + (_chevron ? 6 + 12 : 0) + 11 + 2;
  return {std::min(wanted, MaxWidth), Height};
}

void ExcelFileTrigger::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The half-unit offset puts the 1-wide border on whole pixels. The larger cut at the right and
  // bottom leaves room for the shadow, which is drawn first, shifted by 0.5 and 1.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -1.5, -1.5);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 50));
  p.drawRoundedRect(box.translated(0.5, 1), 5, 5);
  p.setPen(QPen(QColor::fromRgba(ui_widgets::colors::menuBorder), 1));
  p.setBrush(QColor::fromRgba(ui_widgets::colors::fieldBack));
  p.drawRoundedRect(box, 5, 5);
  const qreal right = box.right() - 11;
  qreal textRight = right;
  if (_chevron) {
    const QRectF chevron(right - 12, (height() - 12) / 2.0, 12, 12);
    QPen pen(QColor(0xE6, 0xE6, 0xE6), 1.4);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.drawLine(QPointF(chevron.left() + 2.5, chevron.top() + 4.5), chevron.center() + QPointF(0, 2));
    p.drawLine(chevron.center() + QPointF(0, 2), QPointF(chevron.right() - 2.5, chevron.top() + 4.5));
    textRight = chevron.left() - 6;
  }
  p.setFont(ui_widgets::uiFont(12));
  p.setPen(QColor(0xF2, 0xF2, 0xF2));
  const QRectF text(11, 0, textRight - 11, height());
  p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
             p.fontMetrics().elidedText(_label, Qt::ElideRight, int(text.width())));
}

// Presses are taken by the buttons, so that the dialog under them does not start a drag.
void ExcelFileTrigger::mousePressEvent(QMouseEvent *event) {
  event->accept();
}

void ExcelFileTrigger::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onPress)
    _onPress();
}

ExcelFileDeleteButton::ExcelFileDeleteButton(std::function<void()> onPress, QWidget *parent)
    : QWidget(parent), _onPress(std::move(onPress)) {
  setFixedSize(26, 26);
  setCursor(Qt::PointingHandCursor);
}

// Hover is kept in a flag and not read from underMouse, so that the owner can drop the highlight
// without a leave event, as after a click that hides the button.
void ExcelFileDeleteButton::clearHover() {
  if (_hovered) {
    _hovered = false;
    update();
  }
}

void ExcelFileDeleteButton::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (_hovered) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(ui_widgets::colors::disabledFill));
    p.drawRoundedRect(QRectF(rect()), 4, 4);
  }
  ui_widgets::paintIcon(p, QStringLiteral("assets/label_editor/trash.svg"), QRectF(5, 5, 16, 16), QColor());
}

void ExcelFileDeleteButton::enterEvent(QEnterEvent *) {
  _hovered = true;
  update();
}

void ExcelFileDeleteButton::leaveEvent(QEvent *) {
  clearHover();
}

void ExcelFileDeleteButton::mousePressEvent(QMouseEvent *event) {
  event->accept();
}

void ExcelFileDeleteButton::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onPress)
    _onPress();
}

// The visible menu is _panel, placed inside this widget at the position given in the params. The
// rows are built once, so files cached later do not show in an open menu.
ExcelFileSelectMenu::ExcelFileSelectMenu(Params params, QWidget *parent)
    : QWidget(parent), _params(std::move(params)) {
  setObjectName(QStringLiteral("ExcelFileSelectMenu"));
  _panel = new QWidget(this);
  _panel->setObjectName(QStringLiteral("ExcelFileSelectMenuPanel"));
  _panel->setAttribute(Qt::WA_StyledBackground);
  _panel->setStyleSheet(
      QStringLiteral("QWidget#ExcelFileSelectMenuPanel { background: #2F2E2D; border: 1px solid #5C5B5A; "
                     "border-radius: 6px; }"));
  auto *column = new QVBoxLayout(_panel);
  column->setContentsMargins(1, 4, 1, 4);
  column->setSpacing(0);
  // A row's action first dismisses the menu and then runs; either callback may be empty. The
  // closure owns copies of both and does not go through _params.
  const auto hideThen = [this](std::function<void()> then) {
    return [dismiss = _params.onDismiss, then = std::move(then)] {
      if (dismiss)
        dismiss();
      if (then)
        then();
    };
  };
  auto *browse = new FileMenuRow(FileMenuIcon::folder, QColor::fromRgba(kFileMenuLight),
                                 i18n::tr(QStringLiteral("browseNewFile")), QColor::fromRgba(kFileMenuLight),
                                 hideThen(_params.onBrowse));
  column->addWidget(browse);
  _rows.append(browse);
  if (!_params.cachedPaths.isEmpty()) {
    column->addSpacing(4);
    auto *divider = new QWidget();
    divider->setFixedHeight(1);
    divider->setAttribute(Qt::WA_StyledBackground);
    divider->setStyleSheet(QStringLiteral("background: #4A4948;"));
    column->addWidget(divider);
    column->addSpacing(4);
  }
  for (const QString &path : _params.cachedPaths) {
    // The match is on the full path, though the row shows just the file name. The current file
    // gets the refresh icon because picking it reads it again, in selectCachedFile.
    const bool current = path == _params.currentPath;
    auto *row = new FileMenuRow(
        current ? FileMenuIcon::refresh : FileMenuIcon::document,
        current ? QColor::fromRgba(kFileMenuBlue) : QColor::fromRgba(ui_widgets::colors::iconGrey),
        QFileInfo(path).fileName(), current ? QColor(Qt::white) : QColor::fromRgba(kFileMenuLight),
        hideThen([onSelect = _params.onSelect, path] {
          if (onSelect)
            onSelect(path);
        }));
    row->setProperty("path", path);
    row->setProperty("current", current);
    column->addWidget(row);
    _rows.append(row);
  }
  const int n = int(_params.cachedPaths.size());
  // Rows, the column's 4 + 4 margins and the divider block of 4 + 1 + 4: three files with 32-high
  // rows give 4 * 32 + 8 + 9 = 145. With no files there is no divider, and the height is 32 + 8 =
  // 40.
  const int height = (n + 1) * RowHeight + 8 + (n > 0 ? 9 : 0);
  _panel->setGeometry(_params.left, _params.top, _params.width, height);
}

// A press on the panel's margins or divider also arrives here, since a plain QWidget passes
// presses on to its parent; the geometry test keeps it from closing the menu.
void ExcelFileSelectMenu::mousePressEvent(QMouseEvent *event) {
  if (!_panel->geometry().contains(event->position().toPoint()) && _params.onDismiss)
    _params.onDismiss();
}

QStringList LinkerExcelFileWidget::cachedPaths(const ExcelLinkInformation &link) {
  QStringList paths;
  DataLinker *linker = link.dataLinker();
  if (!linker)
    return paths;
  QStringList names;
  for (const ExcelCacheEntry &entry : linker->cachedExcelFiles()) {
    if (!entry || entry->filePath.isEmpty())
      continue;
    const QString name = QFileInfo(entry->filePath).fileName();
    // Files are told apart by name without the folder, which is also what the menu shows. The
    // first one wins, so /a/data.xlsx hides a later /b/data.xlsx.
    if (names.contains(name))
      continue;
    names.append(name);
    paths.append(entry->filePath);
  }
  return paths;
}

QRect LinkerExcelFileWidget::menuGeometry(const QRect &trigger, int windowHeight, int cachedCount) {
  // This equals the height ExcelFileSelectMenu works out for itself when cachedCount is above 0,
  // the case in which pressTrigger opens the menu. The two sums must change together, or a menu
  // placed above the trigger shifts against it.
  const int H = (cachedCount + 1) * ExcelFileSelectMenu::RowHeight + 8 + 9;
  const int x = trigger.x();
  const int y = trigger.y();
  const int w = trigger.width();
  const int h = trigger.height();
  // The menu goes below if its height, the 4 gap and 8 to spare fit under the trigger. With H =
  // 145 and a window 600 high, a trigger 26 high at y = 300 has 274 below it, so the menu starts
  // at 330; at y = 500 only 74 are left, and it goes above, at 351.
  const int top = windowHeight - y - h >= H + 12 ? y + h + 4 : y - H - 4;
  // Right edges are aligned, unless that would bring the menu nearer than 8 to the left edge.
  const int left = std::max(x + w - MenuWidth, 8);
  return {left, top, MenuWidth, H};
}

// A link of another kind, or none, leaves _link empty; the widget then shows that no file is
// selected, and the trigger does nothing.
LinkerExcelFileWidget::LinkerExcelFileWidget(std::shared_ptr<LinkInformation> link, QWidget *parent)
    : QWidget(parent), _link(std::dynamic_pointer_cast<ExcelLinkInformation>(link)) {
  setObjectName(QStringLiteral("LinkerExcelFileWidget"));
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QStringLiteral("QWidget#LinkerExcelFileWidget { background: #2F2E2D; }"));
  setFixedSize(Inset + Width, Height);
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(Inset, 0, 0, 0);
  row->setSpacing(0);
  _fileLabel = new SubTitle(QString(), 0, 0);
  _fileLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  row->addWidget(_fileLabel, 1);
  // The link is cleared first, because refresh reads it back and hides this button once nothing is
  // linked. Dropping the hover keeps the button from reappearing highlighted later.
  _delete = new ExcelFileDeleteButton([this] {
    if (ExcelLinkInformation *excel = excelLinker())
      excel->clearFilePathAndData();
    _delete->clearHover();
    refresh();
  });
  row->addWidget(_delete);
  row->addSpacing(8);
  _trigger = new ExcelFileTrigger(QString(), false, [this] { pressTrigger(); });
  row->addWidget(_trigger);
  if (ExcelLinkInformation *excel = excelLinker())
    connect(excel, &LinkInformation::changed, this, &LinkerExcelFileWidget::refresh);
  // refresh uses the label and both buttons, so it must come after all three are made.
  refresh();
}

LinkerExcelFileWidget::~LinkerExcelFileWidget() = default;

void LinkerExcelFileWidget::refresh() {
  ExcelLinkInformation *excel = excelLinker();
  const QString path = excel ? excel->effectiveFilePath() : QString();
  _fileLabel->setText(path.isEmpty() ? i18n::tr(QStringLiteral("noFileSelected"))
                                     : QFileInfo(path).fileName());
  // The name comes from the path, but the dimming and the delete button come from isLinked, so a
  // path that is not linked shows dimmed and without the button.
  _fileLabel->setDimmed(!excel || !excel->isLinked());
  _delete->setVisible(excel && excel->isLinked());
  _trigger->setFace(i18n::tr(path.isEmpty() ? QStringLiteral("linkFile") : QStringLiteral("reloadFile")),
                    excel && !cachedPaths(*excel).isEmpty());
  // setFace returns early when the face is unchanged, so the width is set here in either case.
  _trigger->setFixedWidth(_trigger->sizeHint().width());
}

// Goes from the link through its DataLinker to the editor's overlays; a null on the way gives
// null, on which openFileMenu gives up.
shell::OverlayControllers *LinkerExcelFileWidget::overlay() const {
  ExcelLinkInformation *excel = excelLinker();
  DataLinker *linker = excel ? excel->dataLinker() : nullptr;
  LabelEditorController *editor = linker ? linker->editor() : nullptr;
  return editor ? &editor_overlays::of(*editor) : nullptr;
}

void LinkerExcelFileWidget::pressTrigger() {
  ExcelLinkInformation *excel = excelLinker();
  if (!excel)
    return;
  if (!cachedPaths(*excel).isEmpty())
    openFileMenu();
  else
    pickNewFile();  // not awaited: the dialog answers later
}

QCoro::Task<void> LinkerExcelFileWidget::pickNewFile() {
  // The widget and the link may both go away while the dialog is open, so neither is kept alive or
  // used across the wait without a new check. The link is updated even if the widget is gone; only
  // the redraw depends on self.
  const QPointer<LinkerExcelFileWidget> self = this;
  const std::weak_ptr<ExcelLinkInformation> weak = _link;
  const std::optional<ui_widgets::ChosenFile> chosen =
      co_await ui_widgets::DesktopFileDialog::openFile(excelFileTypeGroups());
  const std::shared_ptr<ExcelLinkInformation> excel = weak.lock();
  if (!chosen || !excel)
    co_return;
  // Compared before changeFilePath, while the link still has its previous path to compare with.
  const bool same = chosen->path == excel->effectiveFilePath();
  excel->changeFilePath(chosen->path);
  excel->readExcelFile(same);  // not awaited; the preview follows the link's state
  if (self) {
    self->_delete->clearHover();
    self->refresh();
  }
}

void LinkerExcelFileWidget::openFileMenu() {
  ExcelLinkInformation *excel = excelLinker();
  shell::OverlayControllers *overlaySlots = overlay();
  if (!excel || !overlaySlots || !_trigger->window())
    return;
  // Window coordinates are needed because menuGeometry weighs the space under the trigger against
  // the window's height.
  const QPoint at = _trigger->mapTo(_trigger->window(), QPoint(0, 0));
  const QStringList paths = cachedPaths(*excel);
  const QRect place =
      menuGeometry(QRect(at, _trigger->size()), _trigger->window()->height(), int(paths.size()));
  ExcelFileSelectMenu::Params params;
  params.left = place.left();
  params.top = place.top();
  params.width = MenuWidth;
  params.cachedPaths = paths;
  params.currentPath = excel->effectiveFilePath();
  // The menu is handed to the overlay and is not a child of this widget, so its callbacks check
  // that the widget still exists.
  const QPointer<LinkerExcelFileWidget> self = this;
  params.onBrowse = [self] {
    if (self)
      self->pickNewFile();  // not awaited
  };
  params.onSelect = [self](const QString &path) {
    if (self)
      self->selectCachedFile(path);
  };
  params.onDismiss = overlaySlots->hideOverlay1Callback();
  overlaySlots->showOverlay1(std::make_unique<ExcelFileSelectMenu>(std::move(params)));
}

void LinkerExcelFileWidget::selectCachedFile(const QString &path) {
  const std::shared_ptr<ExcelLinkInformation> excel = _link.lock();
  if (!excel)
    return;
  // Picking the file in use reads it again with true, the flag pickNewFile passes for an unchanged
  // path. Another file has its path set before the read, which then gets false.
  if (path == excel->effectiveFilePath()) {
    excel->readExcelFile(true);  // not awaited
  } else {
    excel->changeFilePath(path);
    excel->readExcelFile(false);  // not awaited
  }
  _delete->clearHover();
  refresh();
}
