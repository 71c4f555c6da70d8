#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace shell {
class OverlayControllers;
}
namespace ui_widgets {
class Button;
class WidgetButtonClose;
}  // namespace ui_widgets

// The title row of the data-link dialogs and the print sidebar, 20 high: the title in
// bold near-white and a close button at the right. A press runs the close action, then
// hides the overlay's dialog after the duration — only when the slot still shows the
// dialog that was shown when the press came (a dialog shown meanwhile stays).
class DataLinkerTitle : public QWidget {
  Q_OBJECT

 public:
  DataLinkerTitle(shell::OverlayControllers *overlayControllers, std::function<void()> closeAction,
                  qint64 duration = 450, std::optional<QString> title = std::nullopt,
                  bool closeEnabled = true, QWidget *parent = nullptr);

  static constexpr int Height = 20;
  static constexpr int Inset = 15;

  QLabel *titleLabel() const { return _title; }
  ui_widgets::WidgetButtonClose *closeButton() const { return _close; }
  bool closeEnabled() const { return _closeEnabled; }
  // What a press on the close button does (nothing while close is disabled).
  void pressClose();

 private:
  shell::OverlayControllers *_overlay;
  std::weak_ptr<bool> _overlayAlive;
  std::function<void()> _closeAction;
  qint64 _duration;
  bool _closeEnabled;
  QLabel *_title = nullptr;
  ui_widgets::WidgetButtonClose *_close = nullptr;
};

// A one-line caption at size 12 in an 18-high box after the given insets, cut with an
// ellipsis; near-white, or grey when dimmed.
class SubTitle : public QWidget {
  Q_OBJECT

 public:
  SubTitle(QString text, qreal left = 0, qreal top = 0, bool dimmed = false, QWidget *parent = nullptr);

  static constexpr int BoxHeight = 18;

  const QString &text() const { return _text; }
  void setText(const QString &text);
  bool dimmed() const { return _dimmed; }
  void setDimmed(bool dimmed);
  QColor textColour() const;
  // The text as drawn at the present width (with its ellipsis when cut).
  QString shownText() const;

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  QString _text;
  qreal _left;
  qreal _top;
  bool _dimmed;
};

// The labelled button with a right arrow, 26 high, radius 5 with a soft shadow; a press
// runs its action.
class DataLinkerButton : public QWidget {
  Q_OBJECT

 public:
  DataLinkerButton(QString label, std::function<void()> action,
                   std::optional<QColor> background = std::nullopt,
                   std::optional<QColor> border = std::nullopt, QWidget *parent = nullptr);

  static constexpr int Height = 26;
  static constexpr qreal Radius = 5;
  static const QColor &defaultBackground();
  static const QColor &defaultBorder();

  const QString &label() const { return _label; }
  void setLabel(const QString &label);
  const QColor &background() const { return _background; }
  const QColor &border() const { return _border; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  QString _label;
  std::function<void()> _action;
  QColor _background;
  QColor _border;
};

// The lower part of the data-link dialogs, added to their column: the slot the chosen
// type's panel goes in (10 below the picker), then 20 below it the Cancel and Confirm
// buttons (60 × 26, 10 apart) at the right of the picker's 510 + 15. Confirm's face is
// the dialog's to set.
struct DataLinkDialogFooter {
  QWidget *typeSlot = nullptr;
  ui_widgets::Button *cancel = nullptr;
  ui_widgets::Button *confirm = nullptr;
};
DataLinkDialogFooter addDataLinkDialogFooter(QVBoxLayout &column, std::function<void()> onCancel);
