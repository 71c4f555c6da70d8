#pragma once

#include "shell/widgets/input_filters.h"

#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;

namespace ui_widgets {

class TextModel;

// The single-line field of the settings pages and dialogs: a dark 25-pixel box with
// an optional input filter (numbers, addresses, domain names) and a unit on the right.
class EditorTextNew : public QWidget {
  Q_OBJECT

 public:
  struct Params {
    TextModel *controller = nullptr;  // the caller's text; must outlive the field
    std::function<void(const QString &)> onChanged;
    bool active = false;
    qreal width = 0;
    std::optional<bool> isNumber;
    std::optional<bool> isUnsignedInt;
    std::optional<bool> isUnsignedDouble;
    std::optional<bool> isIPV4;
    std::optional<bool> isIPV6;
    std::optional<bool> isDomain;
    std::optional<bool> leftSpace;  // true when absent
    std::optional<int> maxLength;
    std::function<void()> onSubmitted;
    QMargins padding;
    QString placeholder;
    std::optional<bool> readonly;
    std::optional<bool> requestFocus;
    QString unit;
    std::optional<qreal> unitLength;
  };

  explicit EditorTextNew(Params params, QWidget *parent = nullptr);

  const Params &params() const { return _params; }
  QLineEdit *field() const { return _field; }
  input_filters::InputFilterKind filterKind() const { return _filter; }

  qreal leftInset() const;
  qreal unitWidth() const;
  qreal fieldWidth() const;

  static constexpr int Height = 25;
  static constexpr int TrailingGap = 8;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void showEvent(QShowEvent *event) override;

 private:
  void edited(const QString &typed);
  void modelChanged(const QString &text);

  Params _params;
  input_filters::InputFilterKind _filter;
  bool _requestFocus;
  bool _focusRequested = false;
  QLineEdit *_field;
  QPointer<TextModel> _model;
};

}  // namespace ui_widgets
