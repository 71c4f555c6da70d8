/*
 * Edits the readable text printed with a linear barcode: whether it shows, its font, size,
 * alignment, vertical offset, reversal and place above the code. User input goes to the barcode
 * controller, or for the offset to a callback given at construction. The controller's changed
 * signal and the offset field's text signal both lead to refresh. There the check boxes are simply
 * set again, while the three drop-downs are rebuilt only when a key made from their values differs
 * from the one last built.
 */
#include "label_editor/views/sidebar/text_field_details.h"

#include "core/number_entry.h"
#include "i18n/app_localization.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/label_settings_manager.h"
#include "label_editor/elements/one_dimensional/barcode1d_controller.h"
#include "label_editor/repositories/font_repository.h"
#include "label_editor/views/sidebar/controls/checkbox_row.h"
#include "label_editor/views/sidebar/controls/font_family_picker.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"
#include "label_editor/views/sidebar/controls/label_editor_text_field_drop_down.h"
#include "label_editor/views/sidebar/element_font_rows.h"
#include "label_editor/views/sidebar/list_holders.h"
#include "label_editor/views/sidebar/side_bar_frame.h"
#include "label_editor/views/sidebar/strict_decimal.h"
#include "shell/widgets/ui_style.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

constexpr int detailsRowWidth = 234;

// Indices into the list holders. The constructor asks for three holders, so a new slot needs that
// number raised too.
enum DetailsListSlot { detailsSizeSlot, detailsAlignSlot, detailsOffsetSlot };

// The alignments in the list's order.
constexpr std::array<TextAlign, 4> detailsAlignments{TextAlign::left, TextAlign::center, TextAlign::right,
                                                     TextAlign::justify};

FieldBoxDecoration detailsDecoration() {
  FieldBoxDecoration decoration = FieldBoxDecoration::standard();
  decoration.radius = 2;
  return decoration;
}

}  // namespace

const QStringList &TextFieldDetails::fontSizes() {
  static const QStringList sizes{"8", "10", "12", "14", "16", "18", "20", "22", "24", "26", "28", "30", "32"};
  return sizes;
}

// The field's text is looked up here as a string, so the spelling matters: "0.5" finds its item,
// while ".5" or "0.50" finds none and leaves the list without a selection.
const QStringList &TextFieldDetails::verticalOffsets() {
  static const QStringList offsets{"-2.0", "-1.5", "-1.0", "-0.5", "-0.3", "-0.1", "0.0", "0.1",
                                   "0.3",  "0.5",  "1.0",  "1.5",  "2.0",  "2.5",  "3.0"};
  return offsets;
}

// Runs the general decimal filter first, then allows at most one digit after the point. If the
// filter lets "1.25" through, the pattern refuses it and the field keeps "1.2". An empty text and
// a lone "-" match, so a negative number can be typed sign first.
QString TextFieldDetails::filterOffset(const QString &oldText, const QString &typed) {
  static const QRegularExpression offset(QStringLiteral("^-?\\d*\\.?\\d?$"));
  const QString nextText = number_entry::decimalEdit(oldText, typed);
  return offset.match(nextText).hasMatch() ? nextText : oldText;
}

