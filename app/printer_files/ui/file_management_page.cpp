/*
 * Builds the printer-files page: action buttons on top, the category menu at the left, the folder
 * path above the file list, and the details panel at the right. The state lives in one
 * FilesController, which the widgets change directly or through tasks started with
 * printer_hooks::runDetached. Its changed signal then leads back to
 * FileManageMenuSelector::follow, which moves the highlight, and to FileManagementPage::rebuild,
 * which redraws the path and swaps the list for the empty state. Clicks travel up through
 * std::function callbacks that carry an index, and the numbering shifts between zero-based menu
 * indices and one-based entry numbers on the way.
 */
#include "printer_files/ui/file_management_page.h"

#include "printer_files/files_controller.h"
#include "printer_files/ui/display_current_files_new.h"
#include "printer_files/ui/files_details.h"

#include "core/clock.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "printers/printer_page_hooks.h"
#include "settings_pages/batch_send.h"
#include "shell/my_home_page.h"
#include "shell/widgets/clock_animation.h"
#include "shell/widgets/extended_function_button.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/label_editor_function_icon.h"
#include "shell/widgets/tooltip_custom.h"
#include "shell/widgets/ui_style.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The menu and the page each look the controller up once and keep the reference for life, so the
// controller has to outlive both widgets.
file_management::FilesController &pageFiles() {
  return core::ServiceLocator::instance().find<file_management::FilesController>();
}

// A plain QWidget fills itself with its palette's Window colour only when autoFillBackground is
// on, so the flag and the palette belong together. Only the thickness is fixed at 1; the layout
// stretches the other direction unless the caller fixes it too, as the header does with its 20
// pixel separator.
QWidget *pageRule(bool vertical, QWidget *parent) {
  auto *line = new QWidget(parent);
  line->setAutoFillBackground(true);
  QPalette pal = line->palette();
  pal.setColor(QPalette::Window, QColor::fromRgba(ui_widgets::colors::disabledFill));
  line->setPalette(pal);
  if (vertical) {
    line->setFixedWidth(1);
  } else {
    line->setFixedHeight(1);
  }
  return line;
}

// The menu's entries: menu index and text key, in screen order (no entry for the
// locked category).
struct PageMenuEntry {
  // Zero-based index into the controller's btns and fileTypeSelected lists, not the position on
  // screen. The two part at the last entry, which has index 5 but stands in the fifth place
  // because 4 is left out.
  int menuIndex;
  const char *key;
};
constexpr PageMenuEntry kPageMenuEntries[] = {
    {0, "font"}, {1, "graphics"}, {2, "user"}, {3, "logs"}, {5, "DEF_LANG_LABEL_FORMATS"}};

// The highlight's offset for a menu index: 0, 32, 64, 96, and 128 for label formats.
qreal highlightFor(int menuIndex) {
  // Index 5 needs its own case because no entry is shown for 4: it stands in the fifth place, four
  // steps down, so 4 * 32 = 128. The general formula would give 160, one step too low.
  if (menuIndex == 5) {
    return 128;
  }
  return menuIndex <= 0 ? 0 : 32.0 * menuIndex;
}

class PageEmptyState : public QWidget {
 public:
  explicit PageEmptyState(QWidget *parent) : QWidget(parent) {}

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Height of icon, gap and text, 122 together. Taking 100 off the widget's height before
    // halving lifts the group 50 pixels above the true centre: at height 522, top is (522 - 100 -
    // 122) / 2 = 150 and the text begins at 252.
    const qreal group = 90 + 12 + 20;
    const qreal top = (height() - 100 - group) / 2;
    ui_widgets::paintIcon(p, QStringLiteral("assets/pages/file_manage/emptyFolder.svg"),
                          QRectF(width() / 2.0 - 45, top, 90, 90),
                          QColor::fromRgba(ui_widgets::colors::iconGrey));
    p.setFont(ui_widgets::uiFont(13));
    p.setPen(QColor::fromRgba(ui_widgets::colors::iconGrey));
    p.drawText(QRectF(0, top + 102, width(), 20), Qt::AlignCenter,
               i18n::tr(QStringLiteral("noContentWasObtained")));
  }
};

}  // namespace

