#pragma once

#include "mobile_pages/button_drop_down.h"

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>

class MobileController;
class MobileUtilityController;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace ui_widgets {
class ClockAnimation;
}

// The phone's printer settings page ("/utility"): the settings of the current printer
// as the settings controller holds them, read once when the page opens (the page waits
// at most 1200 ms in its loading state, a slower read ends in the background with its
// toast), with a refresh and a save action in its bar. The page sends no settings to
// the printer, so it offers no editing controls. Leaving it drops its own edits and
// brings back the ones pending before it opened.
class UtilityTabPage : public QWidget, public DropdownHost {
  Q_OBJECT

 public:
  explicit UtilityTabPage(QWidget *parent = nullptr);
  ~UtilityTabPage() override;

  // The first read; a later run supersedes an earlier one.
  QCoro::Task<> update();
  // Told by the page's drop-down lists when one opens (true) or closes (false).
  void updateDropdownState(bool open) override;

  // State of the first read.
  bool _isDropdownOpen = false;
  bool _isDisposed = false;
  bool _isInitialLoading = true;
  bool _isInitialRetrievePending = true;
  bool _initialRetrieveSucceeded = false;
  bool _initialLoadToastVisible = false;
  int _initialLoadGeneration = 0;
  bool _keepEditsOnDispose = false;

  // What the body shows now: "loading", "settings" or "empty" (tests).
  QString shownBody() const;
  QScrollArea *scrollArea() const { return _scrollController; }
  QPushButton *refreshAction() const { return _refresh; }
  QPushButton *saveAction() const { return _save; }
  QPushButton *retryAction() const { return _retry; }
  // Rebuilds the body from the controller.
  void build();

  void _showInitialLoadToast();
  void _dismissInitialLoadToast();
  void _completeInitialRetrieve(bool success);

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  void initState();
  void dispose();
  void startDropdownScroll();

  QScrollArea *_scrollController = nullptr;
  QPointer<MobileUtilityController> _controller;
  QPointer<MobileController> _shell;
  QStackedLayout *_stack = nullptr;
  QWidget *_loadingBody = nullptr;
  QWidget *_emptyBody = nullptr;
  QWidget *_settingsContent = nullptr;
  QVBoxLayout *_settingsLayout = nullptr;
  QLabel *_title = nullptr;
  QPushButton *_refresh = nullptr;
  QPushButton *_save = nullptr;
  QPushButton *_retry = nullptr;
  ui_widgets::ClockAnimation *_scroll = nullptr;
  bool _firstFrameSeen = false;
};
