/*
 * Holds the editor's working state: a box list and an id counter for each mode, the zoom and pan,
 * the drag in progress and the form texts. The first layout with a usable canvas size loads the
 * controller's templates into the lists, pointer and key input then edits them, and confirming
 * writes the offset and print templates back to the controller while the OCR boxes travel in the
 * result. Boxes are kept in unzoomed canvas coordinates, so zooming and panning never alter them.
 * Listeners follow two signals, changed for the content and viewChanged for the canvas. After
 * dispose, timers and queued work that still fire leave the state alone.
 */
#include "visual_check_pages/ocr_area_state.h"

#include "i18n/app_localization.h"
#include "shell/widgets/desktop_file_dialog.h"
#include "shell/widgets/icon_asset.h"
#include "visual_check/visual_check_controller.h"

#include <QFile>
#include <QKeyEvent>
#include <QSaveFile>

#include <algorithm>

namespace ocr_area_dialog {

namespace {

// Guards the divisions by a canvas or camera size; a NaN side also counts as not positive.
bool positive(QSizeF size) {
  return size.width() > 0 && size.height() > 0;
}

QString sizeText(QSizeF size) {
  return QStringLiteral("Size(%1, %2)").arg(size.width()).arg(size.height());
}

QString rectText(const std::optional<QRectF> &rect) {
  if (!rect)
    return QStringLiteral("null");
  return QStringLiteral("Rect.fromLTRB(%1, %2, %3, %4)")
      .arg(rect->left())
      .arg(rect->top())
      .arg(rect->right())
      .arg(rect->bottom());
}

QString optText(const std::optional<int> &value) {
  return value ? QString::number(*value) : QStringLiteral("null");
}

}  // namespace

OcrAreaDialogState::OcrAreaDialogState(VisualCheckController &controller, QObject *parent)
    : QObject(parent), _controller(controller) {
  // The OCR template is copied here, so the later restore shows what was current when the editor
  // opened. The form texts are filled here too, with "0.5" and "50" standing in where there is no
  // template.
  _initialOcrTemplate = controller.currentOcrTemplate;
  const auto &offset = controller.currentOffsetTemplate;
  tolXText = mmFromPx(offset ? std::optional<int>(offset->tolXPx) : std::nullopt);
  tolYText = mmFromPx(offset ? std::optional<int>(offset->tolYPx) : std::nullopt);
  const auto &print = controller.currentPrintCheckTemplate;
  thresholdText = pctFromX10000(print ? std::optional<int>(print->diffThreshX10000) : std::nullopt);
  _previewClickTimer.setSingleShot(true);
  connect(&_previewClickTimer, &core::Timer::timeout, this, [this] { _previewClickCount = 0; });
  _saveHintTimer.setSingleShot(true);
  connect(&_saveHintTimer, &core::Timer::timeout, this, [this] {
    if (_disposed)
      return;
    _saveHint.reset();
    emit changed();
  });
}

OcrAreaDialogState::~OcrAreaDialogState() = default;

// The pointer goes into the current mode's list and holds only until that list is changed, so it
// must not be kept across an append or a removal.
OcrBoxDraft *OcrAreaDialogState::findBox(int id) {
  for (OcrBoxDraft &box : current())
    if (box.id == id)
      return &box;
  return nullptr;
}

// Gives the anchor's id only while the hovered box is a compare box; hovering an anchor or a
// standalone box gives none.
std::optional<int> OcrAreaDialogState::hoveredBaselineId() const {
  if (!_hoveredId)
    return std::nullopt;
  for (const OcrBoxDraft &box : boxes())
    if (box.id == *_hoveredId)
      return box.role == OcrBoxRole::compare ? box.baselineId : std::nullopt;
  return std::nullopt;
}

void OcrAreaDialogState::setHoveredId(std::optional<int> id) {
  // An unchanged hover emits nothing, so repeated reports for the same box cause no refresh.
  if (_hoveredId == id)
    return;
  _hoveredId = id;
  emit changed();
  emit viewChanged();
}

void OcrAreaDialogState::clearHoveredIf(int id) {
  // The test matters when the events overlap: if box 2 is already hovered when box 1 reports its
  // leave, box 2 stays hovered.
  if (_hoveredId == id)
    setHoveredId(std::nullopt);
}

// Turns the compare boxes of one anchor back into standalone ones. It emits nothing; the callers
// do so once their own change is complete, so listeners don't see a half-made state.
void OcrAreaDialogState::freeComparesOf(int anchorId) {
  for (OcrBoxDraft &box : current())
    if (box.role == OcrBoxRole::compare && box.baselineId == anchorId) {
      box.role = OcrBoxRole::standalone;
      box.baselineId.reset();
    }
}

// Keeps the rule that a compare box points at a box of the same list that is an anchor. The choice
// is dropped if its anchor has gone or changed role, and a box that stops being an anchor first
// releases the boxes that compare against it.
void OcrAreaDialogState::applyRoleChoice(int boxId, RoleChoice choice) {
  if (choice.role == OcrBoxRole::compare) {
    // The menu was built earlier: its anchor may have stopped being one.
    if (!choice.baselineId)
      return;
    const auto &list = current();
    const bool anchorHeld = std::any_of(list.begin(), list.end(), [&](const OcrBoxDraft &b) {
      return b.id == *choice.baselineId && b.role == OcrBoxRole::baseline;
    });
    if (!anchorHeld)
      return;
  }
  OcrBoxDraft *box = findBox(boxId);
  if (!box)
    return;
  if (box->role == OcrBoxRole::baseline && choice.role != OcrBoxRole::baseline) {
    const int id = box->id;
    freeComparesOf(id);
    // Looked up again because the walk over the list goes through non-const access, which can
    // detach a shared QList and move its elements.
    box = findBox(id);
  }
  box->role = choice.role;
  box->baselineId = choice.role == OcrBoxRole::compare ? choice.baselineId : std::nullopt;
  emit changed();
  emit viewChanged();
}

void OcrAreaDialogState::setType(int boxId, OcrBoxType type) {
  if (OcrBoxDraft *box = findBox(boxId)) {
    box->type = type;
    emit changed();
  }
}

void OcrAreaDialogState::setRotation(int boxId, int rotation) {
  if (OcrBoxDraft *box = findBox(boxId)) {
    box->rotation = rotation;
    emit changed();
  }
}

void OcrAreaDialogState::setOffsetRole(int boxId, OffsetRole role) {
  if (OcrBoxDraft *box = findBox(boxId)) {
    box->offsetRole = role;
    emit changed();
  }
}

void OcrAreaDialogState::removeBox(int id) {
  auto &list = current();
  const auto first = std::find_if(list.begin(), list.end(), [&](const OcrBoxDraft &b) { return b.id == id; });
  if (first == list.end())
    return;
  // Read before the removal, which invalidates the iterator.
  const bool wasAnchor = first->role == OcrBoxRole::baseline;
  list.removeIf([&](const OcrBoxDraft &b) { return b.id == id; });
  if (wasAnchor)
    freeComparesOf(id);
  if (_hoveredId == id)
    _hoveredId.reset();
  emit changed();
  emit viewChanged();
}

void OcrAreaDialogState::clearAllBoxes() {
  if (current().isEmpty())
    return;
  // The unfinished drag goes too, or releasing the button would add a box to the list just
  // emptied. The id counter is left as it is, so new boxes continue the numbering.
  _draftRect.reset();
  current().clear();
  _hoveredId.reset();
  _dragStart.reset();
  emit changed();
  emit viewChanged();
}

void OcrAreaDialogState::switchMode(DrawMode mode) {
  if (mode == _mode)
    return;
  // Each mode keeps its own boxes, so only the hover and the unfinished drag are dropped; a drag
  // begun in one mode must not end as a box in another. Zoom, pan and hand mode carry over.
  _mode = mode;
  _hoveredId.reset();
  _dragStart.reset();
  _draftRect.reset();
  emit changed();
  emit viewChanged();
}

QString OcrAreaDialogState::statusText() const {
  const auto &list = boxes();
  const QString total = QString::number(list.size());
  // Only the OCR mode breaks its total down by role. One anchor, two compares and one standalone
  // box report total 4, baseline 1 and compare 2.
  if (_mode != DrawMode::ocr)
    return i18n::tr(QStringLiteral("visualCheckBoxesTotal"), {{QStringLiteral("total"), total}});
  const auto count = [&](OcrBoxRole role) {
    return QString::number(
        std::count_if(list.begin(), list.end(), [&](const OcrBoxDraft &b) { return b.role == role; }));
  };
  return i18n::tr(QStringLiteral("visualCheckBoxesDetail"),
                  {{QStringLiteral("total"), total},
                   {QStringLiteral("baseline"), count(OcrBoxRole::baseline)},
                   {QStringLiteral("compare"), count(OcrBoxRole::compare)}});
}

// --- The canvas view.

QPointF OcrAreaDialogState::clampPan(QPointF offset, QSizeF size, double zoom) {
  const auto clampOne = [zoom](double v, double extent) {
    // The scaled canvas has to keep covering the viewport: with extent 800 and zoom 2 the pan may
    // run from -800 to 0. At zoom 1 or less the lower bound becomes 0, which pins the content to
    // the origin.
    const double low = std::min(0.0, extent * (1 - zoom));
    return std::clamp(v, low, 0.0);
  };
  return {clampOne(offset.x(), size.width()), clampOne(offset.y(), size.height())};
}

void OcrAreaDialogState::setView(double zoom, QPointF pan) {
  _zoom = zoom;
  _pan = clampPan(pan, _canvasSize, zoom);
  emit viewChanged();
}

void OcrAreaDialogState::canvasLaidOut(QSizeF size) {
  // Stored before the restore and on each layout, since panning, committing a drag and the result
  // read the latest size.
  _canvasSize = size;
  maybeRestoreTemplate(size);
}

void OcrAreaDialogState::zoomBy(double factor) {
  if (!positive(_canvasSize))
    return;
  const double z = std::clamp(_zoom * factor, MinZoom, MaxZoom);
  if (z == _zoom)
    return;
  const QPointF c(_canvasSize.width() / 2, _canvasSize.height() / 2);
  // Keeps the content point at the viewport's centre in place. For a width of 800, zoom 1 and no
  // pan, a factor of 1.25 gives 400 - 400 * 1.25 = -100; setView then clamps the pan if needed.
  setView(z, c - (c - _pan) / _zoom * z);
}

void OcrAreaDialogState::resetZoom() {
  _zoom = 1.0;
  // Zero is the one pan allowed at zoom 1, so no clamping is needed.
  _pan = {};
  emit viewChanged();
}

void OcrAreaDialogState::toggleHandMode() {
  // Dropping the drag in progress keeps a box begun before the switch from being committed on
  // release.
  _draftRect.reset();
  _handMode = !_handMode;
  _dragStart.reset();
  _lastHandPoint.reset();
  emit changed();
  emit viewChanged();
}

void OcrAreaDialogState::pointerDown(QPointF pos, Qt::MouseButtons buttons, bool mouse) {
  // The comparison is exact, so a press with several buttons held starts nothing. Right-button
  // panning needs a zoom above 1 because below that the pan is pinned to zero.
  if (buttons == Qt::RightButton && _zoom > 1.0) {
    _rightPanning = true;
    _lastRightPanPoint = pos;
    return;
  }
  if (!mouse || buttons != Qt::LeftButton)
    return;
  if (_handMode) {
    _lastHandPoint = pos;
    return;
  }
  // The start is kept in content coordinates, so the box stays attached to the image if the view
  // moves during the drag.
  _dragStart = toContent(pos);
  _draftRect = QRectF(*_dragStart, QSizeF(0, 0));
  emit viewChanged();
}

void OcrAreaDialogState::pointerMove(QPointF pos) {
  // One action is served per move, with panning ahead of drawing. The last point advances each
  // time because the pan takes the step since the previous move, not the distance from the press.
  if (_rightPanning && _lastRightPanPoint) {
    setView(_zoom, _pan + (pos - *_lastRightPanPoint));
    _lastRightPanPoint = pos;
  } else if (_handMode && _lastHandPoint) {
    setView(_zoom, _pan + (pos - *_lastHandPoint));
    _lastHandPoint = pos;
  } else if (_dragStart) {
    // Normalized so that dragging up or to the left still gives a rectangle with positive width
    // and height.
    _draftRect = QRectF(*_dragStart, toContent(pos)).normalized();
    emit viewChanged();
  }
}

void OcrAreaDialogState::pointerUp() {
  _rightPanning = false;
  _lastRightPanPoint.reset();
  _lastHandPoint.reset();
  if (_dragStart)
    commitDraggingBox(_canvasSize);
}

// Ends the same actions as a release, but throws the unfinished box away instead of committing it.
void OcrAreaDialogState::pointerCancel() {
  _rightPanning = false;
  _lastRightPanPoint.reset();
  _lastHandPoint.reset();
  if (_dragStart) {
    _dragStart.reset();
    _draftRect.reset();
    emit viewChanged();
  }
}

void OcrAreaDialogState::handleScroll(QPointF pos, double dy) {
  const double factor = dy < 0 ? WheelFactor : 1 / WheelFactor;
  const double z = std::clamp(_zoom * factor, MinZoom, MaxZoom);
  if (z == _zoom)
    return;
  // The same formula as in zoomBy, anchored at the pointer, so the content under it stays put
  // unless the pan hits its limit.
  setView(z, pos - (pos - _pan) / _zoom * z);
}

void OcrAreaDialogState::gestureStart() {
  // The scale in gestureUpdate is applied to this zoom, not to the previous update's: starting at
  // 2, a scale of 1.5 asks for 3 however many updates came between. The box drag is dropped so
  // that a pinch can't leave one behind.
  _pinchStartZoom = _zoom;
  _dragStart.reset();
  _draftRect.reset();
  emit viewChanged();
}

void OcrAreaDialogState::gestureUpdate(QPointF pos, double scale, QPointF panDelta) {
  const double z = std::clamp(_pinchStartZoom.value_or(_zoom) * scale, MinZoom, MaxZoom);
  // The pan moves from its current value, so panDelta has to be the step since the last update,
  // unlike the scale.
  setView(z, pos - (pos - _pan) / _zoom * z + panDelta);
}

void OcrAreaDialogState::gestureEnd() {
  _pinchStartZoom.reset();
}

void OcrAreaDialogState::commitDraggingBox(QSizeF size) {
  // Copied out and reset first, so every return below leaves no drag behind and the listeners of
  // viewChanged no longer see the draft.
  const std::optional<QPointF> start = _dragStart;
  const std::optional<QRectF> draft = _draftRect;
  _dragStart.reset();
  _draftRect.reset();
  emit viewChanged();
  if (!start || !draft)
    return;
  const double left = std::clamp(draft->left(), 0.0, size.width());
  const double right = std::clamp(draft->right(), 0.0, size.width());
  const double top = std::clamp(draft->top(), 0.0, size.height());
  const double bottom = std::clamp(draft->bottom(), 0.0, size.height());
  // The minimum is a size on screen, so in content units it shrinks with the zoom: at zoom 2 half
  // as much is enough. The edges are clamped beforehand, so only the part on the canvas counts.
  const double m = MinBoxViewportPx / _zoom;
  if (right - left < m || bottom - top < m)
    return;
  OcrBoxDraft box;
  // Taken only after the size test, so a rejected drag uses up no number. Removing a box doesn't
  // give its id back, which keeps ids distinct within the mode.
  box.id = _nextIdByMode[index(_mode)]++;
  box.rect = QRectF(QPointF(left, top), QPointF(right, bottom));
  const auto &list = current();
  const bool anchorHeld = std::any_of(
      list.begin(), list.end(), [](const OcrBoxDraft &b) { return b.offsetRole == OffsetRole::baseline; });
  // The first box drawn in offset mode becomes the anchor and the following ones are content. If
  // the anchor is removed, the next box drawn takes its place.
  box.offsetRole = _mode == DrawMode::offset && !anchorHeld ? OffsetRole::baseline : OffsetRole::checkOffset;
  current().append(box);
  emit changed();
  emit viewChanged();
}

bool OcrAreaDialogState::handleKey(const QKeyEvent &event) {
  if (event.type() != QEvent::KeyPress)
    return false;
  const QString text = event.text();
  const int key = event.key();
  // The text is tested besides the key because layouts differ in which key produces a plus sign;
  // "=" counts as well, so Shift isn't needed.
  if (text == QStringLiteral("+") || text == QStringLiteral("=") || key == Qt::Key_Plus ||
      key == Qt::Key_Equal) {
    zoomBy(1.25);
    return true;
  }
  if (text == QStringLiteral("-") || key == Qt::Key_Minus) {
    // 0.8 is the inverse of 1.25, so one step in and one step out cancel unless a zoom limit is
    // hit.
    zoomBy(0.8);
    return true;
  }
  if (key == Qt::Key_H) {
    toggleHandMode();
    return true;
  }
  return false;
}

// --- Restore and persistence.

void OcrAreaDialogState::maybeRestoreTemplate(QSizeF canvasSize) {
  if (_restored || !positive(canvasSize))
    return;
  // Set before any work, so the restore runs once and later layouts don't overwrite the user's
  // edits.
  _restored = true;
  const QSizeF cam = _controller.ccImageSize;
  const bool camOk = positive(cam);

  QList<OcrBoxDraft> ocr;
  int highest = 0;
  if (_initialOcrTemplate && !_initialOcrTemplate->regions.isEmpty() && camOk) {
    for (const OcrRegionConfig &r : _initialOcrTemplate->regions) {
      OcrBoxDraft box;
      // The stored ids must be kept because compare boxes name their anchor by id.
      box.id = r.regionId;
      box.rect = ccRegionRectToCanvas(r.rect, canvasSize, cam);
      box.type = r.type;
      box.role = r.role;
      box.baselineId = r.baselineRegionId;
      box.rotation = r.rotation;
      box.offsetRole = OffsetRole::checkOffset;
      ocr << box;
      // New ids start above the highest one stored: regions 3 and 7 make the next box 8.
      highest = std::max(highest, r.regionId);
    }
  }

  const auto &offset = _controller.currentOffsetTemplate;
  // Logs the sizes and rectangles the mapping starts from; missing values print as "null".
  _controller._console(
      QStringLiteral("[偏移回显] canvas=") + sizeText(canvasSize) + QStringLiteral(" ccSize分母=") +
      sizeText(cam) + QStringLiteral(" off.anchor=") +
      rectText(offset ? std::optional<QRectF>(offset->anchor) : std::nullopt) +
      QStringLiteral(" off.content=") +
      rectText(offset ? std::optional<QRectF>(offset->content) : std::nullopt) + QStringLiteral(" tol=(") +
      optText(offset ? std::optional<int>(offset->tolXPx) : std::nullopt) + QStringLiteral(",") +
      optText(offset ? std::optional<int>(offset->tolYPx) : std::nullopt) + QStringLiteral(")"));
  QList<OcrBoxDraft> shift;
  if (offset && camOk) {
    OcrBoxDraft anchor;
    anchor.id = 1;
    anchor.rect = ccRegionRectToCanvas(offset->anchor, canvasSize, cam);
    anchor.offsetRole = OffsetRole::baseline;
    OcrBoxDraft content;
    content.id = 2;
    content.rect = ccRegionRectToCanvas(offset->content, canvasSize, cam);
    content.offsetRole = OffsetRole::checkOffset;
    shift << anchor << content;
  }

  QList<OcrBoxDraft> print;
  if (const auto &pc = _controller.currentPrintCheckTemplate; pc && camOk) {
    int id = 1;
    for (const QRectF &r : pc->regions) {
      OcrBoxDraft box;
      box.id = id++;
      box.rect = ccRegionRectToCanvas(r, canvasSize, cam);
      print << box;
    }
  }

  if (ocr.isEmpty() && shift.isEmpty() && print.isEmpty())
    return;
  // After the layout that asked for it, as the first frame would show it.
  QMetaObject::invokeMethod(
      this,
      [this, ocr, shift, print, highest] {
        if (_disposed)
          return;
        if (!ocr.isEmpty()) {
          _boxesByMode[index(DrawMode::ocr)] = ocr;
          _nextIdByMode[index(DrawMode::ocr)] = highest + 1;
        }
        if (!shift.isEmpty()) {
          _boxesByMode[index(DrawMode::offset)] = shift;
          _nextIdByMode[index(DrawMode::offset)] = int(shift.size()) + 1;
        }
        if (!print.isEmpty()) {
          _boxesByMode[index(DrawMode::printCheck)] = print;
          _nextIdByMode[index(DrawMode::printCheck)] = int(print.size()) + 1;
        }
        emit changed();
        emit viewChanged();
      },
      Qt::QueuedConnection);
}

void OcrAreaDialogState::persistExtraTemplates() {
  const QSizeF cam = _controller.ccImageSize;
  // Without both sizes the boxes can't be mapped to camera pixels, so the controller's templates
  // stay as they are instead of being overwritten with empty ones.
  if (!positive(cam) || !positive(_canvasSize))
    return;
  std::optional<QRectF> anchor;
  std::optional<QRectF> content;
  // The first anchor and the first content box in list order make up the template; further ones
  // are ignored. If either is missing, the controller's offset template is cleared below.
  for (const OcrBoxDraft &box : boxesOf(DrawMode::offset)) {
    const QRectF camRect = box.toRegionConfig(_canvasSize, cam).rect;
    if (box.offsetRole == OffsetRole::baseline) {
      if (!anchor)
        anchor = camRect;
    } else if (!content) {
      content = camRect;
    }
  }
  std::optional<OffsetTemplate> offset;
  if (anchor && content) {
    offset.emplace();
    offset->templateId = QStringLiteral("offset");
    offset->anchor = *anchor;
    offset->content = *content;
    offset->tolXPx = mmTextToPx(tolXText);
    offset->tolYPx = mmTextToPx(tolYText);
  }
  // Decided before the assignment, while the save itself is called after it, when the controller
  // already holds the new template. An unchanged template with an existing golden path causes no
  // new save.
  const bool needsGolden = offset && (!_controller.offsetGoldenPath ||
                                      _controller.offsetTemplateChangedFromLastSubmitted(*offset));
  _controller.currentOffsetTemplate = offset;
  if (needsGolden)
    _controller.saveOffsetGolden();

  // Stays empty when there are no print boxes, which clears the controller's template.
  std::optional<PrintCheckTemplate> print;
  const auto &printBoxes = boxesOf(DrawMode::printCheck);
  if (!printBoxes.isEmpty()) {
    print.emplace();
    print->templateId = QStringLiteral("printcheck");
    for (const OcrBoxDraft &box : printBoxes)
      print->regions << box.toRegionConfig(_canvasSize, cam).rect;
    print->diffThreshX10000 = pctTextToX10000(thresholdText);
  }
  _controller.currentPrintCheckTemplate = print;
}

OcrAreaDialogResult OcrAreaDialogState::confirmedResult() const {
  OcrAreaDialogResult result;
  result.boxes = boxesOf(DrawMode::ocr);
  // The boxes are in canvas coordinates, so the receiver needs this size to map them with
  // toTemplate.
  result.canvasSize = _canvasSize;
  return result;
}

// --- The hidden image save.

void OcrAreaDialogState::registerPreviewClick() {
  ++_previewClickCount;
  // The timer restarts with each click, so TapWindowMs limits the pause between two clicks rather
  // than the whole series; the fourth click saves.
  _previewClickTimer.stop();
  if (_previewClickCount >= 4) {
    _previewClickCount = 0;
    savePreviewImage();
    return;
  }
  _previewClickTimer.start(TapWindowMs);
}

std::optional<QByteArray> OcrAreaDialogState::resolvePreviewBytes(const QString &path) {
  if (path.isEmpty())
    return std::nullopt;
  QFile file(path.startsWith(QStringLiteral("assets/")) ? ui_widgets::resolveAsset(path) : path);
  if (!file.exists() || !file.open(QIODevice::ReadOnly))
    return std::nullopt;
  return file.readAll();
}

QCoro::Task<> OcrAreaDialogState::savePreviewImage() {
  // The editor may close while the file dialog is open, so this pointer is tested before any
  // member is used after the wait.
  const QPointer<OcrAreaDialogState> self(this);
  const QString path = _controller.ccImagePath;
  // Read before the dialog opens, so what is saved is the image at the time of the click, even if
  // its file changes meanwhile.
  const std::optional<QByteArray> bytes = resolvePreviewBytes(path);
  if (!bytes) {
    showSaveHint(i18n::tr(QStringLiteral("visualCheckNoPreviewImageToSave")), true);
    co_return;
  }
  const QString ext = imageExtensionOf(path);
  const QString suggested = QStringLiteral("cc_image_%1.%2").arg(core::clock().nowMs()).arg(ext);
  QList<ui_widgets::FileTypeGroup> groups;
  groups.append(ui_widgets::FileTypeGroup{ext.toUpper(), QStringList{ext}});
  const std::optional<QString> target =
      co_await ui_widgets::DesktopFileDialog::getSaveLocation(suggested, std::move(groups));
  // A cancelled dialog ends quietly, without a hint.
  if (!target)
    co_return;
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
  // short write leaves an existing file intact. The write needs nothing of this object and
  // completes even if the editor has gone.
  QSaveFile file(*target);
  const bool ok = file.open(QIODevice::WriteOnly) && file.write(*bytes) == bytes->size() && file.commit();
  if (!self)
    co_return;
  if (ok)
    showSaveHint(i18n::tr(QStringLiteral("visualCheckImageSaved")));
  else
    showSaveHint(i18n::tr(QStringLiteral("visualCheckSaveFailed")), true);
}

void OcrAreaDialogState::showSaveHint(const QString &text, bool isError) {
  if (_disposed)
    return;
  _saveHint = text;
  _saveHintIsError = isError;
  // Restarted so that a new hint gets its full time instead of the rest of the previous one's.
  _saveHintTimer.stop();
  _saveHintTimer.start(SaveHintMs);
  emit changed();
}

bool OcrAreaDialogState::previewFileExists(const QString &path) {
  // The disk is asked only when the path differs from the last one checked; otherwise the
  // remembered answer is returned.
  if (_previewCheckedPath != path) {
    _previewCheckedPath = path;
    _previewPathExists = !path.isEmpty() && QFile::exists(path);
  }
  return _previewPathExists;
}

void OcrAreaDialogState::dispose() {
  // Silences the hint timer's callback, the queued restore and late hints while the object still
  // exists.
  _disposed = true;
  _previewClickTimer.stop();
  _saveHintTimer.stop();
}

}  // namespace ocr_area_dialog
