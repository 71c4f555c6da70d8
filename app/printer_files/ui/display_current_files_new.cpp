#include "printer_files/ui/display_current_files_new.h"

#include "printer_files/files_controller.h"
#include "printer_files/ui/overlays_sort.h"

#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "printers/printer_page_hooks.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/overlay_slot.h"
#include "shell/widgets/overlays_right_click.h"
#include "shell/widgets/ui_style.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QVBoxLayout>

#include <cmath>

namespace display_current_files_new {

QList<QPair<QString, std::optional<QString>>> fileRowMenuItems(std::optional<QString> shortcut) {
  return {{i18n::tr(QStringLiteral("upload")), shortcut},
          {i18n::tr(QStringLiteral("save")), shortcut},
          {i18n::tr(QStringLiteral("delete")), shortcut}};
}

QList<qreal> columnWidths(qreal width) {
  static constexpr qreal kRatios[] = {36, 24, 16, 12, 7};
  constexpr qreal total = 36 + 24 + 16 + 12 + 7;
  QList<qreal> out;
  for (qreal r : kRatios) {
    out << width * r / total;
  }
  // The actions column is as wide as its title needs (a longer translation than the
  // 7 shares hold), the name column giving what it takes.
  const qreal actions =
      QFontMetricsF(headerFont()).horizontalAdvance(i18n::tr(QStringLiteral("actions"))) + kColumnGap + 1;
  if (out[4] < actions) {
    out[0] -= actions - out[4];
    out[4] = actions;
  }
  // So is the date column for the longest date of the language's form (the Chinese one
  // adds the weekday), that the time is not cut.
  const QString longestDate = file_display_rules::dateFormat(QStringLiteral("Wed Dec 31 23:58:58 2025"),
                                                             !globals::isNonChineseLanguage);
  const qreal date = QFontMetricsF(ui_widgets::uiFont(12)).horizontalAdvance(longestDate) + kColumnGap + 1;
  if (out[1] < date) {
    out[0] -= date - out[1];
    out[1] = date;
  }
  return out;
}

QFont headerFont() {
  return ui_widgets::uiFont(11);
}

}  // namespace display_current_files_new

namespace {

namespace dcf = display_current_files_new;

// The text rectangles of the five columns of a row or the header.
QList<QRectF> listColumns(const QRectF &rect) {
  QList<QRectF> out;
  qreal x = rect.left() + 12;
  for (qreal w : dcf::columnWidths(rect.width() - 12)) {
    out << QRectF(x, rect.top(), w - dcf::kColumnGap, rect.height());
    x += w;
  }
  return out;
}

file_management::FilesController &listFiles() {
  return core::ServiceLocator::instance().find<file_management::FilesController>();
}

}  // namespace

// ---- SortButton ----

SortButton::SortButton(std::function<void()> onPressed, QWidget *parent)
    : QWidget(parent), _onPressed(std::move(onPressed)) {
  setCursor(Qt::PointingHandCursor);
  setFixedSize(sizeHint());
}

// The icon, the text and the arrow; at least 76 wide, wider for a longer translation.
QSize SortButton::sizeHint() const {
  const qreal text =
      QFontMetricsF(ui_widgets::uiFont(12)).horizontalAdvance(i18n::tr(QStringLiteral("sort")));
  return QSize(std::max(76, int(std::ceil(text)) + kTextLeft + kArrowRoom + 1), 26);
}

ui_widgets::PlacedText SortButton::label() const {
  return {i18n::tr(QStringLiteral("sort")), QRectF(kTextLeft, 0, width() - kTextLeft - kArrowRoom, height()),
          ui_widgets::uiFont(12), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine};
}

void SortButton::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor grey = QColor::fromRgba(ui_widgets::colors::iconGrey);
  ui_widgets::paintIcon(p, QStringLiteral("assets/pages/file_manage/sort.svg"), QRectF(4, 6, 14, 14), grey);
  p.setPen(grey);
  ui_widgets::drawText(p, label());
  ui_widgets::paintIcon(p, QStringLiteral("assets/sidebar/arrow.svg"),
                        QRectF(width() - 14, height() / 2.0 - 4, 8, 8), grey);
}

void SortButton::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onPressed) {
    _onPressed();
  }
}

// ---- FileInformationBar ----

FileInformationBar::FileInformationBar(QWidget *parent) : QWidget(parent) {
  setFixedHeight(30);
  setMinimumWidth(dcf::kMinRowWidth);
}

