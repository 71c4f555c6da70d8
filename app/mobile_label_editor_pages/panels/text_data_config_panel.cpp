/*
 * Lets the user choose where a text element's content comes from: chips for its segments, a menu
 * of source kinds and an editor for the selected segment. One text controller, _text, serves the
 * text fields. What is typed or scanned goes through onTextChanged() into a copy of the segment
 * that replaces the old one, and model changes come back through fillFieldFromModel(). The panel
 * remembers which shape and segment the field was last filled from, to tell the user's own edits
 * from a model that was exchanged. After a change of segments the element's text is derived again
 * and the rows are rebuilt.
 */
#include "mobile_label_editor_pages/panels/text_data_config_panel.h"

#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals_error_log.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/data/mobile_date_time_linker.h"
#include "mobile_label_editor/data/mobile_serial_linker.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_editor_screen.h"
#include "mobile_label_editor/mobile_editor_state.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/text/mobile_text_sheet_options.h"
#include "mobile_label_editor_pages/mobile_data_import_workflow.h"
#include "mobile_label_editor_pages/panels/advanced_data_options.h"
#include "mobile_label_editor_pages/panels/data_linker_chip_label.h"
#include "mobile_label_editor_pages/panels/data_source_config.h"
#include "mobile_label_editor_pages/panels/date_time_source_editor.h"
#include "mobile_label_editor_pages/panels/excel_source_config.h"
#include "mobile_label_editor_pages/panels/input_source_editor.h"
#include "mobile_label_editor_pages/panels/label_editor_dropdown.h"
#include "mobile_label_editor_pages/panels/launcher_field.h"
#include "mobile_label_editor_pages/panels/linker_chip_strip.h"
#include "mobile_label_editor_pages/panels/panel_content_frame.h"
#include "mobile_label_editor_pages/panels/phone_scroll_column.h"
#include "mobile_label_editor_pages/panels/selected_shape.h"
#include "mobile_label_editor_pages/panels/serial_source_editor.h"
#include "mobile_label_editor_pages/panels/shared_variable_picker.h"
#include "mobile_label_editor_pages/panels/shared_variable_source_view.h"
#include "mobile_label_editor_pages/panels/source_editor_blocks.h"
#include "mobile_label_editor_pages/scan/scan_fill_button.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/layout_clear.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

using Controller = MobileLabelContentEditorController;

int textSourcePx(qreal v) {
  return int(std::lround(v));
}

// The coroutines of this panel are started from callbacks where nobody awaits them, so they end
// their failures here instead of passing them on.
void logTextSourceFailure(const char *what, const std::exception &e) {
  const QString message =
      QStringLiteral("text data source %1: %2").arg(QLatin1String(what), QString::fromUtf8(e.what()));
  sdk_func::error(message);
  globals::errorLogs(message);
}

// A segment's own editable text: a constant's, a serial's start, an input's default.
QString editableTextOf(const MobileDataLinker *linker) {
  if (const auto *c = dynamic_cast<const MobileConstLinker *>(linker)) {
    return c->constData;
  }
  if (const auto *s = dynamic_cast<const MobileSerialLinker *>(linker)) {
    return s->serialData;
  }
  if (const auto *i = dynamic_cast<const MobileInputLinker *>(linker)) {
    return i->defaultValue;
  }
  // A null segment, a date, a sheet and a shared variable all end here with an empty text.
  // changeLinkerType() takes that as the sign to look for another starting text.
  return {};
}

bool sameObject(const std::weak_ptr<const MobileShape> &a, const std::shared_ptr<const MobileShape> &b) {
  // Compares ownership, not addresses: the weak pointer keeps the control block, so a new object
  // at the address of a destroyed one does not pass for it. Two empty pointers are the same, which
  // covers "no shape then, no shape now"; a destroyed shape against none is a difference.
  return !a.owner_before(b) && !b.owner_before(a) && (b == nullptr || !a.expired());
}

bool sameObject(const std::weak_ptr<const MobileDataLinker> &a, const MobileConstDataLinkerPtr &b) {
  // As for shapes. Since an edit stores a copy of the segment, an edited segment counts as another
  // object until _filledLinker is set to it.
  return !a.owner_before(b) && !b.owner_before(a) && (b == nullptr || !a.expired());
}

// One line that ends in an ellipsis when the row is too narrow for it.
class TextSourceElidedHint final : public QLabel {
 public:
  explicit TextSourceElidedHint(QString text) : _full(std::move(text)) {
    // Both lines allow the row to become narrower than the text; with the label's usual size hint
    // it would not shrink and nothing would be shortened.
    setMinimumWidth(1);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setAccessibleName(_full);
    setText(_full);
  }
  const QString &fullText() const { return _full; }

 protected:
  void resizeEvent(QResizeEvent *event) override {
    QLabel::resizeEvent(event);
    // Shortened from the full text each time and not from what is shown, so the words come back
    // when the row grows.
    const QString shown = fontMetrics().elidedText(_full, Qt::ElideRight, contentsRect().width());
    // Setting the text can start another layout, so an equal result is left alone.
    if (shown != text()) {
      setText(shown);
    }
  }

 private:
  QString _full;
};

}  // namespace

