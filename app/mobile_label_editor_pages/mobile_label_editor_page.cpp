#include "mobile_label_editor_pages/mobile_label_editor_page.h"

#include "core/exception_text.h"

#include "core/clock.h"
#include "core/logger.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals_error_log.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/drafts/label_draft_store.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/setup/mobile_label_editor_controller.h"
#include "mobile_label_editor_pages/chrome/mobile_editor_exit.h"
#include "mobile_label_editor_pages/content_editor_screen_factory.h"
#include "mobile_label_editor_pages/label_format_preview.h"
#include "mobile_label_editor_pages/label_setup_settings_panel.h"
#include "mobile_label_editor_pages/panels/mobile_settings_scroll_affordance.h"
#include "mobile_pages/bottom_safe_inset.h"
#include "mobile_pages/mobile_keyboard_inset.h"
#include "mobile_pages/phone_shell.h"
#include "mobile_pages/show_mobile_dialog_tips.h"
#include "mobile_pages/toast_manager.h"
#include "shell/widgets/clock_animation.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/icon_asset.h"

#include <QApplication>
#include <QCoro/QCoroFuture>
#include <QCoro/QCoroSignal>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPromise>
#include <QPushButton>
#include <QRegion>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <exception>

namespace {

// The last handler of a page action: logged and kept in the error log, never thrown on.
void reportSetupPageFailure(const QString &what, const std::exception_ptr &error) {
  const QString text = core::exceptionText(error);
  sdk_func::error(QStringLiteral("[MobileLabelEditorPage] ") + what, text);
  globals::errorLogs(QStringLiteral("[MobileLabelEditorPage] ") + what + QStringLiteral(": ") + text);
}

PhoneShell *setupPageShellOf(QWidget *widget) {
  for (QWidget *at = widget; at; at = at->parentWidget()) {
    if (auto *shell = qobject_cast<PhoneShell *>(at)) {
      return shell;
    }
  }
  return nullptr;
}

// Ends once object is gone, on a later turn of the event loop. Awaiting qCoro(object,
// &QObject::destroyed) never ends: its queued resumption is tied to the object and is
// dropped with it. Nor does it await a timer's timeout through qCoro: that signal is
// private, and a queued call hands its private argument over as a null reference.
QCoro::Task<> untilDestroyed(QObject *object) {
  if (!object) {
    co_return;
  }
  auto gone = std::make_shared<QPromise<void>>();
  gone->start();
  const QFuture<void> future = gone->future();
  QObject::connect(object, &QObject::destroyed, [gone] { gone->finish(); });
  co_await future;
}

// The phone shell's content editor route; ends when the editor's page is gone.
QCoro::Task<> pushContentEditorInShell(QWidget *page, nlohmann::ordered_json routeArguments) {
  PhoneShell *shell = setupPageShellOf(page);
  if (!shell) {
    throw std::runtime_error("the label setup page is not in the phone shell");
  }
  if (!ContentEditorScreenFactory::open(
          *shell, std::make_shared<const nlohmann::ordered_json>(std::move(routeArguments)))) {
    throw std::runtime_error("the content editor could not be opened");
  }
  co_await untilDestroyed(shell->currentPage());
}

MobileLabelEditorPage::ContentEditorPusher &contentEditorPusher() {
  static MobileLabelEditorPage::ContentEditorPusher pusher = &pushContentEditorInShell;
  return pusher;
}

const QString kSetupAddIcon = QStringLiteral("assets/mobile/labelEditor/icon_add.svg");
const QString kSetupEditIcon = QStringLiteral("assets/mobile/labelEditor/builtin_edit.svg");

// One of the page's white icons, drawn at twice its side for sharp edges.
QIcon setupPageIcon(const QString &asset, int side) {
  QPixmap pixmap(side * 2, side * 2);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  ui_widgets::paintIcon(painter, asset, QRectF(0, 0, side * 2, side * 2), Qt::white);
  painter.end();
  pixmap.setDevicePixelRatio(2);
  return QIcon(pixmap);
}

// The editor's own document open, through the phone's file picker.
QCoro::Task<bool> znteDocumentLoader(MobileLabelContentEditorController &editor) {
  co_return co_await editor.document().loadFromZnte();
}

MobileLabelEditorPage::DocumentLoader &documentLoader() {
  static MobileLabelEditorPage::DocumentLoader loader = &znteDocumentLoader;
  return loader;
}

// Closes the temporary editor of a document open however the open ends.
class TemporaryEditorClose {
 public:
  explicit TemporaryEditorClose(MobileLabelContentEditorController &editor) : _editor(editor) {}
  ~TemporaryEditorClose() { close(); }
  TemporaryEditorClose(const TemporaryEditorClose &) = delete;
  TemporaryEditorClose &operator=(const TemporaryEditorClose &) = delete;
  void close() {
    if (!_editor.isDisposed()) {
      _editor.onClose();
    }
  }

