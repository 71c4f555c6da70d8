#pragma once

#include <QWidget>

class QGridLayout;
class QLabel;

// One settings row of the print screen: its label on the left and its control on the
// right. When the label on one line, the control's 200 units and 24 units of spacing do
// not fit the row, the label stands above the control and the control keeps to the right.
class MobilePrintRow : public QWidget {
  Q_OBJECT

 public:
  static constexpr double kControlWidth = 200;
  static constexpr double kSpacing = 24;

  MobilePrintRow(const QString &label, QWidget *control, QWidget *parent = nullptr);

  bool stacked() const { return _stacked; }
  QLabel *label() const { return _label; }
  // Whether a label of labelWidth pixels stacks in a row of availableWidth pixels, with
  // units pixels to a design unit.
  static bool stacks(int labelWidth, int availableWidth, double units);
  // As narrow as the stacked form: the row never widens the screen, it stacks instead.
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent *event) override;

 private:
  void place(bool stacked);

  QLabel *_label;
  QWidget *_control;
  QGridLayout *_grid;
  bool _stacked = false;
  bool _placed = false;
};

// A bold white section title of the print screen.
QLabel *mobilePrintSectionTitle(const QString &text, QWidget *parent);