TextDataConfigPanel::TextDataConfigPanel(QWidget *parent) : QWidget(parent) {
  _controller = core::ServiceLocator::instance().tryFind<Controller>();
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  // Filled before the listener below is connected; otherwise opening the panel would already send
  // the text to the model as an edit.
  _text.setText(currentText());
  _filledShape = selectedShape();
  _filledLinker = currentLinker();
  _filledValid = true;
  connect(&_text, &MobileTextEditingController::textChanged, this, [this] { onTextChanged(); });
  if (_controller) {
    // Three signals with different reach: another selected shape refills the field and rebuilds,
    // another selected segment rebuilds in any case, and a change of the shapes does so only if
    // the objects behind the field were exchanged. Rebuilding on the last one each time would
    // replace the field while the user types.
    connect(&_controller->editing(), &MobileLabelEditing::selectedShapeIndexChanged, this,
            [this] { syncFromShape(); });
    connect(&_controller->codes(), &MobileLabelCodesAndData::selectedLinkerIndexChanged, this, [this] {
      // A hidden panel leaves this out; selectLinker() fills and rebuilds on its own and does not
      // depend on it.
      if (isVisible()) {
        resyncFieldIfModelSwapped();
        rebuild();
      }
    });
    connect(&_controller->document(), &MobileLabelDocument::shapesChanged, this,
            [this] { resyncFieldIfModelSwapped(); });
  }
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto *content = new QWidget;
  content->setObjectName(QStringLiteral("textDataConfigContent"));
  content->setStyleSheet(QStringLiteral("#textDataConfigContent { background: transparent; }"));
  _column = new QVBoxLayout(content);
  _column->setContentsMargins(0, 0, 0, 0);
  _column->setSpacing(0);
  // The rows are built again on every stored change: the column keeps its offset, so
  // the field just confirmed stays under the finger.
  QScrollArea *scroll = phoneScrollColumn(content);
  panel_content_frame::anchorScroll(scroll);
  outer->addWidget(scroll);
  rebuild();
}

TextDataConfigPanel::~TextDataConfigPanel() = default;

std::shared_ptr<const MobileShape> TextDataConfigPanel::selectedShape() const {
  return selectedShapeOf(_controller, MobileShapeType::text);
}

// The stored index can be past the end after segments were removed, so it is clamped: index 4 with
// 3 segments gives 2. Without segments the result is 0, which is no valid position; a caller has
// to test for an empty list itself.
int TextDataConfigPanel::linkerIndex() const {
  const std::shared_ptr<const MobileShape> shape = selectedShape();
  if (!shape || shape->dataLinkers.empty() || !_controller) {
    return 0;
  }
  return std::clamp(_controller->codes().selectedLinkerIndex(), 0, int(shape->dataLinkers.size()) - 1);
}

// Null when no text element is selected or it has no segments. The returned pointer shares
// ownership, so a segment that is replaced meanwhile stays readable for the caller.
MobileConstDataLinkerPtr TextDataConfigPanel::currentLinker() const {
  const std::shared_ptr<const MobileShape> shape = selectedShape();
  if (!shape || shape->dataLinkers.empty()) {
    return nullptr;
  }
  return shape->dataLinkers[std::size_t(linkerIndex())];
}

int TextDataConfigPanel::currentTypeIndex() const {
  return DataSourceConfig::kindOf(currentLinker().get());
}

// Pasted lines and CSV data are held by the same class as a spreadsheet, so the kind alone would
// mark the spreadsheet entry. The snapshot tests make the menu show the command the data came
// from.
int TextDataConfigPanel::currentMenuIndex() const {
  if (const auto *sheet = dynamic_cast<const MobileExcelLinker *>(currentLinker().get())) {
    if (sheet->isClipboardSnapshot()) {
      return DataSourceConfig::pasteCommand;
    }
    if (sheet->isCsvSnapshot()) {
      return DataSourceConfig::csvCommand;
    }
  }
  return currentTypeIndex();
}

// The field shows the source's own text where it can be edited: for a serial its start value, not
// the element's derived text. Sheets and shared variables show their display text at index 0, a
// date or an element without segments the element's text, and with no text element selected the
// pending text is used.
QString TextDataConfigPanel::currentText() const {
  const MobileConstDataLinkerPtr linker = currentLinker();
  if (dynamic_cast<const MobileExcelLinker *>(linker.get()) ||
      dynamic_cast<const MobileSharedVariableLinker *>(linker.get())) {
    return linker->getDisplayData(0);
  }
  if (linker && !dynamic_cast<const MobileDateTimeLinker *>(linker.get())) {
    return editableTextOf(linker.get());
  }
  if (const std::shared_ptr<const MobileShape> shape = selectedShape()) {
    return shape->textContent;
  }
  return _controller ? _controller->editing().pendingTextContent() : QString();
}

