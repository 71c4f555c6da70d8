/*
 * Turns the phone's label document into elements of a desktop editor, so that the desktop print
 * code can work on it, and later puts the editor back. A build saves the editor's settings,
 * elements and RFID data in one process-wide state, applies the phone's settings, clears the
 * elements and converts the shapes one by one. A failed conversion restores the editor before the
 * exception leaves; after a successful one the caller must call restoreDesktopSettings, and until
 * then another build is refused. Two maps with weak pointers remember which desktop text or media
 * element was made from which phone shape.
 */
#include "mobile_label_editor/print/mobile_print_build.h"

#include "core/logger.h"
#include "i18n/app_localization.h"
#include "label_editor/deprecated/editor_widgets/text_widget.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/non_code/media_widget.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/utils/id_editor.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"

#include <nlohmann/json.hpp>

#include <QHash>

#include <cmath>

// A build borrows the program's one desktop editor: what it replaces is kept here
// until restoreDesktopSettings puts it back.

namespace {

// The desktop RFID data-link state, which a build resets; the desktop editor's own
// RFID data must survive a phone print.
struct SavedRfidState {
  // The texts are copied out, not the controllers, so changes made to the controllers during a
  // build do not reach the saved values.
  std::array<QString, RFIDDataLinkingController::kRows> data;
  std::array<QString, RFIDDataLinkingController::kRows> startBlocks;
  QString accessNew, accessOld, kill;
  RfidLockList epc, tid, user, accessPwd, killPwd;
  bool modifyKill = false;
  nlohmann::ordered_json rows;

