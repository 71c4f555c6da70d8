#pragma once

#include <QPointer>
#include <QWidget>

class MobileLabelContentEditorController;
class QPlainTextEdit;
class QToolButton;

namespace ui_widgets {
class ClockAnimation;
}

// The one text field of the phone editor's panels, riding on the on-screen keyboard: a
// strip at the bottom of the editing screen's body with a drag handle, the input area
// and discard / confirm buttons. It shows the text sheet state the editor controller
// keeps (a panel opens it with openTextSheet) and passes every edit back. The input
// area is dragged between collapsed and its rest height, and the sheet fades out and
// closes, keeping the text, when the keyboard goes away or the field loses the focus.
// On this desktop no keyboard rises, so only the loss of focus closes it that way.
class MobileKeyboardEditingSheet : public QWidget {
  Q_OBJECT

 public:
  // Constants in design height units.
  static constexpr double kRestInputHeight = 108;
  static constexpr double kFreeAbove = 120;
  static constexpr double kLeastMaxInputHeight = 80;
  static constexpr double kAppBarAllowancePx = 56 + 1;
  static constexpr double kCollapseShare = 0.35;
  static constexpr double kHandleHeight = 28;
  static constexpr qint64 kSnapMs = 120;
  static constexpr qint64 kFadeMs = 180;

  // Shown over parent's bottom edge; it finds the registered editor controller, or
  // shows the one given.
  explicit MobileKeyboardEditingSheet(QWidget *parent);
  MobileKeyboardEditingSheet(MobileLabelContentEditorController &controller, QWidget *parent);
  ~MobileKeyboardEditingSheet() override;

  double maxInputHeight() const { return _maxInputHeight; }
  // The input area's height as last built (0: collapsed).
  double inputHeight() const { return _shownInputHeight; }
  bool isCollapsed() const { return _shownInputHeight <= 0; }
  bool isFading() const { return _dismissFading; }
  double restInputHeight() const;
  QPlainTextEdit *field() const { return _field; }
  QWidget *handle() const { return _handle; }
  QToolButton *discardButton() const { return _discard; }
  QToolButton *confirmButton() const { return _confirm; }
  // The sheet's opacity, 0 to 1.
  double opacity() const;

  // The drag of the handle, by the vertical move in logical pixels (down positive).
  void dragStart();
  void dragUpdate(double dy);
  void dragEnd();

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

 private:
  MobileKeyboardEditingSheet(MobileLabelContentEditorController *controller, QWidget *parent);
  void build();
  void _startKeyboardDismissFade(bool fromBuild = false);
  void _resetKeyboardDismissState();
  void _onFocusChange(bool focused);
  void _animateHeightTo(double target);
  void loadOpening();
  void onFieldEdited();
  void applyConfiguration();
  void place(double inset, double inputHeight);
  double requestedHeight() const;

  QPointer<MobileLabelContentEditorController> _controller;
  QWidget *_handle = nullptr;
  QWidget *_inputBox = nullptr;
  QPlainTextEdit *_field = nullptr;
  QWidget *_actionRow = nullptr;
  QToolButton *_discard = nullptr;
  QToolButton *_confirm = nullptr;
  ui_widgets::ClockAnimation *_snapCtrl = nullptr;
  ui_widgets::ClockAnimation *_fade = nullptr;
  double _maxInputHeight = 320;
  double _shownInputHeight = 0;
  bool _keyboardWasVisible = false;
  bool _dismissFading = false;
  double _lastKeyboardInset = 0;
  double _frozenInputHeight = 0;
  int _dismissGeneration = 0;
  bool _wasOpen = false;
  bool _settingText = false;
  bool _disposing = false;
  double _dragLastY = 0;
  QString _acceptedText;  // the field's text after the last accepted edit
};