 private:
  MobileLabelContentEditorController &_editor;
};

bool &keyboardDoneBarPlatform() {
  static bool shown = false;  // not iOS
  return shown;
}

bool hasContent(const InMemoryLabelDraftStore::Snapshot &snapshot) {
  return snapshot && snapshot->is_object() && !snapshot->empty();
}

}  // namespace

void MobileLabelEditorPage::setContentEditorPusher(ContentEditorPusher pusher) {
  contentEditorPusher() = pusher ? std::move(pusher) : ContentEditorPusher(&pushContentEditorInShell);
}

void MobileLabelEditorPage::setDocumentLoader(DocumentLoader loader) {
  documentLoader() = loader ? std::move(loader) : DocumentLoader(&znteDocumentLoader);
}

void MobileLabelEditorPage::setKeyboardDoneBarPlatform(bool shown) {
  keyboardDoneBarPlatform() = shown;
}

MobileLabelEditorPage::MobileLabelEditorPage(bool returnSpecToCaller, QWidget *parent)
    : QWidget(parent), _returnSpecToCaller(returnSpecToCaller) {
  setObjectName(QStringLiteral("mobileLabelEditorPage"));
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QStringLiteral("#mobileLabelEditorPage { background: #1E1E1E; } QLabel { color: #DDDDDD; }"));
  setFocusPolicy(Qt::ClickFocus);

  auto &locator = core::ServiceLocator::instance();
  if (auto *previous = locator.tryFind<MobileLabelEditorController>()) {
    previous->onClose();
    locator.remove<MobileLabelEditorController>({}, /*force=*/true);
  }
  _controller = &locator.put(std::make_unique<MobileLabelEditorController>());
  _controller->onInit();
  // No service hands documents opened from outside to this page in this system, so
  // there is nothing to look up here.

  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(parent ? parent : this);
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  // App bar: back, title, document open.
  auto *bar = new QWidget(this);
  bar->setFixedHeight(56);
  auto *barRow = new QHBoxLayout(bar);
  barRow->setContentsMargins(8, 0, 8, 0);
  _back = new QToolButton(bar);
  _back->setObjectName(QStringLiteral("labelSetupBack"));
  _back->setIcon(setupPageIcon(QStringLiteral("assets/mobile/labelEditor/builtin_chevron_left.svg"), 24));
  _back->setIconSize(QSize(24, 24));
  _back->setStyleSheet(QStringLiteral("QToolButton { color: white; font-size: 28px; border: none; }"));
  connect(_back, &QToolButton::clicked, this, [this] { handleExit(); });
  _title = new QLabel(bar);
  _title->setObjectName(QStringLiteral("labelSetupTitle"));
  _title->setAlignment(Qt::AlignCenter);
  _title->setStyleSheet(QStringLiteral("color: white; font-size: 17px; font-weight: 600;"));
  _open = new QToolButton(bar);
  _open->setObjectName(QStringLiteral("labelSetupOpenZnte"));
  _open->setIcon(setupPageIcon(QStringLiteral("assets/mobile/labelEditor/builtin_folder_open.svg"), 24));
  _open->setIconSize(QSize(24, 24));
  _open->setStyleSheet(QStringLiteral("QToolButton { color: white; font-size: 20px; border: none; }"));
  connect(_open, &QToolButton::clicked, this, [this] { openZnteFile(); });
  barRow->addWidget(_back);
  barRow->addWidget(_title, 1);
  barRow->addWidget(_open);
  column->addWidget(bar);

  // Body: preview and settings scrolling above the pinned main button.
  _scroll = new QScrollArea(this);
  _scroll->setObjectName(QStringLiteral("labelSetupScroll"));
  _scroll->setWidgetResizable(true);
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scroll->setStyleSheet(
      QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  auto *content = new QWidget;
  auto *contentColumn = new QVBoxLayout(content);
  const double safeInset = bottom_safe_inset::bottomSafeInset(this);
  const double bottomReserve = units.h(64) + units.w(100) + units.h(14) + 24 + units.h(48) + safeInset;
  _bottomReserve = bottomReserve;
  _content = content;
  contentColumn->setContentsMargins(0, qRound(units.h(30)), 0, qRound(bottomReserve));
  contentColumn->setSpacing(qRound(units.h(30)));
  _preview = new LabelSpecPreview(_controller, content);
  contentColumn->addWidget(_preview);
  _settings = new LabelSetupSettingsPanel(_controller, content);
  _settings->onNumberFocusChanged = [this](bool focused) {
    if (!_closed && focused != _isNumberInputFocused) {
      _isNumberInputFocused = focused;
      layoutForKeyboard();
    }
  };
  _settings->onKeepVisible = [this](QWidget *row) { keepFieldVisible(row); };
  contentColumn->addWidget(_settings);
  contentColumn->addStretch(1);
  _scroll->setWidget(content);
  _affordance = new MobileSettingsScrollAffordance(_scroll, bottomReserve / units.h(1), this);
  column->addWidget(_affordance, 1);

  // The main button, over the end of the scrolling body.
  auto *bottom = new QWidget(this);
  bottom->setObjectName(QStringLiteral("labelSetupBottomBar"));
  auto *bottomColumn = new QVBoxLayout(bottom);
  bottomColumn->setContentsMargins(0, qRound(units.h(64)), 0, qRound(24 + units.h(48) + safeInset));
  bottomColumn->setSpacing(qRound(units.h(14)));
  _main = new QToolButton(bottom);
  _main->setObjectName(QStringLiteral("labelSetupMainButton"));
  _main->setFixedSize(qRound(units.w(100)), qRound(units.w(100)));
  _main->setStyleSheet(
      QStringLiteral("QToolButton { color: white; font-size: 40px; background: #2C2C2C;"
                     " border: 1px solid #5A5A5A; border-radius: 16px; }"));
  connect(_main, &QToolButton::clicked, this, [this] { runMainButton(); });
  _caption = new QLabel(bottom);
  _caption->setObjectName(QStringLiteral("labelSetupMainCaption"));
  _caption->setAlignment(Qt::AlignCenter);
  bottomColumn->addWidget(_main, 0, Qt::AlignHCenter);
  bottomColumn->addWidget(_caption);
  // The bar takes taps from the main button's top down (its mask, set with its place);
  // the fade above the button is a widget of its own that lets taps through to the
  // fields it lies over.
  _bottomFade = new QWidget(this);
  _bottomFade->setObjectName(QStringLiteral("labelSetupBottomFade"));
  _bottomFade->setAttribute(Qt::WA_TransparentForMouseEvents);
  _bottomFade->setAttribute(Qt::WA_StyledBackground);
  _bottomFade->setStyleSheet(
      QStringLiteral("#labelSetupBottomFade { background: qlineargradient(x1:0, y1:0, x2:0, y2:0.4,"
                     " stop:0 rgba(30,30,30,0), stop:1 rgba(30,30,30,255)); }"));
  _bottomBar = bottom;  // over the end of the body, placed in resizeEvent
  // The "Done" bar over the keyboard.
  _doneBar = new QWidget(this);
  _doneBar->setObjectName(QStringLiteral("label_spec_keyboard_done_bar"));
  _doneBar->setAttribute(Qt::WA_StyledBackground);
  _doneBar->setStyleSheet(
      QStringLiteral("#label_spec_keyboard_done_bar { background: #2A2A2A;"
                     " border-top: 1px solid #444; border-bottom: 1px solid #444; }"));
  auto *doneRow = new QHBoxLayout(_doneBar);
  doneRow->setContentsMargins(12, 0, 12, 0);
  doneRow->addStretch(1);
  auto *done = new QPushButton(_doneBar);
  done->setObjectName(QStringLiteral("label_spec_keyboard_done"));
  done->setFlat(true);
  done->setStyleSheet(QStringLiteral("color: #4C9AFF; border: none; font-size: 16px;"));
  done->setText(i18n::tr(QStringLiteral("mobileLabelEditorDone")));
  connect(done, &QPushButton::clicked, this, [this] { dismissKeyboard(); });
  doneRow->addWidget(done);
  _doneBar->hide();
  connect(&MobileKeyboardInset::instance(), &MobileKeyboardInset::bottomChanged, this,
          &MobileLabelEditorPage::layoutForKeyboard);

  connect(_controller, &MobileLabelEditorController::labelNameChanged, this,
          &MobileLabelEditorPage::refreshChrome);
  connect(&InMemoryLabelDraftStore::instance(), &InMemoryLabelDraftStore::draftsChanged, this,
          &MobileLabelEditorPage::refreshChrome);
  refreshChrome();
  layoutForKeyboard();
}