namespace files_page_actions {

// Gives the batch callbacks a task to return when the controller is gone, so that the step reports
// false instead of calling through a null pointer.
QCoro::Task<bool> refusedBatchStep() {
  co_return false;
}

// The QPointer is taken by value so that the coroutine frame holds its own copy and does not
// depend on the button's lambda. If the controller is already destroyed, the task ends without
// doing anything.
QCoro::Task<> uploadFiles(QPointer<file_management::FilesController> files) {
  if (!files) {
    co_return;
  }
  auto uploading = files->uploadFile_new();
  co_await std::move(uploading);
}

QCoro::Task<> uploadFolder(QPointer<file_management::FilesController> files) {
  if (!files) {
    co_return;
  }
  auto uploading = files->uploadFolder();
  co_await std::move(uploading);
}

// Both parameters are by value because the task can go on after dropEvent has returned and its
// local path list is gone.
QCoro::Task<> dropUpload(QPointer<file_management::FilesController> files, QStringList paths) {
  if (!files) {
    co_return;
  }
  auto uploading = files->uploadDroppedItems(std::move(paths));
  co_await std::move(uploading);
}

// The batch upload: the chosen files go to every ticked printer.
QCoro::Task<> batchUpload(QPointer<file_management::FilesController> files) {
  // The batch run is not awaited here: this task ends as soon as batchSend returns, and the
  // co_return is what makes the function a coroutine with the same task type as the other button
  // actions. The callback keeps its own QPointer and tests it at each call, since the controller
  // may vanish between two steps.
  batch_send::batchSend(
      i18n::tr(QStringLiteral("batchSend")), [files](bool first, bool second, bool refresh, bool fourth) {
        return files ? files->uploadFile_new(first, second, refresh, fourth) : refusedBatchStep();
      });
  co_return;
}

// The batch delete: the printers, then the categories, then the run.
QCoro::Task<> batchDelete(QPointer<file_management::FilesController> files) {
  // Same shape as batchUpload, with the four flags handed on unchanged to the delete call.
  batch_send::batchSend(
      i18n::tr(QStringLiteral("deleteAllFile")), [files](bool first, bool second, bool refresh, bool fourth) {
        return files ? files->deleteAllFileNew(first, second, refresh, fourth) : refusedBatchStep();
      });
  co_return;
}

}  // namespace files_page_actions

FileDropArea::FileDropArea(std::function<void(QStringList)> onDrop, QWidget *parent)
    : QWidget(parent), _onDrop(std::move(onDrop)) {
  // Without this Qt delivers no drag or drop events to the widget, and none of the handlers below
  // would run.
  setAcceptDrops(true);
}

void FileDropArea::dragEnterEvent(QDragEnterEvent *event) {
  // A drag without URLs, such as plain text, is left unaccepted here, so Qt does not go on to
  // offer the drop to this widget.
  if (event->mimeData()->hasUrls()) {
    event->acceptProposedAction();
  }
}

void FileDropArea::dragMoveEvent(QDragMoveEvent *event) {
  if (event->mimeData()->hasUrls()) {
    event->acceptProposedAction();
  }
}

void FileDropArea::dropEvent(QDropEvent *event) {
  QStringList paths;
  for (const QUrl &url : event->mimeData()->urls()) {
    if (url.isLocalFile()) {
      paths << url.toLocalFile();
    }
  }
  event->acceptProposedAction();
  if (!paths.isEmpty() && _onDrop) {
    _onDrop(paths);
  }
}

// ---- TopbarTitle ----

TopbarTitle::TopbarTitle(QString title, QString subtitle, std::function<void()> onTap,
                         std::function<void()> onLongPress, std::function<void()> onLongPressEnd,
                         QWidget *parent)
    : QWidget(parent),
      _title(std::move(title)),
      _subtitle(std::move(subtitle)),
      _onTap(std::move(onTap)),
      _onLongPress(std::move(onLongPress)),
      _onLongPressEnd(std::move(onLongPressEnd)) {
  setCursor(Qt::PointingHandCursor);
  setFixedHeight(48);
}