void TextDataConfigPanel::onTextChanged() {
  // Set while fillFieldFromModel() writes a model value into the field; passing that on would
  // store the value again as if it had been typed.
  if (_suppressEcho || !_controller) {
    return;
  }
  const QString text = _text.text();
  const MobileConstDataLinkerPtr linker = currentLinker();
  if (dynamic_cast<const MobileSharedVariableLinker *>(linker.get()) ||
      dynamic_cast<const MobileExcelLinker *>(linker.get())) {
    return;  // edited only in their own editors
  }
  // Noted before the comparison below, so the pending text follows the field even when the segment
  // already holds this text.
  _controller->editing().setPendingTextContent(text);
  const MobileDataLinker *segment = linker.get();
  if (dynamic_cast<const MobileConstLinker *>(segment) || dynamic_cast<const MobileSerialLinker *>(segment) ||
      dynamic_cast<const MobileInputLinker *>(segment)) {
    // The same text as the segment's is no edit: storing it again would refresh the
    // shapes and mark an unchanged document as changed.
    if (editableTextOf(segment) == text) {
      return;
    }
    // The segment with the typed text, a copy that takes its place.
    const MobileDataLinkerPtr next = segment->copyWith();
    if (auto *c = dynamic_cast<MobileConstLinker *>(next.get())) {
      c->constData = text;
    } else if (auto *s = dynamic_cast<MobileSerialLinker *>(next.get())) {
      s->serialData = text;
    } else if (auto *i = dynamic_cast<MobileInputLinker *>(next.get())) {
      i->defaultValue = text;
    }
    // Remembered before the replacement: a shapesChanged that arrives with this segment in place
    // then counts as an ordinary edit. With the old segment still noted, the panel would refill
    // and rebuild under the user's typing.
    _filledLinker = next;
    // The undo state has to hold the old segment, so it is pushed before the replacement.
    _controller->document().pushUndoState();
    _controller->codes().replaceLinkerInSelectedShape(linkerIndex(), next);
    // The element's text is made from all its segments; typing in one of them changes only a part
    // of it, so it is derived anew and not set to the typed text.
    syncTextContentToShape();
    return;
  }
  // Here the segment is a date or there is none, so the text goes straight to the element. An
  // index of -2 leads to the canvas text instead; with any other negative index only the pending
  // text is kept.
  const int index = _controller->editing().selectedShapeIndex();
  if (index >= 0 && index < int(_controller->document().shapes().size())) {
    _controller->editing().updateSelectedTextShapeContent(text);
  } else if (index == -2) {
    _controller->editing().updateCanvasTextContentAndAutoResize(text);
  }
}

// Copies what the segments give together into the element's stored text. An empty result has two
// readings: the segments are really empty, and the text is cleared, or a sheet has no data yet,
// and the old text is kept.
void TextDataConfigPanel::syncTextContentToShape() {
  const std::shared_ptr<const MobileShape> shape = selectedShape();
  if (!shape || !_controller) {
    return;
  }
  const QString text = shape->linkerDisplayData();
  if (!text.isEmpty()) {
    _controller->editing().updateSelectedTextShapeContent(text);
    return;
  }
  for (const MobileConstDataLinkerPtr &segment : shape->dataLinkers) {
    const MobileDataLinker *source = segment.get();
    if (const auto *shared = dynamic_cast<const MobileSharedVariableLinker *>(source)) {
      // A shared variable can itself stand on a sheet, so the source inside it is the one to test.
      // A null source fails the next cast and is passed over.
      source = shared->internalLinker.get();
    }
    if (const auto *sheet = dynamic_cast<const MobileExcelLinker *>(source); sheet && !sheet->isLoaded()) {
      return;  // the last text stays until the data arrives
    }
  }
  _controller->editing().updateSelectedTextShapeContent(QString());
}

void TextDataConfigPanel::fillFieldFromModel(bool echoToModel) {
  // Noted before anything else, even if the text turns out equal: two segments can hold the same
  // text, and the resync test must know which one the field stands for.
  _filledShape = selectedShape();
  _filledLinker = currentLinker();
  _filledValid = true;
  const QString text = currentText();
  if (_text.text() == text) {
    return;
  }
  if (echoToModel) {
    // The listener runs with this value. For a segment with its own text it finds that text
    // already stored and ends after noting the pending text, so no undo step arises.
    _text.setText(text);
    return;
  }
  _suppressEcho = true;
  try {
    _text.setText(text);
  } catch (...) {
    // Taken back on a failure as well; left set, everything typed afterwards would be ignored.
    _suppressEcho = false;
    throw;
  }
  _suppressEcho = false;
}

void TextDataConfigPanel::syncFromShape() {
  if (!isVisible() || !_controller) {
    return;
  }
  if (const std::shared_ptr<const MobileShape> shape = selectedShape()) {
    const int count = int(shape->dataLinkers.size());
    // The segment index is shared by all elements and may be too high for the new one: index 3
    // with 2 segments becomes 1, and with none it becomes 0. This comes before the fill, which
    // reads the selected segment.
    if (_controller->codes().selectedLinkerIndex() >= count) {
      _controller->codes().setSelectedLinkerIndex(std::max(0, count - 1));
    }
  }
  fillFieldFromModel(true);
  rebuild();
}

// Tells a replaced model from the user's own edits. If shape and segment are still the ones the
// field was filled from, nothing happens; otherwise the field and the rows are made new.
void TextDataConfigPanel::resyncFieldIfModelSwapped() {
  if (!isVisible()) {
    return;
  }
  if (_filledValid && sameObject(_filledShape, selectedShape()) &&
      sameObject(_filledLinker, currentLinker())) {
    return;  // an ordinary edit: typing goes on undisturbed
  }
  // Without a controller or a frame scheduler there is no frame to wait for, and the refill
  // follows at once.
  if (const std::shared_ptr<FrameScheduler> frames = _controller ? _controller->frameScheduler() : nullptr;
      frames && frames->isBuildingFrame()) {
    // The field never changes while a frame is laid out or painted: the same check
    // runs again after it.
    if (!_resyncQueued) {
      // However many changes arrive during one frame, one callback is queued. It clears the flag
      // first, so that the check it runs may queue another if it has to.
      _resyncQueued = true;
      QPointer<TextDataConfigPanel> self(this);
      frames->postFrame([self] {
        if (self) {
          self->_resyncQueued = false;
          self->resyncFieldIfModelSwapped();
        }
      });
      // Asks for a frame, so the queued check does not have to wait until something else needs
      // drawing.
      frames->requestFrame();
    }
    return;
  }
  // Filled without the echo: the text has just come from the model, and sending it back would turn
  // a mere display update into an edit.
  fillFieldFromModel(false);
  rebuild();
}

