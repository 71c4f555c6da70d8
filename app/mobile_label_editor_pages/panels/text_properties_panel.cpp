/*
 * Builds a two-tab panel that shows and edits the properties of a text: the data tab holds a
 * TextDataConfigPanel, the font tab a column of rows for font, colour, size, spacing, alignment,
 * style and layout. Values come from the selected text shape, or from the controller's current
 * style when no text is selected; rebuild() copies part of them into _state and then creates fresh
 * widgets. Most edits go through a choose, tap or enter method that writes to the document and
 * editing objects and then rebuilds, while the arc rows call the editing object directly. Changes
 * signalled by the document, the selection or the settings arrive through scheduleRebuild().
 * Without a controller the rows are still built, but the edit methods return early.
 */
#include "mobile_label_editor_pages/panels/text_properties_panel.h"

#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/label_settings_manager.h"
#include "label_editor/repositories/font_repository.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/text/mobile_fonts.h"
#include "mobile_label_editor/text/mobile_text_font_size_policy.h"
#include "mobile_label_editor_pages/panels/label_editor_dropdown.h"
#include "mobile_label_editor_pages/panels/mobile_font_import_button.h"
#include "mobile_label_editor_pages/panels/number_input_widget.h"
#include "mobile_label_editor_pages/panels/panel_callback_guard.h"
#include "mobile_label_editor_pages/panels/panel_content_frame.h"
#include "mobile_label_editor_pages/panels/text_data_config_panel.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/switch_widget.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Two values closer than this count as equal, so choosing the value a text already has changes
// nothing. Sizes and spacings are doubles that went through conversion or parsing, which makes an
// exact comparison unreliable.
constexpr double kTextValueEpsilon = 1e-6;
// Widths and heights here are design values: the number field's width is scaled with units.w()
// where it is used, while the dropdown gets its two as they stand.
constexpr double kTextDropdownWidth = 150;
constexpr double kTextNumberFieldWidth = 150;
constexpr double kTextDropdownHeight = 36;

// The order is shared with alignIndexOf(), with the glyphs in buildFontPanel() and with the index
// passed to tapAlign(). Position 2 is right in all of them; a change of order in one place has to
// be made in the others.
const MobileTextAlign kTextAligns[] = {MobileTextAlign::left, MobileTextAlign::center, MobileTextAlign::right,
                                       MobileTextAlign::justify};

// Inverse of kTextAligns. Centre has no case of its own: it and any value not listed give 1, so
// the result is a valid button index from 0 to 3.
int alignIndexOf(MobileTextAlign align) {
  switch (align) {
    case MobileTextAlign::left:
      return 0;
    case MobileTextAlign::right:
      return 2;
    case MobileTextAlign::justify:
      return 3;
    default:
      return 1;
  }
}

// A translation may bring its own colon, so one is added only when the text does not already end
// in it: "Font" becomes "Font:", and "Font:" stays as it is.
QString textCaption(const QString &key, bool colon) {
  QString text = i18n::tr(key);
  if (colon && !text.endsWith(QLatin1Char(':'))) {
    text += QLatin1Char(':');
  }
  return text;
}

// The colours are fixed in the style sheet when the button is made and do not follow its checked
// state, so a new highlight needs a new button; the tap handlers get one through rebuild().
QToolButton *textToolButton(const QString &text, bool highlighted, const ui_widgets::DesignUnits &units,
                            const QString &extraStyle = {}) {
  auto *button = new QToolButton;
  button->setText(text);
  // Without focus of its own, the button leaves the keyboard focus where it was when it is tapped.
  button->setFocusPolicy(Qt::NoFocus);
  button->setCursor(Qt::PointingHandCursor);
  button->setCheckable(true);
  button->setChecked(highlighted);
  const int side = qRound(units.w(28));
  button->setFixedSize(side, side);
  // extraStyle fills the last placeholder and follows the common rules, so it can add to them or
  // override them.
  button->setStyleSheet(QStringLiteral("QToolButton { color: %1; background: %2; border-radius: %3px; "
                                       "font-size: %4px; %5 }")
                            .arg(highlighted ? QStringLiteral("white") : QStringLiteral("#BDBDBD"))
                            .arg(highlighted ? QStringLiteral("#2F80ED") : QStringLiteral("#3A3A3C"))
                            .arg(qRound(units.r(6)))
                            .arg(qRound(units.sp(14)))
                            .arg(extraStyle));
  return button;
}

}  // namespace

const QStringList &TextPropertiesPanel::letterSpacingOptions() {
  static const QStringList options{"0.0", "0.5", "1.0", "1.5", "2.0", "2.5",
                                   "3.0", "3.5", "4.0", "4.5", "5.0"};
  return options;
}

const QStringList &TextPropertiesPanel::lineSpacingOptions() {
  static const QStringList options{"1.0", "1.2", "1.5", "1.8", "2.0", "2.5", "3.0"};
  return options;
}

const QStringList &TextPropertiesPanel::aspectRatioOptions() {
  static const QStringList options{"0.5", "0.6", "0.7", "0.8", "0.9", "1.0", "1.1",
                                   "1.2", "1.3", "1.4", "1.5", "2.0", "2.5", "3.0"};
  return options;
}

