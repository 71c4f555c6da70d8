#pragma once

#include <QWidget>

#include <functional>

class LabelEditorDropdownOriginal;
class QToolButton;

struct PrintDarknessFieldParams {
  double darkness = 10;
  double maxDarkness = 15;
  std::function<void(double)> onChanged;
};

// The print darkness control: minus, a drop-down of the whole levels and plus, stepping
// by a tenth. It holds no value of its own: the caller passes the darkness and rebuilds
// it with the new one.
class PrintDarknessField : public QWidget {
  Q_OBJECT

 public:
  explicit PrintDarknessField(PrintDarknessFieldParams params, QWidget *parent = nullptr);
  void setParams(PrintDarknessFieldParams params);

  // The normalised darkness shown, and what the buttons would report.
  double current() const;
  double down() const;
  double up() const;
  QToolButton *minusButton() const { return _minus; }
  QToolButton *plusButton() const { return _plus; }
  LabelEditorDropdownOriginal *dropdown() const { return _dropdown; }

  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent *event) override;

 private:
  void rebuild();
  void report(double value) const;

  PrintDarknessFieldParams _params;
  QToolButton *_minus = nullptr;
  QToolButton *_plus = nullptr;
  LabelEditorDropdownOriginal *_dropdown = nullptr;
};