// The tap arrives through the event queue, so the selection can have changed since the button was
// drawn; hence the test, although the button is disabled without a text element.
void TextDataConfigPanel::addLinker() {
  if (!_controller || !selectedShape()) {
    return;
  }
  _controller->codes().addConstSegmentToSelectedText();
  fillFieldFromModel();
  rebuild();
}

void TextDataConfigPanel::selectLinker(int index) {
  if (!_controller) {
    return;
  }
  _controller->codes().setSelectedLinkerIndex(index);
  // The signal sent by the new index is handled only while the panel is visible, so both steps are
  // done here too.
  fillFieldFromModel();
  rebuild();
}

void TextDataConfigPanel::removeLinker(int index) {
  if (!_controller) {
    return;
  }
  _controller->codes().removeLinkerFromSelectedShape(index);
  fillFieldFromModel();
  // The element's text still contains the removed segment's part until it is derived again.
  syncTextContentToShape();
  rebuild();
}

// The segment's JSON form is used to compare it by value, as an edit arrives as a new object even
// if nothing in it differs. No segment gives nullopt, which differs from any segment.
std::optional<nlohmann::ordered_json> TextDataConfigPanel::heldSegmentJson() const {
  const std::size_t index = std::size_t(linkerIndex());
  const std::shared_ptr<const MobileShape> shape = selectedShape();
  if (!shape || index >= shape->dataLinkers.size() || !shape->dataLinkers[index]) {
    return std::nullopt;
  }
  return shape->dataLinkers[index]->toJson();
}

void TextDataConfigPanel::updateCurrentLinker(const MobileDataLinkerPtr &linker) {
  if (!_controller) {
    return;
  }
  // Record, then change: one undo step per change. A value set to the one it had (a
  // number sheet reports its first, unchanged text) is no step.
  if (!linker || heldSegmentJson() != std::optional(linker->toJson())) {
    _controller->document().pushUndoState();
  }
  // Done even when the values are equal and no undo step was recorded, so the segment held is the
  // object the editor handed over.
  _controller->codes().replaceLinkerInSelectedShape(linkerIndex(), linker);
  if (dynamic_cast<const MobileSharedVariableLinker *>(linker.get())) {
    // A reference to a shared variable is refreshed before the next step, which derives the
    // element's text from it.
    _controller->codes().refreshSharedLinkers();
  }
  syncTextContentToShape();
  rebuild();
}

// For changes made to the variable's own source. They are stored and recorded by the label's
// operation, so no undo state is pushed here and only the text and the rows follow.
void TextDataConfigPanel::afterSharedVariableChange() {
  syncTextContentToShape();
  rebuild();
}

QCoro::Task<> TextDataConfigPanel::handleDataSourceMenuTap(int index) {
  try {
    // The menu lists the source kinds first and then the two commands, so an index below the
    // number of kinds is a kind itself, the next test finds the paste, and what remains is the CSV
    // import.
    if (index < DataSourceConfig::kSourceKindCount) {
      co_await changeLinkerType(index);
    } else if (index == DataSourceConfig::pasteCommand) {
      // Only this panel lets the paste make one text per line.
      QCoro::Task<> pasting =
          pasteLines ? pasteLines() : MobileDataImportWorkflow::pasteLines(this, _controller, true);
      co_await std::move(pasting);
    } else {
      QCoro::Task<> importing =
          importCsv ? importCsv() : MobileDataImportWorkflow::importCsv(this, _controller);
      co_await std::move(importing);
    }
  } catch (const std::exception &e) {
    // No member is used after a wait in this method, so it may end here even if the panel was
    // closed in the meantime.
    logTextSourceFailure("menu", e);
  }
}

QCoro::Task<MobileConstSharedVariableLinkerPtr> TextDataConfigPanel::pickVariable() {
  // A callback set by the owner answers instead of the picker. Either way a null answer means that
  // no variable was chosen, and both callers then leave the segment as it is.
  if (pickSharedVariable) {
    QCoro::Task<MobileConstSharedVariableLinkerPtr> answer = pickSharedVariable();
    co_return co_await std::move(answer);
  }
  QCoro::Task<MobileConstSharedVariableLinkerPtr> picker =
      shared_variable_picker::showSharedVariablePicker(this);
  co_return co_await std::move(picker);
}

QCoro::Task<> TextDataConfigPanel::pickAnotherSharedVariable() {
  QPointer<TextDataConfigPanel> self(this);
  try {
    QCoro::Task<MobileConstSharedVariableLinkerPtr> picking = pickVariable();
    const MobileConstSharedVariableLinkerPtr picked = co_await std::move(picking);
    // The panel can be closed while the picker is open, so this test comes before any member is
    // used.
    if (!self || !picked) {
      co_return;
    }
    updateCurrentLinker(mobile_data_linker::sharedVariableReference(*picked));
    fillFieldFromModel();
  } catch (const std::exception &e) {
    logTextSourceFailure("shared variable", e);
  }
}

