#pragma once

#include <QWidget>

#include <functional>

namespace maintenance_ui {

// A pressable row of the details page: an optional icon (an SVG asset or a drawn
// glyph), the label, and a forward arrow at the right; or, without a label, a round
// arrow button pointing back or forward.
class MaintenanceActionButton : public QWidget {
  Q_OBJECT

 public:
  enum class Glyph { none, calendar, back, forward };

  MaintenanceActionButton(QString label, std::function<void()> onPressed, QWidget *parent = nullptr);
  void setIcon(QString svgAsset) { _svgAsset = std::move(svgAsset); }
  void setGlyph(Glyph glyph) { _glyph = glyph; }
  void setLabel(QString label);
  void setOnPressed(std::function<void()> onPressed) { _onPressed = std::move(onPressed); }
  const QString &label() const { return _label; }
  void press();

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;

 private:
  QString _label;
  std::function<void()> _onPressed;
  QString _svgAsset;
  Glyph _glyph = Glyph::none;
  bool _hovered = false;
};

}  // namespace maintenance_ui
