/*
 * Builds the sidebar settings for a text element and keeps them in step with it. A control's
 * handler changes the text, directly or through its editor controller; the text's changed signal
 * schedules a refresh, and refresh() copies the state back into the controls. Switches and style
 * buttons are updated in place, while the four drop-down lists are rebuilt when listsKey() differs
 * from the key they were built with. The lists must be built before the first refresh, as the
 * constructor does.
 */
#include "label_editor/views/elements/text_widget_panel_view.h"

#include "i18n/app_localization.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/label_settings_manager.h"
#include "label_editor/editor/widget_manager.h"
#include "label_editor/elements/non_code/text_widget.h"
#include "label_editor/repositories/font_repository.h"
#include "label_editor/views/deprecated/editor_widgets/text_widget_panel.h"
#include "label_editor/views/sidebar/controls/checkbox_row.h"
#include "label_editor/views/sidebar/controls/expand_from_center_checkbox.h"
#include "label_editor/views/sidebar/controls/font_family_picker.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"
#include "label_editor/views/sidebar/controls/label_editor_text_field_drop_down.h"
#include "label_editor/views/sidebar/element_font_rows.h"
#include "label_editor/views/sidebar/element_panel_builder.h"
#include "label_editor/views/sidebar/list_holders.h"
#include "label_editor/views/sidebar/side_bar_frame.h"
#include "label_editor/views/sidebar/strict_decimal.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/tooltip_custom.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr qreal textListWidth = 201;
constexpr qreal textListHeight = 28;
constexpr int textRowWidth = 234;
constexpr int textRowHeight = 20;

// The values index the slots of ListHolders, which the constructor creates with a count of 4; a
// new entry needs that count raised too.
enum TextListSlot { fontSizeSlot, letterSpacingSlot, lineSpacingSlot, aspectRatioSlot };

// Pairs a style's getter with the editor call that changes it, both as member pointers, so that
// one loop can build the buttons and another refresh them.
struct TextStyleSpec {
  const char *icon;
  const char *tooltip;
  bool (TextWidgetController::*get)() const;
  void (LabelEditorController::*apply)(WidgetSpecificController *, bool);
};

// The order is also the order of the buttons in _styles: refresh() reads the getter at index i for
// button i.
const std::array<TextStyleSpec, 5> &textStyleSpecs() {
  static const std::array<TextStyleSpec, 5> specs{{
      {"assets/label_editor/text/bold.svg", "bold", &TextWidgetController::isTextBold,
       &LabelEditorController::setIsTextBoldForSelection},
      {"assets/label_editor/text/italic.svg", "italic", &TextWidgetController::isTextItalic,
       &LabelEditorController::setIsTextItalicForSelection},
      {"assets/label_editor/text/underline.svg", "underline", &TextWidgetController::isTextUnderlined,
       &LabelEditorController::setIsTextUnderlinedForSelection},
      {"assets/label_editor/text/beyondline.svg", "overline", &TextWidgetController::isTextBeyondLined,
       &LabelEditorController::setIsTextBeyondLinedForSelection},
      {"assets/label_editor/text/throughline.svg", "strikethrough", &TextWidgetController::isTextThroughLined,
       &LabelEditorController::setIsTextThroughLinedForSelection},
  }};
  return specs;
}

QString oneDecimal(double value) {
  return QString::number(value, 'f', 1);
}

// Both ends are included. Rounding the count absorbs floating-point error in the division: 0.5 to
// 1.5 by 0.1 gives 10 steps and so 11 items, even if the quotient falls just short of 10.
// Multiplying by i instead of adding up keeps errors from growing along the list.
QStringList steppedItems(double from, double to, double step) {
  QStringList items;
  const int count = int(std::lround((to - from) / step));
  for (int i = 0; i <= count; ++i)
    items << oneDecimal(from + i * step);
  return items;
}

}  // namespace