QCoro::Task<> TextDataConfigPanel::changeLinkerType(int type) {
  QPointer<TextDataConfigPanel> self(this);
  if (!_controller) {
    co_return;
  }
  const std::shared_ptr<const MobileShape> shape = selectedShape();
  const MobileConstDataLinkerPtr current = currentLinker();
  const bool hasSegments = shape && !shape->dataLinkers.empty();
  bool snapshot = false;
  if (const auto *sheet = dynamic_cast<const MobileExcelLinker *>(current.get())) {
    // Pasted and CSV data share the spreadsheet's kind. Choosing the spreadsheet entry on them is
    // a real change to an empty sheet and must get past the test for an equal kind.
    snapshot = type == DataSourceConfig::excel && (sheet->isClipboardSnapshot() || sheet->isCsvSnapshot());
  }
  // Choosing the present kind keeps the segment and what is set in it. There are three exceptions:
  // a shared variable opens the picker for another one, a snapshot becomes a sheet, and an element
  // without segments gets its first one.
  if (type == currentTypeIndex() && type != DataSourceConfig::sharedVariable && !snapshot && hasSegments) {
    co_return;
  }
  MobileDataLinkerPtr made;
  if (type == DataSourceConfig::sharedVariable) {
    QCoro::Task<MobileConstSharedVariableLinkerPtr> picking = pickVariable();
    MobileConstSharedVariableLinkerPtr picked = co_await std::move(picking);
    // The panel is tested first, as _controller is a member of it. A picker closed without a
    // choice ends here and leaves the old segment in place.
    if (!self || !picked || !_controller) {
      co_return;
    }
    made = mobile_data_linker::sharedVariableReference(*picked);
  } else {
    // The visible text is carried over: a constant "A-7" turned into a serial starts at "A-7". A
    // date has no editable text, so a lone date passes on the element's text. With two or more
    // segments that text also holds the other segments' parts and would repeat them, so "12345678"
    // is used instead.
    QString seed = editableTextOf(current.get());
    if (seed.isEmpty() && !(shape && shape->dataLinkers.size() >= 2)) {
      seed = shape ? shape->textContent : QString();
    }
    if (seed.isEmpty()) {
      seed = QStringLiteral("12345678");
    }
    switch (type) {
      case DataSourceConfig::serial: {
        auto serial = std::make_shared<MobileSerialLinker>();
        serial->serialData = seed;
        made = serial;
        break;
      }
      case DataSourceConfig::dateTime:
        // A date and a sheet take nothing from the starting text; their content has its own
        // origin.
        made = MobileDateTimeLinker::withUiLocaleDefaults();
        break;
      case DataSourceConfig::input: {
        auto input = std::make_shared<MobileInputLinker>(QString(), seed);
        input->requiredInput = true;
        made = input;
        break;
      }
      case DataSourceConfig::excel:
        made = std::make_shared<MobileExcelLinker>();
        break;
      // The constant is also the answer to any kind number not listed above, so a segment is made
      // in each case.
      default:
        made = std::make_shared<MobileConstLinker>(seed);
        break;
    }
  }
  // Read again, because the picker may have been open for a while and the element selected now
  // decides between replacing and adding.
  const std::shared_ptr<const MobileShape> now = selectedShape();
  if (now && !now->dataLinkers.empty()) {
    _controller->codes().replaceLinkerInSelectedShape(linkerIndex(), made);
  } else {
    _controller->codes().addLinkerToSelectedShape(made);
  }
  // The field is filled first, so it already stands for the new segment when the element's text is
  // derived and the rows are built from it.
  fillFieldFromModel();
  syncTextContentToShape();
  rebuild();
}

