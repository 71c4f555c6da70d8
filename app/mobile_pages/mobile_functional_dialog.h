#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace core {
class Completion;
}
namespace shell {
class OverlayControllers;
}

// The dialog's single-line text field: one editor made from the initial text once (a
// later initial text does not reach it), an accent frame while focused, the hint, the
// label, the helper line and the error in red; with maxLength longer input is refused
// and a counter shows. Every edit reports the whole text; the done key submits it.
class DialogTextField : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QString hint;
    QString labelText;
    QString errorText;
    QString helperText;
    Qt::InputMethodHints keyboardType = Qt::ImhNone;
    std::optional<int> maxLength;
  };

  DialogTextField(const QString &initialText, std::function<void(const QString &)> onChanged,
                  std::function<void(const QString &)> onSubmitted, const Options &options,
                  QWidget *parent = nullptr);

  // A rebuild with another initial text: the text being edited stays.
  void setInitialText(const QString &initialText);
  QLineEdit *editor() const { return _controller; }
  QString text() const;
  // "n/max", empty without maxLength.
  QString counterText() const;
  QLabel *errorLabel() const { return _error; }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void restyle();

  QLineEdit *_controller = nullptr;
  QLabel *_counter = nullptr;
  QLabel *_error = nullptr;
  std::optional<int> _maxLength;
  std::function<void(const QString &)> _onChanged;
  std::function<void(const QString &)> _onSubmitted;
};

// The frame of a phone dialog: at most 360 w wide and clear of the screen edges, a dark
// panel holding a column that scrolls when it does not fit: the title row (with a close
// button when asked), the content, then the actions sharing the width equally.
class MobileFunctionalDialog : public QWidget {
  Q_OBJECT

 public:
  MobileFunctionalDialog(QWidget *title, QWidget *content, const QList<QWidget *> &actions,
                         bool showCloseButton = false, QWidget *parent = nullptr);

  static QLabel *titleText(const QString &text);
  static DialogTextField *textField(const QString &initialText,
                                    std::function<void(const QString &)> onChanged,
                                    std::function<void(const QString &)> onSubmitted,
                                    const DialogTextField::Options &options = {});
  // A filled accent button; without a callback it shows darker and does nothing.
  static QPushButton *primaryButton(const QString &label, std::function<void()> onPressed);
  // An outlined button labelled with the translated "cancel".
  static QPushButton *cancelButton(std::function<void()> onPressed);

  // Shows the dialog modally over the window (one at a time); closeTopmost removes it.
  // The completion completes when the dialog is closed or replaced, and fails when there
  // is no window to show it in.
  static core::Completion show(std::unique_ptr<MobileFunctionalDialog> dialog);
  static void closeTopmost();
  static MobileFunctionalDialog *shown();

  QWidget *panel() const { return _panel; }
  // The widest the panel may be, in width units (360 unless set).
  void setMaxWidthUnits(qreal units) { _maxWidthUnits = units; }
  // The tallest the panel may be, as a share of the screen's height (1 unless set).
  void setMaxHeightFraction(qreal fraction) { _maxHeightFraction = fraction; }
  // A press on the backdrop or the back action (Escape) closes the dialog (off unless
  // set: the dialog is modal).
  void setDismissOnBackdrop(bool dismiss) { _dismissOnBackdrop = dismiss; }
  QToolButton *closeButton() const { return _close; }
  const QList<QWidget *> &actions() const { return _actions; }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

 private:
  void layoutPanel();
  // The actions share one row equally while every label fits its share; else they stand
  // one under the other, so that no label is cut.
  void arrangeActions(int columnWidth);

  QWidget *_panel = nullptr;
  QBoxLayout *_actionRow = nullptr;
  QWidget *_column = nullptr;
  QToolButton *_close = nullptr;
  QList<QWidget *> _actions;
  qreal _maxWidthUnits = 360;
  qreal _maxHeightFraction = 1.0;
  bool _dismissOnBackdrop = false;
};