// Holds only the look and the action. A click doesn't change _on by itself; the owner calls setOn
// once the text has the new state.
TextStyleWidget::TextStyleWidget(QString icon, QString tooltip, bool on, std::function<void()> action,
                                 QWidget *parent)
    : QWidget(parent),
      _icon(std::move(icon)),
      _tooltip(std::move(tooltip)),
      _on(on),
      _action(std::move(action)) {
  setObjectName(QStringLiteral("TextStyleWidget"));
  setFixedSize(Side, Side);
  setCursor(Qt::PointingHandCursor);
  _tip = new ui_widgets::TooltipHover(this, _tooltip);
}

void TextStyleWidget::setOn(bool on) {
  if (on == _on)
    return;
  _on = on;
  update();
}

void TextStyleWidget::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0xFF5C5B5A), 1));
  p.setBrush(_on ? QColor(0xFF6B6A69) : QColor(0xFF2E2D2C));
  // Starting at half a pixel puts the middle of the 1 pixel pen on pixel centres, so the border
  // stays sharp under antialiasing and inside the widget.
  p.drawRoundedRect(QRectF(0.5, 0.5, Side - 1, Side - 1), Radius, Radius);
  const qreal inset = (Side - IconSide) / 2.0;
  ui_widgets::paintIcon(p, _icon, QRectF(inset, inset, IconSide, IconSide),
                        _on ? QColor(Qt::white) : QColor(0xFF9A9A9A));
}

void TextStyleWidget::mouseReleaseEvent(QMouseEvent *event) {
  // A press that is dragged off the button and released elsewhere does nothing, so a click can
  // still be called off. An empty action is allowed.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _action)
    _action();
}

const QStringList &TextWidgetSettingsPanel::fontSizeItems() {
  static const QStringList items{"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "12",
                                 "15", "16", "18", "20", "21", "24", "28", "32", "36", "40", "44"};
  return items;
}

// Entry i must stay equal to i * 0.5, because the list's handler in rebuildLists() computes the
// spacing from the index and doesn't read the item.
const QStringList &TextWidgetSettingsPanel::letterSpacingItems() {
  static const QStringList items = steppedItems(0.0, 5.0, 0.5);
  return items;
}

const QStringList &TextWidgetSettingsPanel::lineSpacingItems() {
  static const QStringList items{"1.0", "1.2", "1.5", "1.8", "2.0", "2.5", "3.0"};
  return items;
}

// The even steps from 0.5 to 1.5 fill indices 0 to 10, and the three wider ones follow at 11 to
// 13.
const QStringList &TextWidgetSettingsPanel::aspectRatioItems() {
  static const QStringList items = steppedItems(0.5, 1.5, 0.1) + QStringList{"2.0", "2.5", "3.0"};
  return items;
}

// Compares numbers, not texts, so a size read as 12 finds "12" at index 10 however it was written.
// A size that isn't listed, such as 11, or a text that isn't a number gives -1.
int TextWidgetSettingsPanel::fontSizeIndexFor(const QString &size) {
  const std::optional<double> value = label_editor::readStrictDecimal(size.trimmed());
  if (!value)
    return -1;
  const QStringList &items = fontSizeItems();
  for (int i = 0; i < items.size(); ++i)
    if (items[i].toDouble() == *value)
      return i;
  return -1;
}

// Matches by the text rounded to one decimal, the form in which the items are written. A spacing
// of 1.5 gives index 3; 0.7 has no item and gives -1. The two lookups below work the same way.
int TextWidgetSettingsPanel::letterSpacingIndexFor(double spacing) {
  return int(letterSpacingItems().indexOf(oneDecimal(spacing)));
}

int TextWidgetSettingsPanel::lineSpacingIndexFor(double spacing) {
  return int(lineSpacingItems().indexOf(oneDecimal(spacing)));
}

int TextWidgetSettingsPanel::aspectRatioIndexFor(double ratio) {
  return int(aspectRatioItems().indexOf(oneDecimal(ratio)));
}