QSize TopbarTitle::sizeHint() const {
  // The wider of the two lines decides. The cast cuts off the fraction and the 4 extra pixels make
  // up for it: a text 96.7 wide gives 96 + 4 = 100.
  const qreal w = std::max(QFontMetricsF(ui_widgets::uiFont(12)).horizontalAdvance(_title),
                           QFontMetricsF(ui_widgets::uiFont(10)).horizontalAdvance(_subtitle));
  return QSize(int(w) + 4, 48);
}

void TopbarTitle::paintEvent(QPaintEvent *) {
  QPainter p(this);
  const QFont title = ui_widgets::uiFont(12);
  const QFont sub = ui_widgets::uiFont(10);
  const qreal th = QFontMetricsF(title).height();
  const qreal sh = QFontMetricsF(sub).height();
  // Centres the two lines as one block with a gap of 1.89 between them. The same gap has to be
  // used again where the subtitle is drawn.
  const qreal top = (height() - th - 1.89 - sh) / 2;
  p.setFont(title);
  p.setPen(Qt::white);
  p.drawText(QRectF(0, top, width(), th), Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetricsF(title).elidedText(_title, Qt::ElideRight, width()));
  p.setFont(sub);
  p.setPen(QColor::fromRgba(ui_widgets::colors::subtitle));
  p.drawText(QRectF(0, top + th + 1.89, width(), sh), Qt::AlignLeft | Qt::AlignVCenter, _subtitle);
}

void TopbarTitle::mouseReleaseEvent(QMouseEvent *event) {
  // The callback may be empty, as it is for the page's own header title; a click then does
  // nothing.
  if (event->button() == Qt::LeftButton && _onTap) {
    _onTap();
  }
}

// ---- UtilityMenuItems ----

UtilityMenuItems::UtilityMenuItems(QString iconAsset, QString label, const QList<bool> *marks,
                                   int entryNumber, std::function<void(int)> onPressed, QWidget *parent)
    : QWidget(parent),
      _iconAsset(std::move(iconAsset)),
      _label(std::move(label)),
      _marks(marks),
      _entryNumber(entryNumber),
      _onPressed(std::move(onPressed)) {
  setFixedSize(FileManageMenuSelector::EntryWidth, FileManageMenuSelector::EntryHeight);
  setCursor(Qt::PointingHandCursor);
}

// Entry numbers count from 1 and marks from 0, so the label formats entry, number 6, reads mark 5.
// The marks are the controller's live list, held by pointer and not owned, so a repaint is enough
// to show a new selection. QList::value returns false when the list is shorter than the index asks
// for.
bool UtilityMenuItems::_isSelected() const {
  if (_entryNumber < 1 || _entryNumber > 6 || !_marks) {
    return false;
  }
  return _marks->value(_entryNumber - 1);
}

void UtilityMenuItems::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor color = _isSelected() ? QColor(Qt::white) : QColor::fromRgba(ui_widgets::colors::iconGrey);
  ui_widgets::paintIcon(p, _iconAsset, QRectF(12, 8, 16, 16), color);
  p.setPen(color);
  ui_widgets::drawText(p, label());
  ui_widgets::paintIcon(p, QStringLiteral("assets/pages/file_manage/file_down.svg"),
                        QRectF(width() - 22, 10, 12, 12), color);
}

// Between the icon and the arrow; a label too long for one line takes two, smaller.
ui_widgets::PlacedText UtilityMenuItems::label() const {
  return ui_widgets::wholeTextIn(_label, QRectF(36, 0, 82, height()), ui_widgets::uiFont(12),
                                 Qt::AlignLeft | Qt::AlignVCenter, 9);
}

void UtilityMenuItems::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && _onPressed) {
    // Turns the entry number back into the zero-based menu index that
    // FileManageMenuSelector::onPressed expects.
    _onPressed(_entryNumber - 1);
  }
}

// ---- FileManageMenuSelector ----

