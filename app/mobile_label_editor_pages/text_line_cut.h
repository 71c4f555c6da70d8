#pragma once

#include <QFont>
#include <QLabel>
#include <QString>

namespace text_line_cut {
// The text wrapped at width into at most maxLines lines, the last cut with an ellipsis
// when more follows.
QString cutToLines(const QString &text, const QFont &font, int width, int maxLines);
}  // namespace text_line_cut

// A label that shows its text wrapped into at most a number of lines, cut again at every
// width it is given.
class LineCutLabel : public QLabel {
  Q_OBJECT

 public:
  LineCutLabel(QString text, int maxLines, QWidget *parent = nullptr);
  const QString &fullText() const { return _full; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent *event) override;
  void changeEvent(QEvent *event) override;

 private:
  void recut();

  QString _full;
  int _maxLines = 1;
};
