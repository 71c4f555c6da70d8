#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace cloud_pages {

// A message box over the main window, 50 from its top and right edges: white text and
// a small close mark on a rounded box of the given colour. It goes when the mark is
// tapped or 3 s after it was shown, and outlives the window that showed it.
class AccountToast : public QWidget {
  Q_OBJECT

 public:
  static constexpr qint64 kShownMs = 3000;
  static constexpr int kMargin = 50;
  static constexpr QRgb kErrorRed = 0xFFE5484D;
  static constexpr QRgb kSuccessGreen = 0xFF2E9E5B;

  // Shows a toast over the overlay root; none when there is no root.
  static AccountToast *show(const QString &text, QColor colour);

  QString text() const { return _text; }
  QColor colour() const { return _colour; }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;

 private:
  AccountToast(const QString &text, QColor colour, QWidget *host);
  QRect closeMark() const;

  QString _text;
  QColor _colour;
};

}  // namespace cloud_pages