// Matches on the text with one decimal, so 2.5 becomes "2.5" and gives index 5 in the letter
// spacing list, and 1.04 becomes "1.0". A value between the options, such as a line spacing of
// 1.3, finds nothing and gives the fallback. Infinity and NaN are looked up as "0.0", which is an
// option for letter spacing and leads to the fallback in the other two lists.
int TextPropertiesPanel::optionIndexFor(const QStringList &options, double value, int fallback) {
  const int index = options.indexOf(QString::number(std::isfinite(value) ? value : 0, 'f', 1));
  return index >= 0 ? index : fallback;
}

TextPropertiesPanel::TextPropertiesPanel(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("textPropertiesPanel"));
  // tryFind() may give null, so code that uses _controller checks it first or relies on a caller
  // that has. No content is built here; that waits for showEvent().
  _controller = core::ServiceLocator::instance().tryFind<MobileLabelContentEditorController>();
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  if (_controller) {
    // Edits from elsewhere (canvas, undo) show here too.
    connect(&_controller->document(), &MobileLabelDocument::shapesChanged, this,
            [this] { scheduleRebuild(); });
    connect(&_controller->editing(), &MobileLabelEditing::selectedShapeIndexChanged, this,
            [this] { scheduleRebuild(); });
  }
  // Fonts loaded or imported later appear at once.
  LabelSettingsManager *settings = LabelEditorController::instance().settingsManager();
  // With this as the context object, Qt drops these connections when the panel is destroyed, so
  // the lambdas cannot run on a dead panel.
  connect(settings, &LabelSettingsManager::changed, this, [this] { scheduleRebuild(); });
  connect(settings, &LabelSettingsManager::fontsChanged, this, [this] { scheduleRebuild(); });
}

// Builds on the first showing only, because rebuild() marks the panel as built. Later showings
// keep the existing content, which the connected signals keep up to date.
void TextPropertiesPanel::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (!_rebuild.isBuilt()) {
    rebuild();  // sized for the screen it is shown on
  }
}

namespace {
// Where a text's family stands in the list: by its name, else by the installed family
// its name stands for (the phone's default names are no installed family of their own).
int familyIndexIn(const QStringList &families, const QString &family) {
  // An exact name wins over everything the name might resolve to.
  const int exact = families.indexOf(family);
  if (exact >= 0) {
    return exact;
  }
  // The resolved names are tried in order, and each gets an exact search and then one that ignores
  // case before the next is looked at. A resolved "arial" therefore finds "Arial" in the list even
  // if a later resolved name would match exactly. If nothing matches, the result is -1 and the
  // caller picks its own substitute.
  for (const QString &resolved : mobile_fonts::resolvedFamilies({family})) {
    const int found = families.indexOf(resolved, 0);
    if (found >= 0) {
      return found;
    }
    for (int i = 0; i < families.size(); ++i) {
      if (families[i].compare(resolved, Qt::CaseInsensitive) == 0) {
        return i;
      }
    }
  }
  return -1;
}
}  // namespace

// Returns a copy of the list as it is now. An index taken from an earlier copy may no longer fit
// after an import, which is why chooseFont() checks the range again.
QStringList TextPropertiesPanel::fontFamilies() const {
  return LabelEditorController::instance().settingsManager()->fontRepository().fontFamilies;
}

// Needs a controller: callers check _controller before they come here.
const MobileLegacyTextLayer &TextPropertiesPanel::currentStyle() const {
  return _controller->editing().currentTextStyle();
}

// A non-null result also proves that _controller is set. Methods that act on a selected text only,
// such as chooseLetterSpacing() and tapMultiLine(), rely on this and do not test the controller
// separately.
const MobileShape *TextPropertiesPanel::selectedText() const {
  return _controller ? _controller->editing().selectedTextShape() : nullptr;
}

// Gives the dropdown an index that fits the list. When the family is not listed, the last known
// index is clamped: with 5 families a remembered 7 becomes 4. An empty list gives 0 before the
// clamp, whose upper bound would otherwise be -1.
int TextPropertiesPanel::shownFontIndex() const {
  const QStringList families = fontFamilies();
  if (families.isEmpty()) {
    return 0;
  }
  const MobileShape *text = selectedText();
  const QString family =
      text ? text->textFontFamily : (_controller ? currentStyle().textFontFamily : QString());
  const int found = familyIndexIn(families, family);
  return found >= 0 ? found : std::clamp(_state.selectedFontIndex, 0, int(families.size()) - 1);
}

// Brings _state in line with what is being edited. It has to run before the widgets are made,
// since the alignment, style and colour rows read _state and not the shape.
void TextPropertiesPanel::refreshState() {
  if (!_controller) {
    return;
  }
  // A selected text's own style, else the current style.
  const MobileShape *text = selectedText();
  const MobileLegacyTextLayer &current = currentStyle();
  _state.colorSchemeIndex = text ? text->textColorSchemeIndex : current.textColorSchemeIndex;
  _state.isBold = text ? text->isTextBold : current.isTextBold;
  _state.isItalic = text ? text->isTextItalic : current.isTextItalic;
  _state.isUnderline = text ? text->isTextUnderline : current.isTextUnderline;
  _state.isOverline = text ? text->isTextOverline : current.isTextOverline;
  _state.isStrikethrough = text ? text->isTextStrikethrough : current.isTextStrikethrough;
  _state.alignIndex = alignIndexOf(text ? text->textAlign : current.textAlign);
  const QStringList families = fontFamilies();
  const int found = familyIndexIn(families, text ? text->textFontFamily : current.textFontFamily);
  // An unlisted family leaves the remembered index alone while it still fits, and resets it to 0
  // when the list has become too short. An empty list changes nothing, so the index survives until
  // fonts are there.
  if (found >= 0) {
    _state.selectedFontIndex = found;
  } else if (!families.isEmpty() && _state.selectedFontIndex >= int(families.size())) {
    _state.selectedFontIndex = 0;
  }
}

