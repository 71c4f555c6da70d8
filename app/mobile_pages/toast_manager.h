#pragma once

#include "mobile_pages/toast_view.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

// One toast on an overlay layer: the card (or an empty box when there was no overlay
// context) as a child of the layer. Removing the entry deletes it.
class ToastEntry {
 public:
  using Builder = std::function<QWidget *(QWidget *layer)>;
  explicit ToastEntry(Builder builder = {}) : _builder(std::move(builder)) {}
  ToastEntry(const ToastEntry &) = delete;
  ToastEntry &operator=(const ToastEntry &) = delete;
  // The builder may need the entry itself (the card removes its own entry).
  void setBuilder(Builder builder) { _builder = std::move(builder); }
  ~ToastEntry();
  // Builds the card on top of layer.
  void insertInto(QWidget *layer);
  void remove();
  QWidget *widget() const { return _widget; }
  bool isInserted() const { return !_widget.isNull(); }

 private:
  Builder _builder;
  QPointer<QWidget> _widget;
};
using ToastEntryPtr = std::shared_ptr<ToastEntry>;

// The phone toasts: one card at a time near the top of the screen. A success, error or
// info toast hides itself after its duration (5 s unless told); a progress toast stays
// until it is dismissed or replaced, and a second progress request only changes its
// text. Failures to reach the overlay are logged, never thrown.
class ToastManager {
 public:
  static constexpr int kDefaultDurationMs = 5000;
  // The backup removal follows the card's own hide by this much.
  static constexpr int kBackupExtraMs = 900;

  static ToastManager &instance();

  void showSuccess(const QString &message, int durationMs = kDefaultDurationMs);
  void showError(const QString &message, int durationMs = kDefaultDurationMs);
  void showInfo(const QString &message, int durationMs = kDefaultDurationMs);
  void showProgress(const QString &message);
  void dismiss();

  bool isShown() const { return _currentEntry != nullptr; }
  std::optional<ToastType> currentType() const { return _currentType; }
  // The text on the current card, empty without one.
  QString text() const;
  // The card on screen, or null.
  QWidget *view() const;
  ToastEntryPtr currentEntry() const { return _currentEntry; }
  // How many entries were made so far (a progress update makes none).
  int entriesCreated() const { return _entriesCreated; }

  // The steps of showing and removing, in the order they run.
  ToastEntryPtr _showToast(const QString &message, ToastType type, int durationMs = kDefaultDurationMs);
  ToastEntryPtr _createOverlayEntry(const QString &message, ToastType type, int durationMs);
  void _dismissEntry(const ToastEntryPtr &entry);
  void _removeCurrentEntry();
  void _clearProgressToast();

  ToastManager();
  ~ToastManager();

 private:
  // Disposes the progress text after the next frame, so a card being torn down never
  // reads a deleted holder.
  void dropProgressMessage();
  QWidget *findLayer(bool *logged);

  ToastEntryPtr _currentEntry;
  QPointer<ToastProgressText> _progressMessage;
  core::TimerId _dismissTimer = 0;
  std::optional<ToastType> _currentType;
  int _entriesCreated = 0;
};
