/*
 * Builds the script page: a top bar with the run, stop and send buttons, a file selector on the
 * left, and a preview with a terminal on the right. The page creates one QvScriptClass, shares it
 * with its parts and registers it as the current one, through which the free functions and the
 * icon row's services find it. Clicks and drops go to that class or its controller; the class's
 * state callback leads to stateChanges(), which rebuilds the selector, refreshes the top bar,
 * creates or removes the preview and terminal, and lays the area out. Work on the printer runs in
 * coroutines, so callbacks hold guarded or weak pointers and test them before use.
 */
#include "printer_files/ui/qv_script_pages.h"

#include "printer_files/files_transfer_ui.h"
#include "printer_files/qv_script_actions.h"
#include "printer_files/qv_script_class.h"
#include "printer_files/ui/qv_script_terminal.h"
#include "printer_files/ui/users_action_panel.h"

#include "command/cmd_files.h"
#include "command/cmd_scripts_console.h"
#include "core/clock.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "printers/printer_page_hooks.h"
#include "shell/lower_dialog_tips.h"
#include "shell/my_home_page.h"
#include "shell/widgets/drop_downs.h"
#include "shell/widgets/extended_function_button.h"
#include "shell/widgets/file_item_widget.h"
#include "shell/widgets/function_icon_qv_script.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/script_page_services.h"
#include "shell/widgets/topbar_text.h"
#include "shell/widgets/ui_style.h"
#include "transport/report_listener.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QScrollArea>
#include <QScroller>
#include <QTemporaryFile>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

constexpr QRgb kScriptPageBack = 0xFF1E1E1E;
constexpr QRgb kScriptLine = 0xFF3A3A3A;

// The bottom panel of the icon row, as a panel of the script class.
class ScriptLowerPanel final : public ui_widgets::LowerPanel, public file_management::TransferPanel {
 public:
  // Both base classes are needed: the icon row holds the panel as a LowerPanel, and
  // getFilePathsNew() below casts it across to a TransferPanel.
  explicit ScriptLowerPanel(const QString &text) : _tips(std::make_shared<shell::LowerDialogTips>(text)) {}
  void showLoading() override { _tips->showLoading(); }
  void operationDone(bool success) override { finish(success); }
  void setMessage(const QString &text) override { _tips->updateMessage(text); }
  void finish(bool success) override { printer_files_ui::finishLowerDialogTips(_tips, success); }
  void dismiss() override { _tips->dismiss(); }

 private:
  std::shared_ptr<shell::LowerDialogTips> _tips;
};

// The panel the script class reports on: the registered transfer screens' one.
std::shared_ptr<file_management::TransferPanel> scriptPanel(const char *key) {
  return file_management::transferUi().panel(QString::fromLatin1(key));
}