TextWidgetSettingsPanel::TextWidgetSettingsPanel(TextWidgetController *text, QWidget *parent)
    : QWidget(parent), _text(text) {
  setObjectName(QStringLiteral("TextWidgetSettingsPanel"));
  // As tall as its rows, however much room the panel has.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setFixedWidth(SideBarSectionTitle::Width);
  _column = new QVBoxLayout(this);
  _column->setContentsMargins(0, 0, 0, 0);
  _column->setSpacing(10);
  // The handlers below can run after the text is gone, so they hold a QPointer and test it on each
  // call.
  QPointer<TextWidgetController> guarded(text);

  _family = element_font_rows::familyField(
      text, std::nullopt, [this](const QString &typed) { submitFamily(typed); }, this);
  _column->addWidget(_family);
  _lists = std::make_unique<ListHolders>(4, this, _column);
  _reverse = element_font_rows::reverseRow(text, textRowWidth, textRowHeight, this);
  _column->addWidget(_reverse);
  _multiLine = new CheckboxRow(
      i18n::tr(QStringLiteral("multiLine")), text && text->isMultiLine(),
      [guarded](bool on) {
        if (guarded)
          guarded->setIsMultiLine(on);
      },
      true, textRowWidth, textRowHeight, this);
  _column->addWidget(_multiLine);
  _sideways = new CheckboxRow(
      i18n::tr(QStringLiteral("sidewaysText")), text && text->isSideways(),
      [guarded](bool on) {
        if (guarded)
          guarded->setIsSideways(on);
      },
      true, textRowWidth, textRowHeight, this);
  _column->addWidget(_sideways);
  // The panel has only a plain pointer, while the checkbox takes shared ownership, so the shared
  // element is looked up by its uuid. Without a text or an editor it stays empty.
  std::shared_ptr<WidgetSpecificController> shared;
  if (text && text->labelEditorController())
    shared = text->labelEditorController()->widgetManager()->sharedElement(text->uuid());
  _expand = new ExpandFromCenterCheckbox(shared, this);
  _column->addWidget(_expand);

  auto *styles = new QHBoxLayout();
  styles->setContentsMargins(0, 0, 0, 0);
  styles->setSpacing(6);
  for (size_t i = 0; i < textStyleSpecs().size(); ++i) {
    const TextStyleSpec &spec = textStyleSpecs()[i];
    // The handler reads the current state from the text at the moment of the click and passes the
    // opposite, so it doesn't depend on what the button last showed. It does nothing once the text
    // or its editor is gone.
    _styles[i] = new TextStyleWidget(
        QString::fromLatin1(spec.icon), i18n::tr(QString::fromLatin1(spec.tooltip)),
        text && ((*text).*spec.get)(),
        [guarded, spec] {
          LabelEditorController *editor = guarded ? guarded->labelEditorController() : nullptr;
          if (editor)
            (editor->*spec.apply)(guarded, !((*guarded).*spec.get)());
        },
        this);
    styles->addWidget(_styles[i]);
  }
  styles->addStretch(1);
  _column->addLayout(styles);

  // Must exist before the lists are built and refreshed, since refresh() passes it on and
  // submitFontSize schedules it.
  _refresh = new CoalescedRefresh([this] { refresh(); }, this);
  if (text)
    connect(text, &WidgetSpecificController::changed, _refresh, &CoalescedRefresh::schedule);
  // rebuildLists() records the key of what it built, so the refresh right after finds the same key
  // and doesn't build the lists a second time.
  rebuildLists();
  refresh();
}

// Defined here, where ListHolders is a complete type, as the smart pointer in _lists needs for
// deleting it.
TextWidgetSettingsPanel::~TextWidgetSettingsPanel() = default;

// This and the three tests below decide which rows refresh() shows. Multi-line text gets line
// spacing only; single-line text gets the sideways and expand rows, and the aspect ratio as well
// while it isn't sideways. Without a text all four are hidden.
bool TextWidgetSettingsPanel::lineSpacingShown() const {
  return _text && _text->isMultiLine();
}