void FileInformationBar::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.fillRect(QRectF(0, height() - 1, width(), 1), QColor::fromRgba(ui_widgets::colors::disabledFill));
  p.setPen(QColor::fromRgba(ui_widgets::colors::headerGrey));
  for (ui_widgets::PlacedText title : titles()) {
    title.text = QFontMetricsF(title.font).elidedText(title.text, Qt::ElideRight, title.box.width());
    ui_widgets::drawText(p, title);
  }
}

QList<ui_widgets::PlacedText> FileInformationBar::titles() const {
  const QList<QRectF> cols = listColumns(QRectF(rect()));
  const char *keys[] = {"fileName", "lastModified", "fileSize", "fileKind", "actions"};
  QList<ui_widgets::PlacedText> out;
  for (int i = 0; i < cols.size(); ++i) {
    out.append({i18n::tr(QLatin1String(keys[i])), cols[i], dcf::headerFont(),
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine});
  }
  return out;
}

// ---- FileDisplayHelper ----

FileDisplayHelper::FileDisplayHelper(int index, DisplayCurrentFilesNew *list,
                                     file_management::FilesController &files, QWidget *parent)
    : QWidget(parent), _index(index), _list(list), _files(files) {
  setFixedHeight(dcf::kRowHeight);
  setMinimumWidth(dcf::kMinRowWidth);
  setMouseTracking(true);
  initDate();
}

const nlohmann::ordered_json *FileDisplayHelper::entry() const {
  return _index >= 0 && std::size_t(_index) < _files.fileList.size() ? &_files.fileList[std::size_t(_index)]
                                                                     : nullptr;
}

QString FileDisplayHelper::fileType() const {
  const auto *e = entry();
  return e ? file_display_rules::kindText(*e) : QString();
}

QString FileDisplayHelper::dateFormat(const QString &text) const {
  return file_display_rules::dateFormat(text, !globals::isNonChineseLanguage);
}

QString FileDisplayHelper::filesIcon() const {
  const auto *e = entry();
  if (!e) {
    sdk_func::warning(QStringLiteral("[files] row %1 has no entry for its icon").arg(_index));
    return QStringLiteral("assets/pages/qv_script/fileIcon.svg");
  }
  return file_display_rules::listIcon(*e);
}

QColor FileDisplayHelper::highlightColor() const {
  if (!_files.fileSelected.contains(true)) {
    return Qt::transparent;
  }
  const QColor selected = QColor::fromRgba(ui_widgets::colors::fileRowSelected);
  if (_files.fileSelected.value(_index)) {
    return selected;
  }
  return _isHover ? ui_widgets::withOpacity(selected, 0.25) : QColor(Qt::transparent);
}

void FileDisplayHelper::paintEvent(QPaintEvent *) {
  const auto *e = entry();
  if (!e) {
    return;
  }
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor back = highlightColor();
  if (back.alpha() > 0) {
    p.setPen(Qt::NoPen);
    p.setBrush(back);
    p.drawRoundedRect(QRectF(rect()).adjusted(2, 1, -2, -1), 4, 4);
  }
  const QList<QRectF> cols = listColumns(QRectF(rect()));
  const QColor grey = QColor::fromRgba(ui_widgets::colors::iconGrey);
  ui_widgets::paintIcon(p, filesIcon(), QRectF(cols[0].left(), cols[0].center().y() - 9, 18, 18), grey);
  const QFont font = ui_widgets::uiFont(12);
  const QFontMetricsF fm(font);
  p.setFont(font);
  p.setPen(Qt::white);
  const QRectF nameRect = cols[0].adjusted(26, 0, 0, 0);
  const auto text = [e](const char *key) {
    const auto it = e->find(key);
    return it != e->end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
  };
  p.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
             fm.elidedText(text("name"), Qt::ElideRight, nameRect.width()));
  p.setPen(grey);
  p.drawText(cols[1], Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
             fm.elidedText(dateFormat(text("lastChangeTime")), Qt::ElideRight, cols[1].width()));
  const auto size = e->find("size");
  const QString sizeText =
      (size != e->end() && size->is_number() ? QString::fromStdString(size->dump()) : QString()) +
      QStringLiteral(" B");
  p.drawText(cols[2], Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
             fm.elidedText(sizeText, Qt::ElideRight, cols[2].width()));
  p.drawText(cols[3], Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
             fm.elidedText(fileType(), Qt::ElideRight, cols[3].width()));
  p.setPen(Qt::white);
  p.drawText(cols[4], Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("..."));
}

void FileDisplayHelper::enterEvent(QEnterEvent *event) {
  QWidget::enterEvent(event);
  _isHover = true;
  update();
}