// Builds the row of segment chips with the add button behind it. An element without segments, or
// no element at all, gets a hint in place of the chips, each with its own wording.
QWidget *TextDataConfigPanel::buildChipRow() {
  const ui_widgets::DesignUnits units = source_editor_blocks::blockUnits();
  const int height = textSourcePx(units.w(38));
  auto *row = new QWidget;
  row->setObjectName(QStringLiteral("textDataSourceChipRow"));
  row->setFixedHeight(height);
  auto *layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(textSourcePx(units.w(8)));
  const std::shared_ptr<const MobileShape> shape = selectedShape();
  const int count = shape ? int(shape->dataLinkers.size()) : 0;
  // The old strip went with the cleared rows; without segments no new one is made, and the pointer
  // must not go on naming the old one.
  _strip = nullptr;
  if (count == 0) {
    auto *hint =
        new TextSourceElidedHint(i18n::tr(shape ? QStringLiteral("mobileDataSourceAddSegmentHint")
                                                : QStringLiteral("mobileDataSourceSelectComponentFirst")));
    hint->setObjectName(QStringLiteral("textDataSourceHint"));
    hint->setStyleSheet(QStringLiteral("color: #7F7F7F; font-size: %1px; background: transparent;")
                            .arg(textSourcePx(units.sp(12))));
    layout->addWidget(hint, 1);
  } else {
    _strip = new LinkerChipStrip(_controller ? std::weak_ptr<FrameScheduler>(_controller->frameScheduler())
                                             : std::weak_ptr<FrameScheduler>());
    _strip->setFixedHeight(height);
    layout->addWidget(_strip, 1);
    // The strip calls the chip builder with an index, so the builder keeps its own copy of the
    // list. Index, count and selection then fit together even if the element changes in between.
    const MobileDataLinkerList segments(shape->dataLinkers);
    const int selected = linkerIndex();
    _strip->setItems(
        count, selected, units.w(8), [this, segments, selected, count, units, height](int index) {
          const bool isSelected = index == selected;
          auto *chip = new QPushButton;
          chip->setObjectName(QStringLiteral("textLinkerChip%1").arg(index));
          chip->setCheckable(true);
          chip->setChecked(isSelected);
          chip->setFocusPolicy(Qt::NoFocus);
          chip->setStyleSheet(
              QStringLiteral("QPushButton#%1 { background: %2; border: none; border-radius: %3px; }")
                  .arg(chip->objectName(), isSelected ? QStringLiteral("#516685") : QStringLiteral("#323232"))
                  .arg(textSourcePx(units.w(4))));
          auto *inner = new QHBoxLayout(chip);
          inner->setContentsMargins(textSourcePx(units.w(12)), textSourcePx(units.w(6)),
                                    textSourcePx(units.w(12)), textSourcePx(units.w(6)));
          inner->setSpacing(textSourcePx(units.w(4)));
          const QString caption = data_linker_chip_label::mobileLinkerChipLabel(segments[std::size_t(index)]);
          chip->setAccessibleName(caption);
          auto *label = new QLabel(caption);
          // The label covers most of the chip; letting the mouse through makes a tap on the words
          // reach the chip below it.
          label->setAttribute(Qt::WA_TransparentForMouseEvents);
          label->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; background: transparent;")
                                   .arg(isSelected ? QStringLiteral("#FFFFFF") : QStringLiteral("#A3A3A3"))
                                   .arg(textSourcePx(units.sp(12))));
          inner->addWidget(label);
          QPointer<TextDataConfigPanel> self(this);
          // The close mark appears from two segments on, so the last one cannot be removed from
          // here.
          if (count >= 2) {
            auto *close = new QPushButton(QStringLiteral("\u2715"));
            close->setObjectName(QStringLiteral("textLinkerChipClose"));
            close->setToolTip(i18n::tr(QStringLiteral("mobileLabelEditorDelete")));
            close->setFocusPolicy(Qt::NoFocus);
            close->setStyleSheet(
                QStringLiteral("QPushButton { background: transparent; color: #9E9E9E; border: none; "
                               "padding: 0; font-size: %1px; }")
                    .arg(textSourcePx(units.sp(14))));
            connect(close, &QPushButton::clicked, this, [self, index] {
              if (self) {
                // Removing rebuilds the rows and so does away with this very button. The call is
                // queued to run after the click has been fully handled, and the panel is tested
                // again then because it may have gone in between.
                QMetaObject::invokeMethod(
                    self,
                    [self, index] {
                      if (self) {
                        self->removeLinker(index);
                      }
                    },
                    Qt::QueuedConnection);
              }
            });
            inner->addWidget(close);
          }
          // A button's size hint follows its own text and icon and not the layout inside it, so
          // the width is taken from that layout. This has to come after the close mark is added,
          // or there would be no room for it.
          chip->setFixedSize(inner->sizeHint().width(), height);
          connect(chip, &QPushButton::clicked, this, [self, index] {
            if (self) {
              // Queued for the same reason as the removal: selecting rebuilds the rows, this chip
              // included.
              QMetaObject::invokeMethod(
                  self,
                  [self, index] {
                    if (self) {
                      self->selectLinker(index);
                    }
                  },
                  Qt::QueuedConnection);
            }
          });
          return chip;
        });
  }
  _add = new QPushButton(QStringLiteral("+"));
  _add->setObjectName(QStringLiteral("textLinkerAdd"));
  _add->setToolTip(i18n::tr(QStringLiteral("DEF_LANG_ADD")));
  _add->setFocusPolicy(Qt::NoFocus);
  _add->setFixedSize(height, height);
  // A segment needs a text element to belong to. An element without segments keeps the button
  // enabled, as this is how it gets its first one.
  _add->setEnabled(shape != nullptr);
  _add->setStyleSheet(QStringLiteral("QPushButton { background: #323232; color: #9E9E9E; border: none; "
                                     "border-radius: %1px; font-size: %2px; padding: 0; }"
                                     "QPushButton:disabled { color: #4F4F4F; }")
                          .arg(textSourcePx(units.w(4)))
                          .arg(textSourcePx(units.sp(20))));
  QPointer<TextDataConfigPanel> self(this);
  connect(_add, &QPushButton::clicked, this, [self] {
    if (self) {
      QMetaObject::invokeMethod(
          self,
          [self] {
            if (self) {
              self->addLinker();
            }
          },
          Qt::QueuedConnection);
    }
  });
  layout->addWidget(_add);
  return row;
}

// Chooses the editor by the segment's class. A constant and an element without segments fall
// through to the plain text field with the scan button at the end.
QWidget *TextDataConfigPanel::buildConfigContent() {
  QPointer<TextDataConfigPanel> self(this);
  const MobileConstDataLinkerPtr linker = currentLinker();
  if (auto sheet = std::dynamic_pointer_cast<const MobileExcelLinker>(linker)) {
    return new ExcelSourceConfigView(sheet, [self](const ExcelSourceConfigView::Linker &changed) {
      if (self) {
        // The view hands over a changed copy of the sheet. Storing it may change the text it
        // displays, so the field's text is read again after that.
        self->updateCurrentLinker(changed);
        self->fillFieldFromModel();
      }
    });
  }
  if (auto serial = std::dynamic_pointer_cast<const MobileSerialLinker>(linker)) {
    return buildSerialView(serial);
  }
  if (auto date = std::dynamic_pointer_cast<const MobileDateTimeLinker>(linker)) {
    return buildDateTimeView(date);
  }
  if (auto input = std::dynamic_pointer_cast<const MobileInputLinker>(linker)) {
    return buildInputVariableView(input);
  }
  if (auto shared = std::dynamic_pointer_cast<const MobileSharedVariableLinker>(linker)) {
    return buildSharedVariableView(shared);
  }
  LauncherFieldParams field;
  field.hint = i18n::tr(QStringLiteral("mobileLabelEditorEnterText"));
  // The field shows _text itself and holds no text of its own, so it stays in step with the model
  // through the same controller.
  field.controller = &_text;
  field.multiline = true;
  field.maxLines = 6;
  field.minHeight = 140;
  field.onTap = [self] {
    if (!self || !self->_controller) {
      return;
    }
    MobileTextSheetOptions options;
    // The keyboard sheet edits the same controller, so each change in it reaches the segment
    // through onTextChanged().
    options.controller = &self->_text;
    options.hint = i18n::tr(QStringLiteral("mobileLabelEditorEnterText"));
    self->_controller->editing().openTextSheet(MobileKeyboardType::multiline, options);
  };
  auto *launcher = new LauncherField(std::move(field));
  launcher->setObjectName(QStringLiteral("textDataSourceField"));
  // The scan button sits right-aligned above the field; a scan becomes the field's text.
  auto *block = new QWidget;
  auto *blockColumn = new QVBoxLayout(block);
  blockColumn->setContentsMargins(0, 0, 0, 0);
  blockColumn->setSpacing(textSourcePx(source_editor_blocks::blockUnits().h(8)));
  auto *scan = new ScanFillButton([self](const MobileScanResult &result) {
    if (self) {
      // Setting the text runs the same listener as typing, so a scan is stored with its undo step
      // and the element's text follows.
      self->_text.setText(result.text);
    }
  });
  scan->setObjectName(QStringLiteral("textDataSourceScan"));
  blockColumn->addWidget(scan, 0, Qt::AlignRight);
  blockColumn->addWidget(launcher);
  return block;
}

