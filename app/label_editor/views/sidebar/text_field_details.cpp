#include "label_editor/views/sidebar/text_field_details.h"

#include "i18n/app_localization.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/label_settings_manager.h"
#include "label_editor/elements/one_dimensional/barcode1d_controller.h"
#include "label_editor/repositories/font_repository.h"
#include "label_editor/sidebar/checkbox_row.h"
#include "label_editor/sidebar/font_family_picker.h"
#include "label_editor/sidebar/label_editor_drop_down.h"
#include "label_editor/sidebar/label_editor_text_field_drop_down.h"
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
const QString detailsListIcon = QStringLiteral("assets/pages/lab_editor/icon_fontSize.svg");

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

const QStringList &TextFieldDetails::verticalOffsets() {
  static const QStringList offsets{"-2.0", "-1.5", "-1.0", "-0.5", "-0.3", "-0.1", "0.0", "0.1",
                                   "0.3",  "0.5",  "1.0",  "1.5",  "2.0",  "2.5",  "3.0"};
  return offsets;
}

QString TextFieldDetails::filterOffset(const QString &oldText, const QString &nextText) {
  static const QRegularExpression offset(QStringLiteral("^-?\\d*\\.?\\d?$"));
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

  const QStringList listed = families();
  _family = new LabelEditorTextFieldDropDown(
      detailsDecoration(), controller ? int(listed.indexOf(controller->fontFamily())) : -1, listed,
      [this, guarded](int index) {
        const QStringList names = families();
        LabelEditorController *editor = guarded ? guarded->labelEditorController() : nullptr;
        if (editor && index >= 0 && index < names.size())
          editor->updateFontFamilyForSelection(guarded, names[index]);
      },
      [this](const QString &typed) { submitFamily(typed); },
      controller ? controller->fontFamilyTextController() : nullptr, true, _details);
  details->addWidget(_family);
  connect(qApp, &QApplication::focusChanged, this, [this, guarded](QWidget *old, QWidget *) {
    if (guarded && old && _family->picker() && old == _family->picker()->field())
      guarded->onFontFamilyFocusLost();
  });
  for (QWidget *&holder : _holders) {
    holder = new QWidget(_details);
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    details->addWidget(holder);
  }
  _holders[detailsAlignSlot]->setVisible(_showTextAlign);
  _reverse = new CheckboxRow(
      i18n::tr(QStringLiteral("textReverse")), controller && controller->textBackReverse(),
      [guarded](bool on) {
        if (guarded && guarded->labelEditorController())
          guarded->labelEditorController()->updateTextBackReverseForSelection(guarded, on);
      },
      true, detailsRowWidth, 20, _details);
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
  rebuildLists();
  refresh();
}

TextFieldDetails::~TextFieldDetails() = default;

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

QStringList TextFieldDetails::families() const {
  const LabelEditorController *editor = _code ? _code->labelEditorController() : nullptr;
  return editor ? editor->settingsManager()->fontRepository().fontFamilies : QStringList{};
}

bool TextFieldDetails::detailsShown() const {
  return _code && _code->showHumanReadableText();
}

bool TextFieldDetails::anyListOpen() const {
  for (LabelEditorDropDown *list : {_fontSize, _alignment, _offset})
    if (list && list->state().helper())
      return true;
  return false;
}

QString TextFieldDetails::listsKey() const {
  if (!_code)
    return {};
  return QStringList{_code->fontSize(), QString::number(int(_code->textAlign())),
                     _offsetText ? _offsetText->text() : QString()}
      .join(QLatin1Char('|'));
}

void TextFieldDetails::refresh() {
  _title->setText(i18n::tr(QStringLiteral("textFieldDetails")) + QStringLiteral(":"));
  if (!_code)
    return;
  _showText->setValue(_code->showHumanReadableText());
  _details->setVisible(detailsShown());
  _reverse->setValue(_code->textBackReverse());
  if (_textAbove)
    _textAbove->setValue(_code->textAboveBarcode());
  if (_family->picker() && _family->picker()->families() != families())
    _family->picker()->setFamilies(families());
  if (anyListOpen()) {
    for (LabelEditorDropDown *list : {_fontSize, _alignment, _offset})
      if (list && list->state().helper())
        connect(list->state().helper(), &QObject::destroyed, _refresh, &CoalescedRefresh::schedule,
                Qt::UniqueConnection);
    return;
  }
  if (listsKey() != _shownKey) {
    rebuildLists();
    return;
  }
  const QString size = _code->fontSizeTextController()->text();
  if (_fontSize && _fontSize->plainValue != size)
    _fontSize->state().reloadDisplayOnly(size);
}

