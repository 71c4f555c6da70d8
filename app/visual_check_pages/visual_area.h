#pragma once

#include "core/clock.h"
#include "visual_check/selectable_rect.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QWidget>

#include <functional>
#include <optional>

class QDialog;
class OcrOverlayView;
class PlaceholderResultView;
class TopToolbar;
class VisualCheckController;
class VisualCheckFailedDialog;

namespace visual_area {

// The colour of a region on the canvas and in its comparison: skip-check black,
// a template or print error red, an accepted region grey, any other green.
QColor regionColor(const SelectableRect &region);

inline constexpr QRgb RedRgb = 0xFFF44336;
inline constexpr QRgb GreenRgb = 0xFF4CAF50;
inline constexpr QRgb GreyRgb = 0xFF9E9E9E;
inline constexpr QRgb BlueRgb = 0xFF2196F3;
inline constexpr QRgb BlackRgb = 0xFF000000;
inline constexpr qreal BorderWidth = 3;

// Where a primary click lands, by the canvas's rules: the first category with a hit,
// in the order accepted, error, normal, barcode, skip-check, operator-accepted.
struct RegionHit {
  enum class Action { comparison, barcodeData } action = Action::comparison;
  SelectableRect region;
};
std::optional<RegionHit> hitAt(const VisualCheckController &controller, const QPointF &cameraPoint);

// The barcode data dialog's texts of a region: its decoded text (empty: none), and
// the position and size lines with the numbers truncated.
struct BarcodeDataTexts {
  QString content;
  QString position;
  QString size;
};
BarcodeDataTexts barcodeDataTexts(const VisualCheckController &controller, const SelectableRect &region);
// The barcode data dialog, 400 wide, not yet shown.
QDialog *makeBarcodeDataDialog(const VisualCheckController &controller, const SelectableRect &region,
                               QWidget *parent);

// The look of the selection being dragged, by mouse mode (3 px border).
struct SelectionLook {
  QColor border;
  QColor fill;
};
SelectionLook selectionPreviewDecoration(MouseMode mode);

// The unaccepted detected regions a mark-accepted selection takes: they overlap it
// and their centre lies inside (left and top edges included).
int markAcceptedCount(const VisualCheckController &controller, const QRectF &selection);

// The question asked before a finished selection acts: its text key and @count; none
// in the normal mode.
struct SelectionQuestion {
  QString messageKey;
  std::optional<int> count;
};
std::optional<SelectionQuestion> selectionQuestion(const VisualCheckController &controller, MouseMode mode,
                                                   const QRectF &selection);

// What a right click on a region offers, first hit wins: withdrawing an accepted
// detected region, a skip-check region or a drawn region (no login), or accepting a
// detected defect (login).
struct SecondaryTap {
  enum class Kind { restoreAdhesion, removeSkipCheck, restoreGreen, acceptDefect } kind;
  int position = 0;  // in selectableRects or userAdhesionRects
  QString messageKey;
};
std::optional<SecondaryTap> secondaryTapAt(const VisualCheckController &controller,
                                           const QPointF &cameraPoint);

}  // namespace visual_area

// The image area of the visual check page: the inspection image turned by the
// controller's rotation and placed by its transform, the region layers over it, wheel
// zoom about the pointer, drag panning, and the region under a click opened. All
// inspection state is the controller's; the canvas redraws at every notification.
class PictureArea1 : public QWidget {
  Q_OBJECT

 public:
  explicit PictureArea1(QWidget *parent = nullptr);
  ~PictureArea1() override;

  QSizeF getSize() const { return size(); }
  void zoomInOut(double scale);
  // Fits the whole image into the band below the toolbar and centres it there; done
  // on its own at the first show and whenever an image of another size arrives.
  void fitImageToView();
  // The band the fit fills: what the toolbar and the status strip leave of the area,
  // the same band the pan limit keeps the image in.
  static constexpr double FitBandTop = 81;
  static constexpr double FitBandBottomMargin = 30;

  // What a click on a region opens; the page's dialogs by default.
  std::function<void(const SelectableRect &region)> onShowRegionImages;
  std::function<void(const SelectableRect &region)> onShowBarcodeData;
  // Asks the operator (translated text) and runs onConfirm on yes; the app's
  // confirmation dialog by default.
  std::function<void(const QString &message, std::function<void()> onConfirm)> onConfirm;