  // Must run before the build converts its own RFID data, or it would save the phone's values as
  // the desktop's. Each field read here needs its counterpart in putBack.
  static SavedRfidState take(const RFIDDataLinkingController &rfid) {
    SavedRfidState s;
    for (int i = 0; i < RFIDDataLinkingController::kRows; ++i) {
      s.data[i] = rfid.dataTextControllers[i].text();
      s.startBlocks[i] = rfid.startBlockTextControllers[i].text();
    }
    s.accessNew = rfid.accessNewPasswordController.text();
    s.accessOld = rfid.accessOldPasswordController.text();
    s.kill = rfid.killPasswordController.text();
    s.epc = rfid.epcBlockBtn;
    s.tid = rfid.tidBlockBtn;
    s.user = rfid.userBlockBtn;
    s.accessPwd = rfid.accessPwdBtn;
    s.killPwd = rfid.killPwdBtn;
    s.modifyKill = rfid.isModifyKillPassword;
    s.rows = rfid.rfidDataList;
    return s;
  }
  void putBack(RFIDDataLinkingController &rfid) const {
    for (int i = 0; i < RFIDDataLinkingController::kRows; ++i) {
      rfid.dataTextControllers[i].setText(data[i]);
      rfid.startBlockTextControllers[i].setText(startBlocks[i]);
    }
    rfid.accessNewPasswordController.setText(accessNew);
    rfid.accessOldPasswordController.setText(accessOld);
    rfid.killPasswordController.setText(kill);
    rfid.epcBlockBtn = epc;
    rfid.tidBlockBtn = tid;
    rfid.userBlockBtn = user;
    rfid.accessPwdBtn = accessPwd;
    rfid.killPwdBtn = killPwd;
    rfid.isModifyKillPassword = modifyKill;
    rfid.rfidDataList = rows;
    // Told last, when all the fields above hold their saved values again.
    rfid.notifyListeners();
  }
};

// The fifteen label settings and the elements the build replaced.
struct AdapterState {
  // True from the start of a build until restoreDesktopSettings, so it stays true after a
  // successful build too.
  bool busy = false;
  // Becomes null when the editor is destroyed; the restore then writes nothing back and only
  // clears this state.
  QPointer<LabelEditorController> editor;
  // The optionals are empty until saveDesktopState fills them, and the restore writes back only
  // those that hold a value.
  std::optional<double> labelWidth, labelHeight, paperWidth, paperLeftMargin, paperCornerRadius, offsetLeft,
      offsetTop, printSpeed, printDensity;
  std::optional<int> printAmount, printCopies, colNum, rowNum;
  std::optional<double> colGap, rowGap;
  std::optional<OrderedElementMap> elements;
  std::optional<QList<WidgetManager::Element>> layers;
  std::optional<int> printDirection;
  std::optional<SavedRfidState> rfid;
};

// One state for the whole process, whichever editor is the target, so two builds cannot overlap
// even on different editors.
AdapterState &adapterState() {
  static AdapterState state;
  return state;
}

// Keyed by the shape's address. Both pointers in the value are weak, so the map keeps neither the
// shape nor the element alive, and the shape's pointer tells whether the address still belongs to
// the shape that was remembered.
QHash<const MobileShape *,
      std::pair<std::weak_ptr<const MobileShape>, std::weak_ptr<deprecated::TextWidgetController>>>
    &textMap() {
  static QHash<const MobileShape *,
               std::pair<std::weak_ptr<const MobileShape>, std::weak_ptr<deprecated::TextWidgetController>>>
      map;
  return map;
}

QHash<const MobileShape *, std::pair<std::weak_ptr<const MobileShape>, std::weak_ptr<MediaWidgetController>>>
    &mediaMap() {
  static QHash<const MobileShape *,
               std::pair<std::weak_ptr<const MobileShape>, std::weak_ptr<MediaWidgetController>>>
      map;
  return map;
}

// Must run before applyPhoneSettings and before the element lists are cleared, since it copies the
// values those steps overwrite. A setting that applyPhoneSettings starts to change must be saved
// here and put back in restoreDesktopSettings as well.
void saveDesktopState(LabelEditorController &editor) {
  AdapterState &s = adapterState();
  const LabelSettingsManager &m = *editor.settingsManager();
  s.editor = &editor;
  s.labelWidth = m.labelWidth;
  s.labelHeight = m.labelHeight;
  s.paperWidth = m.paperWidth;
  s.paperLeftMargin = m.paperLeftMargin;
  s.paperCornerRadius = m.paperCornerRadius;
  s.offsetLeft = m.offsetLeft;
  s.offsetTop = m.offsetTop;
  s.printSpeed = m.printSpeed;
  s.printDensity = m.printDensity;
  s.printAmount = m.printAmount;
  s.printCopies = m.printCopies;
  s.colNum = m.numCols;
  s.rowNum = m.numRows;
  s.colGap = m.colsGaps;
  s.rowGap = m.rowsGaps;
  // The element map and the display order are saved as a pair, as the restore needs both.
  s.elements = editor.widgetManager()->labelItems;
  s.layers = editor.widgetManager()->labelItemsDisplay;
  s.printDirection = editor.printDirection;
  s.rfid = SavedRfidState::take(*editor.rfidDataLinking());
}

void applyPhoneSettings(LabelEditorController &editor, const MobileLabelDocument &document) {
  LabelSettingsManager &m = *editor.settingsManager();
  // A count of zero or less becomes 1, so the label has at least one cell; negative gaps and
  // margins become 0 in the same way.
  const int columns = document.numCols() > 0 ? document.numCols() : 1;
  const int rows = document.numRows() > 0 ? document.numRows() : 1;
  const double colGap = std::max(0.0, document.colsGaps());
  const double rowGap = std::max(0.0, document.rowsGaps());
  const double margin = std::max(0.0, document.paperLeftMargin());
  m.updateLabelWidth(document.labelWidth());
  m.updateLabelHeight(document.labelHeight());
  // The paper is widened here if the columns would not fit on the width the document gives.
  m.applyLoadedPaperWidth(MobilePrintPreviewAdapter::effectivePaperWidthMm(
      columns, colGap, document.labelWidth(), margin, document.paperWidth()));
  m.applyLoadedPaperLeftMargin(margin);
  m.applyLoadedPaperCornerRadius(document.labelCornerRadius());
  // The desktop's own offsets are set to zero, so they do not shift the phone's label.
  m.updateOffsetLeft(0);
  m.updateOffsetTop(0);
  m.updateColNum(columns);
  m.updateRowNum(rows);
  m.applyLoadedColGap(colGap);
  m.applyLoadedRowGap(rowGap);
  m.updatePrintSpeed(document.printSpeed());
  m.updatePrintDensity(document.printDensity());
  m.updatePrintAmount(document.printAmount());
  m.updatePrintCopies(document.printCopies());
  editor.printDirection = document.printDirection();
  emit m.changed();
}

// Whatever happens after the desktop state was saved, a failed build restores it.
class RestoreGuard {
 public:
  // Runs on each way out of the build, exceptions included, unless release was called first.
  ~RestoreGuard() {
    if (_armed)
      MobilePrintPreviewAdapter::restoreDesktopSettings();
  }
  void release() { _armed = false; }