FileManageMenuSelector::FileManageMenuSelector(std::function<void(int)> onCategory, QWidget *parent)
    : QWidget(parent),
      _files(pageFiles()),
      _onCategory(std::move(onCategory)),
      _highlight(new ui_widgets::ClockAnimation(0, this)) {
  setFixedWidth(Width);
  for (const PageMenuEntry &e : kPageMenuEntries) {
    auto *item = new UtilityMenuItems(
        QStringLiteral("assets/pages/file_manage/directory.svg"), i18n::tr(QLatin1String(e.key)),
        &_files.btns, e.menuIndex + 1, [this](int index) { onPressed(index); }, this);
    // The place comes from the number of entries already added, not from the menu index, so index
    // 5 lands in the fifth slot with no hole for 4. highlightFor has to stay in step with this
    // placement, or the highlight would sit beside its entry.
    item->move(int((Width - EntryWidth) / 2), int(TopGap + EntryHeight * _entries.size()));
    _entries << item;
  }
  // Starts the highlight at the controller's present offset without a slide, so a page built again
  // opens with the current category already marked.
  _highlight->setValue(_files.selectH);
  connect(_highlight, &ui_widgets::ClockAnimation::valueChanged, this, qOverload<>(&QWidget::update));
  connect(&_files, &file_management::FilesController::changed, this, &FileManageMenuSelector::follow);
}

FileManageMenuSelector::~FileManageMenuSelector() = default;

qreal FileManageMenuSelector::highlightOffset() const {
  return _highlight->value();
}

void FileManageMenuSelector::follow() {
  // qFuzzyCompare is of no use when one side is 0, which is the first entry's offset, so both
  // sides are shifted by 1. The comparison is with the animation's target, not its current value,
  // so further changed signals during a slide do not start it again.
  if (!qFuzzyCompare(_highlight->target() + 1, _files.selectH + 1)) {
    _highlight->animateTo(_files.selectH, SlideMs, ui_widgets::easeInOutQuint());
  }
  // Repainted on every change, even when the highlight stays, because the entries read their marks
  // only while painting.
  for (UtilityMenuItems *item : _entries) {
    item->update();
  }
}

void FileManageMenuSelector::onPressed(int index) {
  // User files and label formats are refused on these printers before any state is touched, so the
  // old category stays marked.
  if ((index == 2 || index == 5) && file_management::printerIsSeries8Or9()) {
    printer_hooks::showTip(QStringLiteral("0x0036"), QStringLiteral("notSupportOption"));
    return;
  }
  // An upload blocks every category change. The tip is shown only when another category was
  // clicked; a click on the one already marked is ignored silently.
  if (globals::isFileUploading) {
    if (!_files.btns.value(index)) {
      printer_hooks::showTip(QStringLiteral("0x0035"), QStringLiteral("fileUploading"));
    }
    return;
  }
  // Leaves exactly one button marked for a valid index. Logs, index 3, is the exception in the
  // second list: its button is marked but no file type is selected. For index 1, btns[1] and
  // fileTypeSelected[1] are both true; for index 3, only btns[3] is.
  for (int i = 0; i < file_management::kCategoryCount; ++i) {
    _files.btns[i] = i == index;
    _files.fileTypeSelected[i] = i == index && index != 3;
  }
  _files.refresh();
  // The marks and the offset are in place before the callback at the end, which on this page
  // starts switchMenus, so that task begins with state that already describes the new category.
  _files.selectH = highlightFor(index);
  _files.updateBtns(_files.btns);
  if (_onCategory) {
    _onCategory(index);
  }
}

void FileManageMenuSelector::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgba(ui_widgets::colors::fileRowSelected));
  // Drawn by the parent and so beneath the entries, which paint only icon, text and arrow and let
  // the highlight show through.
  p.drawRoundedRect(QRectF((Width - EntryWidth) / 2.0, TopGap + _highlight->value(), EntryWidth, EntryHeight),
                    6, 6);
}

// ---- FolderMenu ----

FolderMenu::FolderMenu(std::function<void(int)> onPressed, QString label, int value, QWidget *parent)
    : QWidget(parent), _onPressed(std::move(onPressed)), _label(std::move(label)), _value(value) {
  setCursor(Qt::PointingHandCursor);
  // Uses the label set in the initializer list. The size is fixed once, so a new label needs a new
  // widget, which is how rebuildPath handles it.
  setFixedSize(sizeHint());
}

