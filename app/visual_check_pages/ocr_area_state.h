#pragma once

#include "core/timer.h"
#include "visual_check_pages/ocr_area_model.h"

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QPointF>
#include <QPointer>

#include <array>
#include <optional>

class QKeyEvent;
class VisualCheckController;

namespace ocr_area_dialog {

// Everything the template editor holds while it is open: the three box lists and
// their id counters, the canvas view (zoom, pan, the box being drawn, hand mode), the
// field texts, the tap count of the hidden image save and its status hint. "changed"
// rebuilds the list and the status line; "viewChanged" repaints the canvas alone.
class OcrAreaDialogState : public QObject {
  Q_OBJECT

 public:
  explicit OcrAreaDialogState(VisualCheckController &controller, QObject *parent = nullptr);
  ~OcrAreaDialogState() override;

  static constexpr double MinZoom = 1.0;
  static constexpr double MaxZoom = 8.0;
  static constexpr double WheelFactor = 1.15;
  static constexpr double MinBoxViewportPx = 12.0;
  static constexpr qint64 TapWindowMs = 450;
  static constexpr qint64 SaveHintMs = 3000;

  VisualCheckController &controller() const { return _controller; }

  // --- The lists.
  DrawMode mode() const { return _mode; }
  const QList<OcrBoxDraft> &boxes() const { return _boxesByMode[index(_mode)]; }
  const QList<OcrBoxDraft> &boxesOf(DrawMode mode) const { return _boxesByMode[index(mode)]; }
  int nextId() const { return _nextIdByMode[index(_mode)]; }
  int nextIdOf(DrawMode mode) const { return _nextIdByMode[index(mode)]; }
  std::optional<int> hoveredId() const { return _hoveredId; }
  // The anchor of the hovered box, when that box compares with one.
  std::optional<int> hoveredBaselineId() const;
  void setHoveredId(std::optional<int> id);
  // The card's pointer left it: only its own id is cleared.
  void clearHoveredIf(int id);

  void applyRoleChoice(int boxId, RoleChoice choice);
  void setType(int boxId, OcrBoxType type);
  void setRotation(int boxId, int rotation);
  void setOffsetRole(int boxId, OffsetRole role);
  void removeBox(int id);
  void clearAllBoxes();
  void switchMode(DrawMode mode);
  QString statusText() const;

  // --- The field texts, read on Confirmed.
  QString tolXText;
  QString tolYText;
  QString thresholdText;

  // --- The canvas view.
  QSizeF canvasSize() const { return _canvasSize; }
  double zoom() const { return _zoom; }
  QPointF pan() const { return _pan; }
  std::optional<QRectF> draftRect() const { return _draftRect; }
  bool handMode() const { return _handMode; }
  QPointF toContent(QPointF viewport) const { return (viewport - _pan) / _zoom; }
  static QPointF clampPan(QPointF offset, QSizeF size, double zoom);
  // The canvas laid out: its size is kept and the stored templates restored once.
  void canvasLaidOut(QSizeF size);
  void zoomBy(double factor);
  void resetZoom();
  void toggleHandMode();
  // Pointer events in viewport coordinates. mouse: the event comes from a mouse.
  void pointerDown(QPointF pos, Qt::MouseButtons buttons, bool mouse);
  void pointerMove(QPointF pos);
  void pointerUp();
  void pointerCancel();
  // dy < 0 is the wheel turned up.
  void handleScroll(QPointF pos, double dy);
  void gestureStart();
  void gestureUpdate(QPointF pos, double scale, QPointF panDelta);
  void gestureEnd();
  void commitDraggingBox(QSizeF size);
  // "+"/"=" zoom in, "-" zoom out, "H" hand mode, wherever the focus is; true when taken.
  bool handleKey(const QKeyEvent &event);

  // --- Restore and persistence.
  // Fills the lists from the stored templates once, at the first positive canvas size;
  // the lists take effect right after the current event.
  void maybeRestoreTemplate(QSizeF canvasSize);
  bool restored() const { return _restored; }
  // Writes the content-shift and print-check templates into the controller.
  void persistExtraTemplates();
  // The OCR list as the footer's Confirmed returns it.
  OcrAreaDialogResult confirmedResult() const;
  std::optional<OcrTemplateConfig> initialOcrTemplate() const { return _initialOcrTemplate; }

  // --- The hidden image save: four taps within 450 ms of each other.
  void registerPreviewClick();
  QCoro::Task<> savePreviewImage();
  // The camera image's bytes: an "assets/" path from the resources, else the file.
  static std::optional<QByteArray> resolvePreviewBytes(const QString &path);
  void showSaveHint(const QString &text, bool isError = false);
  std::optional<QString> saveHint() const { return _saveHint; }
  bool saveHintIsError() const { return _saveHintIsError; }
  int previewClickCount() const { return _previewClickCount; }
  // Whether the camera image file exists, asked once per path.
  bool previewFileExists(const QString &path);
  // The dialog is closing: timers stop and later hints change nothing.
  void dispose();

 signals:
  void changed();
  void viewChanged();

 private:
  static int index(DrawMode mode) { return int(mode); }
  QList<OcrBoxDraft> &current() { return _boxesByMode[index(_mode)]; }
  OcrBoxDraft *findBox(int id);
  void setView(double zoom, QPointF pan);
  void freeComparesOf(int anchorId);

  VisualCheckController &_controller;
  std::array<QList<OcrBoxDraft>, 3> _boxesByMode;
  std::array<int, 3> _nextIdByMode{1, 1, 1};
  DrawMode _mode = DrawMode::ocr;
  std::optional<int> _hoveredId;
  QSizeF _canvasSize;
  std::optional<QPointF> _dragStart;
  std::optional<QRectF> _draftRect;
  double _zoom = 1.0;
  QPointF _pan;
  bool _rightPanning = false;
  std::optional<QPointF> _lastRightPanPoint;
  std::optional<double> _pinchStartZoom;
  bool _handMode = false;
  std::optional<QPointF> _lastHandPoint;
  std::optional<OcrTemplateConfig> _initialOcrTemplate;
  bool _restored = false;
  int _previewClickCount = 0;
  core::Timer _previewClickTimer;
  std::optional<QString> _saveHint;
  bool _saveHintIsError = false;
  core::Timer _saveHintTimer;
  std::optional<QString> _previewCheckedPath;
  bool _previewPathExists = false;
  bool _disposed = false;
};

}  // namespace ocr_area_dialog