// Gives the shared editors the panel's settings and the way back for their changes. The wrapper
// decides the way: null for a segment of the element's own, otherwise the variable whose source is
// being edited.
SourceEditorProfile TextDataConfigPanel::editorProfile(const MobileConstDataLinkerPtr &,
                                                       const MobileConstSharedVariableLinkerPtr &wrapper) {
  SourceEditorProfile profile;
  profile.dateOffsetId = QStringLiteral("date_offset");
  profile.hourOffsetId = QStringLiteral("time_offset_h");
  profile.minuteOffsetId = QStringLiteral("time_offset_m");
  profile.serialStepId = QStringLiteral("serial_step");
  profile.smallField = SourceEditorProfile::SmallField::sheetValue;
  profile.serialPreview = SourceEditorProfile::Preview::none;
  profile.controller = _controller;
  QPointer<TextDataConfigPanel> self(this);
  // Each change is a copy: the text's own segment is replaced by it, a variable's source
  // goes through the label's operation, where every user sees it; either is one undo step.
  profile.apply = [self, wrapper](const MobileDataLinkerPtr &edited) {
    if (!self || !edited) {
      return;
    }
    if (!wrapper) {
      self->updateCurrentLinker(edited);
    } else if (self->_controller && self->_controller->codes().changeSharedVariableSource(*wrapper, edited)) {
      self->afterSharedVariableChange();
    }
  };
  return profile;
}

QWidget *TextDataConfigPanel::buildDateTimeView(const std::shared_ptr<const MobileDateTimeLinker> &linker,
                                                const MobileConstSharedVariableLinkerPtr &wrapper) {
  return date_time_source_editor::build(linker, editorProfile(linker, wrapper));
}

QWidget *TextDataConfigPanel::buildSerialView(const std::shared_ptr<const MobileSerialLinker> &linker,
                                              const MobileConstSharedVariableLinkerPtr &wrapper) {
  SourceEditorProfile profile = editorProfile(linker, wrapper);
  // Only for the element's own serial. While a shared variable is selected onTextChanged() ignores
  // the text field, so a start value typed into it for a wrapped serial would be lost.
  if (!wrapper) {
    // The element's own serial starts from the panel's one text field, which the
    // field-to-model path keeps equal to the start value.
    QPointer<TextDataConfigPanel> self(this);
    profile.serialSeedField = [self]() -> QWidget * {
      return self ? self->buildTextField(i18n::tr(QStringLiteral("mobileLabelEditorInitialValueHint")))
                  : nullptr;
    };
  }
  return serial_source_editor::build(linker, profile);
}

// The one-line form of the text field, used for a serial's start and an input's default. It edits
// _text, and onTextChanged() finds the right member to write to from the segment's class.
QWidget *TextDataConfigPanel::buildTextField(const QString &hint) {
  QPointer<TextDataConfigPanel> self(this);
  LauncherFieldParams field;
  field.hint = hint;
  field.controller = &_text;
  field.minHeight = 42;
  field.onTap = [self, hint] {
    if (!self || !self->_controller) {
      return;
    }
    MobileTextSheetOptions options;
    options.controller = &self->_text;
    options.hint = hint;
    self->_controller->editing().openTextSheet(MobileKeyboardType::text, options);
  };
  auto *launcher = new LauncherField(std::move(field));
  launcher->setObjectName(QStringLiteral("textDataSourceField"));
  return launcher;
}

QWidget *TextDataConfigPanel::buildInputVariableView(const std::shared_ptr<const MobileInputLinker> &source,
                                                     const MobileConstSharedVariableLinkerPtr &wrapper) {
  std::function<QWidget *()> defaultField;
  // The field is handed over as a function, so the editor makes it at the place where it belongs.
  // A variable's input gets none from here, for the same reason as a wrapped serial.
  if (!wrapper) {
    // The element's own input shows its default in the panel's one text field, whose
    // listener writes it into the source and re-derives the element's text.
    QPointer<TextDataConfigPanel> self(this);
    defaultField = [self]() -> QWidget * {
      return self ? self->buildTextField(i18n::tr(QStringLiteral("defaultValue"))) : new QWidget;
    };
  }
  return input_source_editor::build(source, editorProfile(source, wrapper), defaultField);
}

