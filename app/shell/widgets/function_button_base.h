#pragma once

#include <QColor>
#include <QMarginsF>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace ui_widgets {

// What the two top-bar function buttons share: the usable and unusable looks and the
// run of their asynchronous action, which keeps the button unusable until it ends.
class FunctionButtonBase : public QWidget {
  Q_OBJECT

 public:
  using Action = std::function<QCoro::Task<void>()>;

  struct Params {
    QMarginsF iconPadding;
    QString label;
    QString iconAsset;
    Action onPressed;            // may be absent
    bool blocked = false;        // never runs the action, whatever it looks like
    std::optional<bool> active;  // usable only when exactly true
    std::optional<QColor> activeColor;
  };

  bool isIdle() const { return _idle; }
  bool isUsable() const { return _params.active.value_or(false) && _idle; }
  QColor fillColor() const;
  QColor borderColor() const;
  QColor contentColor() const;

  static constexpr QRgb DefaultActiveColor = 0xFF516685;
  static constexpr int Height = 28;
  static constexpr qreal Gap = 8.47;

 signals:
  // The action has ended (normally or by an exception).
  void actionFinished();

 protected:
  FunctionButtonBase(Params params, QWidget *parent);
  void setBaseParams(Params params);
  const Params &baseParams() const { return _params; }

  // Paints the box and border; the subclass paints the content.
  void paintBox(class QPainter &painter) const;
  void paintContent(class QPainter &painter, qreal iconBoxWidth, qreal trailing) const;
  qreal contentWidth(qreal iconBoxWidth, qreal trailing) const;
  void refreshLook();

  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  static QCoro::Task<void> run(QPointer<FunctionButtonBase> self, Action action);

  Params _params;
  bool _idle = true;
  bool _pressed = false;
};

}  // namespace ui_widgets
