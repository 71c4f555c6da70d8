#pragma once

#include "shell/widgets/filter_validator.h"

#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLineEdit;

namespace ui_widgets {

class TextModel;

// The password field: the text shows as dots until the eye button is pressed.
class EditorTextPWD : public QWidget {
  Q_OBJECT

 public:
  struct Params {
    TextModel *controller = nullptr;  // the caller's text; must outlive the field
    std::function<void(const QString &)> onChanged;
    bool active = false;
    qreal width = 0;
    std::vector<TextFilter> inputFormatters;
    std::function<void(const QString &)> onSubmitted;
    std::optional<QMargins> padding;  // left 10, top 6, right 2, bottom 0 when absent
    QString placeholder;
    std::optional<bool> readonly;
    std::optional<bool> requestFocus;
    std::optional<bool> showBorder;
    Qt::Alignment textAlign = Qt::AlignLeft;
  };

  explicit EditorTextPWD(Params params, QWidget *parent = nullptr);

  bool isHidden() const { return _hidden; }
  bool hasBorder() const { return _border; }
  QLineEdit *field() const { return _field; }
  QWidget *eyeButton() const { return _eye; }
  // Inverts the hidden flag; text, selection and focus stay.
  void toggleHidden();

  static constexpr int Height = 25;
  static constexpr int BorderedHeight = 28;
  static constexpr int EyeSize = 25;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  void layoutParts();

  Params _params;
  bool _hidden = true;
  bool _border;
  bool _requestFocus;
  bool _focusRequested = false;
  QLineEdit *_field;
  QWidget *_eye;
  QPointer<TextModel> _model;
};

}  // namespace ui_widgets
