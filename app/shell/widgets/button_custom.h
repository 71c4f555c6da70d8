#pragma once

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

namespace ui_widgets {

// The filled text button of dialogs and pages: exactly width by height, orange (or
// the given colour) while enabled, grey and inert otherwise.
class Button : public QWidget {
  Q_OBJECT

 public:
  struct Params {
    std::function<void()> onPressed;
    qreal width = 0;
    qreal height = 0;
    QString label;
    std::optional<QColor> color;
    // Enabled only when exactly true; absent counts as disabled.
    std::optional<bool> enabled;
  };

  explicit Button(Params params, QWidget *parent = nullptr);
  void setParams(Params params);
  const Params &params() const { return _params; }

  bool isUsable() const { return _params.enabled.value_or(false); }
  // The width that shows label whole on one line, and never less than atLeast.
  static qreal widthFor(const QString &label, qreal atLeast);
  QColor fillColor() const;

  static constexpr QRgb DisabledFill = 0xFF464442;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  void apply();

  Params _params;
  bool _pressed = false;
};

}  // namespace ui_widgets
