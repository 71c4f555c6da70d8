#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

#include "label_editor/views/printing/progress_bar_track.h"
#include "label_editor/views/printing/progress_count_text.h"

class PrintJobViewModel;
class QPushButton;
class QSpacerItem;

// A running print job as the print sidebar and the input dialog show it: a 4-px bar
// at current / total, the text "current / total" and a small red Cancel that cancels
// the job and turns grey (disabled) once the job is cancelled. A refresh per label
// costs only a repaint of the bar and the text: nothing in it changes size. The row
// draws both itself, so one paint serves both when both change: a new count
// repaints just the box of the glyphs that change, from glyphs looked up once per
// font, and a longer done part is copied from tracks made once per size.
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
  // Where the bar is drawn, and how wide its done part is, in the row.
  QRect barRect() const;
  int barDoneWidth() const;
  // The count text as the row shows it.
  QString text() const { return _text; }
  QPushButton *cancelButton() const { return _cancel; }
  const ProgressCountText &countText() const { return _countText; }
  const ProgressBarTrack &barTrack() const { return _bar; }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void changeEvent(QEvent *event) override;

 private:
  // Where the text is drawn: the label-sized box centred in its slot.
  QRect _textRect() const;
  QFont _textFont() const;

  QPointer<PrintJobViewModel> _job;
  int _permille = 0;
  QColor _background;
  // Holds the bar's place in the layout.
  QSpacerItem *_barSlot = nullptr;
  ProgressBarTrack _bar;
  QString _text;
  ProgressCountText _countText;
  // Holds the text's place in the layout.
  QSpacerItem *_textSlot = nullptr;
  QPushButton *_cancel = nullptr;
};
