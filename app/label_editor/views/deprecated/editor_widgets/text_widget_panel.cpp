/*
 * Builds the settings panel of the older text element and keeps it in step with the element's
 * controller. User input goes from the controls through guarded callbacks to the controller; the
 * controller's change signal comes back through a scheduled refresh(), which sets the toggles and,
 * if needed, replaces the drop-down lists. The size and background last built into the lists are
 * remembered, so that a refresh can tell whether they are out of date. buildPanel() places these
 * settings in the common element panel.
 */
#include "label_editor/views/deprecated/editor_widgets/text_widget_panel.h"

#include "i18n/app_localization.h"
#include "label_editor/deprecated/editor_widgets/text_widget.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/label_settings_manager.h"
#include "label_editor/repositories/font_repository.h"
#include "label_editor/views/sidebar/controls/font_family_picker.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"
#include "label_editor/views/sidebar/element_panel_builder.h"
#include "label_editor/views/sidebar/side_bar_frame.h"
#include "shell/widgets/icon_asset.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace deprecated {

namespace {

constexpr qreal olderListWidth = 201;
constexpr qreal olderListHeight = 28;

// Ties a toggle's icon and text to the controller's getter and setter as member pointers, so one
// loop can build the toggles and another can refresh them.
struct OlderStyleToggle {
  const char *icon;
  const char *tooltip;
  bool (TextWidgetController::*get)() const;
  void (TextWidgetController::*set)(bool);
};

// The order here is the index used by styleToggle(), by the constructor and by refresh(); the
// three must agree.
const std::array<OlderStyleToggle, 5> &olderStyleToggles() {
  static const std::array<OlderStyleToggle, 5> toggles{{
      {"assets/label_editor/text/bold.svg", "bold", &TextWidgetController::isTextBold,
       &TextWidgetController::setIsTextBold},
      {"assets/label_editor/text/italic.svg", "italic", &TextWidgetController::isTextItalic,
       &TextWidgetController::setIsTextItalic},
      {"assets/label_editor/text/underline.svg", "underline", &TextWidgetController::isTextUnderlined,
       &TextWidgetController::setIsTextUnderlined},
      {"assets/label_editor/text/beyondline.svg", "overline", &TextWidgetController::isTextBeyondLined,
       &TextWidgetController::setIsTextBeyondLined},
      {"assets/label_editor/text/throughline.svg", "strikethrough", &TextWidgetController::isTextThroughLined,
       &TextWidgetController::setIsTextThroughLined},
  }};
  return toggles;
}

// A missing controller or one without an editor gives an empty list, so the picker can be built
// and submitFamily() then finds no match.
QStringList olderFamilies(const TextWidgetController *text) {
  const LabelEditorController *editor = text ? text->labelEditorController() : nullptr;
  return editor ? editor->settingsManager()->fontRepository().fontFamilies : QStringList{};
}

}  // namespace

TextStyleWidget::TextStyleWidget(const QString &icon, const QString &tooltip, std::function<void()> onPressed,
                                 QWidget *parent)
    : QWidget(parent), _icon(icon), _onPressed(std::move(onPressed)) {
  setFixedSize(28, 28);
  setCursor(Qt::PointingHandCursor);
  setToolTip(tooltip);
}

void TextStyleWidget::setOn(bool on) {
  if (on == _on)
    return;
  _on = on;
  update();
}

void TextStyleWidget::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0xFF5A5A5A), 1));
  painter.setBrush(_on ? QColor(0xFF6A6A6A) : QColor(0xFF2E2E2E));
  // The half-pixel inset puts the 1-pixel outline wholly inside the widget: at 28 pixels the
  // rectangle runs from 0.5 to 27.5 and the pen covers 0 to 28.
  painter.drawRoundedRect(QRectF(0.5, 0.5, width() - 1, height() - 1), 2, 2);
  ui_widgets::paintIcon(painter, _icon, QRectF(8, 8, 12, 12), _on ? QColor(Qt::white) : QColor(0xFF9E9E9E));
}