MobileLabelEditorPage::~MobileLabelEditorPage() {
  _closed = true;
  auto &locator = core::ServiceLocator::instance();
  if (locator.tryFind<MobileLabelEditorController>() == _controller && _controller) {
    _controller->onClose();
    locator.remove<MobileLabelEditorController>({}, /*force=*/true);
  }
}

void MobileLabelEditorPage::refreshChrome() {
  if (!_controller) {
    return;
  }
  const QString name = _controller->labelName();
  _title->setText(name.isEmpty() ? i18n::tr(QStringLiteral("mobileLabelEditorUnnamedLabel")) : name);
  _open->setToolTip(i18n::tr(QStringLiteral("mobileLabelEditorOpenZnteFile")));
  const bool content = hasContent(InMemoryLabelDraftStore::instance().contentSnapshot());
  const QString asset = content ? kSetupEditIcon : kSetupAddIcon;
  const int side = qRound(ui_widgets::DesignUnits::of(this).w(30));  // follows the screen
  if (_main->property("iconAsset").toString() != asset || _main->iconSize().width() != side) {
    _main->setIcon(setupPageIcon(asset, side));
    _main->setIconSize(QSize(side, side));
    _main->setProperty("iconAsset", asset);
  }
  _caption->setText(i18n::tr(content ? QStringLiteral("mobileLabelEditorContinueEditing")
                                     : QStringLiteral("mobileLabelEditorNew")));
}

