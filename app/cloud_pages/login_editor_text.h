#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;

namespace ui_widgets {
class TextModel;
}

namespace login_page {

// The one-line field of the registration and deletion dialogs: 318 x 25, 12-point text,
// every character allowed, and an optional text at its right end that acts on a tap
// (blue, pointing hand) or only shows (50 % white) when it has no action. A read-only
// field ignores the pointer and shows the forbidden cursor.
class LoginEditorText : public QWidget {
  Q_OBJECT

 public:
  struct Params {
    ui_widgets::TextModel *controller = nullptr;  // must outlive the field
    std::function<void(const QString &)> onChanged;
    std::function<void()> onSubmitted;
    QString suffix;
    std::function<void()> onSuffixTap;
    QString placeholder;
    bool readonly = false;
    bool requestFocus = false;
  };

  static constexpr int kWidth = 318;
  static constexpr int kHeight = 25;
  static constexpr QRgb kSuffixBlue = 0xFF2F80ED;

  explicit LoginEditorText(Params params, QWidget *parent = nullptr);

  // The suffix and its action change with the screen's state.
  void setSuffix(const QString &suffix, std::function<void()> onSuffixTap);
  QString suffix() const;
  bool suffixTappable() const { return bool(_params.onSuffixTap); }
  // A tap on the suffix: runs its action when it has one.
  void tapSuffix();
  QLineEdit *field() const { return _field; }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void applySuffix();

  Params _params;
  QLineEdit *_field;
  QLabel *_suffix;
  bool _focusRequested = false;
};

}  // namespace login_page