void TextStyleWidget::mouseReleaseEvent(QMouseEvent *event) {
  // A release outside the box does nothing, so a press can be taken back by dragging away before
  // letting go.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onPressed)
    _onPressed();
}

TextSettingsPanel::TextSettingsPanel(TextWidgetController *text, QWidget *parent)
    : QWidget(parent), _text(text) {
  setObjectName(QStringLiteral("OlderTextSettingsPanel"));
  setFixedWidth(SideBarSectionTitle::Width);
  _column = new QVBoxLayout(this);
  _column->setContentsMargins(0, 0, 0, 0);
  _column->setSpacing(10);
  // The callbacks below hold this guarded pointer, because the controller can be destroyed while
  // the panel still exists.
  QPointer<TextWidgetController> guarded(text);

  _family = new FontFamilyPicker(
      olderFamilies(text), text ? text->fontFamilyTextController() : nullptr,
      [this, guarded](int index) {
        // The index refers to the picker's own list, so the name is looked up there and the range
        // is checked against it.
        const QStringList families = _family->families();
        if (guarded && index >= 0 && index < families.size())
          guarded->updateFontFamily(families[index], true);
      },
      [this](const QString &typed) { submitFamily(typed); }, std::nullopt, this);
  _column->addWidget(_family);
  // Leaving the family field unconfirmed shows the element's family again.
  connect(qApp, &QApplication::focusChanged, this, [this, guarded](QWidget *old, QWidget *) {
    // The old widget is null when the focus comes from no widget of the application.
    if (guarded && old && old == _family->field())
      guarded->onFontFamilyFocusLost();
  });

  // A host of their own keeps the lists between the family picker and the toggles when
  // rebuildLists() deletes them and appends new ones.
  _listsHost = new QWidget(this);
  auto *lists = new QVBoxLayout(_listsHost);
  lists->setContentsMargins(0, 0, 0, 0);
  lists->setSpacing(10);
  _column->addWidget(_listsHost);

  auto *row = new QHBoxLayout();
  row->setSpacing(6);
  for (size_t i = 0; i < olderStyleToggles().size(); ++i) {
    const OlderStyleToggle &t = olderStyleToggles()[i];
    _styles[i] = new TextStyleWidget(
        QString::fromLatin1(t.icon), i18n::tr(QString::fromLatin1(t.tooltip)),
        [guarded, t] {
          // The new state is the opposite of the controller's current value, not of what the
          // button shows; the button itself changes in refresh().
          if (guarded)
            ((*guarded).*t.set)(!((*guarded).*t.get)());
        },
        this);
    row->addWidget(_styles[i]);
  }
  row->addStretch(1);
  _column->addLayout(row);

  // Must exist before the connection below. Changes go to schedule() and reach refresh() through
  // this object's callback.
  _refresh = new CoalescedRefresh([this] { refresh(); }, this);
  if (text)
    connect(text, &WidgetSpecificController::changed, _refresh, &CoalescedRefresh::schedule);
  rebuildLists();
  refresh();
}

// A drop-down counts as open while its state has a helper. Null lists are skipped, as there are
// none when the controller is gone.
bool TextSettingsPanel::anyListOpen() const {
  for (LabelEditorDropDown *list : {_fontSize, _alignment, _background})
    if (list && list->state().helper())
      return true;
  return _family && _family->isOpen();
}

void TextSettingsPanel::refresh() {
  if (!_text)
    return;
  for (size_t i = 0; i < _styles.size(); ++i)
    _styles[i]->setOn(((*_text).*olderStyleToggles()[i].get)());
  // Under an open list the rebuild is left out and the remembered values stay old, so a later
  // refresh still sees the difference. A change of alignment alone does not cause a rebuild.
  if (!anyListOpen() && (_text->fontSize() != _shownSize || _text->textBackReverse() != _shownReverse))
    rebuildLists();
}