nlohmann::ordered_json MobileLabelEditorPage::mainButtonRouteArguments() const {
  const MobileLabelEditorController &c = *_controller;
  nlohmann::ordered_json arguments = nlohmann::ordered_json::object();
  arguments["name"] = c.labelName().toStdString();
  arguments["width"] = c.labelWidth();
  arguments["height"] = c.labelHeight();
  arguments["labelShape"] = c.labelShape();
  arguments["labelCornerRadius"] = c.labelCornerRadius();
  arguments["numCols"] = c.labelColumns();
  arguments["numRows"] = c.numRows();
  arguments["colsGaps"] = c.labelGap();
  arguments["rowsGaps"] = c.rowsGaps();
  arguments["paperWidth"] = c.paperWidth();
  arguments["paperLeftMargin"] = c.paperLeftMargin();
  arguments["isContinuousPaper"] = c.isContinuousPaper();
  arguments["printCopies"] = c.printCopies();
  arguments["printSpeed"] = c.printSpeed();
  arguments["printDensity"] = c.printDensity();
  return arguments;
}

nlohmann::ordered_json MobileLabelEditorPage::documentRouteArguments(
    const MobileLabelContentEditorController &e) {
  nlohmann::ordered_json arguments = nlohmann::ordered_json::object();
  arguments["name"] = e.document().labelName().toStdString();
  arguments["width"] = e.document().labelWidth();
  arguments["height"] = e.document().labelHeight();
  arguments["labelShape"] = e.document().labelShape();
  arguments["labelCornerRadius"] = e.document().labelCornerRadius();
  arguments["numCols"] = e.document().numCols();
  arguments["numRows"] = e.document().numRows();
  arguments["colsGaps"] = e.document().colsGaps();
  arguments["rowsGaps"] = e.document().rowsGaps();
  arguments["paperWidth"] = e.document().paperWidth();
  arguments["paperLeftMargin"] = e.document().paperLeftMargin();
  arguments["isContinuousPaper"] = e.document().isContinuousPaper();
  arguments["printMode"] = e.document().printMode();
  arguments["labelSeparateType"] = e.document().labelSeparateType();
  arguments["printAmount"] = e.document().printAmount();
  arguments["printCopies"] = e.document().printCopies();
  arguments["printSpeed"] = e.document().printSpeed();
  arguments["printDensity"] = e.document().printDensity();
  arguments["offsetTop"] = e.document().offsetTop();
  arguments["offsetLeft"] = e.document().offsetLeft();
  return arguments;
}

