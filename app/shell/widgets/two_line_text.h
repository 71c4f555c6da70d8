#pragma once

#include <QFontMetrics>
#include <QPushButton>
#include <QString>

namespace ui_widgets {

// A short name (a button's) whole where it can be: on one line when it fits the width,
// else on two lines broken at the blank that gives the narrower block; only a name that
// fits neither way is cut.
QString textOnTwoLines(const QString &text, const QFontMetrics &metrics, int width);
// The widest line of a text of one or more lines.
int widestLine(const QString &text, const QFontMetrics &metrics);

// A push button that takes the width its layout gives it and breaks its text onto two
// lines when one is too narrow, instead of widening what holds it.
class TwoLineButton : public QPushButton {
 public:
  explicit TwoLineButton(const QString &text, QWidget *parent = nullptr);

  void setWholeText(const QString &text);
  const QString &wholeText() const { return _whole; }

 protected:
  void resizeEvent(QResizeEvent *event) override;

 private:
  void fit();

  QString _whole;
};

}  // namespace ui_widgets