void TextSettingsPanel::submitFamily(const QString &typed) {
  if (!_text)
    return;
  // Spaces around the name and letter case do not count: " arial " picks "Arial", and the
  // controller gets the repository's spelling. Text that matches no family leaves the element
  // unchanged.
  const QString wanted = typed.trimmed().toLower();
  for (const QString &family : olderFamilies(_text))
    if (family.trimmed().toLower() == wanted) {
      _text->updateFontFamily(family, true);
      _family->field()->deselect();
      return;
    }
}

void TextSettingsPanel::rebuildLists() {
  for (LabelEditorDropDown *list : {_fontSize, _alignment, _background})
    delete list;
  // Cleared before the early return, since anyListOpen() and the accessors would otherwise use
  // deleted lists.
  _fontSize = _alignment = _background = nullptr;
  if (!_text)
    return;
  QPointer<TextWidgetController> guarded(_text);
  // The cast relies on the constructor having given the host a QVBoxLayout.
  auto *lists = static_cast<QVBoxLayout *>(_listsHost->layout());

  const QStringList &sizes = TextWidgetController::fontSizeOptions();
  LabelEditorDropDownOptions size;
  size.leadingText = i18n::tr(QStringLiteral("fontSize")) + QStringLiteral("   ");
  size.hintText = i18n::tr(QStringLiteral("enterFontSize"));
  size.textController = _text->fontSizeTextController();
  // indexOf() gives -1 for a size that is not among the options, such as one typed by hand.
  size.initialSelectedIndex = int(sizes.indexOf(_text->fontSize()));
  // A typed size greater than 0 applies; other text changes nothing.
  size.onTextControllerChange = [guarded](const QString &typed) {
    bool ok = false;
    const double value = typed.trimmed().toDouble(&ok);
    // The trimmed text is passed on rather than the parsed number, so "12.50" goes to the
    // controller in that form.
    if (guarded && ok && value > 0)
      guarded->updateFontSize(typed.trimmed(), true);
  };
  _fontSize = new LabelEditorDropDown(
      sizes,
      [guarded, sizes](int i) {
        if (guarded && i >= 0 && i < sizes.size())
          guarded->updateFontSize(sizes[i], true);
      },
      olderListHeight, olderListWidth, size, _listsHost);
  lists->addWidget(_fontSize);

  LabelEditorDropDownOptions align;
  // The enum's value serves as the list index here and is cast back in the callback, which lets
  // through 0 to 2 only.
  align.initialSelectedIndex = int(_text->alignment());
  _alignment = new LabelEditorDropDown(
      TextWidgetController::alignmentNames(),
      [guarded](int i) {
        if (guarded && i >= 0 && i <= 2)
          guarded->setAlignment(OlderTextAlign(i));
      },
      olderListHeight, olderListWidth, align, _listsHost);
  // Hidden explicitly, so that showing the parent does not bring it up, and left out of the show()
  // calls below.
  _alignment->hide();
  lists->addWidget(_alignment);

  LabelEditorDropDownOptions background;
  background.initialSelectedIndex = _text->textBackReverse() ? 1 : 0;
  _background = new LabelEditorDropDown(
      {i18n::tr(QStringLiteral("textNormal")), i18n::tr(QStringLiteral("textReverse"))},
      [guarded](int i) {
        if (guarded)
          guarded->updateTextBackReverse(i == 1, true);
      },
      olderListHeight, olderListWidth, background, _listsHost);
  lists->addWidget(_background);

  // Lists made while the panel is on screen show at once.
  _fontSize->show();
  _background->show();
  // These record what the new lists show; refresh() compares the controller with them.
  _shownSize = _text->fontSize();
  _shownReverse = _text->textBackReverse();
}

QWidget *TextSettingsPanel::buildPanel(WidgetSpecificController &element, QWidget *parent) {
  // An element of another kind gets the common panel with no settings of its own.
  auto *older = qobject_cast<TextWidgetController *>(&element);
  if (!older)
    return ElementPanelBuilder::build(element, {}, parent);
  ElementPanelParts parts;
  parts.ownSettings = new TextSettingsPanel(older);
  return ElementPanelBuilder::build(element, parts, parent);
}

}  // namespace deprecated