TextFieldDetails::TextFieldDetails(Barcode1DController *controller, bool showTextAlign,
                                   bool showTextAboveBarcode, ui_widgets::TextModel *offsetTextController,
                                   std::function<void(double)> onVerticalOffsetChanged, QWidget *parent)
    : QWidget(parent),
      _code(controller),
      _showTextAlign(showTextAlign),
      _showTextAboveBarcode(showTextAboveBarcode),
      _offsetText(offsetTextController),
      _onVerticalOffsetChanged(std::move(onVerticalOffsetChanged)) {
  setObjectName(QStringLiteral("TextFieldDetails"));
  // As tall as its rows, however much room the panel has.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setFixedWidth(SideBarSectionTitle::Width);
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  // The check box and list callbacks hold this weak pointer, as the controller may be gone before
  // the panel is.
  QPointer<Barcode1DController> guarded(controller);

  _title = new QLabel(this);
  _title->setFont(ui_widgets::uiFont(12));
  _title->setStyleSheet(QStringLiteral("color: white;"));
  column->addWidget(_title);
  _showText = new CheckboxRow(
      i18n::tr(QStringLiteral("showReadableText")), controller && controller->showHumanReadableText(),
      [guarded](bool on) {
        if (guarded)
          guarded->updateShowHumanReadableText(on);
      },
      true, detailsRowWidth, 20, this);
  column->addWidget(_showText);

  _details = new QWidget(this);
  auto *details = new QVBoxLayout(_details);
  details->setContentsMargins(0, 0, 0, 0);
  details->setSpacing(10);
  column->addWidget(_details);

  _family = element_font_rows::familyField(
      controller, detailsDecoration(), [this](const QString &typed) { submitFamily(typed); }, _details);
  details->addWidget(_family);
  // The holders keep the three lists' places in the column, between the family field and the
  // reverse row, while the lists themselves come and go.
  _lists = std::make_unique<ListHolders>(3, _details, details);
  // The holder is made even when alignment is not offered, so the slot numbers stay the same for
  // every kind.
  _lists->holder(detailsAlignSlot)->setVisible(_showTextAlign);
  _reverse = element_font_rows::reverseRow(controller, detailsRowWidth, 20, _details);
  details->addWidget(_reverse);
  if (_showTextAboveBarcode) {
    _textAbove = new CheckboxRow(
        i18n::tr(QStringLiteral("textAboveBarcode")), controller && controller->textAboveBarcode(),
        [guarded](bool on) {
          if (guarded)
            guarded->updateTextAboveBarcode(on);
        },
        true, detailsRowWidth, 20, _details);
    details->addWidget(_textAbove);
  }

  _refresh = new CoalescedRefresh([this] { refresh(); }, this);
  if (controller)
    connect(controller, &WidgetSpecificController::changed, _refresh, &CoalescedRefresh::schedule);
  if (_offsetText)
    connect(_offsetText, &ui_widgets::TextModel::textChanged, _refresh, &CoalescedRefresh::schedule);
  // Builds before the first refresh, which then finds a matching key and has a size list to work
  // on.
  rebuildLists();
  refresh();
}

TextFieldDetails::~TextFieldDetails() = default;

// Gives null for any element that is not a linear barcode, so the caller must test the result.
// EAN, UPC and ISBN codes get neither the alignment list nor the text-above box. The panel is made
// without a parent, so the caller has to place it.
TextFieldDetails *TextFieldDetails::forElement(WidgetSpecificController &element) {
  auto *code = qobject_cast<Barcode1DController *>(&element);
  if (!code)
    return nullptr;
  const LabelWidgetType::Value kind = element.labelWidgetType().value();
  const bool eanFamily = kind == LabelWidgetType::ean13 || kind == LabelWidgetType::ean8 ||
                         kind == LabelWidgetType::upca || kind == LabelWidgetType::upce ||
                         kind == LabelWidgetType::isbn;
  QPointer<Barcode1DController> guarded(code);
  return new TextFieldDetails(code, !eanFamily, !eanFamily, code->hrtVerticalOffsetController(),
                              [guarded](double offset) {
                                if (guarded)
                                  guarded->updateHrtVerticalOffset(offset);
                              });
}

LabelEditorDropDown *TextFieldDetails::fontSizeList() const {
  return _lists->list(detailsSizeSlot);
}

LabelEditorDropDown *TextFieldDetails::alignmentList() const {
  return _lists->list(detailsAlignSlot);
}

LabelEditorDropDown *TextFieldDetails::offsetList() const {
  return _lists->list(detailsOffsetSlot);
}

bool TextFieldDetails::detailsShown() const {
  return _code && _code->showHumanReadableText();
}

// Joins font size, alignment number and offset text, as in "12|1|0.5" for an alignment numbered 1.
// A value shown by a rebuilt list has to be part of this key, or a change to it would not bring a
// rebuild.
QString TextFieldDetails::listsKey() const {
  if (!_code)
    return {};
  return QStringList{_code->fontSize(), QString::number(int(_code->textAlign())),
                     _offsetText ? _offsetText->text() : QString()}
      .join(QLatin1Char('|'));
}

// Order matters here: the plain rows are set first, and the lists are touched only after the
// holders have answered that they may be. Without a barcode only the title is set.
void TextFieldDetails::refresh() {
  _title->setText(i18n::tr(QStringLiteral("textFieldDetails")) + QStringLiteral(":"));
  if (!_code)
    return;
  _showText->setValue(_code->showHumanReadableText());
  _details->setVisible(detailsShown());
  _reverse->setValue(_code->textBackReverse());
  if (_textAbove)
    _textAbove->setValue(_code->textAboveBarcode());
  element_font_rows::followFamilies(_family, _code);
  if (_lists->refreshWhenClosed(*_refresh))
    return;
  // A rebuild already reads the present size, so following the size field is left to the case
  // where the lists are kept.
  if (listsKey() != _shownKey) {
    rebuildLists();
    return;
  }
  element_font_rows::followSizeField(fontSizeList(), _code);
}

