#pragma once

#include "printers/printer_entry.h"
#include "printers_page/popup_window_parts.h"
#include "shell/widgets/buttons_single.h"
#include "shell/widgets/clock_animation.h"

#include <qcoro/qcorotask.h>
#include <QEasingCurve>
#include <QString>
#include <QWidget>

namespace printers_page {

// A printer line of the printers page's lists: selection marker, picture, name and
// message line, 330 x 55 after a 5-pixel margin. Shown, it appears StaggerMs after the
// row before it and grows to its size along scaleCurve; its marker, a child widget
// that cannot scale itself, shows once the row has grown.
class GrowingPrinterRow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int Width = 330;
  static constexpr int Height = 55;
  static constexpr int LeftMargin = 5;
  static constexpr qint64 StaggerMs = 30;
  static constexpr qint64 ScaleMs = 280;

  // The row's curve, Cubic(0.06, 0.2, 0.0, 1.01).
  static QEasingCurve scaleCurve();

  const PrinterEntry &originalItem() const { return _originalItem; }
  bool appeared() const { return _appeared; }
  qreal scale() const { return _scale.value(); }
  ui_widgets::WidgetButtonSingle *marker() const { return _marker; }
  virtual bool isTicked() const = 0;
  QSize sizeHint() const override { return QSize(LeftMargin + Width, Height + 2); }

 protected:
  // line places the printer line's parts; buildInName names the build-in in the log.
  // With stopWhenHidden, a row hidden before it appears or grows stays as it is.
  GrowingPrinterRow(PrinterEntry originalItem, popup_window_parts::PrinterLineLayout line,
                    QString buildInName, bool stopWhenHidden, QWidget *parent);

  // The marker's look and press, and the row's place in its list.
  void setMarker(const ui_widgets::WidgetButtonSingle::Params &marker);

  void paintEvent(QPaintEvent *event) override;
  void showEvent(QShowEvent *event) override;

 private:
  QCoro::Task<> buildIn();

  PrinterEntry _originalItem;
  popup_window_parts::PrinterLineLayout _line;
  QString _buildInName;
  bool _stopWhenHidden;
  int _index = 0;
  ui_widgets::WidgetButtonSingle *_marker = nullptr;
  bool _appeared = false;
  bool _started = false;
  ui_widgets::ClockAnimation _scale{0.1};
};

}  // namespace printers_page
