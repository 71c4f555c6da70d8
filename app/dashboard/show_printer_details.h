#pragma once

// The clock seam's headers come first: after completion.h moc cannot read them.
#include "core/timer.h"
#include "dashboard/overlay_slot_membership.h"
#include "link/sdk_reply_value.h"
#include "printers/printer_entry.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/clock_animation.h"

#include <qcoro/qcorotask.h>
#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QGraphicsOpacityEffect;
class QScrollArea;
namespace ui_widgets {
class Button;
class TooltipHover;
class WidgetButtonClose;
}  // namespace ui_widgets

// One detail row: the label right-aligned in 150 pixels (cut with an ellipsis), a gap
// of 20, the value left-aligned in 140 pixels as plain text the user can select.
class MessageDetial : public QWidget {
  Q_OBJECT

 public:
  static constexpr int LabelWidth = 150;
  static constexpr int Gap = 20;
  static constexpr int ValueWidth = 140;
  static constexpr int Height = 22;

  MessageDetial(QString label, QString value, QWidget *parent = nullptr);
  void setValue(const QString &value);
  QString label() const { return _label; }
  QString value() const { return _value->text(); }
  QLabel *valueLabel() const { return _value; }

 private:
  QString _label;
  QLabel *_labelText = nullptr;
  QLabel *_value = nullptr;
};

// The printer detail overlay: a card with everything known about one printer (its
// picture, model, resolution, state or error and identity figures) over the dimmed
// window, and on request a second card beside it with versions, counters and sensor
// figures. It redraws whenever the printer status changes.
class ShowPrinterDetails : public QWidget {
  Q_OBJECT

 public:
  using SeriesRequest = std::function<QCoro::Task<SdkReplyValue>()>;

  static constexpr int CardWidth = 360;
  static constexpr int CardHeight = 620;
  static constexpr qint64 FadeMs = 250;
  static constexpr qint64 MoveMs = 500;
  static constexpr qint64 BackdropCloseMs = 200;
  static constexpr qint64 ButtonCloseMs = 300;
  static constexpr QRgb CardColor = 0xFF2F2E2D;
  static constexpr QRgb BorderColor = 0xFF4A4948;

  // seriesRequest: asks the printer for its series (sdk_func::getPrinterSeries unless
  // a test gives its own).
  ShowPrinterDetails(PrinterEntry entry, shell::OverlayControllers &controllers,
                     SeriesRequest seriesRequest = {}, QWidget *parent = nullptr);
  ~ShowPrinterDetails() override;

  // Shows the overlay of the entry in a slot of its own.
  static void open(const PrinterEntry &entry);

  bool shownFlag() const { return _shown; }
  bool expanded() const { return _expanded; }
  int resolutionIndex() const { return _resolutionIndex; }
  const QString &statusText() const { return _statusText; }
  int errorCode() const { return _errorCode; }
  QString resolutionLine() const;
  QString modelLine() const;
  QString errorName() const;
  QString errorDescription() const;
  QString moreButtonLabel() const;
  qreal backdropOpacity() const { return _backdrop.value(); }
  qreal cardOpacity() const { return _controller.value(); }
  QWidget *mainCard() const { return _main; }
  QWidget *secondCard() const { return _second; }
  QWidget *statePill() const { return _pill; }
  QWidget *errorBox() const { return _errorBox; }
  ui_widgets::WidgetButtonClose *closeButton() const { return _close; }
  ui_widgets::Button *moreButton() const { return _more; }
  const QList<MessageDetial *> &mainRows() const { return _mainRows; }
  const QList<MessageDetial *> &secondRows() const { return _secondRows; }
  ui_widgets::TooltipHover *descriptionTooltip() const { return _descriptionTip; }

  // The "Show More Info" / "Hide More Info" button.
  void toggleMore();
  // Fades out, then hides the overlay after waitMs.
  void buildOut(qint64 waitMs);
  // Reads the entry again and redraws.
  void refresh();

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void showEvent(QShowEvent *event) override;

 private:
  void buildIn();
  QCoro::Task<> loadPrinterSeries();
  void _onCollapseStatus();
  void placeCards();
  void buildMainCard();
  void buildSecondCard();
  bool isMounted() const;

  PrinterEntry _entry;
  OverlaySlotMembership _slot;
  SeriesRequest _seriesRequest;
  ui_widgets::ClockAnimation _backdrop{0};
  ui_widgets::ClockAnimation _controller{0};
  ui_widgets::ClockAnimation _controller1{0};
  ui_widgets::ClockAnimation _controller2{0};
  QMetaObject::Connection _collapseListener;
  bool _shown = false;
  bool _expanded = false;
  bool _seriesAsked = false;
  QString _statusText;
  int _resolutionIndex = 0;
  int _errorCode = 0;
  QString _errorName;
  QString _errorDescription;

  QWidget *_second = nullptr;
  QWidget *_main = nullptr;
  QGraphicsOpacityEffect *_mainFade = nullptr;
  QGraphicsOpacityEffect *_secondFade = nullptr;
  ui_widgets::WidgetButtonClose *_close = nullptr;
  QLabel *_model = nullptr;
  QLabel *_resolution = nullptr;
  QWidget *_pill = nullptr;
  QWidget *_errorBox = nullptr;
  QLabel *_errorNameLabel = nullptr;
  QLabel *_errorCodeLabel = nullptr;
  QScrollArea *_descriptionArea = nullptr;
  QLabel *_descriptionLabel = nullptr;
  ui_widgets::TooltipHover *_descriptionTip = nullptr;
  QWidget *_rowsBox = nullptr;
  QList<MessageDetial *> _mainRows;
  QList<MessageDetial *> _secondRows;
  ui_widgets::Button *_more = nullptr;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