// Answers the icon row's requests from the script controller and the current script class. It
// stores nothing and looks both up on every call, so it can outlive any single page; without a
// current class the list is empty and requests for the printer's files are ignored.
class ScriptServices final : public ui_widgets::ScriptPageServices {
 public:
  QvScriptController &console() const { return qv_script::controller(); }
  int selectionSource() const override { return console().fileSource(); }
  void setSelectionSource(int source) override {
    console().setFileSource(source);
    // What the page offers depends on the source, for example sending is active for source 1, so a
    // change is followed by a refresh.
    console().refresh();
  }
  QString selectedLocalPath() const override { return console().selectedFilePath(); }
  nlohmann::ordered_json localFileTree() const override { return console().localFileTree(); }
  void setLocalFileTree(const nlohmann::ordered_json &tree) override { console().setLocalFileTree(tree); }
  void setPreviewImagePath(const QString &path) override { console().setPreviewImagePath(path); }
  void clearPrinterSelectionFlags() override { console().printerFileSelected().clear(); }
  void updateData(const QString &status) override { console().updateData(status); }
  nlohmann::ordered_json printerFileList() const override {
    std::shared_ptr<QvScriptClass> cls = qv_script::current();
    return cls ? cls->fileList : nlohmann::ordered_json::array();
  }
  // The record that the selected row names: rows leave out repeated and non-script
  // names, so the row's own index does not point into the listing.
  int selectedPrinterFileIndex() const override {
    std::shared_ptr<QvScriptClass> cls = qv_script::current();
    if (!cls) {
      return -1;
    }
    // Records are compared by content. With a folder, x.py and y.py in the listing, a selected
    // y.py gives 2 although it may be the second row shown. A null record gives -1, and of two
    // equal records the first is returned.
    const nlohmann::ordered_json record = cls->selectedPrinterRecord();
    for (std::size_t i = 0; i < cls->fileList.size(); ++i) {
      if (!record.is_null() && cls->fileList[i] == record) {
        return int(i);
      }
    }
    return -1;
  }
  void clearPrinterFileList() override {
    if (std::shared_ptr<QvScriptClass> cls = qv_script::current()) {
      cls->fileList = nlohmann::ordered_json::array();
    }
  }
  void getPrinterFilePaths() override {
    if (std::shared_ptr<QvScriptClass> cls = qv_script::current()) {
      printer_hooks::runDetached(cls->getPrinterFilePaths(), QStringLiteral("qvscript list"));
    }
  }
  void getFilePathsNew(std::shared_ptr<ui_widgets::LowerPanel> panel) override {
    std::shared_ptr<QvScriptClass> cls = qv_script::current();
    // The cast gives null for an empty pointer or a panel of another kind, and the request is then
    // dropped.
    auto transfer = std::dynamic_pointer_cast<file_management::TransferPanel>(panel);
    if (cls && transfer) {
      printer_hooks::runDetached(cls->getFilePathsNew(transfer), QStringLiteral("qvscript folder"));
    }
  }
  // The file is taken by value so that the coroutine's frame owns it while the deletion is
  // awaited.
  QCoro::Task<bool> fileDeleteSingle(nlohmann::ordered_json file) override {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    // The request carries one object with just the name and type; a missing name becomes an empty
    // string and a missing type becomes 3.
    list.push_back({{"name", file.value("name", std::string())}, {"type", file.value("type", 3)}});
    auto deleting = sdk_func::filesDelete(std::move(list));
    const bool deleted = co_await std::move(deleting);
    co_return deleted;
  }
  std::shared_ptr<ui_widgets::LowerPanel> makeLowerPanel(const QString &message) override {
    return std::make_shared<ScriptLowerPanel>(message);
  }
  void showTip(const QString &code, bool iconType, const QString &message) override {
    printer_hooks::showCustomTip(code, iconType, message);
  }
};

ui_widgets::ScriptFileTexts scriptFileTexts() {
  return {.deleteText = i18n::tr(QStringLiteral("DEF_LANG_DELETE")),
          .openFolder = i18n::tr(QStringLiteral("openFolder1")),
          .retrievingFile = i18n::tr(QStringLiteral("retrievingFile")),
          .deleteSuccess = i18n::tr(QStringLiteral("deleteSuccess")),
          .deleteFail = i18n::tr(QStringLiteral("deleteFail"))};
}

bool scriptNoFileSelected(const QString &status) {
  // The icon row's deletion writes "Running..." for the same state.
  return status == QvScriptController::kNoFileStatus || status == QStringLiteral("Running...");
}

// The listener may not be registered, so callers must be ready for null.
ReportListener *scriptReportListener() {
  return core::ServiceLocator::instance().tryFind<ReportListener>();
}

// Does nothing while no script page is registered. It is shared by the selector's button and the
// preview's add button.
void openScriptFolder() {
  if (std::shared_ptr<QvScriptClass> cls = qv_script::current()) {
    printer_hooks::runDetached(cls->getFilePathsNew(scriptPanel("retrievingFile")),
                               QStringLiteral("qvscript folder"));
  }
}

// A labelled button of the file selector and the page ("Open Folder", "Open Terminal").
class ScriptTextButton final : public QWidget {
 public:
  ScriptTextButton(QString text, std::function<void()> onPressed, QWidget *parent)
      : QWidget(parent), _text(std::move(text)), _onPressed(std::move(onPressed)) {
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(26);
    // The 24 px are 12 on either side of the label. The class gives no size hint, so this minimum
    // is what layoutArea() uses for the button's width.
    setMinimumWidth(QFontMetrics(ui_widgets::uiFont(12)).horizontalAdvance(_text) + 24);
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(ui_widgets::colors::functionBlue));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    p.setFont(ui_widgets::uiFont(12));
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignCenter, _text);
  }
  void mouseReleaseEvent(QMouseEvent *event) override {
    // Letting go outside the button cancels the press.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onPressed) {
      _onPressed();
    }
  }

 private:
  QString _text;
  std::function<void()> _onPressed;
};