QSize FolderMenu::sizeHint() const {
  const qreal text = QFontMetricsF(ui_widgets::uiFont(12)).horizontalAdvance(_label);
  // The parts before the text add up to 40, the x at which paintEvent starts the label, and 10 are
  // left after it. A text 52.6 wide gives a width of 102.
  return QSize(int(8 + 6 + 20 + 6 + text + 10), 50);
}

void FolderMenu::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor grey = QColor::fromRgba(ui_widgets::colors::iconGrey);
  p.save();
  // The origin moves to the arrow's centre first, so the arrow turns in place; restoring the
  // painter afterwards keeps the folder icon and label upright.
  p.translate(4, height() / 2.0);
  p.rotate(-90);
  ui_widgets::paintIcon(p, QStringLiteral("assets/sidebar/arrow.svg"), QRectF(-4, -4, 8, 8), grey);
  p.restore();
  ui_widgets::paintIcon(p, QStringLiteral("assets/pages/file_manage/directory.svg"),
                        QRectF(14, height() / 2.0 - 10, 20, 20), grey);
  p.setFont(ui_widgets::uiFont(12));
  p.setPen(Qt::white);
  p.drawText(QRectF(40, 0, width() - 40, height()), Qt::AlignLeft | Qt::AlignVCenter, _label);
}

void FolderMenu::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && _onPressed) {
    _onPressed(_value);
  }
}

// ---- FileManagementPage ----