 private:
  bool _armed = true;
};

}  // namespace

// The base class is initialised before the members, so the message is joined from the failures
// before the list is moved into _failures.
MobilePrintPreviewBuildException::MobilePrintPreviewBuildException(QStringList failures,
                                                                   std::vector<MobileShapeType> kinds)
    : std::runtime_error(
          (QStringLiteral("移动端预览组件转换失败：") + failures.join(QStringLiteral("；"))).toStdString()),
      _failures(std::move(failures)),
      _kinds(std::move(kinds)) {}

// Stays true after a build has returned, until the desktop settings are restored.
bool MobilePrintPreviewAdapter::isBuilt() {
  return adapterState().busy;
}

// The larger of the given paper width and the width the columns need. With 2 columns of 50 mm, a
// gap of 2 and a left margin of 1 the need is 1 + 100 + 2 = 103, so paper of 100 gives 103 and
// paper of 110 stays 110.
double MobilePrintPreviewAdapter::effectivePaperWidthMm(int columns, double columnGap, double labelWidth,
                                                        double leftMargin, double paperWidth) {
  // Negative, infinite and NaN values count as 0, so one bad number cannot spoil the sum.
  const auto nonNegative = [](double v) { return std::isfinite(v) && v > 0 ? v : 0.0; };
  const int n = std::max(1, columns);
  const double needed =
      nonNegative(leftMargin) + n * nonNegative(labelWidth) + (n - 1) * nonNegative(columnGap);
  const double paper = nonNegative(paperWidth);
  return paper > needed ? paper : needed;
}

// Keeps the preferred id if it is not blank and not yet taken, and otherwise asks the generator
// until it gives such an id. The loop has no other end, so the generator must sooner or later
// return an unused id. The chosen id is entered in used, which makes the next call avoid it.
QString MobilePrintPreviewAdapter::allocateZnteUuidForTesting(const std::function<QString()> &generator,
                                                              const std::optional<QString> &preferred,
                                                              QSet<QString> &used) {
  if (preferred && !preferred->trimmed().isEmpty() && !used.contains(*preferred)) {
    used.insert(*preferred);
    return *preferred;
  }
  for (;;) {
    const QString id = generator();
    if (!id.trimmed().isEmpty() && !used.contains(id)) {
      used.insert(id);
      return id;
    }
  }
}

// Returns the ids that occur more than once: A, B, A gives only A. Missing and blank ids are left
// out, so several shapes without an id are no duplicates.
QSet<QString> MobilePrintPreviewAdapter::duplicateZnteUuidsForTesting(
    const std::vector<std::optional<QString>> &ids) {
  QSet<QString> seen;
  QSet<QString> twice;
  for (const std::optional<QString> &id : ids) {
    if (!id || id->trimmed().isEmpty())
      continue;
    if (seen.contains(*id))
      twice.insert(*id);
    seen.insert(*id);
  }
  return twice;
}