// The buttons' actions: coroutines of their own with the arguments in their frames, as
// the buttons' parameters (and the lambdas in them) are replaced on every refresh.
QCoro::Task<void> scriptRunPressed(QPointer<QvScriptController> controller) {
  if (controller) {
    auto running = qv_script::execute(*controller);
    co_await std::move(running);
  }
}

QCoro::Task<void> scriptSendPressed(QPointer<QvScriptController> controller) {
  if (controller) {
    auto sending = qv_script::uploadFile(*controller);
    co_await std::move(sending);
  }
}

}  // namespace

// One instance, made on first use, serves every top bar; it can be shared because it has no state
// of its own.
ui_widgets::ScriptPageServices &scriptPageServices() {
  static ScriptServices services;
  return services;
}

// ---- QVScriptTopbar

QVScriptTopbar::QVScriptTopbar(QvScriptController &controller, QWidget *parent)
    : QWidget(parent), _controller(&controller) {
  // The title and the three buttons start with empty parameters and get their texts, icons and
  // actions from the refresh at the end of the constructor.
  _title = new ui_widgets::TopbarText({}, this);
  _icons = new ui_widgets::FunctionIconsQvScript(scriptPageServices(), scriptFileTexts(), this);
  _run = new ui_widgets::ExtendedFunctionBtn({}, this);
  _stop = new ui_widgets::ExtendedFunctionBtn({}, this);
  _send = new ui_widgets::ExtendedFunctionBtn({}, this);
  connect(&controller, &QvScriptController::changed, this, &QVScriptTopbar::refresh);
  // Without a listener the top bar still follows the controller, but the stop button stays
  // inactive because nothing reports a running script.
  if (ReportListener *listener = scriptReportListener()) {
    connect(listener, &ReportListener::updated, this, &QVScriptTopbar::refresh);
    connect(listener, &ReportListener::refreshed, this, &QVScriptTopbar::refresh);
  }
  refresh();
}

// Sets every title and button again from the controller's present state, so it can be called at
// any time and in any order with the other updates.
void QVScriptTopbar::refresh() {
  if (!_controller) {
    return;
  }
  QvScriptController &c = *_controller;
  _title->setParams({.title = scriptNoFileSelected(c.statusText())
                                  ? i18n::tr(QStringLiteral("noFileSelected"))
                                  : c.statusText(),
                     .subtitle = c.versionText()});
  QPointer<QvScriptController> controller = _controller;
  // The press function is moved into the parameters and replaced at the next refresh. This is why
  // run and send pass the controller on as an argument to coroutines of their own.
  auto button = [](const char *key, const char *icon, bool active, std::function<QCoro::Task<void>()> press,
                   std::optional<QColor> colour = std::nullopt) {
    return ui_widgets::ExtendedFunctionBtn::ExtendedParams{
        .base = {.iconPadding = QMarginsF(3, 3, 3, 3),
                 .label = i18n::tr(QString::fromLatin1(key)),
                 .iconAsset = QString::fromLatin1(icon),
                 .onPressed = std::move(press),
                 .active = active,
                 .activeColor = colour}};
  };
  _run->setParams(button("execute", "assets/pages/qv_script/execute.svg", c.canRun(),
                         [controller] { return scriptRunPressed(controller); }));
  // The stop button is active only while the printer reports a running script, whatever is
  // selected in the file list.
  const ReportListener *listener = scriptReportListener();
  QColor red = QColor::fromRgba(ui_widgets::colors::closeRed);
  red.setAlphaF(0.9);
  _stop->setParams(button(
      "shutdown", "assets/pages/qv_script/stop.svg", listener && listener->qvScriptRunning,
      [] { return qv_script::shutdown(); }, red));
  _send->setParams(button("sendToPrinter", "assets/pages/topbar/send.svg", c.fileSource() == 1,
                          [controller] { return scriptSendPressed(controller); }));
  // New labels can change the buttons' widths, so they are placed again. The handler does not use
  // its event, which is why null can be passed.
  resizeEvent(nullptr);
}

