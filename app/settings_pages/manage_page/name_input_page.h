#pragma once

// The clock seam's headers come first: after completion.h moc cannot read them.
#include "core/text_model.h"
#include "shell/widgets/clock_animation.h"

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace shell {
class OverlayControllers;
}

namespace ui_widgets {
class Button;
class EditorTextNew;
}  // namespace ui_widgets

namespace settings_pages {

// The window that asks for a label-format name, shown over the whole window in an
// overlay slot: a backdrop (black at 35 %) fading in over 450 ms and a 550 x 130 box
// with the title, a close button, the prompt, the name field and the action button.
// The button is usable once the field has been edited and while the name is one the
// printer can store; it runs the callback, and the window goes when that answers
// true and stays (with the typed name) when it answers false.
class NameInputPage : public QWidget {
  Q_OBJECT

 public:
  using Callback = std::function<QCoro::Task<bool>(int position, QString name)>;
  struct Params {
    shell::OverlayControllers *slot = nullptr;
    Callback callback;
    QString buttonText;
    int position = 0;
    std::optional<QString> initialName;
  };
  static constexpr QSize kBoxSize{550, 130};
  static constexpr qint64 kFadeMs = 450;

  explicit NameInputPage(Params params, QWidget *parent = nullptr);
  ~NameInputPage() override;

  QString name() const { return _name.text(); }
  bool isNameUsable() const { return _notEmpty; }
  ui_widgets::Button *actionButton() const { return _action; }
  ui_widgets::EditorTextNew *nameField() const { return _field; }
  QWidget *box() const { return _box; }
  QWidget *closeButton() const { return _close; }
  bool visibleFlag() const { return _visible; }
  qreal opacity() const { return _opacity.value(); }

  // The field's text changed.
  void onChanged(const QString &text);
  // Runs the callback with the position and the name.
  QCoro::Task<> run();
  void buildIn();
  void buildOut();

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  void refreshButton();
  // Fades out and removes the window after the fade.
  void closeAfterFade();
  void removeNow();

  Params _params;
  ui_widgets::TextModel _name;
  bool _notEmpty = false;
  bool _visible = false;
  bool _running = false;
  ui_widgets::ClockAnimation _opacity{0};
  QWidget *_box = nullptr;
  ui_widgets::EditorTextNew *_field = nullptr;
  ui_widgets::Button *_action = nullptr;
  QWidget *_close = nullptr;
};

}  // namespace settings_pages
