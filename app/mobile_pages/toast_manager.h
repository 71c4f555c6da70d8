#pragma once

#include "core/clock.h"
#include "shell/widgets/clock_animation.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

// The kind of a toast; the order decides the icon.
enum class ToastType { success, error, progress, info };

// The text of the current progress toast; its card redraws when it changes.
class ToastProgressText : public QObject {
  Q_OBJECT

 public:
  explicit ToastProgressText(const QString &text) : _text(text) {}
  QString text() const { return _text; }
  void setText(const QString &text);

 signals:
  void changed(const QString &text);

 private:
  QString _text;
};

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

// The toast card (the key "mobile_toast_container" is its object name): fades in and
// slides down from a quarter of its height above its place in 350 ms, hides itself
// after its duration (progress cards stay), follows a vertical drag and is removed
// when dragged further than 50 px.
class ToastView : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kFadeMs = 350;
  static constexpr int kSpinnerTurnMs = 3000;
  static constexpr int kMaxLines = 8;
  static constexpr qreal kDragDismissPx = 50;

  ToastView(const QString &message, ToastProgressText *progressMessage, ToastType type,
            std::function<void()> onDismiss, int durationMs, QWidget *layer);
  ~ToastView() override;

  ToastType type() const { return _type; }
  QString text() const;
  // The lines drawn: wrapped, at most kMaxLines, the last cut with an ellipsis.
  QStringList shownLines() const;
  qreal opacity() const;
  // The vertical displacement of the slide in pixels (0 in place).
  qreal slideOffset() const;
  qreal dragOffset() const { return _dragOffset; }
  bool spinnerRunning() const;
  QWidget *spinner() const { return _spinner; }
  // The card's place without slide and drag.
  QRect restingGeometry() const;

  // Drag steps (the mouse handlers use them).
  void dragBy(qreal dy);
  void endDrag();

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void startAnimation();
  void reverseAnimation();
  void onFadeStatus();
  void place();
  int cardWidth() const;
  QRect textRect(int cardWidth) const;

  QString _message;
  QPointer<ToastProgressText> _progressMessage;
  ToastType _type;
  std::function<void()> _onDismiss;
  int _durationMs;
  ui_widgets::ClockAnimation _controllerOpacity;
  ui_widgets::ClockAnimation _slide;
  ui_widgets::ClockAnimation _progressController;
  qreal _dragOffset = 0;
  core::TimerId _hideTimer = 0;
  bool _dismissed = false;
  std::optional<qreal> _lastDragY;
  QWidget *_spinner = nullptr;
};