void QVScriptTopbar::resizeEvent(QResizeEvent *) {
  _title->setGeometry(16, 0, int(ui_widgets::TopbarText::DefaultWidth), Height - 1);
  // The buttons are placed from the right edge inwards: send, stop, run, then the icon row. In a
  // bar 1000 wide, a send button 100 wide spans 884 to 984 and the stop button ends at 874.
  int x = width() - 16;
  for (ui_widgets::ExtendedFunctionBtn *b : {_send, _stop, _run}) {
    const QSize size = b->sizeHint();
    x -= size.width();
    b->setGeometry(x, (Height - size.height()) / 2, size.width(), size.height());
    x -= 10;
  }
  const QSize icons = _icons->sizeHint();
  x -= icons.width();
  _icons->setGeometry(x, (Height - icons.height()) / 2, icons.width(), icons.height());
}

void QVScriptTopbar::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.fillRect(rect(), QColor::fromRgba(ui_widgets::colors::topbarBack));
}

// ---- DropDownQVScript

DropDownQVScript::DropDownQVScript(QWidget *child, QString title, int level, QWidget *parent)
    : QWidget(parent), _child(child), _title(std::move(title)), _indent(level * 12) {
  auto *layout = new QVBoxLayout(this);
  // The top margin keeps the header strip free, as the header is painted by this widget and has no
  // widget of its own.
  layout->setContentsMargins(0, HeaderHeight + 4, 0, 0);
  layout->setSpacing(0);
  // A section may have no child, as the printer section does before any script name is known; it
  // then shows its header alone.
  if (_child) {
    _child->setParent(this);
    layout->addWidget(_child);
  }
  setCursor(Qt::PointingHandCursor);
}

void DropDownQVScript::toggle() {
  _expanded = !_expanded;
  // A hidden child no longer counts in the layout, so the section shrinks to its header;
  // updateGeometry() makes the surrounding layout ask for the new size.
  if (_child) {
    _child->setVisible(_expanded);
  }
  updateGeometry();
  update();
}

void DropDownQVScript::mouseReleaseEvent(QMouseEvent *event) {
  // Clicks below the header belong to the rows and must not fold the section.
  if (event->position().y() <= HeaderHeight) {
    toggle();
  }
}

void DropDownQVScript::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF arrow(_indent + 2, 2, 12, 12);
  p.save();
  // The origin is moved to the arrow's centre and back, so that the quarter turn of a closed
  // section spins the icon in place.
  p.translate(arrow.center());
  if (!_expanded) {
    p.rotate(-90);
  }
  p.translate(-arrow.center());
  ui_widgets::paintIcon(p, QStringLiteral("assets/sidebar/drop_down.svg"), arrow,
                        QColor::fromRgba(ui_widgets::colors::iconGrey));
  p.restore();
  const QFont font = ui_widgets::uiFont(12, 500);
  p.setFont(font);
  p.setPen(Qt::white);
  // The title gets the space from 6 px after the arrow to 2 px before the right edge, and a longer
  // one is cut with an ellipsis.
  const QRectF text(arrow.right() + 6, 0, width() - arrow.right() - 8, HeaderHeight);
  p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetricsF(font).elidedText(_title, Qt::ElideRight, text.width()));
}

// ---- ScriptFileSelector

namespace {

// Turns the row tree into nested widgets by calling itself for sections. All levels share one flag
// list and one callback, so a row's index must be unique over the whole tree, not just within its
// section. The returned widget has no parent; the caller must place it in one.
QWidget *scriptRowsWidget(const std::vector<ScriptFileRow> &rows, const QList<bool> &flags,
                          const std::function<void(int, const QString &)> &onSelected) {
  auto *box = new QWidget;
  auto *layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  for (const ScriptFileRow &row : rows) {
    if (row.kind == ScriptFileRow::Kind::Section) {
      layout->addWidget(new ui_widgets::DropDown({.child = scriptRowsWidget(row.children, flags, onSelected),
                                                  .title = row.title,
                                                  .level = row.depth}));
    } else {
      layout->addWidget(new ui_widgets::FileItemWidgets({.iconAsset = QvScriptClass::kFileIcon,
                                                         .name = row.title,
                                                         .selectedFlags = flags,
                                                         .index = row.index,
                                                         .onSelected = onSelected,
                                                         .depth = row.depth,
                                                         .path = row.path}));
    }
  }
  return box;
}

}  // namespace

