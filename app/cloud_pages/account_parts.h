#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace ui_widgets {
class Button;
}

namespace cloud_pages {

// A line under the fields: an icon and a wrapped text, red for errors and grey for
// notices; hidden while it has no text.
class MessageLine : public QWidget {
  Q_OBJECT

 public:
  enum class Kind { Error, Notice };
  static constexpr QRgb kErrorRed = 0xFFFF4D4F;
  static constexpr QRgb kNoticeGrey = 0xFF9B9B9A;

  explicit MessageLine(Kind kind, int width, QWidget *parent = nullptr);
  void setMessage(const std::optional<QString> &text);
  QString text() const;

 private:
  Kind _kind;
  QLabel *_text;
};

// A blue text that acts on a click and shows a pointing hand; inert while disabled.
class TextLink : public QLabel {
  Q_OBJECT

 public:
  TextLink(const QString &text, std::function<void()> onPressed, QWidget *parent = nullptr);
  void setUsable(bool usable);
  bool isUsable() const { return _usable; }
  void press();

 protected:
  void mousePressEvent(QMouseEvent *event) override;

 private:
  std::function<void()> _onPressed;
  bool _usable = true;
};

// The orange action button of the account screens; while busy it shows a small
// progress ring in place of its text and is disabled.
class AccountActionButton : public QWidget {
  Q_OBJECT

 public:
  AccountActionButton(const QString &label, std::function<void()> onPressed, QSize size = QSize(132, 28),
                      QWidget *parent = nullptr);
  void setLabel(const QString &label);
  void setBusy(bool busy);
  void setUsable(bool usable);
  bool isBusy() const { return _busy; }
  bool isUsable() const;
  void press();
  ui_widgets::Button *button() const { return _button; }

 private:
  void apply();

  QString _label;
  QSize _designedSize;  // the least size: a longer label widens the button to show it whole
  std::function<void()> _onPressed;
  bool _busy = false;
  bool _usable = true;
  ui_widgets::Button *_button;
  QWidget *_ring;
};

}  // namespace cloud_pages
