#pragma once

#include <QLabel>
#include <QString>

// One line of text cut with an ellipsis to the width its row gives it; the whole text
// stays its tooltip and accessible name.
class ElidedLineLabel : public QLabel {
 public:
  explicit ElidedLineLabel(QString text, QWidget *parent = nullptr);
  const QString &fullText() const { return _full; }

 protected:
  void resizeEvent(QResizeEvent *event) override;

 private:
  QString _full;
};
