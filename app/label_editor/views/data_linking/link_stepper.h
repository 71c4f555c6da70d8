#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QLineEdit;
class QPushButton;

namespace ui_widgets {
class TextModel;
}

// A minus button, a centred one-line field on a link's text and a plus button. The
// owner decides what each does: the stepper only reports presses, edits and the Enter
// key. The field's edits are written into the text, so the text always holds what the
// field shows.
class LinkStepper : public QWidget {
  Q_OBJECT

 public:
  struct Params {
    ui_widgets::TextModel *text = nullptr;
    // The whole text the field may hold (anchored by the stepper).
    QString allowedPattern;
    int maxLength = 32767;
    int fieldWidth = 60;
    std::function<void()> onMinus;
    std::function<void()> onPlus;
    std::function<void(const QString &)> onEdited;
    std::function<void(const QString &)> onSubmitted;
  };

  explicit LinkStepper(Params params, QWidget *parent = nullptr);

  static constexpr int Height = 26;
  static constexpr int ButtonSize = 26;

  QLineEdit *field() const { return _field; }
  QPushButton *minusButton() const { return _minus; }
  QPushButton *plusButton() const { return _plus; }

 private:
  Params _params;
  QPointer<ui_widgets::TextModel> _text;
  QLineEdit *_field = nullptr;
  QPushButton *_minus = nullptr;
  QPushButton *_plus = nullptr;
};

// The grey text style of the panels' hints and read-only fields, and the light one.
namespace link_panel_style {
QString fieldStyle(bool editable);
QString hintStyle();
}  // namespace link_panel_style
