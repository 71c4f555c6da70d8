#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

class PrintJobViewModel;
class QLabel;
class QPushButton;

// A running print job as the print sidebar and the input dialog show it: a 4-px bar
// at current / total, the text "current / total" and a small red Cancel that cancels
// the job and turns grey (disabled) once the job is cancelled. A refresh per label
// costs only a repaint of the bar and the text: nothing in it changes size.
class PrintProgressRow : public QWidget {
  Q_OBJECT

 public:
  explicit PrintProgressRow(PrintJobViewModel *job, QWidget *parent = nullptr);

  // Shows the job's counts and cancelled state now.
  void refresh();
  // Paints the row over this colour, so that a refresh repaints the row alone rather
  // than every see-through widget under it. Without one the row is see-through.
  void setBackground(const QColor &colour);
  static QString progressText(int current, int total);
  // The bar's value in thousandths: 0 when total is below 1.
  static int progressPermille(int current, int total);

  int barPermille() const { return _permille; }
  QLabel *label() const { return _label; }
  QPushButton *cancelButton() const { return _cancel; }

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  class Bar;

  QPointer<PrintJobViewModel> _job;
  int _permille = 0;
  QColor _background;
  Bar *_bar = nullptr;
  QLabel *_label = nullptr;
  QPushButton *_cancel = nullptr;
};