QWidget *TextDataConfigPanel::buildSharedVariableView(const MobileConstSharedVariableLinkerPtr &variable) {
  QPointer<TextDataConfigPanel> self(this);
  SharedVariableViewHost host;
  host.controller = _controller;
  host.kindDropdownKey = QStringLiteral("text_shared_internal_type_dropdown");
  host.valueHint = i18n::tr(QStringLiteral("mobileLabelEditorEnterText"));
  // The variable is passed as its own wrapper, so a change made with this profile goes to the
  // variable's source and does not replace the element's reference to it.
  host.fieldProfile = editorProfile(variable, variable);
  host.pickAnother = [self] {
    if (self) {
      // The panel is a parameter and not a capture: parameters are copied into the coroutine and
      // last as long as it does, while captures would go with the lambda object at the end of this
      // statement.
      [](QPointer<TextDataConfigPanel> panel) -> QCoro::Task<> {
        QCoro::Task<> picking = panel->pickAnotherSharedVariable();
        co_await std::move(picking);
      }(self);
    }
  };
  host.store = [self](const MobileConstSharedVariableLinkerPtr &) {
    if (self) {
      // The argument is not needed: the element's text is derived again from the segments the
      // model holds by now.
      self->afterSharedVariableChange();
    }
  };
  host.wrappedEditor = shared_variable_source_view::panelEditors(self);
  host.afterKindChange = [self] {
    if (self) {
      // Another kind can give another display text, so the field is filled again from the
      // variable.
      self->fillFieldFromModel();
    }
  };
  return shared_variable_source_view::build(variable, host);
}

// Throws all rows away and builds them from the current model; nothing in them may hold state that
// the model does not. _text is a member and survives, so the typed text is kept although its field
// is replaced.
void TextDataConfigPanel::rebuild() {
  ui_widgets::clearLayout(_column);
  const ui_widgets::DesignUnits units = source_editor_blocks::blockUnits();
  _column->addWidget(buildChipRow());
  _column->addSpacing(textSourcePx(units.h(12)));

  auto *row = new QWidget;
  auto *rowLayout = new QHBoxLayout(row);
  rowLayout->setContentsMargins(0, 0, 0, 0);
  auto *caption = new QLabel(i18n::tr(QStringLiteral("dataSource")) + QStringLiteral(":"));
  caption->setStyleSheet(QStringLiteral("color: #9E9E9E; font-size: %1px; background: transparent;")
                             .arg(textSourcePx(units.sp(14))));
  rowLayout->addWidget(caption);
  rowLayout->addStretch(1);
  LabelEditorDropdownParams menu;
  QStringList names = DataSourceConfig::sourceNames();
  // The order has to fit the command numbers that handleDataSourceMenuTap() and currentMenuIndex()
  // use: the source kinds, then the clipboard, then CSV.
  names << i18n::tr(QStringLiteral("mobileImportClipboardTitle"))
        << i18n::tr(QStringLiteral("mobileImportCsvTitle"));
  menu.items = names;
  menu.selectedIndex = currentMenuIndex();
  menu.dividerIndex = DataSourceConfig::pasteCommand;
  menu.maxHeight = 340;
  QPointer<TextDataConfigPanel> self(this);
  menu.onChanged = [self](int index) {
    if (self) {
      // The panel and the index are passed as parameters, so they live in the coroutine after this
      // callback has returned.
      [](QPointer<TextDataConfigPanel> panel, int chosen) -> QCoro::Task<> {
        co_await panel->handleDataSourceMenuTap(chosen);
      }(self, index);
    }
  };
  _menu = new LabelEditorDropdown(std::move(menu));
  _menu->setObjectName(QStringLiteral("textDataSourceMenu"));
  rowLayout->addWidget(_menu);
  _column->addWidget(row);
  _column->addSpacing(textSourcePx(units.h(12)));

  const std::shared_ptr<const MobileShape> shape = selectedShape();
  auto *entry = new AdvancedDataOptionsEntry(shape, [self] {
    if (!self) {
      return;
    }
    // The element is read at the tap and not taken from the one the entry was built with, so the
    // options open for what is selected now.
    const std::shared_ptr<const MobileShape> target = self->selectedShape();
    if (!target) {
      return;
    }
    [](QPointer<TextDataConfigPanel> panel, std::shared_ptr<const MobileShape> shape) -> QCoro::Task<> {
      try {
        // Held apart from the panel, so a change made in the options sheet still reaches the
        // document when the panel was closed under it.
        QPointer<Controller> controller = panel->_controller;
        if (!controller) {
          co_return;
        }
        co_await advanced_data_options::showAdvancedDataOptionsSheet(
            panel, controller->document(), shape, [controller] {
              if (controller) {
                // The shapes are refreshed before the resize, as the options can alter the text
                // that the element's size has to fit.
                controller->document().refreshShapes();
                controller->editing().autoResizeSelectedTextShape();
              }
            });
        // The options may change what the rows show, so they are built again after the sheet has
        // closed, if the panel is still there.
        if (panel) {
          panel->rebuild();
        }
      } catch (const std::exception &e) {
        logTextSourceFailure("advanced options", e);
      }
    }(self, target);
  });
  _column->addWidget(entry);
  _column->addSpacing(textSourcePx(units.h(16)));
  _editor = buildConfigContent();
  _column->addWidget(_editor);
  _column->addSpacing(textSourcePx(units.h(56)));
  _column->addStretch(1);
}