ScriptFileSelector::ScriptFileSelector(std::shared_ptr<QvScriptClass> scriptClass, QWidget *parent)
    : QWidget(parent), _class(std::move(scriptClass)) {
  _scroll = new QScrollArea(this);
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Both scroll bars are off, so the list is moved by dragging, through the scroller gesture set
  // below, or with the wheel.
  _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scroll->setWidgetResizable(true);
  _scroll->setStyleSheet(
      QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: #1E1E1E; }"));
  QScroller::grabGesture(_scroll->viewport(), QScroller::LeftMouseButtonGesture);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(_scroll);
  rebuild();
}

void ScriptFileSelector::rebuild() {
  // Sections keep whether they were open across rebuilds.
  const bool localOpen = !_local || _local->isExpanded();
  // On the first call there are no sections yet, and both count as open.
  const bool printerOpen = !_printer || _printer->isExpanded();
  // The rows' callbacks hold the class weakly: they do not keep it alive, and a click after it is
  // gone does nothing.
  std::weak_ptr<QvScriptClass> weak = _class;
  auto *content = new QWidget;
  auto *layout = new QVBoxLayout(content);
  layout->setContentsMargins(8, 10, 8, 10);
  layout->setSpacing(8);
  QWidget *localChild = nullptr;
  QvScriptController &controller = *_class->controller;
  // Until a folder has been read, the local section offers the "Open Folder" button in place of
  // rows.
  if (controller.localFileTree().empty()) {
    auto *holder = new QWidget;
    auto *h = new QVBoxLayout(holder);
    h->setContentsMargins(12, 4, 0, 0);
    h->addWidget(new ScriptTextButton(i18n::tr(QStringLiteral("openFolder1")), &openScriptFolder, holder), 0,
                 Qt::AlignLeft);
    localChild = holder;
  } else {
    localChild = scriptRowsWidget(_class->generateWidgetsFromFileNew(), controller.localFileSelected(),
                                  [weak](int index, const QString &path) {
                                    if (auto cls = weak.lock()) {
                                      cls->btnPressed(index, path);
                                    }
                                  });
  }
  _local = new DropDownQVScript(localChild, i18n::tr(QStringLiteral("localMachine")), 0);
  layout->addWidget(_local);
  auto *line = new QWidget;
  line->setFixedHeight(1);
  line->setStyleSheet(QStringLiteral("background: #3A3A3A;"));
  layout->addWidget(line);
  QWidget *printerChild = nullptr;
  // Without printer scripts the child stays null, and the section is a header with nothing under
  // it.
  if (!_class->printerScriptNames.isEmpty()) {
    printerChild = scriptRowsWidget(_class->generateWidgetsFromPrinter(), controller.printerFileSelected(),
                                    [weak](int index, const QString &path) {
                                      if (auto cls = weak.lock()) {
                                        cls->btnPressed2(index, path);
                                      }
                                    });
  }
  _printer = new DropDownQVScript(printerChild, i18n::tr(QStringLiteral("printerFiles")), 0);
  layout->addWidget(_printer);
  layout->addStretch(1);
  // The sections were just created, so one whose predecessor was closed is toggled once to close
  // it as well.
  if (!localOpen) {
    _local->toggle();
  }
  if (!printerOpen) {
    _printer->toggle();
  }
  // The old rows go after the event that asked for the rebuild (a click on one of them).
  if (QWidget *old = _scroll->takeWidget()) {
    old->hide();
    old->deleteLater();
  }
  // setWidget() deletes at once any widget the scroll area still holds. Taking the old one out
  // first is what allows its deletion to wait.
  _scroll->setWidget(content);
  // A widget put into a scroll area that is already visible has to be shown explicitly.
  content->show();
}

// Lists the local rows first, then the printer's. The search starts from the two current sections,
// so rows waiting for deletion are not included.
QList<ui_widgets::FileItemWidgets *> ScriptFileSelector::rows() const {
  QList<ui_widgets::FileItemWidgets *> all;
  for (DropDownQVScript *section : {_local, _printer}) {
    if (section) {
      all += section->findChildren<ui_widgets::FileItemWidgets *>();
    }
  }
  return all;
}

// ---- PreviewImage

PreviewImage::PreviewImage(std::shared_ptr<QvScriptClass> scriptClass, QWidget *parent)
    : QWidget(parent), _class(std::move(scriptClass)), _controller(_class->controller) {
  QPointer<PreviewImage> self(this);
  // The class can outlive this widget, as the preview is deleted while the terminal is maximized,
  // so the hook tests a guarded pointer. A new preview installs its own hook over this one.
  _class->updateImg = [self](const QString &path) {
    if (self) {
      self->updateImg(path);
    }
  };
  loadInitImg();
}

PreviewImage::~PreviewImage() = default;

QString PreviewImage::tempPath() const {
  return _temp ? _temp->fileName() : QString();
}

void PreviewImage::loadInitImg() {
  // The placeholder goes to a file of this page's own (readable by this user only),
  // removed with the page: a fixed name in the shared temporary folder could be
  // planted or read by others.
  _temp = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/zantor-preview-XXXXXX.tmp"));
  QFile asset(QStringLiteral(":/assets/label.png"));
  // The file must be open before its name can be used, since QTemporaryFile chooses the name when
  // opening.
  if (_temp->open() && asset.open(QIODevice::ReadOnly)) {
    _temp->write(asset.readAll());
    // The image is loaded again by file name just below, so the buffered bytes have to reach the
    // file first.
    _temp->flush();
    _temp->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  } else {
    sdk_func::warning(QStringLiteral("[qvscript] the preview placeholder could not be written"));
  }
  _previewImg = QImage(tempPath());
  _lastImgPath = tempPath();
  // A picture chosen before this widget existed is picked up here, for example when the preview
  // comes back after a maximized terminal.
  if (!_controller->previewImagePath().isEmpty()) {
    updateImg(_controller->previewImagePath());
  }
  update();
}

void PreviewImage::updateImg(const QString &path) {
  // The placeholder first, with every cached picture dropped, then the file read
  // afresh: a picture rewritten under the same name shows its new contents.
  QPixmapCache::clear();
  _previewImg = QImage(tempPath());
  update();
  QPointer<PreviewImage> self(this);
  // The lambda holds its own copy of the path, since the caller's string may be gone when the
  // delay ends. The file is opened then, not at the time of the call.
  core::clock().callAfter(ReloadDelayMs, this, [self, path] {
    if (!self) {
      return;
    }
    QFile file(path);
    QImage loaded;
    if (file.open(QIODevice::ReadOnly)) {
      loaded = QImage::fromData(file.readAll());
    }
    // A file that cannot be opened or decoded leaves a null image, and the paint handler then
    // draws no picture.
    self->_previewImg = loaded;
    self->_lastImgPath = path;
    self->update();
  });
}

QRectF PreviewImage::addFilesButtonRect() const {
  // As wide as its label (icon, text and margins), at least 180 px, within the area.
  const qreal text =
      QFontMetricsF(ui_widgets::uiFont(13)).horizontalAdvance(i18n::tr(QStringLiteral("clickAddFiles")));
  // A text 100.2 wide needs 101 + 34 + 16 = 151 and gets the minimum of 180; one 200 wide gets
  // 250, or 224 in an area 240 wide. The inner max keeps the upper limit from falling below 180,
  // as std::clamp requires.
  const qreal w = std::clamp(std::ceil(text) + 34 + 16, 180.0, std::max(180.0, width() - 16.0));
  // The button reaches from 34 above the middle to 6 below it. The hint under it ends 36 below, so
  // the two together look centred.
  return QRectF(width() / 2.0 - w / 2, height() / 2.0 - 34, w, 40);
}

void PreviewImage::mouseReleaseEvent(QMouseEvent *event) {
  // The button exists only while no preview path is set; after that, clicks on the picture do
  // nothing.
  if (_controller->previewImagePath().isEmpty() && addFilesButtonRect().contains(event->position())) {
    openScriptFolder();
  }
}

void PreviewImage::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The controller's path decides what is shown, not the loaded image: with no path the area is an
  // invitation to add files, even though the placeholder is loaded.
  if (_controller->previewImagePath().isEmpty()) {
    QPen dotted(QColor::fromRgba(ui_widgets::colors::iconOff), 1.2, Qt::DotLine);
    p.setPen(dotted);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    const QRectF button = addFilesButtonRect();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(ui_widgets::colors::fieldBack));
    p.drawRoundedRect(button, 6, 6);
    ui_widgets::paintIcon(p, QvScriptClass::kFileIcon,
                          QRectF(button.left() + 14, button.center().y() - 8, 14, 16),
                          QColor::fromRgba(ui_widgets::colors::iconGrey));
    p.setFont(ui_widgets::uiFont(13));
    p.setPen(Qt::white);
    p.drawText(button.adjusted(34, 0, -16, 0), Qt::AlignLeft | Qt::AlignVCenter,
               i18n::tr(QStringLiteral("clickAddFiles")));
    p.setFont(ui_widgets::uiFont(12));
    p.setPen(QColor::fromRgba(ui_widgets::colors::hintGrey));
    p.drawText(QRectF(0, button.bottom() + 10, width(), 20), Qt::AlignHCenter | Qt::AlignTop,
               i18n::tr(QStringLiteral("dropAddFiles")));
    return;
  }
  if (_previewImg.isNull()) {
    return;
  }
  // The picture is scaled to fit and centred. One of 300 by 200 in an area of 600 by 600 becomes
  // 600 by 400, starting 100 from the top.
  const QSizeF fitted = QSizeF(_previewImg.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
  const QRectF target((width() - fitted.width()) / 2, (height() - fitted.height()) / 2, fitted.width(),
                      fitted.height());
  p.drawImage(target, _previewImg);
}

