#pragma once

#include <QColor>
#include <QDialog>
#include <QPointer>
#include <QString>
#include <QWidget>

class AutoFitMixin;
class QCheckBox;
class QLineEdit;
class WidgetSpecificController;

// The values the auto-fit dialog confirms, read from its fields: an unreadable target
// is 32.5, an unreadable smallest 1 and largest 10; both clamped to 1..upperBound, the
// largest raised to the smallest.
struct AutoFitChoice {
  bool on = false;
  int maxXDim = 10;
  int minXDim = 1;
  double targetWidthMM = 32.5;

  static AutoFitChoice read(bool on, const QString &target, const QString &minimum, const QString &maximum,
                            int upperBound);
};

// The auto-fit settings of one barcode: the switch, the target width (mm) and the
// range of module sizes. Confirm hands them to the barcode in one undo step; cancel
// changes nothing. The fields work only while the switch is on.
class AutoFitDialog : public QDialog {
  Q_OBJECT

 public:
  AutoFitDialog(WidgetSpecificController *element, QWidget *parent = nullptr);

  QCheckBox *enableBox() const { return _enable; }
  QLineEdit *targetField() const { return _target; }
  QLineEdit *minField() const { return _min; }
  QLineEdit *maxField() const { return _max; }
  void confirm();

 private:
  void syncEnabled();

  QPointer<WidgetSpecificController> _element;
  AutoFitMixin *_mixin = nullptr;
  int _upperBound = 99;
  QCheckBox *_enable = nullptr;
  QLineEdit *_target = nullptr;
  QLineEdit *_min = nullptr;
  QLineEdit *_max = nullptr;
};

// The barcode panels' auto-fit control: a 26 x 28 "tune" icon, blue while auto-fit is
// on and grey while off; a click opens the settings dialog.
class AutoFitButton : public QWidget {
  Q_OBJECT

 public:
  explicit AutoFitButton(WidgetSpecificController *element, QWidget *parent = nullptr);

  static constexpr QRgb onColor = 0xFF4A9EFF;
  static constexpr QRgb offColor = 0xFF9E9E9E;
  static inline const QString kIcon = QStringLiteral("assets/label_editor/tune.svg");

  QColor iconColor() const;
  // The open dialog, else null.
  AutoFitDialog *dialog() const { return _dialog; }
  void _showDialog();

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  QPointer<WidgetSpecificController> _element;
  QPointer<AutoFitDialog> _dialog;
};
