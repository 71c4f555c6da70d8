#include "mobile_pages/toast_manager.h"

#include "core/logger.h"
#include "core/service_locator.h"
#include "mobile_pages/assistant_window_overlays.h"
#include "shell/overlay_controllers.h"

#include <algorithm>

namespace {

// A layer is mounted while it exists and is shown.
bool isMounted(const QWidget *layer) {
  return layer && layer->isVisible();
}

// The assistant windows' layers, preferred while they are shown; a layer that is gone
// or hidden is forgotten.
QWidget *assistantLayer() {
  auto *overlays = core::ServiceLocator::instance().tryFind<AssistantWindowOverlays>();
  if (!overlays)
    return nullptr;
  for (QPointer<QWidget> *layer : {&overlays->windowOverlay, &overlays->chatWindowOverlay}) {
    if (isMounted(*layer))
      return *layer;
    *layer = nullptr;
  }
  return nullptr;
}

}  // namespace

ToastEntry::~ToastEntry() {
  remove();
}

void ToastEntry::insertInto(QWidget *layer) {
  QWidget *widget = _builder ? _builder(layer) : new QWidget(layer);
  if (widget->parentWidget() != layer)
    widget->setParent(layer);
  _widget = widget;
  widget->show();
  widget->raise();
}

void ToastEntry::remove() {
  if (QWidget *widget = _widget) {
    _widget = nullptr;
    // Deleted later: the card may be the one asking for its removal.
    widget->hide();
    widget->deleteLater();
  }
}

ToastManager &ToastManager::instance() {
  static ToastManager _instance;
  return _instance;
}

ToastManager::ToastManager() = default;
ToastManager::~ToastManager() = default;

void ToastManager::showSuccess(const QString &message, int durationMs) {
  if (_currentType == ToastType::progress)
    _clearProgressToast();
  _showToast(message, ToastType::success, durationMs);
}

void ToastManager::showError(const QString &message, int durationMs) {
  if (_currentType == ToastType::progress)
    _clearProgressToast();
  _showToast(message, ToastType::error, durationMs);
}

void ToastManager::showInfo(const QString &message, int durationMs) {
  if (_currentType == ToastType::progress)
    _clearProgressToast();
  _showToast(message, ToastType::info, durationMs);
}

void ToastManager::showProgress(const QString &message) {
  if (_currentType == ToastType::progress && _currentEntry) {
    if (_progressMessage)
      _progressMessage->setText(message);
    return;
  }
  _showToast(message, ToastType::progress);
}

void ToastManager::dismiss() {
  if (_dismissTimer) {
    core::clock().cancel(_dismissTimer);
    _dismissTimer = 0;
  }
  _removeCurrentEntry();
  dropProgressMessage();
  _currentType.reset();
}

QString ToastManager::text() const {
  if (auto *card = qobject_cast<ToastView *>(view()))
    return card->text();
  return {};
}

QWidget *ToastManager::view() const {
  return _currentEntry ? _currentEntry->widget() : nullptr;
}

QWidget *ToastManager::findLayer(bool *logged) {
  if (QWidget *layer = assistantLayer())
    return layer;
  QWidget *layer = nullptr;
  try {
    layer = shell::overlay_host::root();
    if (!layer)
      layer = shell::overlay_host::slotOneWindow();
  } catch (const std::exception &e) {
    Logger::error(QStringLiteral("[ToastManager] 获取 Overlay 失败,无法显示 toast: ") +
                  QString::fromUtf8(e.what()));
    *logged = true;
    return nullptr;
  }
  if (!layer) {
    Logger::error(QStringLiteral("[ToastManager] 全局 Overlay 不可用,无法显示 toast"));
    *logged = true;
    return nullptr;
  }
  try {
    if (!isMounted(layer)) {
      Logger::error(QStringLiteral("[ToastManager] 全局 Overlay 未挂载,无法显示 toast"));
      *logged = true;
      return nullptr;
    }
  } catch (const std::exception &e) {
    Logger::error(QStringLiteral("[ToastManager] 全局 Overlay 已失效,无法显示 toast: ") +
                  QString::fromUtf8(e.what()));
    *logged = true;
    return nullptr;
  }
  return layer;
}