// An id that several shapes carry is withheld from all of them, the first one included, and each
// gets a new id. An id carried by one shape is kept if usedIds does not hold it yet.
QString MobilePrintBuild::allocateId(const std::optional<QString> &preferred) {
  const std::optional<QString> wanted =
      preferred && duplicateIds.contains(*preferred) ? std::nullopt : preferred;
  LabelEditorController *target = editor;
  return MobilePrintPreviewAdapter::allocateZnteUuidForTesting(
      [target] { return IDEditor::generateID(*target); }, wanted, usedIds);
}

void MobilePrintBuild::registerElement(const std::shared_ptr<WidgetSpecificController> &element) const {
  editor->addAWidget(element);
}

// The shape's x and y are its centre, while the element wants its top left corner: x = 30 with
// width 20 gives a left edge of 20, which is then scaled by S and moved by the label's origin. The
// rotation is passed on unchanged, and boundingBoxPlacement may take it away later.
void MobilePrintBuild::placeFromShape(WidgetSpecificController &element, const MobileShape &shape) const {
  element.setXPos((shape.x - shape.width / 2) * S + origin.x());
  element.setYPos((shape.y - shape.height / 2) * S + origin.y());
  element.setWidthValue(shape.width * S);
  element.setHeightValue(shape.height * S);
  element.setRotationValue(shape.rotation);
}

// For an element whose picture already holds the turn: moves the corner to that of the enclosing
// upright box and sets the rotation to 0, so the element is not turned twice. The centre stays
// where it was: 40 x 20 at 90 degrees moves x by +10 and y by -10. Width and height are not
// changed, and they must be set before the call, as the shift is worked out from them.
void MobilePrintBuild::boundingBoxPlacement(WidgetSpecificController &element) {
  const double rotation = element.rotation();
  if (rotation != 0) {
    const double radians = rotation * M_PI / 180;
    const double c = std::abs(std::cos(radians));
    const double s = std::abs(std::sin(radians));
    const double w = element.width();
    const double h = element.height();
    element.setXPos(element.xPos() + (w - (w * c + h * s)) / 2);
    element.setYPos(element.yPos() + (h - (w * s + h * c)) / 2);
  }
  element.setRotationValue(0);
}

// The build calls this after convertShape, so the values here replace what the conversion set for
// lock and visibility.
void MobilePrintBuild::applyCommonState(WidgetSpecificController &element, const MobileShape &shape) const {
  element.setIsPhonePrintElement(true);
  element.updateIsLocked(shape.locked, false);
  element.updateIsVisible(shape.isVisible, false);
  element.setExpandFromCenterValue(shape.expandFromCenter);
  element.setIsGrouped(shape.isGrouped);
  element.setGroupWith(shape.groupWith);
  // A blank name or description leaves the element with the one it already has.
  if (shape.znteName && !shape.znteName->trimmed().isEmpty())
    element.updateName(shape.znteName->trimmed(), false);
  if (shape.znteDescription && !shape.znteDescription->trimmed().isEmpty())
    element.updateDescription(shape.znteDescription->trimmed(), false);
}

