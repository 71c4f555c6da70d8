#pragma once

// The details panel at the right of the printer-files page: the first ticked entry's
// icon, name and change time, the "General" block with kind, size and change time,
// and the download and delete actions; an empty view while details are off.

#include <QWidget>

namespace file_management {
class FilesController;
}

class FilesDetails : public QWidget {
  Q_OBJECT
 public:
  explicit FilesDetails(QWidget *parent = nullptr);

  // The kind of the described entry ("" when nothing is ticked or the list is
  // empty; an empty list also turns the details off).
  QString fileType();
  QString filesIcon();
  QString getMsg();
  // The name and time lines of the top row.
  QString shownName() const;
  QString shownTime() const;
  bool showsDetails() const;

  // The two actions' areas, for the tests' clicks.
  QRectF downloadRect() const;
  QRectF deleteRect() const;

  static constexpr int Width = 249;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  int describedIndex() const;
  file_management::FilesController &_files;
};
