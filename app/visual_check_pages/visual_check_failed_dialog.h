#pragma once

#include <qcoro/qcorotask.h>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace failed_card_details {
class ErrorDetailsDialog;
}
namespace ui_widgets {
class ClockAnimation;
}

// The card over the image area that tells the operator a label failed and asks what
// to do with it: Accept, NG & Reprint (when the printer reprints) or Discard. It
// decides nothing itself: each button runs its action once, after the optional
// secondary confirmation. Two forms: the printer's error code (no title or message of
// its own) and a queued manual decision (title and message given, code 0). Badges
// beside the message lead to the failed check's view or to the error details; the
// card collapses into a pulsing pill and back.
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
  static constexpr int PillHeight = 44;
  static constexpr int SlideInMs = 300;
  static constexpr int CrossFadeMs = 220;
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
  // The badges shown now; none while their condition does not hold.
  QPushButton *detailsBadge() const { return _detailsBadge; }
  QPushButton *ocrBadge() const { return _ocrBadge; }
  QPushButton *offsetBadge() const { return _offsetBadge; }
  QPushButton *contentBadge() const { return _contentBadge; }
  QWidget *minimizeButton() const { return _minimize; }
  QWidget *pill() const { return _pill; }
  QLabel *pillHeading() const { return _pillHeading; }
  QLabel *pillSuffix() const { return _pillSuffix; }
  bool minimized() const { return _minimized; }
  // How far below its resting place the card still is, in card heights (1 at creation,
  // 0 once it slid in).
  qreal slideOffset() const;
  // Switches between card and pill, cross-fading while both are drawn over the area.
  void setMinimized(bool minimized);
  bool crossFading() const { return !_fade.isNull(); }
  // The open error details, if any.
  failed_card_details::ErrorDetailsDialog *errorDetailsDialog() const;
  // Centred across the area: the card at 0.75 of its height on a -1 to 1 scale, the
  // pill at 0.89.
  void placeIn(const QSize &area);
  // Rebuilds the badges from the controller's last results.
  void _rebuildBadges();
  // Shows the details of the codes; completes when they are closed.
  QCoro::Task<> _showErrorDetailsDialog(QList<int> codes);

  // Runs the action unless one runs; asks first when the controller wants a second
  // confirmation (actionName: the translated name).
  QCoro::Task<> _runOnce(Action action, QString actionName);
  // The confirmation dialog; true on its confirm button.
  QCoro::Task<bool> _askSecondaryConfirm(QString actionName);

 protected:
  void paintEvent(QPaintEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  QPushButton *badge(const QString &text, bool fail);
  enum class DecisionIcon { accept, reprint, discard };
  QPushButton *actionButton(const QString &labelKey, DecisionIcon icon, bool alert);
  void fitDecisionLabels();
  QPixmap formImage();
  void setBusy(bool busy);

  Params _params;
  bool _busy = false;
  bool _minimized = false;
  QSize _area;
  ui_widgets::ClockAnimation *_slide = nullptr;
  QWidget *_full = nullptr;
  QWidget *_rowArea = nullptr;
  QVBoxLayout *_rows = nullptr;
  QList<QPushButton *> _badges;
  QPushButton *_detailsBadge = nullptr;
  QPushButton *_ocrBadge = nullptr;
  QPushButton *_offsetBadge = nullptr;
  QPushButton *_contentBadge = nullptr;
  QWidget *_minimize = nullptr;
  QWidget *_pill = nullptr;
  QLabel *_pillHeading = nullptr;
  QLabel *_pillSuffix = nullptr;
  QPointer<QWidget> _detailsDialog;
  QPointer<QWidget> _fade;
  QLabel *_heading = nullptr;
  QLabel *_message = nullptr;
  QPushButton *_accept = nullptr;
  QPushButton *_ngReprint = nullptr;
  QPushButton *_discard = nullptr;
};