// Converts the whole phone document into the target editor, or into the shared desktop editor when
// target is null. The returned reference is that same editor, now holding the phone's label, and
// the caller must call restoreDesktopSettings when done with it. With forExport set, the ids given
// to the elements are also written back into the phone's shapes.
LabelEditorController &MobilePrintPreviewAdapter::buildDesktopControllerFromMobile(
    MobileLabelContentEditorController &controller, bool forExport, LabelEditorController *target,
    std::shared_ptr<PrintSymbolSizes> symbolSizes) {
  AdapterState &state = adapterState();
  // Checked before the guard exists, so a refused call does not undo the build that is still in
  // use.
  if (state.busy)
    throw MobilePrintPreviewStateError(
        i18n::tr(QStringLiteral("mobileEditorPreviewInitializing")).toStdString());
  state.busy = true;
  LabelEditorController &editor = target ? *target : LabelEditorController::instance();
  saveDesktopState(editor);
  // Created only after the desktop state has been saved, because its destructor writes that state
  // back.
  RestoreGuard guard;
  mobile_print_build::pruneShapeMaps();

  applyPhoneSettings(editor, controller.document());
  // The saved state has its own copies of both lists, so clearing these loses nothing.
  editor.widgetManager()->labelItems.clear();
  editor.widgetManager()->labelItemsDisplay.clear();

  MobilePrintBuild build;
  build.editor = &editor;
  build.forExport = forExport;
  build.symbolSizes = std::move(symbolSizes);
  build.dpi = editor.tphDpi();
  // Print dots per canvas unit: at 203 dpi a millimetre is 203 / 25.4, about 7.99 dots, which is
  // then divided by kCanvasUnitsPerMm.
  build.printScale = 1 / (25.4 / build.dpi * kCanvasUnitsPerMm);
  // Both builds place the elements where the desktop label lies: a document keeps the
  // desktop's canvas positions, and one written from the label's corner at the canvas
  // origin opened with every element some 700 mm off its label.
  build.origin = editor.settingsManager()->getLabelPosition();
  // The ids are gathered before the first conversion, since a duplicate must be known before the
  // first of its shapes asks for an id.
  std::vector<std::optional<QString>> preferred;
  for (const MobileConstShapePtr &shape : controller.document().shapes())
    preferred.push_back(shape->sourceZnteUuid);
  // The RFID id takes part only when there is RFID data, so an id left over without data does not
  // cost a shape its own.
  if (!controller.codes().rfidRawData().trimmed().isEmpty())
    preferred.push_back(controller.codes().sourceZnteRfidUuid());
  build.duplicateIds = duplicateZnteUuidsForTesting(preferred);

  build.convertRfid(controller.codes());

  QStringList failures;
  std::vector<MobileShapeType> failedKinds;
  // A shape that fails is noted and the loop goes on, so the exception at the end names all the
  // failed shapes at once.
  for (const MobileConstShapePtr &shape : controller.document().shapes()) {
    const QString kind = mobile_shape_type::toText(shape->type);
    try {
      // Compared after the conversion to tell whether an element was really added; only then is
      // the id written back to the shape.
      const int before = editor.labelItems().size();
      const QString id = build.allocateId(shape->sourceZnteUuid);
      // False means the shape gives no element and is not counted as a failure.
      if (!build.convertShape(shape, id))
        continue;
      // Found again by id, which works only if the conversion registered its element under the id
      // it was given.
      if (const std::shared_ptr<WidgetSpecificController> element = editor.widgetManager()->sharedElement(id))
        build.applyCommonState(*element, *shape);
      // The saved document names the element by the id it was written under; no undo step.
      if (forExport && editor.labelItems().size() > before)
        controller.document().changeShape(
            *shape, [&id](MobileShape &held) { held.sourceZnteUuid = id; }, false);
    } catch (const std::exception &error) {
      const QString reason = QString::fromUtf8(error.what());
      failures << kind + QStringLiteral(": ") + reason;
      failedKinds.push_back(shape->type);
      Logger::debug(QStringLiteral("[MobilePrintAdapter] ") + kind + QStringLiteral(" 转换失败: ") + reason +
                    QStringLiteral("\n"));
    }
  }
  if (!failures.isEmpty())
    throw MobilePrintPreviewBuildException(failures, failedKinds);  // the guard restores first

  // From here on the editor keeps the phone's label, and restoring it is the caller's task.
  guard.release();
  editor.widgetManager()->notifyListeners();
  Logger::debug(QStringLiteral("[MobilePrintAdapter] 移动端 shapes=") +
                QString::number(controller.document().shapes().size()) + QStringLiteral(" → 桌面打印组件=") +
                QString::number(editor.labelItemsDisplay().size()));
  return editor;
}

