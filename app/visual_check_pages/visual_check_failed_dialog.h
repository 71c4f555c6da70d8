#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

// The card over the image area that tells the operator a label failed and asks what
// to do with it: Accept, NG & Reprint (when the printer reprints) or Discard. It
// decides nothing itself: each button runs its action once, after the optional
// secondary confirmation. Two forms: the printer's error code (no title or message of
// its own) and a queued manual decision (title and message given, code 0).
class VisualCheckFailedDialog : public QWidget {
  Q_OBJECT

 public:
  using Action = std::function<QCoro::Task<>()>;
  struct Params {
    int code = 0;
    std::optional<QString> title;
    std::optional<QString> message;
    bool showDetails = false;
    Action onAccept;
    Action onNgReprint;
    Action onDiscard;
  };

  static constexpr int CardWidth = 480;
  static constexpr int MinCardHeight = 160;
  static constexpr QRgb AlertRgb = 0xFFFF6D3B;

  VisualCheckFailedDialog(Params params, QWidget *parent);

  const Params &params() const { return _params; }
  bool busy() const { return _busy; }
  QLabel *heading() const { return _heading; }
  QLabel *messageLine() const { return _message; }
  QPushButton *acceptButton() const { return _accept; }
  // None when the printer does not reprint.
  QPushButton *ngReprintButton() const { return _ngReprint; }
  QPushButton *discardButton() const { return _discard; }
  // Centred across the area, at 0.75 of its height on a -1 to 1 scale.
  void placeIn(const QSize &area);

  // Runs the action unless one runs; asks first when the controller wants a second
  // confirmation (actionName: the translated name).
  QCoro::Task<> _runOnce(Action action, QString actionName);
  // The confirmation dialog; true on its confirm button.
  QCoro::Task<bool> _askSecondaryConfirm(QString actionName);

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  QPushButton *actionButton(const QString &labelKey, bool alert);
  void setBusy(bool busy);

  Params _params;
  bool _busy = false;
  QLabel *_heading = nullptr;
  QLabel *_message = nullptr;
  QPushButton *_accept = nullptr;
  QPushButton *_ngReprint = nullptr;
  QPushButton *_discard = nullptr;
};