// For changes to a selected text. The shapes are refreshed first and the text's box is fitted to
// the result after that. It uses _controller unchecked, so callers must have made sure of it.
void TextPropertiesPanel::remeasure() {
  _controller->document().refreshShapes();
  _controller->editing().autoResizeSelectedTextShape();
}

// Counterpart of remeasure() for edits made with no text selected, which go to the document's own
// text layer and not to a shape. It has the same precondition on _controller.
void TextPropertiesPanel::refreshLegacyLayer() {
  _controller->editing().autoResizeCanvasTextLayer();
}

// Entry point for changes reported by signals; the panel's own handlers call rebuild() directly.
// Both parts of the test matter: if the data tab is chosen but its panel does not exist yet,
// nothing follows the document and the request must go through.
void TextPropertiesPanel::scheduleRebuild() {
  // The data tab follows the document itself; building it again would take the focus
  // from the text being typed.
  if (_state.selectedTab == 0 && _dataPanel) {
    return;
  }
  _rebuild.request(this, [this] { rebuild(); });
}

void TextPropertiesPanel::rebuild() {
  _rebuild.markBuilt();
  refreshState();
  // Remembers which shape the sideways row is about to be built for. The reference is weak, so it
  // does not keep a deleted shape alive, and tapSideways() can tell that the shape has gone. The
  // reset comes first so that a rebuild without a selected text leaves no earlier shape behind.
  _builtText.reset();
  if (_controller && selectedText()) {
    _builtText = _controller->document().shapes()[std::size_t(_controller->editing().selectedShapeIndex())];
  }
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  // Created without a parent; it becomes a child of the panel when it is added to the layout at
  // the end.
  auto *content = new QWidget;
  content->setObjectName(QStringLiteral("textPropertiesContent"));
  auto *column = new QVBoxLayout(content);
  column->setContentsMargins(qRound(units.w(16)), qRound(units.h(8)), qRound(units.w(16)),
                             qRound(units.h(8)));
  column->setSpacing(qRound(units.h(6)));
  column->addWidget(buildHeader());
  if (_state.selectedTab == 0) {
    auto *data = new TextDataConfigPanel;
    data->setObjectName(QStringLiteral("textDataTabBody"));
    _dataPanel = data;
    column->addWidget(data, 1);
  } else {
    // Clearing this lets scheduleRebuild() through again, so the font tab follows changes made
    // elsewhere.
    _dataPanel = nullptr;
    column->addWidget(buildFontPanel(), 1);
  }
  // The old rows go later: the button that was tapped may be one of them.
  panel_content_frame::keepView(_content, content);
  // Deletion waits for the event loop, so the old content is taken out of the layout and hidden
  // first; otherwise it would stay visible beside the new one until then. On the first build there
  // is nothing to replace.
  if (_content) {
    layout()->removeWidget(_content);
    _content->hide();
    _content->deleteLater();
  }
  _content = content;
  layout()->addWidget(content);
}

// Makes the two tab labels and the add button. The loop index is the tab number that selectTab()
// and _state.selectedTab use, with 0 for data and 1 for font.
QWidget *TextPropertiesPanel::buildHeader() {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  auto *header = new QWidget;
  auto *row = new QHBoxLayout(header);
  row->setContentsMargins(0, 0, 0, 0);
  const QString keys[] = {QStringLiteral("data"), QStringLiteral("font")};
  for (int tab = 0; tab < 2; ++tab) {
    auto *label = new QToolButton;
    label->setObjectName(tab == 0 ? QStringLiteral("textTabData") : QStringLiteral("textTabFont"));
    label->setText(i18n::tr(keys[tab]));
    label->setFocusPolicy(Qt::NoFocus);
    label->setCursor(Qt::PointingHandCursor);
    label->setStyleSheet(
        QStringLiteral("QToolButton { border: none; background: transparent; color: %1; "
                       "font-size: %2px; font-weight: %3; }")
            .arg(tab == _state.selectedTab ? QStringLiteral("white") : QStringLiteral("#8E8E93"))
            .arg(qRound(units.sp(15)))
            .arg(tab == _state.selectedTab ? 600 : 400));
    connect(label, &QToolButton::clicked, this, [this, tab] { selectTab(tab); });
    row->addWidget(label);
  }
  row->addStretch(1);
  auto *add = textToolButton(QStringLiteral("+"), true, units);
  // The highlighted look is wanted, the on and off behaviour is not: this button performs an
  // action and holds no state. Its colour stays because it comes from the style sheet.
  add->setCheckable(false);
  add->setObjectName(QStringLiteral("textAddButton"));
  connect(add, &QToolButton::clicked, this, [this] { addText(); });
  row->addWidget(add);
  return header;
}

