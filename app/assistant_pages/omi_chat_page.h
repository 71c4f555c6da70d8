#pragma once

#include <QWidget>

#include <memory>
#include <optional>

class OmiChatController;
enum class AppLifecycleState;
class OmiChatTextArea;
class OmiTextBox;
class OmiFadeMask;
namespace shell {
class OverlayControllers;
}

namespace ui_widgets {
class ClockAnimation;
}

namespace omi_main_page {
// The current printer's serial for the assistant: "deviceSN" of the device
// information, else of the phone's current printer, trimmed, else eleven zeros.
QString currentPrinterSeriesNumberForOmi();
// The side of the avatar square.
double kOmiChatAvatarSide(const QWidget *context);
}  // namespace omi_main_page

// The assistant's avatar at the top of the chat page; a tap opens the chat history in
// the second slot of the newest assistant window.
class OmiIcon : public QWidget {
  Q_OBJECT

 public:
  explicit OmiIcon(QWidget *parent = nullptr);
  double opacity() const;
  double rise() const;
  QRect avatarRect() const;
  // Makes the history window; the history page installs it.
  static void setHistoryWindowFactory(std::function<std::unique_ptr<QWidget>()> factory);

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;

 private:
  OmiChatController *_controller = nullptr;
  ui_widgets::ClockAnimation *_fade = nullptr;
  ui_widgets::ClockAnimation *_slide = nullptr;
};

// The chat screen: the chat list behind a fade mask, the avatar on top and the input
// box along the bottom. On opening it asks the given question in a new session, or
// keeps the session there is, or starts one.
class QPushButton;

class OmiChatPage : public QWidget {
  Q_OBJECT

 public:
  explicit OmiChatPage(std::optional<QString> question = std::nullopt, QWidget *parent = nullptr);
  ~OmiChatPage() override;

  OmiChatTextArea *textArea() const { return _list; }
  OmiTextBox *textBox() const { return _box; }
  OmiIcon *icon() const { return _icon; }
  // The way back, shown while the page stands in the phone's page stack.
  QPushButton *backButton() const { return _back; }

  // Where the route's arguments come from on the phone (a map with "question").
  static void setRouteArgumentsSource(std::function<QVariant()> source);

  // Logs the phone layout's lifecycle states.
  void didChangeAppLifecycleState(AppLifecycleState state);

 protected:
  void resizeEvent(QResizeEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  void showEvent(QShowEvent *event) override;

 private:
  void open();
  void observeLifecycle();
  void updateMask();

  std::optional<QString> _question;
  OmiChatController *_controller = nullptr;
  OmiChatTextArea *_list = nullptr;
  OmiIcon *_icon = nullptr;
  OmiTextBox *_box = nullptr;
  OmiFadeMask *_mask = nullptr;
  QPushButton *_back = nullptr;
  // The slots of the window this page was opened in: a later window's must not be
  // hidden when this page goes.
  std::weak_ptr<shell::OverlayControllers> _slots;
};
