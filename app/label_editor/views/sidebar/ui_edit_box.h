#pragma once

#include "core/text_model.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

namespace ui_widgets {
class TooltipHover;
}

// Who holds the keyboard focus among the fields that share it: a field binds itself to
// a node, and the node's owner can ask for the focus, give it up and follow it.
class PanelFocusNode : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  bool hasFocus() const { return _focused; }
  // Gives the bound field the focus; gives it up.
  void requestFocus();
  void unfocus();

  // The field the node drives (set by the field).
  void bind(QWidget *field);
  QWidget *boundField() const { return _field; }
  // Reported by the bound field.
  void setFocused(bool focused);

 signals:
  void focusChanged(bool focused);

 private:
  QPointer<QWidget> _field;
  bool _focused = false;
};

// The named inputs of a numeric box beside its tooltip, commit, text and label.
struct UIEditBoxOptions {
  bool editable = true;
  // The owner's focus node; without one the box makes its own.
  QPointer<PanelFocusNode> focusNode;
  bool isInt = false;
  qreal marginLeft = 0;
  qreal marginTop = 0;
  std::function<void()> onFocusChange;
  // Given: the label end of the box becomes a drag handle.
  std::function<void(qreal)> onPan;
  std::function<void()> onPanStart;
  qreal textWidth = 15;
};

// The small labelled number field of the editor's panels: a label, a thin separator
// and the field in one framed box, 88 x 28. It takes only integers, or numbers with
// at most two decimals, of at most five characters; it hands a valid value to its
// owner when it loses the focus and falls back to the last valid value otherwise.
// Dragging its label reports the movement to the owner.
class UIEditBox : public QWidget {
  Q_OBJECT

 public:
  UIEditBox(QString tooltip, std::function<void(const QString &)> commit, ui_widgets::TextModel *textModel,
            QString label, UIEditBoxOptions options = {}, QWidget *parent = nullptr);
  ~UIEditBox() override;

  static constexpr int BoxWidth = 88;
  static constexpr int BoxHeight = 28;
  static constexpr int HandleWidth = 33;
  static constexpr int MaxLength = 5;

  // Follows another text model (a rebuild with another controller): the old one is
  // left and the fallback value forgotten. The same model changes nothing.
  void setTextModel(ui_widgets::TextModel *textModel);
  // A rebuild that turns editing on or off (a lock that changed).
  void setEditable(bool editable);
  bool editable() const { return _options.editable; }
  void setTooltip(const QString &tooltip);
  const QString &tooltip() const { return _tooltip; }
  void setLabel(const QString &label);

  QLineEdit *field() const { return _field; }
  QLabel *label() const { return _label; }
  // The drag handle, when the box has one.
  QWidget *dragHandle() const { return _handle; }
  PanelFocusNode *focusNode() const { return _focusNode; }
  const std::optional<QString> &lastValidText() const { return _lastValidText; }

  // The longest beginning of text that a box of the kind takes, cut to five characters.
  static QString filterInput(const QString &text, bool isInt);
  static bool isSubmittableText(const QString &text, bool isInt);

 protected:
  void paintEvent(QPaintEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void _handleFocusChange(bool focused);
  void _syncValidTextFromController();
  void onFieldEdited(const QString &text);
  void showModelText();
  void applyEditable();
  void fitLabelFont();

  QString _tooltip;
  std::function<void(const QString &)> _commit;
  QPointer<ui_widgets::TextModel> _textModel;
  QMetaObject::Connection _modelConnection;
  QString _labelText;
  UIEditBoxOptions _options;
  PanelFocusNode *_internalFocusNode = nullptr;
  QPointer<PanelFocusNode> _focusNode;
  std::optional<QString> _lastValidText;
  QLabel *_label = nullptr;
  QLineEdit *_field = nullptr;
  QWidget *_handle = nullptr;
  ui_widgets::TooltipHover *_labelTip = nullptr;
  ui_widgets::TooltipHover *_handleTip = nullptr;
  std::optional<QPoint> _panLast;
};