FileManagementPage::FileManagementPage(QWidget *parent) : QWidget(parent), _files(pageFiles()) {
  setAutoFillBackground(true);
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  // Header: title block at the left, the actions right-aligned.
  auto *header = new QWidget(this);
  header->setFixedHeight(48);
  auto *headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(20, 0, 20, 0);
  headerRow->setSpacing(0);
  headerRow->addWidget(new TopbarTitle(i18n::tr(QStringLiteral("fileManager")),
                                       i18n::tr(QStringLiteral("fileManagerVersion")), {}, {}, {}, header));
  headerRow->addStretch();

  QPointer<FileManagementPage> self(this);
  const auto iconButton = [&](const char *tip, const char *asset, std::function<QCoro::Task<>()> action) {
    label_editor::FunctionIconsHelper::Params params;
    params.iconAsset = QString::fromLatin1(asset);
    params.enabled = true;
    // Captures the action by value, because the click comes long after the constructor and the
    // enclosing lambda's references are gone.
    params.onPressed = [action] {
      printer_hooks::runDetached(action(), QStringLiteral("files page header"));
    };
    auto *button = new label_editor::FunctionIconsHelper(params);
    return new ui_widgets::TooltipCustom(i18n::tr(QLatin1String(tip)), button, header);
  };
  headerRow->addWidget(iconButton("DEF_LANG_DELETE", "assets/pages/utility/delete.svg",
                                  [files = &_files] { return files->deleteFile(); }));
  auto *separator = pageRule(true, header);
  separator->setFixedHeight(20);
  headerRow->addSpacing(4);
  headerRow->addWidget(separator);
  headerRow->addSpacing(4);
  headerRow->addWidget(iconButton("DEF_LANG_SAVE", "assets/pages/file_manage/download.svg",
                                  [files = &_files] { return files->downloadFile(); }));
  headerRow->addSpacing(10);

  const auto labelled = [&](const char *key, const char *asset, std::optional<QColor> color,
                            ui_widgets::FunctionButtonBase::Action action) {
    ui_widgets::ExtendedFunctionBtn::ExtendedParams params;
    params.base.onPressed = std::move(action);
    params.base.label = i18n::tr(QLatin1String(key));
    params.base.iconAsset = QString::fromLatin1(asset);
    params.base.active = globals::isConnected;
    params.base.activeColor = color;
    auto *button = new ui_widgets::ExtendedFunctionBtn(params, header);
    // The button and its parameters go into two lists at the same index. rebuild relies on that
    // pairing to switch a button on or off when the connection changes, so one must not be added
    // without the other.
    _connectedButtons << button;
    _buttonParams << params;
    return button;
  };
  QPointer<file_management::FilesController> files(&_files);
  _batchDelete = labelled("deleteAllFile", "assets/pages/topbar/trash_can.svg", QColor(0xC0, 0x3A, 0x3A),
                          [files] { return files_page_actions::batchDelete(files); });
  headerRow->addWidget(_batchDelete);
  // The gap is a widget rather than layout spacing so that rebuild can shrink it to 0 when the
  // delete button is hidden for logs.
  _batchDeleteGap = new QWidget(header);
  _batchDeleteGap->setFixedWidth(10);
  headerRow->addWidget(_batchDeleteGap);
  headerRow->addWidget(labelled("uploadFile", "assets/pages/utility/import.svg", std::nullopt,
                                [files] { return files_page_actions::uploadFiles(files); }));
  headerRow->addSpacing(10);
  headerRow->addWidget(labelled("uploadFolder", "assets/pages/utility/import.svg", std::nullopt,
                                [files] { return files_page_actions::uploadFolder(files); }));
  headerRow->addSpacing(10);
  headerRow->addWidget(labelled("batchSend", "assets/pages/qv_script/bulkSend.svg", std::nullopt,
                                [files] { return files_page_actions::batchUpload(files); }));
  outer->addWidget(header);
  outer->addWidget(pageRule(false, this));

  // Body: menu, rule, file column, details.
  auto *body = new QHBoxLayout;
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(0);
  _menu = new FileManageMenuSelector(
      [files = &_files](int index) {
        printer_hooks::runDetached(files->switchMenus(index), QStringLiteral("switchMenus"));
      },
      this);
  body->addWidget(_menu);
  body->addWidget(pageRule(true, this));

  auto *fileColumn = new QVBoxLayout;
  fileColumn->setContentsMargins(0, 0, 0, 0);
  fileColumn->setSpacing(0);
  auto *pathScroll = new QScrollArea(this);
  pathScroll->setFixedHeight(50);
  pathScroll->setFrameShape(QFrame::NoFrame);
  pathScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  pathScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  pathScroll->setWidgetResizable(true);
  pathScroll->viewport()->setBackgroundRole(QPalette::Window);
  auto *pathHost = new QWidget;
  pathHost->setBackgroundRole(QPalette::Window);
  _pathRow = new QHBoxLayout(pathHost);
  _pathRow->setContentsMargins(16, 0, 16, 0);
  _pathRow->setSpacing(4);
  pathScroll->setWidget(pathHost);
  fileColumn->addWidget(pathScroll);
  fileColumn->addWidget(pageRule(false, this));

  // The drop area is the parent of both the list and the empty state, so files can also be dropped
  // where the folder shows nothing yet.
  auto *areaHost = new FileDropArea(
      [files](QStringList paths) {
        printer_hooks::runDetached(files_page_actions::dropUpload(files, std::move(paths)),
                                   QStringLiteral("files drop"));
      },
      this);
  _dropArea = areaHost;
  _fileArea = new QStackedLayout(areaHost);
  _list = new DisplayCurrentFilesNew(areaHost);
  _empty = new PageEmptyState(areaHost);
  _fileArea->addWidget(_list);
  _fileArea->addWidget(_empty);
  fileColumn->addWidget(areaHost, 1);
  body->addLayout(fileColumn, 1);

  _details = new FilesDetails(this);
  body->addWidget(_details);
  outer->addLayout(body, 1);

  // Connected only after the path row, file area and details exist, because rebuild uses them
  // without null checks.
  connect(&_files, &file_management::FilesController::changed, this, &FileManagementPage::rebuild);

  // Every visit starts at the root of the font category; the page built again in another
  // language goes on where it was.
  if (!home_page_parts::rebuildingForLanguage()) {
    _files.updateVisible();
    _files.updateFolderPath(QString());
    _files.updateSelectH();
    // The first load is put off with a zero delay instead of being started inside the constructor.
    // The page may be destroyed before the callback comes, hence the guarded pointer.
    core::clock().callAfter(0, this, [self] {
      if (self) {
        printer_hooks::runDetached(self->_files.switchMenus(0), QStringLiteral("FileManagementPage start"));
      }
    });
  }
  // Fills the path and picks the list or the empty state at once, without waiting for a first
  // changed signal.
  rebuild();
}

FileManagementPage::~FileManagementPage() {
  // The counterpart of the test in the constructor: when the page is only being rebuilt for
  // another language, the file list has to survive for the page that replaces it.
  if (!home_page_parts::rebuildingForLanguage()) {
    _files.cleanFileList();
  }
}