// Writes the saved values back and ends the busy state. Called without a build it finds no editor
// and just resets an empty state.
void MobilePrintPreviewAdapter::restoreDesktopSettings() {
  AdapterState &s = adapterState();
  if (LabelEditorController *editor = s.editor.data()) {
    LabelSettingsManager &m = *editor->settingsManager();
    if (s.labelWidth)
      m.updateLabelWidth(*s.labelWidth);
    if (s.labelHeight)
      m.updateLabelHeight(*s.labelHeight);
    if (s.paperWidth)
      m.applyLoadedPaperWidth(*s.paperWidth);
    if (s.paperLeftMargin)
      m.applyLoadedPaperLeftMargin(*s.paperLeftMargin);
    if (s.paperCornerRadius)
      m.applyLoadedPaperCornerRadius(*s.paperCornerRadius);
    if (s.offsetLeft)
      m.updateOffsetLeft(*s.offsetLeft);
    if (s.offsetTop)
      m.updateOffsetTop(*s.offsetTop);
    if (s.printSpeed)
      m.updatePrintSpeed(*s.printSpeed);
    if (s.printDensity)
      m.updatePrintDensity(*s.printDensity);
    if (s.printAmount)
      m.updatePrintAmount(*s.printAmount);
    if (s.printCopies)
      m.updatePrintCopies(*s.printCopies);
    if (s.colNum)
      m.updateColNum(*s.colNum);
    if (s.rowNum)
      m.updateRowNum(*s.rowNum);
    if (s.colGap)
      m.applyLoadedColGap(*s.colGap);
    if (s.rowGap)
      m.applyLoadedRowGap(*s.rowGap);
    // The elements come back together with their display order, and listeners are told once both
    // are in place.
    if (s.elements && s.layers) {
      editor->widgetManager()->labelItems = *s.elements;
      editor->widgetManager()->labelItemsDisplay = *s.layers;
      editor->widgetManager()->notifyListeners();
    }
    if (s.printDirection)
      editor->printDirection = *s.printDirection;
    if (s.rfid)
      s.rfid->putBack(*editor->rfidDataLinking());
  }
  // The swap clears busy, which lets the next build start, and the saved copies are freed when the
  // local goes out of scope.
  AdapterState empty;
  std::swap(s, empty);
}

// Null when the shape was never remembered, when the shape has died, or when its element has. The
// check of the shape's weak pointer keeps a new shape at a reused address from getting the old
// element.
std::shared_ptr<deprecated::TextWidgetController> MobilePrintPreviewAdapter::desktopTextOfShape(
    const MobileShape *shape) {
  const auto found = textMap().constFind(shape);
  if (found == textMap().cend() || found->first.expired())
    return nullptr;
  return found->second.lock();
}

std::shared_ptr<MediaWidgetController> MobilePrintPreviewAdapter::desktopMediaOfShape(
    const MobileShape *shape) {
  const auto found = mediaMap().constFind(shape);
  if (found == mediaMap().cend() || found->first.expired())
    return nullptr;
  return found->second.lock();
}

void mobile_print_build::rememberText(const std::shared_ptr<const MobileShape> &shape,
                                      const std::shared_ptr<deprecated::TextWidgetController> &element) {
  // The key is the shape's identity; a dead shape's entry is dropped at the next build,
  // so an address reused by a new shape never finds an old element.
  textMap().insert(shape.get(), {shape, element});
}

void mobile_print_build::rememberMedia(const std::shared_ptr<const MobileShape> &shape,
                                       const std::shared_ptr<MediaWidgetController> &element) {
  // An insert replaces an earlier entry for the same shape, so the lookup gives the element of the
  // latest build.
  mediaMap().insert(shape.get(), {shape, element});
}

// Drops an entry as soon as either its shape or its element is gone. The iterator moves on through
// erase or std::next, never both, so no entry is skipped.
void mobile_print_build::pruneShapeMaps() {
  for (auto it = textMap().begin(); it != textMap().end();)
    it = it->first.expired() || it->second.expired() ? textMap().erase(it) : std::next(it);
  for (auto it = mediaMap().begin(); it != mediaMap().end();)
    it = it->first.expired() || it->second.expired() ? mediaMap().erase(it) : std::next(it);
}