ToastEntryPtr ToastManager::_showToast(const QString &message, ToastType type, int durationMs) {
  bool logged = false;
  QPointer<QWidget> layer = findLayer(&logged);
  if (!layer)
    return nullptr;
  if (_currentType == ToastType::progress && type == ToastType::progress && _currentEntry) {
    if (_progressMessage)
      _progressMessage->setText(message);
    return _currentEntry;
  }
  _currentType = type;
  _removeCurrentEntry();
  dropProgressMessage();
  if (type == ToastType::progress)
    _progressMessage = new ToastProgressText(message);
  ToastEntryPtr entry = _createOverlayEntry(message, type, durationMs);
  _currentEntry = entry;
  const QString unmounted = QStringLiteral("[ToastManager] 插入 toast 时 Overlay 已卸载,跳过本次显示");
  if (!isMounted(layer)) {
    Logger::error(unmounted);
    _currentEntry.reset();
    return nullptr;
  }
  try {
    entry->insertInto(layer);
  } catch (const std::exception &e) {
    Logger::error(QStringLiteral("[ToastManager] 插入 toast overlay 失败: ") + QString::fromUtf8(e.what()));
    entry->remove();
    _currentEntry.reset();
    return nullptr;
  }
  if (!isMounted(layer)) {
    // The layer went away while the card was put on it.
    Logger::error(unmounted);
    entry->remove();
    _currentEntry.reset();
    return nullptr;
  }
  if (type == ToastType::progress)
    return entry;
  if (_dismissTimer)
    core::clock().cancel(_dismissTimer);
  std::weak_ptr<ToastEntry> weak = entry;
  _dismissTimer = core::clock().callAfter(std::max(durationMs, 0) + kBackupExtraMs, nullptr,
                                          [this, weak] { _dismissEntry(weak.lock()); });
  return entry;
}

ToastEntryPtr ToastManager::_createOverlayEntry(const QString &message, ToastType type, int durationMs) {
  ++_entriesCreated;
  if (!shell::overlay_host::slotOneWindow()) {
    Logger::error(QStringLiteral("[ToastManager] 创建 toast entry 时 overlay context 为空,显示空白 entry"));
    return std::make_shared<ToastEntry>([](QWidget *layer) { return new QWidget(layer); });
  }
  auto entry = std::make_shared<ToastEntry>();
  std::weak_ptr<ToastEntry> weak = entry;
  QPointer<ToastProgressText> progress = type == ToastType::progress ? _progressMessage : nullptr;
  entry->setBuilder([this, weak, message, type, durationMs, progress](QWidget *layer) -> QWidget * {
    return new ToastView(
        message, progress, type, [this, weak] { _dismissEntry(weak.lock()); }, durationMs, layer);
  });
  return entry;
}

void ToastManager::_dismissEntry(const ToastEntryPtr &entry) {
  // A stale timer or card never removes a newer toast.
  if (entry && entry == _currentEntry)
    dismiss();
}

void ToastManager::_removeCurrentEntry() {
  ToastEntryPtr entry = std::move(_currentEntry);
  _currentEntry.reset();
  if (!entry)
    return;
  try {
    entry->remove();
  } catch (const std::exception &e) {
    Logger::error(QStringLiteral("[ToastManager] 移除 toast entry 失败(Overlay 可能已销毁): ") +
                  QString::fromUtf8(e.what()));
  }
}

void ToastManager::_clearProgressToast() {
  if (_currentType != ToastType::progress)
    return;
  _removeCurrentEntry();
  dropProgressMessage();
}

void ToastManager::dropProgressMessage() {
  if (ToastProgressText *old = _progressMessage) {
    _progressMessage = nullptr;
    old->deleteLater();
  }
}
