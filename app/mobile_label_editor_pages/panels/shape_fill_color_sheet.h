#pragma once

#include <qcoro/qcorotask.h>
#include <QAbstractButton>
#include <QList>
#include <QWidget>

#include <array>
#include <optional>

class QPushButton;

// The fill colour button of the shape panel: a swatch of the colour with a palette icon,
// black on light colours and white on dark ones.
class ShapeFillColorButton : public QAbstractButton {
  Q_OBJECT

 public:
  explicit ShapeFillColorButton(quint32 argb, QWidget *parent = nullptr);

  quint32 color() const { return _argb; }
  // Whether the icon is drawn black (the colour's relative luminance is above 0.5).
  bool hasDarkIcon() const;
  static double relativeLuminance(quint32 argb);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  quint32 _argb;
};

// The content of the fill colour sheet: its title, the twelve palette colours as round
// swatches with a ring on the chosen one, and Confirm. A swatch only changes the choice
// inside the sheet; Confirm ends the sheet with it.
class ShapeFillColorSheet : public QWidget {
  Q_OBJECT

 public:
  static const std::array<quint32, 12> &palette();

  explicit ShapeFillColorSheet(quint32 current, QWidget *parent = nullptr);

  quint32 chosen() const { return _chosen; }
  // The palette entry with the ring, or -1 when the chosen colour is not in the palette.
  int ringedIndex() const;
  void tapSwatch(int index);
  void confirm();
  QPushButton *confirmButton() const { return _confirm; }

  // Shows the sheet over the window; the confirmed colour, none when closed otherwise.
  static QCoro::Task<std::optional<quint32>> pick(quint32 current);

 private:
  quint32 _chosen;
  QList<QAbstractButton *> _swatches;
  QPushButton *_confirm = nullptr;
};