void FileDisplayHelper::leaveEvent(QEvent *event) {
  QWidget::leaveEvent(event);
  if (!_isMenuOpen) {
    _isHover = false;
  }
  update();
}

bool FileDisplayHelper::inActionsColumn(const QPointF &pos) const {
  const QList<QRectF> cols = listColumns(QRectF(rect()));
  return pos.x() >= cols[4].left() - 4;
}

void FileDisplayHelper::mousePressEvent(QMouseEvent *event) {
  event->accept();
  if (!_list) {
    return;
  }
  const QPointF windowPos = mapTo(window(), event->position().toPoint());
  const bool onActions = inActionsColumn(event->position());
  if (event->button() == Qt::RightButton) {
    if (!onActions) {
      _list->onPressed(_index);
    }
    showOverlay(windowPos);
    return;
  }
  if (event->button() != Qt::LeftButton) {
    return;
  }
  _list->onPressed(_index);
  if (onActions) {
    showOverlay(windowPos + QPointF(-15, 2));
  }
}

void FileDisplayHelper::mouseDoubleClickEvent(QMouseEvent *event) {
  event->accept();
  if (event->button() == Qt::LeftButton && _list) {
    _list->onDoubleTapDown(_index);
  }
}

void FileDisplayHelper::showOverlay(const QPointF &windowPos) {
  if (!_list) {
    return;
  }
  _isMenuOpen = true;
  ui_widgets::OverlaysRightClick::Params params;
  params.items = dcf::fileRowMenuItems(QString());
  QPointer<FileDisplayHelper> self(this);
  params.onPressed = [self](int i) {
    if (self) {
      self->fileActions(i);
    }
  };
  params.onDismiss = [self] {
    if (self) {
      self->menuClosed();
    }
  };
  ui_widgets::WindowOverlaySlot &slot = _list->overlaySlot();
  params.overlayControllers = &slot;
  params.left = windowPos.x();
  params.width = dcf::kMenuWidth;
  params.topPadding = windowPos.y();
  params.deleteLabel = i18n::tr(QStringLiteral("delete"));
  slot.showOverlay(std::make_unique<ui_widgets::OverlaysRightClick>(std::move(params)));
  _isHover = false;
  update();
}

void FileDisplayHelper::menuClosed() {
  _isMenuOpen = false;
  _isHover = false;
  update();
}

void FileDisplayHelper::fileActions(int i) {
  menuClosed();
  globals::statusPollPaused = true;
  file_management::FilesController *files = &_files;
  QPointer<file_management::FilesController> guarded(files);
  printer_hooks::runDetached(
      [](QPointer<file_management::FilesController> controller, int item) -> QCoro::Task<> {
        if (controller) {
          if (item == 0) {
            auto task = controller->uploadFile();
            co_await std::move(task);
          } else if (item == 1) {
            auto task = controller->downloadFile();
            co_await std::move(task);
          } else if (item == 2) {
            auto task = controller->deleteFile();
            co_await std::move(task);
          }
        }
        globals::statusPollPaused = false;
      }(guarded, i),
      QStringLiteral("fileActions"));
}

// ---- DisplayCurrentFilesNew ----

DisplayCurrentFilesNew::DisplayCurrentFilesNew(QWidget *parent) : QWidget(parent), _files(listFiles()) {
  setFocusPolicy(Qt::StrongFocus);
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  auto *sortRow = new QHBoxLayout;
  sortRow->setContentsMargins(12, 6, 0, 6);
  _sortButton = new SortButton([this] { openSortMenu(); }, this);
  sortRow->addWidget(_sortButton);
  sortRow->addStretch();
  outer->addLayout(sortRow);

  // The header and the rows scroll sideways together; the rows scroll up and down
  // below the header.
  auto *sideways = new QScrollArea(this);
  sideways->setFrameShape(QFrame::NoFrame);
  sideways->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  sideways->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  sideways->setWidgetResizable(true);
  auto *content = new QWidget;
  content->setMinimumWidth(dcf::kMinRowWidth);
  auto *column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(new FileInformationBar(content));
  _rowsArea = new QScrollArea(content);
  _rowsArea->setFrameShape(QFrame::NoFrame);
  _rowsArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _rowsArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _rowsArea->setWidgetResizable(true);
  _rowsHost = new QWidget;
  _rowsLayout = new QVBoxLayout(_rowsHost);
  _rowsLayout->setContentsMargins(0, 0, 0, 0);
  _rowsLayout->setSpacing(0);
  _rowsLayout->addStretch();
  _rowsArea->setWidget(_rowsHost);
  column->addWidget(_rowsArea, 1);
  sideways->setWidget(content);
  outer->addWidget(sideways, 1);
  // Touch drags scroll both areas; the mouse wheel and trackpad scroll them too.
  QScroller::grabGesture(sideways->viewport(), QScroller::TouchGesture);
  QScroller::grabGesture(_rowsArea->viewport(), QScroller::TouchGesture);

  // The areas show the window's colour under the rows.
  for (QScrollArea *area : {sideways, _rowsArea}) {
    area->viewport()->setBackgroundRole(QPalette::Window);
    area->widget()->setBackgroundRole(QPalette::Window);
    area->setFocusPolicy(Qt::NoFocus);
  }
  installEventFilter(this);

  connect(&_files, &file_management::FilesController::changed, this, &DisplayCurrentFilesNew::rebuild);
  rebuild();
  setFocus(Qt::OtherFocusReason);
}