bool FileManagementPage::showsEmptyState() const {
  return _fileArea->currentWidget() == _empty;
}

QWidget *FileManagementPage::batchDeleteButton() const {
  return _batchDelete;
}

void FileManagementPage::refreshUI() {
  // currentType is one higher than the menu index that switchMenus takes, so the font category,
  // index 0, has type 1.
  printer_hooks::runDetached(_files.switchMenus(_files.currentType - 1), QStringLiteral("refreshUI"));
}

void FileManagementPage::onPressedFolderName(int index) {
  _files.openFolderMenu(index);
}

void FileManagementPage::rebuildPath() {
  // The key joins category and folders, for example Fonts|a/b, and lets changed signals that leave
  // the path alone skip the rebuild. The test for existing segments lets the first call through
  // whatever the key is.
  const QString key = _files.fileTypeName + QLatin1Char('|') + _files.folderNames.join(QLatin1Char('/'));
  if (key == _pathKey && !_segments.isEmpty()) {
    return;
  }
  _pathKey = key;
  // A layout item does not own its widget, so both are deleted. The stretch at the end has no
  // widget, and deleting the null pointer it returns is harmless.
  while (QLayoutItem *item = _pathRow->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  _segments.clear();
  QWidget *host = _pathRow->parentWidget();
  class PathPrinter : public QWidget {
   public:
    explicit PathPrinter(QWidget *parent) : QWidget(parent) { setFixedSize(80, 50); }

   protected:
    void paintEvent(QPaintEvent *) override {
      QPainter p(this);
      p.setRenderHint(QPainter::Antialiasing);
      ui_widgets::paintIcon(p, QStringLiteral("assets/pages/file_manage/printer.svg"),
                            QRectF(0, height() / 2.0 - 10, 20, 20),
                            QColor::fromRgba(ui_widgets::colors::iconGrey));
      p.setFont(ui_widgets::uiFont(12));
      p.setPen(Qt::white);
      p.drawText(QRectF(26, 0, width() - 26, height()), Qt::AlignLeft | Qt::AlignVCenter,
                 i18n::tr(QStringLiteral("printer")));
    }
  };
  _pathRow->addWidget(new PathPrinter(host));
  QPointer<FileManagementPage> self(this);
  // The first segment stands for the category itself: a click loads it again and clears the folder
  // path. Its value of 0 is not used, and the guarded pointer covers a page that is already gone.
  auto *category = new FolderMenu(
      [self](int) {
        if (self) {
          self->refreshUI();
          self->_files.updateFolderPath(QString());
        }
      },
      _files.fileTypeName, 0, host);
  _segments << category;
  _pathRow->addWidget(category);
  // Each folder segment carries its own depth, counted from 0 below the category. With the folders
  // a and b, a click on b calls onPressedFolderName(1).
  for (int i = 0; i < _files.folderNames.size(); ++i) {
    auto *segment = new FolderMenu(
        [self](int at) {
          if (self) {
            self->onPressedFolderName(at);
          }
        },
        _files.folderNames.at(i), i, host);
    _segments << segment;
    _pathRow->addWidget(segment);
  }
  // Takes up the spare width so that the segments stay packed at the left.
  _pathRow->addStretch();
}

void FileManagementPage::rebuild() {
  rebuildPath();
  _fileArea->setCurrentWidget(_files.fileList.empty() ? _empty : static_cast<QWidget *>(_list));
  // Menu index 3 is logs, where deleting on several printers is not offered. The gap goes with the
  // button, so the upload button closes up to the left without a double space.
  const bool logs = _files.currentMenu == 3;
  _batchDelete->setVisible(!logs);
  _batchDeleteGap->setFixedWidth(logs ? 0 : 10);
  for (int i = 0; i < _connectedButtons.size(); ++i) {
    // Parameters are set again only when the connection state has really changed, since rebuild
    // runs on every changed signal from the controller.
    if (_buttonParams[i].base.active != globals::isConnected) {
      _buttonParams[i].base.active = globals::isConnected;
      _connectedButtons[i]->setParams(_buttonParams[i]);
    }
  }
  _details->update();
}