bool TextWidgetSettingsPanel::aspectRatioShown() const {
  return _text && !_text->isMultiLine() && !_text->isSideways();
}

bool TextWidgetSettingsPanel::sidewaysShown() const {
  return _text && !_text->isMultiLine();
}

bool TextWidgetSettingsPanel::expandShown() const {
  return sidewaysShown();
}

LabelEditorDropDown *TextWidgetSettingsPanel::fontSizeList() const {
  return _lists->list(fontSizeSlot);
}

LabelEditorDropDown *TextWidgetSettingsPanel::letterSpacingList() const {
  return _lists->list(letterSpacingSlot);
}

LabelEditorDropDown *TextWidgetSettingsPanel::lineSpacingList() const {
  return _lists->list(lineSpacingSlot);
}

LabelEditorDropDown *TextWidgetSettingsPanel::aspectRatioList() const {
  return _lists->list(aspectRatioSlot);
}

// Joins the four values the lists show into one comparable string, for instance "12|0.5|1|1". 17
// significant digits tell any two different doubles apart, so even a change too small to see in
// the lists leads to a rebuild.
QString TextWidgetSettingsPanel::listsKey() const {
  if (!_text)
    return {};
  return QStringList{_text->fontSize(), QString::number(_text->letterSpacing(), 'g', 17),
                     QString::number(_text->lineSpacing(), 'g', 17),
                     QString::number(_text->aspectRatio(), 'g', 17)}
      .join(QLatin1Char('|'));
}

void TextWidgetSettingsPanel::refresh() {
  if (!_text)
    return;
  _reverse->setValue(_text->textBackReverse());
  _multiLine->setValue(_text->isMultiLine());
  _sideways->setValue(_text->isSideways());
  for (size_t i = 0; i < _styles.size(); ++i)
    _styles[i]->setOn(((*_text).*textStyleSpecs()[i].get)());
  _lists->holder(lineSpacingSlot)->setVisible(lineSpacingShown());
  _lists->holder(aspectRatioSlot)->setVisible(aspectRatioShown());
  _sideways->setVisible(sidewaysShown());
  _expand->setVisible(expandShown());
  element_font_rows::followFamilies(_family, _text);

  // On true the lists are left as they are, since the rebuild below would clear them all. The
  // refresh is handed over so that it can run later; the rows above are already up to date by
  // then.
  if (_lists->refreshWhenClosed(*_refresh))
    return;
  if (listsKey() != _shownKey) {
    rebuildLists();
    return;
  }
  // Reached only when the key is unchanged, so the existing size list is kept and only its field
  // follows the text.
  element_font_rows::followSizeField(fontSizeList(), _text);
}