// ---- QvScriptPages

QvScriptPages::QvScriptPages(QWidget *parent) : QWidget(parent) {
  // The callbacks hold a guarded pointer because the class and the coroutines started here may
  // still call back after the page is gone.
  QPointer<QvScriptPages> self(this);
  _class = std::make_shared<QvScriptClass>([self] {
    if (self) {
      self->stateChanges();
    }
  });
  _controller = _class->controller;
  // The class is registered before the child widgets are made, since the icon row's services and
  // openScriptFolder() reach it through current().
  qv_script::setCurrent(_class);
  _topbar = new QVScriptTopbar(*_controller, this);
  _selector = new ScriptFileSelector(_class, this);
  _right = new QWidget(this);
  _right->setAcceptDrops(true);
  // The right area is a plain widget, so its drag and drop events are handled by this page's event
  // filter.
  _right->installEventFilter(this);
  _openTerminal = new ScriptTextButton(
      i18n::tr(QStringLiteral("openTerminal")),
      [self] {
        if (self) {
          self->_class->terminalVisible = true;
          self->stateChanges();
        }
      },
      _right);
  // A visit reads the printer's scripts and version; the page built again in another
  // language keeps what the console holds.
  if (!home_page_parts::rebuildingForLanguage()) {
    printer_hooks::runDetached(_class->getPrinterFilePaths(), QStringLiteral("qvscript list"));
    QvScriptController *controller = _controller;
    // The controller is passed as an argument and not captured: arguments are stored in the
    // coroutine's frame, while captures live in the lambda object, which is gone once this
    // statement ends.
    printer_hooks::runDetached(
        [](QPointer<QvScriptController> c) -> QCoro::Task<> {
          if (c) {
            auto checking = qv_script::getQVScriptVersion(*c);
            co_await std::move(checking);
          }
        }(controller),
        QStringLiteral("qvscript version"));
  }
  // The first call also creates the preview and, if it is to be visible, the terminal, and gives
  // everything its place.
  stateChanges();
}