QCoro::Task<> MobileLabelEditorPage::openZnteFile() {
  if (_openRunning || _closed || !_controller) {
    co_return;  // a second tap would open a second editor over the first one's controller
  }
  _openRunning = true;
  QPointer<MobileLabelEditorPage> self(this);
  // Never registered: the editor route registers its own controller.
  auto editor = std::make_unique<MobileLabelContentEditorController>();
  TemporaryEditorClose closeEditor(*editor);
  try {
    editor->document().setLabelWidth(_controller->labelWidth());
    editor->document().setLabelHeight(_controller->labelHeight());
    editor->document().setLabelName(_controller->labelName());
    const bool loaded = co_await documentLoader()(*editor);
    if (!self || _closed || !_controller) {
      co_return;
    }
    if (!loaded) {
      closeEditor.close();
      ToastManager::instance().showError(i18n::tr(QStringLiteral("mobileLabelEditorLoadCancelledOrFailed")));
      _openRunning = false;
      co_return;
    }
    _controller->applyDocumentValues(editor->document().labelFormat(), editor->document().printSettings());
    _settings->setNameText(_controller->labelName());

    auto &drafts = InMemoryLabelDraftStore::instance();
    drafts.saveSpecSnapshot(_controller->createSpecSnapshot());
    _controller->setHasUnsavedChanges(false);
    editor->document().cancelPendingRecoverySnapshot();
    drafts.saveContentSnapshot(editor->document().createContentSnapshot());
    co_await contentEditorPusher()(this, documentRouteArguments(*editor));
    closeEditor.close();
    if (!self || _closed || !_controller) {
      co_return;
    }
    syncSpecFromSavedContent();
    refreshChrome();
  } catch (...) {
    closeEditor.close();
    reportSetupPageFailure(QStringLiteral("open document"), std::current_exception());
  }
  if (self) {
    _openRunning = false;
  }
}

void MobileLabelEditorPage::dismissKeyboard() {
  if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) {
    focused->clearFocus();  // a number field commits what was typed
  }
}