// Clears the slots before filling them again. Without a text they stay empty, which is why the
// handlers and refresh() test for it first.
void TextWidgetSettingsPanel::rebuildLists() {
  _lists->clear();
  if (!_text)
    return;
  QPointer<TextWidgetController> guarded(_text);
  const QString textListIcon = element_font_rows::listIcon();

  LabelEditorDropDownOptions size;
  size.leadingText = i18n::tr(QStringLiteral("fontSize")) + QStringLiteral("   ");
  size.initialSelectedIndex = fontSizeIndexFor(_text->fontSize());
  _lists->place(fontSizeSlot,
                element_font_rows::fontSizeList(
                    _text, fontSizeItems(), size, [this](const QString &typed) { submitFontSize(typed); },
                    textListHeight, textListWidth));

  LabelEditorDropDownOptions letter;
  letter.leadingText = i18n::tr(QStringLiteral("letterSpacing")) + QStringLiteral("   ");
  letter.svgPath = textListIcon;
  const int letterIndex = letterSpacingIndexFor(_text->letterSpacing());
  // A spacing without an item of its own, such as 0.7, starts the list at index 4, the entry
  // "2.0".
  letter.initialSelectedIndex = letterIndex >= 0 ? letterIndex : 4;
  _lists->place(
      letterSpacingSlot,
      new LabelEditorDropDown(
          letterSpacingItems(),
          [guarded](int i) {
            if (guarded && guarded->labelEditorController() && i >= 0 && i < letterSpacingItems().size())
              guarded->labelEditorController()->setLetterSpacingForSelection(guarded, i * 0.5);
          },
          textListHeight, textListWidth, letter));

  LabelEditorDropDownOptions line;
  line.leadingText = i18n::tr(QStringLiteral("lineSpacing")) + QStringLiteral("   ");
  line.svgPath = textListIcon;
  // The lookup's -1 for an unlisted spacing becomes 0, so the list then starts at "1.0".
  line.initialSelectedIndex = std::max(0, lineSpacingIndexFor(_text->lineSpacing()));
  _lists->place(lineSpacingSlot, new LabelEditorDropDown(
                                     lineSpacingItems(),
                                     [guarded](int i) {
                                       if (guarded && i >= 0 && i < lineSpacingItems().size())
                                         guarded->setLineSpacing(lineSpacingItems()[i].toDouble());
                                     },
                                     textListHeight, textListWidth, line));

  LabelEditorDropDownOptions ratio;
  ratio.leadingText = i18n::tr(QStringLiteral("aspectRatio")) + QStringLiteral("   ");
  ratio.svgPath = textListIcon;
  // This list also takes typed values, which need not be among the items, so an index of -1 is
  // passed on without a replacement.
  ratio.textController = _text->aspectRatioTextController();
  ratio.initialSelectedIndex = aspectRatioIndexFor(_text->aspectRatio());
  ratio.onTextControllerChange = [this](const QString &typed) { submitAspectRatio(typed); };
  _lists->place(aspectRatioSlot, new LabelEditorDropDown(
                                     aspectRatioItems(),
                                     [guarded](int i) {
                                       if (guarded && i >= 0 && i < aspectRatioItems().size())
                                         guarded->setAspectRatio(aspectRatioItems()[i].toDouble());
                                     },
                                     textListHeight, textListWidth, ratio));

  // Recorded last, from the same values the lists were just built with; refresh() compares against
  // it to tell whether they are out of date.
  _shownKey = listsKey();
}

// When the typed name isn't taken, the field goes back to the family the text still has.
void TextWidgetSettingsPanel::submitFamily(const QString &typed) {
  if (_text && !element_font_rows::pickTypedFamily(_text, typed))
    _text->fontFamilyTextController()->setText(_text->fontFamily());
}

void TextWidgetSettingsPanel::submitFontSize(const QString &typed) {
  // The list shows a refused text once this returns; the refresh puts the size back.
  if (_text && !element_font_rows::submitTypedFontSize(_text, typed, false))
    _refresh->schedule();
}

// Accepts ratios outside the list: after 1.37 the text keeps that value, and the rebuilt list
// selects "1.4" at index 9, the nearest tenth. Zero, negative and unreadable input leaves the text
// unchanged.
void TextWidgetSettingsPanel::submitAspectRatio(const QString &typed) {
  const std::optional<double> ratio = label_editor::readStrictDecimal(typed.trimmed());
  if (_text && ratio && *ratio > 0)
    _text->setAspectRatio(*ratio);
}

QWidget *TextWidgetSettingsPanel::buildPanel(WidgetSpecificController &element, QWidget *parent) {
  auto *text = qobject_cast<TextWidgetController *>(&element);
  // The older text of the phone's print path shares the kind and has a panel of its own.
  if (!text)
    return deprecated::TextSettingsPanel::buildPanel(element, parent);
  ElementPanelParts parts;
  // Created without a parent and handed over in parts; the builder receives the panel's parent
  // separately.
  parts.ownSettings = new TextWidgetSettingsPanel(text);
  return ElementPanelBuilder::build(element, parts, parent);
}