QvScriptPages::~QvScriptPages() {
  // In a rebuild for another language the new page goes on using the console's state, so nothing
  // is cleared.
  if (home_page_parts::rebuildingForLanguage()) {
    return;
  }
  _controller->cleanQvScript();
  if (std::shared_ptr<QvScriptClass> cls = qv_script::current()) {
    cls->cleanPrinterFilePaths();
  }
}

// Brings the widgets into line with the class's terminal flags. It compares what exists with what
// is wanted, so repeated calls without a change create and remove neither preview nor terminal,
// though the selector's rows are built anew each time.
void QvScriptPages::stateChanges() {
  _selector->rebuild();
  _topbar->refresh();
  if (_class->terminalMaximized) {
    // A maximized terminal takes the whole right area. The pointer is reset because layoutArea()
    // and paintEvent() test it to see whether there is a preview.
    delete _preview;
    _preview = nullptr;
  } else if (!_preview) {
    _preview = new PreviewImage(_class, _right);
    _preview->show();
  } else {
    _preview->update();
  }
  if (_class->terminalVisible && !_terminal) {
    _terminal = new PrinterTerminal(_class, _right);
    _terminal->show();
  } else if (!_class->terminalVisible && _terminal) {
    // The terminal is hidden now but deleted from the event loop, so that a request to close it
    // that comes from one of its own handlers can finish.
    _terminal->deleteLater();
    _terminal->hide();
    _terminal = nullptr;
  }
  if (_terminal) {
    _terminal->refresh();
  }
  _openTerminal->setVisible(!_class->terminalVisible);
  layoutArea();
}