  // The administrator login gate before a region change on the printer: false (with
  // its tip) when the printer is not connected or the login did not succeed.
  QCoro::Task<bool> _checkLoginAndShowDialog();
  // Asks about and then carries out a finished selection of the current mouse mode.
  QCoro::Task<> _handleSelectionEnd(QRectF selection);
  // A right click at a viewport point.
  void _onSecondaryTap(const QPointF &viewportPoint);
  bool isSelecting() const { return _isSelecting; }
  TopToolbar *toolbar() const { return _toolbar; }
  // The content-shift or print-check view covering the area in those view modes.
  PlaceholderResultView *resultView() const { return _resultView; }
  // The OCR view, made when the area enters the OCR mode and gone when it leaves.
  OcrOverlayView *ocrView() const { return _ocrView; }
  std::optional<QRectF> selectionRect() const { return _selectionRect; }
  static constexpr int LoginLockWaitMs = 3000;

  // Viewport position to camera coordinates (through the transform and the rotation).
  QPointF viewportToCamera(const QPointF &viewportPoint) const;
  // Whether the picture shown is the no-image asset.
  bool showsNoImage() const { return _picture.isNull(); }

  // --- The failed-inspection card: the printer's visual pause, or a decision the
  // controller queued; each decision becomes a printer control command.
  static constexpr int VisualPauseCode = 33072;
  static constexpr int ControlTimeoutMs = 20000;
  static constexpr int ControlLockWaitMs = 5000;
  static constexpr qint64 LeavePausePrintNextMs = 3000;
  static constexpr qint64 LeavePauseOtherMs = 6000;
  static constexpr qint64 LeavePausePollMs = 150;
  bool _failedDialogVisible = false;
  // The operator acted on the card of the current pause: not raised again until it ends.
  bool _failedDialogDismissed = false;
  bool _manualDecisionMode = false;
  std::optional<QString> _manualDecisionReasonKey;
  QString _manualDecisionGoldenFeatures;
  int _lastManualDecisionGeneration = 0;
  int _failedDialogCode = 0;
  std::optional<int> _failedDialogLogIndex;
  VisualCheckFailedDialog *failedCard() const { return _failedCard; }
  // The raise and lower rules, run at each notification of the printer status and the
  // controller.
  void _updateFailedCard();
  // One card decision: "printerPrintNext" (Accept), "printerReprint" (NG & Reprint) or
  // "printerCancel" (Discard).
  QCoro::Task<> _decide(QString key);
  QCoro::Task<bool> _sendControlCommand(QString key);
  QCoro::Task<> _confirmControlLeftVisualBlock(QString key);
  QCoro::Task<bool> _waitPrinterLeftVisualBlock(qint64 timeoutMs);
  // The printer's "errorCode" as the status listener keeps it; none when unreadable.
  std::optional<int> _currentPrinterErrorCode() const;
  QString _printerStateSnapshot() const;

  static constexpr double MinScale = 0.1;
  static constexpr double MaxScale = 8.0;
  static constexpr qint64 LongPressMs = 500;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void showEvent(QShowEvent *event) override;

 private:
  void _onControllerChanged();
  // Fits when the area is on screen with an image of a size it was not fitted to yet.
  void _fitImageIfNew();
  QSize _fittedImageSize;
  void _publish(const QTransform &viewportMove);
  void _showRegionImages(const SelectableRect &region);
  void _showBarcodeDataDialog(const SelectableRect &region);
  void _cancelLongPress();
  void _confirm(const QString &message, std::function<void()> action);
  // Shows, replaces or removes the card widget as the fields say.
  void _showFailedCard();
  void _lowerFailedCard(bool dismissed);
  VisualCheckFailedDialog *_failedCard = nullptr;
  // What the card on screen was made for, so it is made anew only when that changes.
  std::optional<std::pair<bool, std::optional<int>>> _failedCardShownFor;

  VisualCheckController *_controller = nullptr;
  TopToolbar *_toolbar = nullptr;
  PlaceholderResultView *_resultView = nullptr;
  OcrOverlayView *_ocrView = nullptr;
  // The decoded picture and the bytes it came from; the previous one stays until a new
  // one decodes.
  QImage _picture;
  QByteArray _pictureBytes;
  QImage _noImage;
  bool _dragging = false;
  bool _moved = false;
  QPointF _pressAt;
  QPointF _lastDragAt;
  core::TimerId _longPressTimer = 0;
  bool _frameNoticePending = false;
  // The selection under way, camera coordinates.
  bool _isSelecting = false;
  QPointF _selectionStart;
  std::optional<QRectF> _selectionRect;
};