DisplayCurrentFilesNew::~DisplayCurrentFilesNew() {
  // A menu still shown goes with the list.
  _slot.reset();
}

ui_widgets::WindowOverlaySlot &DisplayCurrentFilesNew::overlaySlot() {
  if (!_slot) {
    _slot = std::make_unique<ui_widgets::WindowOverlaySlot>(window());
  }
  return *_slot;
}

void DisplayCurrentFilesNew::rebuild() {
  const int wanted = int(_files.fileList.size());
  while (_rows.size() > wanted) {
    delete _rows.takeLast();
  }
  while (_rows.size() < wanted) {
    auto *row = new FileDisplayHelper(int(_rows.size()), this, _files, _rowsHost);
    _rowsLayout->insertWidget(int(_rows.size()), row);
    _rows << row;
  }
  for (FileDisplayHelper *row : _rows) {
    row->update();
  }
}

void DisplayCurrentFilesNew::onPressed(int index) {
  using file_display_rules::Modifier;
  Modifier held = Modifier::None;
  if (_isModifierPressed) {
    held = _lastModifierKey == Qt::Key_Shift ? Modifier::Shift : Modifier::ControlOrMeta;
  }
  const QList<bool> flags = file_display_rules::pressRow(_files.fileSelected, index, held, _anchorIndex);
  _files.updateIsShowDetails(true);
  setFocus(Qt::MouseFocusReason);
  _anchorIndex = index;
  _files.updateFileSelected(flags);
}

void DisplayCurrentFilesNew::onDoubleTapDown(int index) {
  if (index < 0 || std::size_t(index) >= _files.fileList.size()) {
    return;
  }
  const auto &entry = _files.fileList[std::size_t(index)];
  const auto it = entry.find("isfolder");
  if (it != entry.end() && it->is_boolean() && it->get<bool>()) {
    _files.openFolder(index);
  }
}

bool DisplayCurrentFilesNew::_handleKeyEvent(QKeyEvent *event) {
  const int key = event->key();
  if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Meta) {
    _isModifierPressed = event->type() != QEvent::KeyRelease;
    _lastModifierKey = key;
  }
  event->accept();
  return true;
}

bool DisplayCurrentFilesNew::event(QEvent *event) {
  if (event->type() == QEvent::ShortcutOverride) {
    // No shortcut of the window takes a key while the list has the focus.
    event->accept();
    return true;
  }
  return QWidget::event(event);
}

bool DisplayCurrentFilesNew::eventFilter(QObject *watched, QEvent *event) {
  if (watched == this && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
    return _handleKeyEvent(static_cast<QKeyEvent *>(event));
  }
  return QWidget::eventFilter(watched, event);
}

void DisplayCurrentFilesNew::openSortMenu() {
  const QPointF at = _sortButton->mapTo(window(), QPoint(0, 0));
  OverlaysSort::Entries entries;
  for (int k = 0; k < file_management::kSortKeyCount; ++k) {
    entries.append({i18n::tr(file_management::sortKeyText(k)), _sortFlags.value(k)});
  }
  QPointer<DisplayCurrentFilesNew> self(this);
  ui_widgets::WindowOverlaySlot &slot = overlaySlot();
  slot.showOverlay(std::make_unique<OverlaysSort>(
      entries,
      [self] {
        if (self) {
          self->rebuild();
        }
      },
      [self](int k) {
        if (self) {
          self->chooseSort(k);
        }
      },
      &slot, at.x(), at.y() + 26));
}

void DisplayCurrentFilesNew::chooseSort(int key) {
  for (int k = 0; k < _sortFlags.size(); ++k) {
    _sortFlags[k] = k == key;
  }
  _files.updateSortType(key);
  _files.sortFiles();
}