void QvScriptPages::dropFolder(const QString &path) {
  // QUrl::toLocalFile() gives an empty string for an address that is not a local file, so such
  // drops are ignored here.
  if (!path.isEmpty()) {
    _class->dragFilePaths(path);
  }
}

bool QvScriptPages::eventFilter(QObject *watched, QEvent *event) {
  if (watched == _right) {
    if (event->type() == QEvent::DragEnter) {
      auto *drag = static_cast<QDragEnterEvent *>(event);
      // A drag without addresses is not accepted, so Qt sends no drop for it. The event counts as
      // handled in both cases.
      if (drag->mimeData()->hasUrls()) {
        drag->acceptProposedAction();
      }
      return true;
    }
    if (event->type() == QEvent::Drop) {
      auto *drop = static_cast<QDropEvent *>(event);
      const QList<QUrl> urls = drop->mimeData()->urls();
      if (!urls.isEmpty()) {
        // Of several dropped items the first is used.
        dropFolder(urls.first().toLocalFile());
      }
      drop->acceptProposedAction();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Places all parts from the sizes of the page and its window. It runs after each state change and
// each resize, and the terminal and preview must already match the class's flags.
void QvScriptPages::layoutArea() {
  const int top = QVScriptTopbar::Height;
  // The bar ends one pixel early, and the separator line painted by the page shows in the gap. The
  // column left free beside the selector serves the same purpose.
  _topbar->setGeometry(0, 0, width(), top - 1);
  const int windowHeight = window() ? window()->height() : height();
  _selector->setGeometry(0, top, ScriptFileSelector::Width, std::max(0, windowHeight - 80));
  const int left = ScriptFileSelector::Width + 1;
  _right->setGeometry(left, top, std::max(0, width() - left), std::max(0, height() - top));
  const int w = _right->width();
  const int h = _right->height();
  int y = 0;
  const int terminalHeight = _terminal ? _terminal->heightFor(windowHeight) : 0;
  if (_preview) {
    // Below the preview, room is kept for the terminal and its separator line, or 40 px for the
    // "Open Terminal" button.
    const int below = _class->terminalVisible ? terminalHeight + 1 : 40;
    const int previewHeight = std::max(80, h - 2 * Gap - below);
    // The preview is one and a half times as wide as it is high, so 400 high gives 600 wide,
    // unless the area is narrower. The height has a floor of 80, even in a low window.
    const int previewWidth = std::min(w - 2 * Gap, previewHeight * 3 / 2);
    _preview->setGeometry((w - previewWidth) / 2, Gap, previewWidth, previewHeight);
    y = Gap + previewHeight + Gap;
  }
  if (_terminal) {
    if (_preview) {
      y += 1;  // the separator line
    }
    // The terminal gets its wanted height or what is left under the preview, whichever is smaller.
    // Without a preview, y is 0 and it starts at the top.
    _terminal->setGeometry(0, y, w, std::min(terminalHeight, std::max(0, h - y)));
  } else {
    // The button has no size hint and reports an invalid size, so the minimum size set in its
    // constructor wins.
    const QSize size = _openTerminal->minimumSizeHint().expandedTo(_openTerminal->minimumSize());
    // The button sits 50 px above the bottom edge, but moves down when the preview reaches further
    // than that.
    _openTerminal->setGeometry((w - size.width()) / 2, std::max(y, h - 50), size.width(), 26);
  }
  // The separator lines are painted from these positions, so the page must be redrawn after every
  // layout.
  update();
}

void QvScriptPages::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  layoutArea();
}

void QvScriptPages::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.fillRect(rect(), QColor::fromRgba(kScriptPageBack));
  const int top = QVScriptTopbar::Height;
  p.fillRect(QRect(0, top - 1, width(), 1), QColor::fromRgba(kScriptLine));
  p.fillRect(QRect(ScriptFileSelector::Width, top, 1, height() - top), QColor::fromRgba(kScriptLine));
  if (_preview && _terminal) {
    // The terminal's position is relative to the right area, which begins at top, so top is added.
    // The line falls in the one pixel that layoutArea() leaves above the terminal.
    p.fillRect(QRect(ScriptFileSelector::Width + 1, top + _terminal->y() - 1, width(), 1),
               QColor::fromRgba(kScriptLine));
  }
}