void MobileLabelEditorPage::keepFieldVisible(QWidget *row) {
  QPointer<QWidget> target(row);
  core::clock().callAfter(0, this, [this, target] {  // after the next frame's layout
    if (_closed || !target) {
      return;
    }
    const int rowTop = target->mapTo(_scroll->widget(), QPoint(0, 0)).y();
    QScrollBar *bar = _scroll->verticalScrollBar();
    const int wanted =
        std::clamp(rowTop - qRound(_scroll->viewport()->height() * 0.45), bar->minimum(), bar->maximum());
    if (!_scrollAnimation) {
      _scrollAnimation = new ui_widgets::ClockAnimation(bar->value(), this);
      connect(_scrollAnimation, &ui_widgets::ClockAnimation::valueChanged, this,
              [this](qreal value) { _scroll->verticalScrollBar()->setValue(qRound(value)); });
    }
    _scrollAnimation->setValue(bar->value());
    _scrollAnimation->animateTo(wanted, 120, QEasingCurve::OutCubic);
  });
}

void MobileLabelEditorPage::closeWith(Result result) {
  if (_closed) {
    return;
  }
  _closed = true;
  emit finished(std::move(result));
  if (PhoneShell *shell = setupPageShellOf(this); shell && shell->currentPage() == this) {
    shell->pop();
  } else {
    hide();
  }
}

void MobileLabelEditorPage::syncSpecFromSavedContent() {
  const InMemoryLabelDraftStore::Snapshot content = InMemoryLabelDraftStore::instance().contentSnapshot();
  if (!_controller || !hasContent(content)) {
    return;
  }
  // A draft damaged on disk: the values read before the fault stay.
  try {
    _controller->applySpecSnapshot(*content);
  } catch (...) {
    Logger::error(QStringLiteral("[MobileLabelEditorPage] label spec could not be taken back"),
                  core::exceptionText(std::current_exception()));
  }
  _controller->setHasUnsavedChanges(false);
  _settings->setNameText(_controller->labelName());
}

QCoro::Task<> MobileLabelEditorPage::runMainButton() {
  if (_mainRunning || _closed || !_controller) {
    co_return;  // a second tap while the first run waits would open a second editor
  }
  _mainRunning = true;
  QPointer<MobileLabelEditorPage> self(this);
  try {
    dismissKeyboard();
    co_await _controller->rememberCurrentLabelSize();
    if (!self || _closed || !_controller) {
      co_return;
    }
    auto &drafts = InMemoryLabelDraftStore::instance();
    nlohmann::ordered_json spec = _controller->createSpecSnapshot();
    drafts.saveSpecSnapshot(spec);
    const bool written = co_await drafts.flushNow();
    if (!self || _closed || !_controller) {
      co_return;
    }
    if (!written) {
      ToastManager::instance().showError(i18n::tr(QStringLiteral("saveFail")));
      _mainRunning = false;
      co_return;
    }
    _controller->setHasUnsavedChanges(false);
    if (_returnSpecToCaller) {
      closeWith(std::make_shared<const nlohmann::ordered_json>(std::move(spec)));
      co_return;
    }
    drafts.markContentEditorEntered();
    co_await contentEditorPusher()(this, mainButtonRouteArguments());
    if (!self || _closed || !_controller) {
      co_return;
    }
    syncSpecFromSavedContent();
    refreshChrome();
  } catch (...) {
    reportSetupPageFailure(QStringLiteral("main button"), std::current_exception());
  }
  if (self) {
    _mainRunning = false;
  }
}