// Adds one row with the caption on the left, taking the spare width and wrapping if needed, and
// the control on the right. The row's layout makes it the parent of the control, which is then
// deleted along with the content.
void TextPropertiesPanel::addRow(QVBoxLayout *column, const QString &captionKey, QWidget *control,
                                 bool colon) {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  auto *row = new QWidget;
  // row() finds a row again by this name, so the prefix must be the same in both places and a
  // caption key should occur once in the panel.
  row->setObjectName(QStringLiteral("textRow_") + captionKey);
  auto *line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  auto *caption = new QLabel(textCaption(captionKey, colon));
  caption->setStyleSheet(QStringLiteral("color: white; font-size: %1px;").arg(qRound(units.sp(14))));
  caption->setWordWrap(true);
  line->addWidget(caption, 1);
  line->addWidget(control);
  column->addWidget(row);
}

// Builds the rows anew from the selected text, the current style and _state. Some rows depend on
// others: multi-line hides sideways and arc, multi-line or sideways hides the aspect ratio, and
// the arc settings appear only while arc is on. A handler that changes one of these therefore has
// to rebuild.
QWidget *TextPropertiesPanel::buildFontPanel() {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  auto *scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("textFontPanel"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A phone column: it scrolls by drag and wheel, without a desktop scroll bar.
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet(
      QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  auto *body = new QWidget;
  auto *column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(qRound(units.h(6)));
  scroll->setWidget(body);

  const MobileShape *text = selectedText();
  // onChosen is one of the choose methods, called with the index picked. The callback holds the
  // panel through a QPointer, so a choice that arrives after the panel is gone does nothing.
  const auto dropdown = [this](const QStringList &items, int selected, auto onChosen) {
    LabelEditorDropdownParams params;
    params.width = kTextDropdownWidth;
    params.height = kTextDropdownHeight;
    params.items = items;
    params.selectedIndex = selected;
    params.onChanged = [self = QPointer<TextPropertiesPanel>(this), onChosen](int index) {
      if (self) {
        panel_callback_guard::run("TextPropertiesPanel dropdown", [&] { (self->*onChosen)(index); });
      }
    };
    return new LabelEditorDropdownOriginal(params);
  };
  // The helper borrows units by reference, which is fine as it is used only within this function.
  // The stored callback lives longer and so captures just the QPointer and onTap, both by value.
  const auto toggle = [this, &units](bool value, auto onTap) {
    auto *control = new ui_widgets::SwitchWidget(ui_widgets::SwitchWidget::phoneGeometry(units), value);
    control->onTap = [self = QPointer<TextPropertiesPanel>(this), onTap] {
      if (self) {
        panel_callback_guard::run("TextPropertiesPanel switch", [&] { onTap(*self); });
      }
    };
    return control;
  };

  // 1. Font.
  addRow(column, QStringLiteral("font"),
         dropdown(fontFamilies(), shownFontIndex(), &TextPropertiesPanel::chooseFont));
  // One button across rebuilds: an import that lists fonts rebuilds the rows under it.
  if (!_importButton) {
    _importButton = new MobileFontImportButton([self = QPointer<TextPropertiesPanel>(this)] {
      if (self) {
        self->fontsImported();
      }
    });
  }
  auto *importRow = new QHBoxLayout;
  importRow->setContentsMargins(0, 0, 0, 0);
  importRow->addStretch(1);
  // Placing the kept button in the new row moves it out of the old content, which is about to be
  // deleted and would take the button with it.
  importRow->addWidget(_importButton);
  column->addLayout(importRow);
  // 2. Colour scheme.
  addRow(column, QStringLiteral("mobileLabelEditorBackgroundText"),
         dropdown(QStringList{i18n::tr(QStringLiteral("mobileLabelEditorWhiteBgBlackText")),
                              i18n::tr(QStringLiteral("mobileLabelEditorBlackBgWhiteText"))},
                  _state.colorSchemeIndex, &TextPropertiesPanel::chooseColorScheme),
         false);
  // 3. Font size, shown in the phone's points.
  // A selected text's own size, else the current style's.
  const double shownSize =
      _controller ? MobileTextFontSizePolicy::normalizeDisplay(MobileTextFontSizePolicy::displayFromMm(
                        text ? text->textFontSize : _controller->editing().currentTextFontSize()))
                  : 16;
  // The field works in displayed points, from 0.1 to 300, while shapes store millimetres.
  // enterFontSize() converts back and applies the same normalisation as was used for the value
  // shown, so the two directions agree. Without a controller 16 is shown.
  NumberInputParams size;
  size.value = shownSize;
  size.min = 0.1;
  size.max = 300;
  size.step = 0.1;
  size.onChanged = [self = QPointer<TextPropertiesPanel>(this)](double v) {
    if (self) {
      self->enterFontSize(v);
    }
  };
  auto *sizeField = new NumberInputWidget(size);
  sizeField->setObjectName(QStringLiteral("txtFontSz"));
  sizeField->setFixedWidth(qRound(units.w(kTextNumberFieldWidth)));
  addRow(column, QStringLiteral("fontSize"), sizeField);
  // 4-6. Spacing and aspect, of a selected text only.
  addRow(column, QStringLiteral("letterSpacing"),
         dropdown(letterSpacingOptions(),
                  optionIndexFor(letterSpacingOptions(), text ? text->textLetterSpacing : 0, 0),
                  &TextPropertiesPanel::chooseLetterSpacing));
  // With no text selected the row shows 1.0, the first option, which is also the fallback for a
  // spacing that is not in the list.
  addRow(column, QStringLiteral("lineSpacing"),
         dropdown(lineSpacingOptions(),
                  optionIndexFor(lineSpacingOptions(), text ? text->textLineSpacing : 1, 0),
                  &TextPropertiesPanel::chooseLineSpacing));
  // The fallback is looked up by its text and not written as a number, so it still points at 1.0
  // if options are added before it. At present that is index 5.
  if (!text || (!text->isMultiLine && !text->isTextSideways)) {
    addRow(column, QStringLiteral("mobileLabelEditorAspectRatio"),
           dropdown(aspectRatioOptions(),
                    optionIndexFor(aspectRatioOptions(), text ? text->textAspectRatio : 1,
                                   int(aspectRatioOptions().indexOf(QStringLiteral("1.0")))),
                    &TextPropertiesPanel::chooseAspectRatio),
           false);
  }
  // 7. Alignment.
  auto *aligns = new QWidget;
  auto *alignRow = new QHBoxLayout(aligns);
  alignRow->setContentsMargins(0, 0, 0, 0);
  alignRow->setSpacing(qRound(units.w(4)));
  const QString alignGlyphs[] = {QStringLiteral("⇤"), QStringLiteral("↔"), QStringLiteral("⇥"),
                                 QStringLiteral("☰")};
  for (int i = 0; i < 4; ++i) {
    auto *button = textToolButton(alignGlyphs[i], i == _state.alignIndex, units);
    button->setObjectName(QStringLiteral("textAlign_%1").arg(i));
    connect(button, &QToolButton::clicked, this, [this, i] { tapAlign(i); });
    alignRow->addWidget(button);
  }
  addRow(column, QStringLiteral("mobileLabelEditorTextAlign"), aligns, false);
  // 8. Styles.
  auto *styles = new QWidget;
  auto *styleRow = new QHBoxLayout(styles);
  styleRow->setContentsMargins(0, 0, 0, 0);
  styleRow->setSpacing(qRound(units.w(4)));
  // These four parallel lists and the index given to tapStyle() share one order: bold, italic,
  // underline, overline, strikethrough. The second "U" is the overline button, told apart from
  // underline by its style sheet.
  const bool flags[] = {_state.isBold, _state.isItalic, _state.isUnderline, _state.isOverline,
                        _state.isStrikethrough};
  const QString styleCss[] = {QStringLiteral("font-weight: 700;"), QStringLiteral("font-style: italic;"),
                              QStringLiteral("text-decoration: underline;"),
                              QStringLiteral("text-decoration: overline;"),
                              QStringLiteral("text-decoration: line-through;")};
  const QString styleGlyphs[] = {QStringLiteral("B"), QStringLiteral("I"), QStringLiteral("U"),
                                 QStringLiteral("U"), QStringLiteral("S")};
  for (int i = 0; i < 5; ++i) {
    auto *button = textToolButton(styleGlyphs[i], flags[i], units, styleCss[i]);
    button->setObjectName(QStringLiteral("textStyle_%1").arg(i));
    connect(button, &QToolButton::clicked, this, [this, i] { tapStyle(i); });
    styleRow->addWidget(button);
  }
  addRow(column, QStringLiteral("mobileLabelEditorStyle"), styles, false);
  // 9. Mirror.
  auto *mirrors = new QWidget;
  auto *mirrorRow = new QHBoxLayout(mirrors);
  mirrorRow->setContentsMargins(0, 0, 0, 0);
  for (const bool horizontal : {true, false}) {
    auto *label = new QLabel(i18n::tr(horizontal ? QStringLiteral("mobileLabelEditorHorizontal")
                                                 : QStringLiteral("mobileLabelEditorVertical")));
    label->setStyleSheet(QStringLiteral("color: #BDBDBD; font-size: %1px;").arg(qRound(units.sp(13))));
    // Mirroring is not kept in _state, so it is read here directly from the shape or the current
    // style, and shown as off without a controller.
    const bool value = text ? (horizontal ? text->isTextMirrorHorizontal : text->isTextMirrorVertical)
                            : (_controller && (horizontal ? currentStyle().isTextMirrorHorizontal
                                                          : currentStyle().isTextMirrorVertical));
    auto *control = toggle(value, [horizontal](TextPropertiesPanel &panel) { panel.tapMirror(horizontal); });
    control->setObjectName(horizontal ? QStringLiteral("textMirrorHorizontal")
                                      : QStringLiteral("textMirrorVertical"));
    mirrorRow->addWidget(label);
    mirrorRow->addWidget(control);
  }
  addRow(column, QStringLiteral("mobileLabelEditorMirror"), mirrors, false);
  // 10. Multi-line.
  const bool multiLine = text && text->isMultiLine;
  addRow(column, QStringLiteral("mobileLabelEditorMultiLine"),
         toggle(multiLine, [](TextPropertiesPanel &panel) { panel.tapMultiLine(); }), false);
  if (!multiLine) {
    // 11. Sideways.
    addRow(column, QStringLiteral("sidewaysText"),
           toggle(text && text->isTextSideways, [](TextPropertiesPanel &panel) { panel.tapSideways(); }),
           false);
    // 12. Arc and, while on, its settings.
    addRow(column, QStringLiteral("arcTextLayout"),
           toggle(_controller && _controller->editing().selectedTextArcEnabled(),
                  [](TextPropertiesPanel &panel) { panel.tapArc(); }),
           false);
    // The same condition that sets the switch above decides on the extra rows, so they appear and
    // vanish together with it.
    if (_controller && _controller->editing().selectedTextArcEnabled()) {
      addArcRows(column);
    }
  }
  // 13. Expand from centre.
  addRow(column, QStringLiteral("expandFromCenter"),
         toggle(_controller && _controller->editing().selectedExpandFromCenter(),
                [](TextPropertiesPanel &panel) { panel.tapExpandFromCenter(); }),
         false);
  column->addStretch(1);
  return scroll;
}

// Called only while a controller is present and arc is on, so the controller is used unchecked.
// The rows have no handlers in this class; they pass a new value straight to the editing object.
void TextPropertiesPanel::addArcRows(QVBoxLayout *column) {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  MobileLabelContentEditorController *c = _controller;
  struct ArcField {
    const char *caption;
    const char *key;
    double value;
    double max;
    void (MobileLabelEditing::*update)(double);
  };
  // The values are read when the rows are built. The caption serves as translation key and row
  // name, while the key names the input field itself. The radius goes up to 1000, the two angles
  // up to 360 degrees, and all three start at 0.
  const ArcField fields[] = {
      {"arcTextRadius", "arcRadius", c->editing().selectedTextArcRadius(), 1000,
       &MobileLabelEditing::updateSelectedTextArcRadius},
      {"arcTextAngle", "arcAngle", c->editing().selectedTextArcAngle(), 360,
       &MobileLabelEditing::updateSelectedTextArcAngle},
      {"arcTextSweep", "arcSweep", c->editing().selectedTextArcSweep(), 360,
       &MobileLabelEditing::updateSelectedTextArcSweep},
  };
  for (const ArcField &f : fields) {
    NumberInputParams params;
    params.value = f.value;
    params.min = 0;
    params.max = f.max;
    params.step = 1;
    // Holds the controller and not the panel, so an entry still lands if the panel has been
    // destroyed. The selection is tested when the value arrives, because the text may have been
    // deselected since the field was built.
    params.onChanged = [controller = QPointer<MobileLabelContentEditorController>(c),
                        update = f.update](double v) {
      if (controller && controller->editing().selectedTextShape()) {
        panel_callback_guard::run("TextPropertiesPanel arc", [&] { (controller->editing().*update)(v); });
      }
    };
    auto *field = new NumberInputWidget(params);
    field->setObjectName(QString::fromLatin1(f.key));
    field->setFixedWidth(qRound(units.w(kTextNumberFieldWidth)));
    addRow(column, QString::fromLatin1(f.caption), field, false);
  }
  const auto arcSwitch = [this, &units, c](bool value, void (MobileLabelEditing::*update)(bool)) {
    auto *control = new ui_widgets::SwitchWidget(ui_widgets::SwitchWidget::phoneGeometry(units), value);
    // value is the state at the time the row was built, and a tap writes its opposite: a control
    // built as on writes off at every tap. The row must be built again before a tap can switch it
    // back.
    control->onTap = [controller = QPointer<MobileLabelContentEditorController>(c), update, value] {
      if (controller) {
        panel_callback_guard::run("TextPropertiesPanel arc switch",
                                  [&] { (controller->editing().*update)(!value); });
      }
    };
    return control;
  };
  addRow(
      column, QStringLiteral("arcTextClockwise"),
      arcSwitch(c->editing().selectedTextArcClockwise(), &MobileLabelEditing::updateSelectedTextArcClockwise),
      false);
  addRow(column, QStringLiteral("arcTextFacingInward"),
         arcSwitch(c->editing().selectedTextArcFacingInward(),
                   &MobileLabelEditing::updateSelectedTextArcFacingInward),
         false);
}

// Gives null before the first build, while the data tab is shown, and for rows left out in the
// current state, such as the arc settings with arc off.
QWidget *TextPropertiesPanel::row(const QString &captionKey) const {
  return _content ? _content->findChild<QWidget *>(QStringLiteral("textRow_") + captionKey) : nullptr;
}

// The tab is stored before rebuild(), which uses it to choose the body and to highlight the label.
// Tapping the open tab does nothing, so the data tab keeps its input focus.
void TextPropertiesPanel::selectTab(int tab) {
  if (tab == _state.selectedTab || (tab != 0 && tab != 1)) {
    return;
  }
  _state.selectedTab = tab;
  rebuild();
}

void TextPropertiesPanel::addText() {
  if (!_controller) {
    return;
  }
  // A field being typed into lets go first, so its edit is not written onto the new text.
  if (QWidget *focused = QApplication::focusWidget()) {
    focused->clearFocus();
  }
  _controller->editing().addTextWidget();
  // On the data tab the embedded panel follows the document, so only the font tab is built again
  // for the new text.
  if (_state.selectedTab != 0) {
    rebuild();
  }
}

// An import can change the list's length, so a remembered index past its end is reset before the
// rows are built: with 3 families an index of 3 becomes 0, while 2 stays.
void TextPropertiesPanel::fontsImported() {
  const int count = int(fontFamilies().size());
  if (count > 0 && _state.selectedFontIndex >= count) {
    _state.selectedFontIndex = 0;
  }
  rebuild();
}

// The pattern shared with colour and font size: the choice always goes to the current style, then
// either to the selected shape or, without one, to the document's text setting. The two branches
// must stay apart, so that editing a shape leaves the document's own setting untouched.
void TextPropertiesPanel::chooseFont(int index) {
  const QStringList families = fontFamilies();
  if (!_controller || index < 0 || index >= families.size()) {
    return;
  }
  _state.selectedFontIndex = index;
  _controller->editing().setCurrentTextStyle(&MobileLegacyTextLayer::textFontFamily, families[index]);
  if (const MobileShape *text = selectedText()) {
    // Choosing the family the text already has skips changeShape() and the measuring, so no change
    // is made to the document for it.
    if (text->textFontFamily != families[index]) {
      _controller->document().changeShape(
          *text, [&](MobileShape &shape) { shape.textFontFamily = families[index]; });
      remeasure();
    }
  } else {
    _controller->document().setTextFontFamily(families[index]);
    refreshLegacyLayer();
  }
  rebuild();
}

void TextPropertiesPanel::chooseColorScheme(int index) {
  // There are exactly two schemes, 0 for black on white and 1 for white on black, in the order of
  // the dropdown's items.
  if (!_controller || index < 0 || index > 1) {
    return;
  }
  _state.colorSchemeIndex = index;
  _controller->editing().setCurrentTextStyle(&MobileLegacyTextLayer::textColorSchemeIndex, index);
  if (const MobileShape *text = selectedText()) {
    if (text->textColorSchemeIndex != index) {
      _controller->document().changeShape(*text,
                                          [&](MobileShape &shape) { shape.textColorSchemeIndex = index; });
      remeasure();
    }
  } else {
    _controller->document().setTextColorSchemeIndex(index);
    refreshLegacyLayer();
  }
  rebuild();
}

void TextPropertiesPanel::enterFontSize(double shown) {
  if (!_controller) {
    return;
  }
  // Normalised as points first and converted after that, so the stored millimetres belong to a
  // size the field can show again.
  const double mm =
      MobileTextFontSizePolicy::mmFromDisplay(MobileTextFontSizePolicy::normalizeDisplay(shown));
  _controller->editing().setCurrentTextFontSize(mm);
  if (const MobileShape *text = selectedText()) {
    // The shape changes, recorded before; the saved legacy layer stays as it was.
    if (std::abs(text->textFontSize - mm) >= kTextValueEpsilon) {
      _controller->document().changeShape(*text, [&](MobileShape &shape) { shape.textFontSize = mm; });
      remeasure();
    }
  } else {
    _controller->document().setTextFontSize(mm);
    refreshLegacyLayer();
  }
  rebuild();
}

// Letter spacing, line spacing and aspect ratio exist here for a selected text only: unlike font
// or colour, they do not go to the current style, and without a selection the call ends early.
void TextPropertiesPanel::chooseLetterSpacing(int index) {
  const MobileShape *text = selectedText();
  if (!text || index < 0 || index >= letterSpacingOptions().size()) {
    return;
  }
  const double value = letterSpacingOptions()[index].toDouble();
  if (std::abs(text->textLetterSpacing - value) >= kTextValueEpsilon) {
    _controller->document().changeShape(*text, [&](MobileShape &shape) { shape.textLetterSpacing = value; });
    remeasure();
  }
  rebuild();
}

void TextPropertiesPanel::chooseLineSpacing(int index) {
  const MobileShape *text = selectedText();
  if (!text || index < 0 || index >= lineSpacingOptions().size()) {
    return;
  }
  const double value = lineSpacingOptions()[index].toDouble();
  if (std::abs(text->textLineSpacing - value) >= kTextValueEpsilon) {
    _controller->document().changeShape(*text, [&](MobileShape &shape) { shape.textLineSpacing = value; });
    remeasure();
  }
  rebuild();
}

// The index refers to aspectRatioOptions(), so index 11 stores 2.0. As with the spacings, an
// unchanged value skips the edit but the panel is still rebuilt.
void TextPropertiesPanel::chooseAspectRatio(int index) {
  const MobileShape *text = selectedText();
  if (!text || index < 0 || index >= aspectRatioOptions().size()) {
    return;
  }
  const double value = aspectRatioOptions()[index].toDouble();
  if (std::abs(text->textAspectRatio - value) >= kTextValueEpsilon) {
    _controller->document().changeShape(*text, [&](MobileShape &shape) { shape.textAspectRatio = value; });
    remeasure();
  }
  rebuild();
}

void TextPropertiesPanel::tapAlign(int index) {
  if (!_controller || index < 0 || index > 3) {
    return;
  }
  const MobileShape *text = selectedText();
  const MobileTextAlign wanted = kTextAligns[index];
  // This test stands before the undo step is pushed, so tapping the alignment already in use
  // leaves no empty step in the history.
  if ((text ? text->textAlign : currentStyle().textAlign) == wanted) {
    return;
  }
  // Pushed before anything is written, so the step holds the old state. changeShape() is then told
  // not to record, because otherwise one tap would take two undos to reverse.
  _controller->document().pushUndoState();
  _state.alignIndex = index;
  _controller->editing().setCurrentTextStyle(&MobileLegacyTextLayer::textAlign, wanted);
  if (text) {
    _controller->document().changeShape(
        *text, [wanted](MobileShape &shape) { shape.textAlign = wanted; },
        /*recordUndo=*/false);
    remeasure();
  } else {
    _controller->document().setTextAlign(wanted);
    refreshLegacyLayer();
  }
  rebuild();
}

// Flips one of five styles. The index picks the same position in four tables here and in the lists
// of buildFontPanel(), so a new style has to be added to each of them, and the limit of 4 and the
// button loop's 5 raised.
void TextPropertiesPanel::tapStyle(int index) {
  if (!_controller || index < 0 || index > 4) {
    return;
  }
  using L = MobileLegacyTextLayer;
  static constexpr bool L::*kLayerFlags[] = {&L::isTextBold, &L::isTextItalic, &L::isTextUnderline,
                                             &L::isTextOverline, &L::isTextStrikethrough};
  static constexpr void (MobileLabelDocument::*kLayerSetters[])(bool) = {
      &MobileLabelDocument::setIsTextBold, &MobileLabelDocument::setIsTextItalic,
      &MobileLabelDocument::setIsTextUnderline, &MobileLabelDocument::setIsTextOverline,
      &MobileLabelDocument::setIsTextStrikethrough};
  const MobileShape *text = selectedText();
  MobileLabelContentEditorController &c = *_controller;
  bool *panelFlags[] = {&_state.isBold, &_state.isItalic, &_state.isUnderline, &_state.isOverline,
                        &_state.isStrikethrough};
  static constexpr bool MobileShape::*kShapeFlags[] = {
      &MobileShape::isTextBold, &MobileShape::isTextItalic, &MobileShape::isTextUnderline,
      &MobileShape::isTextOverline, &MobileShape::isTextStrikethrough};
  // A style is one undo step even with nothing selected: it changes the current style.
  c.document().pushUndoState();
  // Worked out once, before any write. The current style is changed next, and reading it again
  // after that would flip the value back. For index 1 with italic off this gives true, which then
  // goes to _state, the current style and the shape or the document alike.
  const bool value = text ? !(text->*kShapeFlags[index]) : !(currentStyle().*kLayerFlags[index]);
  *panelFlags[index] = value;
  c.editing().setCurrentTextStyle(kLayerFlags[index], value);
  if (text) {
    c.document().changeShape(
        *text, [&](MobileShape &shape) { shape.*kShapeFlags[index] = value; }, /*recordUndo=*/false);
    remeasure();
  } else {
    (c.document().*kLayerSetters[index])(value);
    refreshLegacyLayer();
  }
  rebuild();
}

void TextPropertiesPanel::tapMirror(bool horizontal) {
  if (!_controller) {
    return;
  }
  const MobileShape *text = selectedText();
  MobileLabelContentEditorController &c = *_controller;
  bool MobileLegacyTextLayer::*const field = horizontal ? &MobileLegacyTextLayer::isTextMirrorHorizontal
                                                        : &MobileLegacyTextLayer::isTextMirrorVertical;
  // Read before the current style is written: with nothing selected it comes from that same field,
  // and the later uses of !shown need the old value.
  const bool shown =
      text ? (horizontal ? text->isTextMirrorHorizontal : text->isTextMirrorVertical) : currentStyle().*field;
  // Mirroring is a view of the same text: no undo step.
  c.editing().setCurrentTextStyle(field, !shown);
  if (text) {
    // Mirroring records no step (above).
    c.document().changeShape(
        *text,
        [&](MobileShape &shape) {
          (horizontal ? shape.isTextMirrorHorizontal : shape.isTextMirrorVertical) = !shown;
        },
        /*recordUndo=*/false);
    // Only refreshes the shapes; the text's box is not fitted again as remeasure() would do.
    c.document().refreshShapes();
  } else {
    if (horizontal) {
      c.document().setIsTextMirrorHorizontal(!shown);
    } else {
      c.document().setIsTextMirrorVertical(!shown);
    }
    refreshLegacyLayer();
  }
  rebuild();
}

// The new value is the opposite of the shape's present one. The rebuild matters beyond the switch
// itself, as the sideways, arc and aspect ratio rows come or go with it.
void TextPropertiesPanel::tapMultiLine() {
  const MobileShape *text = selectedText();
  if (!text) {
    return;
  }
  _controller->editing().updateSelectedTextMultiLine(!text->isMultiLine);
  rebuild();
}

void TextPropertiesPanel::tapSideways() {
  // The text the row was built for, only while it is still in the document: an undo or a
  // delete since may have put another shape at its index.
  const MobileConstShapePtr built = _builtText.lock();
  if (!_controller || !built) {
    return;
  }
  // Turning sideways on switches multi-line off and sets the arc radius to 0, as the layouts
  // exclude each other; turning it off does not bring either back. The lambda flips the flag on
  // the shape handed to it and not on a value remembered from the build.
  const bool held = _controller->document().changeShape(*built, [](MobileShape &shape) {
    shape.isTextSideways = !shape.isTextSideways;
    if (shape.isTextSideways) {
      shape.isMultiLine = false;
      shape.textArcRadius = 0;
    }
  });
  // False means the document did not take the change for this shape, so there is nothing to
  // measure or show.
  if (!held) {
    return;
  }
  remeasure();
  // Comes after remeasure(), because fitting the box may alter the geometry that the position is
  // taken from.
  _controller->editing().syncPositionToPanel();
  rebuild();
}

// Checks for a selected text first, which also covers a missing controller. The rebuild then adds
// or removes the rows of addArcRows().
void TextPropertiesPanel::tapArc() {
  if (!selectedText()) {
    return;
  }
  _controller->editing().updateSelectedTextArcEnabled(!_controller->editing().selectedTextArcEnabled());
  rebuild();
}

// Needs only a controller and not a selected text; what the setting applies to is left to the
// editing object, which is also where the switch reads its state.
void TextPropertiesPanel::tapExpandFromCenter() {
  if (!_controller) {
    return;
  }
  _controller->editing().updateSelectedExpandFromCenter(!_controller->editing().selectedExpandFromCenter());
  rebuild();
}
