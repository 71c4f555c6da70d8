#pragma once

class QWidget;

// Scaled units of the assistant screens against the design size 360 x 690, taken
// from the widget's window: w(x) = x * width / 360, h(x) = x * height / 690, sp like w.
struct OmiUnits {
  double wf = 1;
  double hf = 1;
  double w(double x) const { return x * wf; }
  double h(double x) const { return x * hf; }
  double sp(double x) const { return x * wf; }
  static OmiUnits of(const QWidget *widget);
};