QCoro::Task<> MobileLabelEditorPage::handleExit() {
  if (_exitRunning || _closed || !_controller) {
    co_return;
  }
  _exitRunning = true;
  QPointer<MobileLabelEditorPage> self(this);
  try {
    dismissKeyboard();
    auto &drafts = InMemoryLabelDraftStore::instance();
    if (!_controller->hasUnsavedChanges()) {
      drafts.deleteCurrentIfEmpty();
      closeWith(_returnSpecToCaller
                    ? std::make_shared<const nlohmann::ordered_json>(_controller->createSpecSnapshot())
                    : nullptr);
      co_return;
    }
    QCoro::Task<MobileDialogResult> asked =
        ShowMobileDialogTips::show(mobile_editor_app_bar::saveDecisionRequest());
    const MobileDialogResult choice = co_await std::move(asked);
    if (!self || _closed || !_controller) {
      co_return;
    }
    if (choice == MobileDialogResult::confirm) {
      nlohmann::ordered_json spec = _controller->createSpecSnapshot();
      drafts.saveSpecSnapshot(spec);
      _controller->setHasUnsavedChanges(false);
      closeWith(_returnSpecToCaller ? std::make_shared<const nlohmann::ordered_json>(std::move(spec))
                                    : nullptr);
      co_return;
    }
    if (choice == MobileDialogResult::middle) {
      drafts.clearRecoverySnapshot();
      drafts.deleteCurrentIfEmpty();
      closeWith(nullptr);
      co_return;
    }
  } catch (...) {
    reportSetupPageFailure(QStringLiteral("exit"), std::current_exception());
  }
  if (self) {
    _exitRunning = false;
  }
}

void MobileLabelEditorPage::popRefused() {
  handleExit();
}

void MobileLabelEditorPage::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  layoutForKeyboard();
}

void MobileLabelEditorPage::layoutForKeyboard() {
  if (!_bottomBar || !_doneBar) {
    return;
  }
  // Sizes in design units of the screen the page is shown on.
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  // The room of the bottom bar, which keeps clear of the system's gesture area.
  const double safeInset = bottom_safe_inset::bottomSafeInset(this);
  _bottomReserve = units.h(64) + units.w(100) + units.h(14) + 24 + units.h(48) + safeInset;
  // The hint sits just above the bottom bar; the affordance takes height units.
  _affordance->setHintBottom(_bottomReserve / units.h(1));
  _main->setFixedSize(qRound(units.w(100)), qRound(units.w(100)));
  refreshChrome();  // the icon's size
  _bottomBar->layout()->setContentsMargins(0, qRound(units.h(64)), 0, qRound(24 + units.h(48) + safeInset));
  _bottomBar->layout()->setSpacing(qRound(units.h(14)));
  _content->layout()->setSpacing(qRound(units.h(30)));
  const double keyboard = MobileKeyboardInset::instance().bottom();
  const bool keyboardUp = keyboard > 0;
  const bool doneShown = keyboardUp && _isNumberInputFocused && keyboardDoneBarPlatform();
  // The body keeps its size; the bars sit over it.
  const int barHeight = _bottomBar->sizeHint().height();
  _bottomBar->setGeometry(0, height() - barHeight, width(), barHeight);
  _bottomBar->setMask(QRegion(0, qRound(units.h(64)), width(), std::max(0, barHeight - qRound(units.h(64)))));
  _bottomBar->setVisible(!keyboardUp);
  _bottomFade->setGeometry(_bottomBar->geometry());
  _bottomFade->setVisible(!keyboardUp);
  _bottomFade->raise();
  _bottomBar->raise();
  constexpr int kDoneBarHeight = 44;
  _doneBar->setGeometry(0, height() - qRound(keyboard) - kDoneBarHeight, width(), kDoneBarHeight);
  _doneBar->setVisible(doneShown);
  _doneBar->raise();
  const double endSpace = _bottomReserve + (keyboardUp ? keyboard : 0) + (doneShown ? kDoneBarHeight : 0);
  _content->layout()->setContentsMargins(0, qRound(units.h(30)), 0, qRound(endSpace));
}

void MobileLabelEditorPage::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
    handleExit();  // the system back never closes the page by itself
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void MobileLabelEditorPage::mousePressEvent(QMouseEvent *event) {
  dismissKeyboard();  // a tap that no control takes
  QWidget::mousePressEvent(event);
}