// Clears the slots first, so with the barcode gone they simply stay empty.
void TextFieldDetails::rebuildLists() {
  _lists->clear();
  if (!_code)
    return;
  QPointer<Barcode1DController> guarded(_code);
  const QString detailsListIcon = element_font_rows::listIcon();

  LabelEditorDropDownOptions size;
  size.decoration = detailsDecoration();
  size.leadingText = i18n::tr(QStringLiteral("fontSize")) + QStringLiteral("  ");
  // A size outside the list, such as "11", gives -1 and no item is marked.
  size.initialSelectedIndex = int(fontSizes().indexOf(_code->fontSize()));
  _lists->place(detailsSizeSlot,
                element_font_rows::fontSizeList(
                    _code, fontSizes(), size, [this](const QString &typed) { submitFontSize(typed); },
                    ListHeight, ListWidth));

  if (_showTextAlign) {
    LabelEditorDropDownOptions align;
    align.decoration = detailsDecoration();
    align.svgPath = QStringLiteral("assets/label_editor/align_left.svg");
    // Stays -1 if no alignment matches. The index found here is also the position of the label
    // below, so detailsAlignments and the four labels must keep one order.
    int index = -1;
    for (size_t i = 0; i < detailsAlignments.size(); ++i)
      if (detailsAlignments[i] == _code->textAlign())
        index = int(i);
    align.initialSelectedIndex = index;
    _lists->place(
        detailsAlignSlot,
        new LabelEditorDropDown(
            {i18n::tr(QStringLiteral("textAlignLeft")), i18n::tr(QStringLiteral("textAlignCenter")),
             i18n::tr(QStringLiteral("textAlignRight")), i18n::tr(QStringLiteral("textAlignJustify"))},
            [guarded](int i) {
              if (guarded && i >= 0 && i < int(detailsAlignments.size()))
                guarded->updateTextAlign(detailsAlignments[size_t(i)]);
            },
            ListHeight, ListWidth, align));
  }

  LabelEditorDropDownOptions offset;
  offset.decoration = detailsDecoration();
  offset.leadingText = i18n::tr(QStringLiteral("hrtVerticalOffset")) + QStringLiteral("  ");
  offset.trailingText = QStringLiteral(" ") + i18n::tr(QStringLiteral("unitMM"));
  offset.textControllerHintText = QStringLiteral("0.0");
  offset.svgPath = detailsListIcon;
  offset.textController = _offsetText;
  offset.inputFormatters = std::vector<ui_widgets::TextFilter>{&TextFieldDetails::filterOffset};
  // Looks up the text as typed, and gives -1 when there is no offset model.
  offset.initialSelectedIndex = _offsetText ? int(verticalOffsets().indexOf(_offsetText->text())) : -1;
  offset.onTextControllerChange = [this](const QString &typed) { submitOffset(typed); };
  _lists->place(detailsOffsetSlot,
                new LabelEditorDropDown(
                    verticalOffsets(),
                    [this](int i) {
                      if (i >= 0 && i < verticalOffsets().size() && _onVerticalOffsetChanged)
                        _onVerticalOffsetChanged(verticalOffsets()[i].toDouble() * canvas_units::perMm);
                    },
                    ListHeight, ListWidth, offset));
  // Stored last, so the key describes the lists just built and the next refresh does not build
  // them again.
  _shownKey = listsKey();
}

void TextFieldDetails::submitFamily(const QString &typed) {
  if (_code)
    element_font_rows::pickTypedFamily(_code, typed);
}

// When the helper answers false, a refresh is scheduled so that the list is checked against the
// barcode's own size again.
void TextFieldDetails::submitFontSize(const QString &typed) {
  if (_code && !element_font_rows::submitTypedFontSize(_code, typed, true))
    _refresh->schedule();
}

// The filter lets unfinished text such as "-" stand in the field; the strict reader gives no value
// for it, so the offset stays as it was until a whole number or decimal is there.
void TextFieldDetails::submitOffset(const QString &typed) {
  const std::optional<double> mm = label_editor::readStrictDecimal(typed.trimmed());
  if (mm && _onVerticalOffsetChanged)
    _onVerticalOffsetChanged(*mm * canvas_units::perMm);
}