void TextFieldDetails::rebuildLists() {
  for (LabelEditorDropDown *list : {_fontSize, _alignment, _offset})
    delete list;
  _fontSize = _alignment = _offset = nullptr;
  if (!_code)
    return;
  QPointer<Barcode1DController> guarded(_code);
  auto place = [this](DetailsListSlot slot, LabelEditorDropDown *list) {
    list->setParent(_holders[slot]);
    _holders[slot]->layout()->addWidget(list);
    list->show();
  };

  LabelEditorDropDownOptions size;
  size.decoration = detailsDecoration();
  size.leadingText = i18n::tr(QStringLiteral("fontSize")) + QStringLiteral("  ");
  size.hintText = i18n::tr(QStringLiteral("enterFontSize"));
  size.textControllerHintText = i18n::tr(QStringLiteral("enterFontSize"));
  size.svgPath = detailsListIcon;
  size.textController = _code->fontSizeTextController();
  size.initialSelectedIndex = int(fontSizes().indexOf(_code->fontSize()));
  size.onTextControllerChange = [this](const QString &typed) { submitFontSize(typed); };
  _fontSize = new LabelEditorDropDown(
      fontSizes(),
      [guarded](int i) {
        if (guarded && guarded->labelEditorController() && i >= 0 && i < fontSizes().size())
          guarded->labelEditorController()->updateFontSizeForSelection(guarded, fontSizes()[i]);
      },
      ListHeight, ListWidth, size);
  place(detailsSizeSlot, _fontSize);

  if (_showTextAlign) {
    LabelEditorDropDownOptions align;
    align.decoration = detailsDecoration();
    align.svgPath = QStringLiteral("assets/label_editor/align_left.svg");
    int index = -1;
    for (size_t i = 0; i < detailsAlignments.size(); ++i)
      if (detailsAlignments[i] == _code->textAlign())
        index = int(i);
    align.initialSelectedIndex = index;
    _alignment = new LabelEditorDropDown(
        {i18n::tr(QStringLiteral("textAlignLeft")), i18n::tr(QStringLiteral("textAlignCenter")),
         i18n::tr(QStringLiteral("textAlignRight")), i18n::tr(QStringLiteral("textAlignJustify"))},
        [guarded](int i) {
          if (guarded && i >= 0 && i < int(detailsAlignments.size()))
            guarded->updateTextAlign(detailsAlignments[size_t(i)]);
        },
        ListHeight, ListWidth, align);
    place(detailsAlignSlot, _alignment);
  }

  LabelEditorDropDownOptions offset;
  offset.decoration = detailsDecoration();
  offset.leadingText = i18n::tr(QStringLiteral("hrtVerticalOffset")) + QStringLiteral("  ");
  offset.trailingText = QStringLiteral(" ") + i18n::tr(QStringLiteral("unitMM"));
  offset.textControllerHintText = QStringLiteral("0.0");
  offset.svgPath = detailsListIcon;
  offset.textController = _offsetText;
  offset.inputFormatters = std::vector<ui_widgets::TextFilter>{&TextFieldDetails::filterOffset};
  offset.initialSelectedIndex = _offsetText ? int(verticalOffsets().indexOf(_offsetText->text())) : -1;
  offset.onTextControllerChange = [this](const QString &typed) { submitOffset(typed); };
  _offset = new LabelEditorDropDown(
      verticalOffsets(),
      [this](int i) {
        if (i >= 0 && i < verticalOffsets().size() && _onVerticalOffsetChanged)
          _onVerticalOffsetChanged(verticalOffsets()[i].toDouble() * canvas_units::perMm);
      },
      ListHeight, ListWidth, offset);
  place(detailsOffsetSlot, _offset);
  _shownKey = listsKey();
}

void TextFieldDetails::submitFamily(const QString &typed) {
  if (!_code)
    return;
  const QString wanted = typed.trimmed().toLower();
  for (const QString &family : families())
    if (family.trimmed().toLower() == wanted) {
      if (LabelEditorController *editor = _code->labelEditorController())
        editor->updateFontFamilyForSelection(_code, family);
      return;
    }
}

void TextFieldDetails::submitFontSize(const QString &typed) {
  if (!_code)
    return;
  LabelEditorController *editor = _code->labelEditorController();
  // Plain decimals only: no "nan", "inf" or exponents.
  if (editor && label_editor::readStrictDecimal(typed.trimmed()) && LabelEditorConfig::parseFontSize(typed)) {
    editor->updateFontSizeForSelection(_code, typed);
    return;
  }
  _code->fontSizeTextController()->setText(LabelEditorConfig::fontSizeDisplayText(_code->fontSize()));
  _refresh->schedule();
}

void TextFieldDetails::submitOffset(const QString &typed) {
  const std::optional<double> mm = label_editor::readStrictDecimal(typed.trimmed());
  if (mm && _onVerticalOffsetChanged)
    _onVerticalOffsetChanged(*mm * canvas_units::perMm);
}
