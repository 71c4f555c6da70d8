#include "label_editor/views/data_linking/char_template_dialog.h"

#include "core/clock.h"
#include "i18n/app_localization.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/views/overlay_dialog_fade.h"
#include "label_editor/views/overlay_dialog_frame.h"
#include "label_editor/views/sidebar/controls/checkbox_row.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"
#include "label_editor/views/sidebar/side_bar_frame.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/button_custom.h"
#include "shell/widgets/buttons_close.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/tooltip_custom.h"
#include "shell/widgets/ui_style.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

#include <climits>

namespace {

constexpr int kTemplateSectionWidth = 470;
constexpr int kTemplateCountWidth = 56;
constexpr int kTemplateRowHeight = 28;

QString templateText(const char *key) {
  return i18n::tr(QString::fromLatin1(key));
}

QLabel *templateLabel(const QString &text, int size, int weight = 400) {
  auto *label = new QLabel(text);
  label->setFont(ui_widgets::uiFont(size, weight));
  label->setStyleSheet(QStringLiteral("color: #F2F2F2; background: transparent;"));
  return label;
}

const QString &templateFieldStyle() {
  static const QString style = QStringLiteral(
      "QLineEdit { background: #3A3938; color: #F2F2F2; border: 1px solid #5C5B5A; border-radius: 4px;"
      " padding: 0 6px; }"
      "QLineEdit:disabled, QLineEdit[dimmed=\"true\"] { color: #6F6E6D; }");
  return style;
}

// The gap between the rows of a section.
QWidget *templateRow(std::initializer_list<QWidget *> widgets, int spacing = 6) {
  auto *row = new QWidget();
  auto *layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  for (QWidget *w : widgets)
    layout->addWidget(w, 0, Qt::AlignVCenter);
  layout->addStretch(1);
  return row;
}

void setTemplateFieldDimmed(QLineEdit *field, bool dimmed) {
  if (field->property("dimmed").toBool() == dimmed)
    return;
  field->setProperty("dimmed", dimmed);
  field->setStyleSheet(templateFieldStyle());
}

// The question-mark icon beside the template switch.
class TemplateHelpIcon : public QWidget {
 public:
  TemplateHelpIcon() {
    setObjectName(QStringLiteral("templateHelpIcon"));
    setFixedSize(16, 16);
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    ui_widgets::paintIcon(p, QStringLiteral("assets/label_editor/help_circle.svg"), QRectF(rect()), QColor());
  }
};

}  // namespace

const QStringList &CharTemplateDialog::advancedKeys() {
  static const QStringList keys{QStringLiteral("filterMode"),          QStringLiteral("filterCustomChars"),
                                QStringLiteral("trimLeftSpaces"),      QStringLiteral("trimRightSpaces"),
                                QStringLiteral("discardLeftEnabled"),  QStringLiteral("discardLeftCount"),
                                QStringLiteral("discardRightEnabled"), QStringLiteral("discardRightCount"),
                                QStringLiteral("keepLeftEnabled"),     QStringLiteral("keepLeftCount"),
                                QStringLiteral("keepRightEnabled"),    QStringLiteral("keepRightCount"),
                                QStringLiteral("minCharCountEnabled"), QStringLiteral("minCharCount"),
                                QStringLiteral("padDirection"),        QStringLiteral("padChars"),
                                QStringLiteral("maxCharCountEnabled"), QStringLiteral("maxCharCount"),
                                QStringLiteral("maxTruncateSide")};
  return keys;
}

QString CharTemplateDialog::templateHelpMessage() {
  return templateText("templateHelp") + QStringLiteral(" 1234567890") + QStringLiteral("\n?  —  ") +
         templateText("templateHelpQuestion") + QStringLiteral("\n*  —  ") +
         templateText("templateHelpAsterisk");
}

int CharTemplateDialog::countFromText(const QString &text) {
  bool ok = false;
  const qlonglong value = text.toLongLong(&ok);
  if (!ok || value < 0)
    return 0;
  return value > INT_MAX ? INT_MAX : int(value);
}

CharTemplateDialog::CharTemplateDialog(shell::OverlayControllers &overlayControllers,
                                       WidgetSpecificController &element, QWidget *parent)
    : QWidget(parent), _overlay(overlayControllers), _element(&element) {
  setObjectName(QStringLiteral("CharTemplateDialog"));
  setFocusPolicy(Qt::StrongFocus);

  // The opening values: the template pair and the 19 processing options as stored.
  _initEnableCharTemplate = element.enableCharTemplate();
  _initCharTemplate = element.charTemplate();
  const nlohmann::ordered_json stored = element.buildCommonCopyValues();
  _initAdvanced = nlohmann::ordered_json::object();
  for (const QString &key : advancedKeys())
    _initAdvanced[key.toStdString()] = stored.at(key.toStdString());
  if (LabelEditorController *editor = element.labelEditorController())
    _undoMark = editor->undoRedoController()->mark();

  _body = overlay_dialog::roundedPanel(*this, QStringLiteral("CharTemplateBody"));
  auto *column = new QVBoxLayout(_body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(buildHeader());
  _scroll = overlay_dialog::scrollArea(kDropDownScrollStyle);
  _scroll->setWidget(buildSections());
  column->addWidget(_scroll, 1);
  column->addWidget(buildFooter());

  _refresh = new CoalescedRefresh([this] { refresh(); }, this);
  connect(&element, &WidgetSpecificController::changed, this, [this] { _refresh->schedule(); });
  overlay_dialog::fadePanelWith(*this, *_body, _fade);
  refresh();

  // buildIn: visible, a frame later the controller runs forward; the key listener asks
  // for the focus after 550 ms while the dialog is still there.
  _visible = true;
  overlay_dialog::fadeIn(*this, _fade, 1, FadeMs, FocusAfterMs, [this] { return _closing; });
  core::clock().callAfter(1, this, [this] { _controller.animateTo(1, ControllerMs); });
}

CharTemplateDialog::~CharTemplateDialog() = default;

QWidget *CharTemplateDialog::buildHeader() {
  ui_widgets::WidgetButtonClose::Params params;
  params.onPressed = [this] { cancel(); };
  _close = new ui_widgets::WidgetButtonClose(params);
  _close->setFixedSize(20, 20);
  return overlay_dialog::titleBar(HeaderHeight, templateLabel(templateText("advancedOptions"), 16, 700),
                                  _close);
}

QLineEdit *CharTemplateDialog::boundField(ui_widgets::TextModel *text, int width, int height,
                                          const QString &placeholder,
                                          std::function<void(const QString &)> onEdit) {
  auto *field = new QLineEdit(text->text());
  field->setFixedSize(width, height);
  field->setFont(ui_widgets::uiFont(12));
  field->setPlaceholderText(placeholder);
  field->setStyleSheet(templateFieldStyle());
  field->installEventFilter(this);
  // The element's field text is the truth: an edit goes to the setter, and whatever
  // the setter leaves in the text is shown.
  QPointer<ui_widgets::TextModel> model(text);
  connect(text, &ui_widgets::TextModel::textChanged, field, [field](const QString &value) {
    if (field->text() != value)
      field->setText(value);
  });
  connect(field, &QLineEdit::textEdited, this,
          [field, model, onEdit = std::move(onEdit)](const QString &value) {
            onEdit(value);
            if (model && field->text() != model->text())
              field->setText(model->text());
          });
  return field;
}

QLineEdit *CharTemplateDialog::countField(ui_widgets::TextModel *text,
                                          void (WidgetSpecificController::*setter)(int)) {
  QLineEdit *field =
      boundField(text, kTemplateCountWidth, kTemplateRowHeight, {}, [this, setter](const QString &value) {
        if (_element)
          (_element.data()->*setter)(countFromText(value));
      });
  field->setAlignment(Qt::AlignCenter);
  field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
  field->setInputMethodHints(Qt::ImhDigitsOnly);
  return field;
}

CheckboxRow *CharTemplateDialog::checkRow(const QString &key,
                                          void (WidgetSpecificController::*setter)(bool)) {
  return checkRow(key, [this, setter](bool on) {
    if (_element)
      (_element.data()->*setter)(on);
  });
}

CheckboxRow *CharTemplateDialog::checkRow(const QString &key, std::function<void(bool)> onChanged) {
  const QString caption = i18n::tr(key);
  const qreal width = CheckboxRow::BoxLeft + CheckboxRow::BoxSize + CheckboxRow::CaptionGap +
                      QFontMetricsF(ui_widgets::uiFont(12)).horizontalAdvance(caption) + 12;
  return new CheckboxRow(caption, false, std::move(onChanged), true, width, kTemplateRowHeight);
}

QWidget *CharTemplateDialog::buildSections() {
  WidgetSpecificController &e = *_element;
  QWidget *content = overlay_dialog::surface(QStringLiteral("CharTemplateSections"));
  auto *column = new QVBoxLayout(content);
  // The count row is wider than the 470 of the fields; it may use the right margin.
  column->setContentsMargins(40, 4, 12, 16);
  column->setSpacing(8);

  // Character template.
  column->addWidget(templateLabel(templateText("charTemplate"), 14, 600));
  _useTemplate = checkRow(QStringLiteral("useCharTemplate"), [this](bool on) {
    if (_element)
      _element->updateEnableCharTemplate(on);
  });
  _helpIcon = new TemplateHelpIcon();
  _help = new ui_widgets::TooltipCustom(templateHelpMessage(), _helpIcon);
  column->addWidget(templateRow({_useTemplate, _help}, 2));
  column->addWidget(templateLabel(templateText("template") + QStringLiteral(":"), 12));
  _templateField = boundField(e.charTemplateTextController(), kTemplateSectionWidth, 32,
                              templateText("enterTemplate"), [this](const QString &value) {
                                if (_element)
                                  _element->updateCharTemplate(value);
                              });
  column->addWidget(_templateField);

  // Character count.
  column->addSpacing(6);
  column->addWidget(templateLabel(templateText("charCount"), 14, 600));
  _minRow = checkRow(QStringLiteral("minCharCount"), &WidgetSpecificController::updateMinCharCountEnabled);
  _minField = countField(e.minCharCountController(), &WidgetSpecificController::updateMinCharCount);
  _padSide = new LabelEditorDropDown(
      {templateText("fillLeft"), templateText("fillRight")},
      [this](int index) {
        if (_element)
          _element->updatePadDirection(index);
      },
      kTemplateRowHeight, 110,
      LabelEditorDropDownOptions{.initialSelectedIndex = e.dataPipelineConfig().padDirection});
  _padSideFade = new QGraphicsOpacityEffect(_padSide);
  _padSide->setGraphicsEffect(_padSideFade);
  _fillLabel = templateLabel(templateText("fillChars") + QStringLiteral(":"), 12);
  _fillField = boundField(e.padCharsController(), 80, kTemplateRowHeight, {}, [this](const QString &value) {
    if (_element)
      _element->updatePadChars(value);
  });
  column->addWidget(templateRow({_minRow, _minField, _padSide, _fillLabel, _fillField}));
  _maxRow = checkRow(QStringLiteral("maxCharCount"), &WidgetSpecificController::updateMaxCharCountEnabled);
  _maxField = countField(e.maxCharCountController(), &WidgetSpecificController::updateMaxCharCount);
  _cutSide = new LabelEditorDropDown(
      {templateText("trimEndRight"), templateText("trimEndLeft")},
      [this](int index) {
        if (_element)
          _element->updateMaxTruncateSide(index);
      },
      kTemplateRowHeight, 130,
      LabelEditorDropDownOptions{.initialSelectedIndex = e.dataPipelineConfig().maxTruncateSide});
  _cutSideFade = new QGraphicsOpacityEffect(_cutSide);
  _cutSide->setGraphicsEffect(_cutSideFade);
  column->addWidget(templateRow({_maxRow, _maxField, _cutSide}));

  // Truncate.
  column->addSpacing(6);
  column->addWidget(templateLabel(templateText("truncate"), 14, 600));
  _trimLeft = checkRow(QStringLiteral("trimLeftSpaces"), &WidgetSpecificController::updateTrimLeftSpaces);
  _trimRight = checkRow(QStringLiteral("trimRightSpaces"), &WidgetSpecificController::updateTrimRightSpaces);
  column->addWidget(templateRow({_trimLeft, _trimRight}));
  _discardLeft =
      checkRow(QStringLiteral("discardLeftChars"), &WidgetSpecificController::updateDiscardLeftEnabled);
  _discardLeftField =
      countField(e.discardLeftCountController(), &WidgetSpecificController::updateDiscardLeftCount);
  _discardRight =
      checkRow(QStringLiteral("discardRightChars"), &WidgetSpecificController::updateDiscardRightEnabled);
  _discardRightField =
      countField(e.discardRightCountController(), &WidgetSpecificController::updateDiscardRightCount);
  column->addWidget(templateRow({_discardLeft, _discardLeftField, _discardRight, _discardRightField}));
  _keepLeft = checkRow(QStringLiteral("keepLeftChars"), &WidgetSpecificController::updateKeepLeftEnabled);
  _keepLeftField = countField(e.keepLeftCountController(), &WidgetSpecificController::updateKeepLeftCount);
  _keepRight = checkRow(QStringLiteral("keepRightChars"), &WidgetSpecificController::updateKeepRightEnabled);
  _keepRightField = countField(e.keepRightCountController(), &WidgetSpecificController::updateKeepRightCount);
  column->addWidget(templateRow({_keepLeft, _keepLeftField, _keepRight, _keepRightField}));

  // Filter.
  column->addSpacing(6);
  column->addWidget(templateLabel(templateText("filter"), 14, 600));
  _filter = new LabelEditorDropDown(
      {templateText("filterAll"), templateText("filterNumberOnly"), templateText("filterLetterOnly"),
       templateText("filterAlphanumeric"), templateText("custom")},
      [this](int index) {
        if (_element)
          _element->updateFilterMode(index);
      },
      kTemplateRowHeight, 200,
      LabelEditorDropDownOptions{.initialSelectedIndex = e.dataPipelineConfig().filterMode});
  column->addWidget(_filter);
  _filterField = boundField(e.filterCustomCharsController(), kTemplateSectionWidth, kTemplateRowHeight,
                            templateText("custom"), [this](const QString &value) {
                              // The field shows a fixed set in the other modes.
                              if (_element && _filterModeAtRefresh == 4)
                                _element->updateFilterCustomChars(value);
                            });
  _filterField->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9]*")), _filterField));
  column->addWidget(_filterField);
  return content;
}

QWidget *CharTemplateDialog::buildFooter() {
  _footer = new QWidget();
  _footer->setFixedHeight(FooterHeight);
  auto *row = new QHBoxLayout(_footer);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(20);
  row->addStretch(1);
  _confirm = new ui_widgets::Button({.onPressed = [this] { confirm(); },
                                     .width = 80,
                                     .height = 28,
                                     .label = templateText("confirm"),
                                     .color = std::nullopt,
                                     .enabled = true});
  _cancel = new ui_widgets::Button({.onPressed = [this] { cancel(); },
                                    .width = 80,
                                    .height = 28,
                                    .label = templateText("cancel"),
                                    .color = QColor::fromRgba(ui_widgets::colors::disabledFill),
                                    .enabled = true});
  row->addWidget(_confirm);
  row->addWidget(_cancel);
  row->addStretch(1);
  return _footer;
}

void CharTemplateDialog::refresh() {
  if (!_element)
    return;
  const WidgetSpecificController &e = *_element;
  const DataPipelineConfig c = e.dataPipelineConfig();
  _filterModeAtRefresh = c.filterMode;

  _useTemplate->setValue(e.enableCharTemplate());
  _templateField->setEnabled(e.enableCharTemplate());

  _minRow->setValue(c.minCharCountEnabled);
  _minField->setEnabled(c.minCharCountEnabled);
  _padSide->state().reloadDisplayOnly(_padSide->items().value(c.padDirection));
  _padSide->setEnabled(c.minCharCountEnabled);
  _padSideFade->setOpacity(c.minCharCountEnabled ? 1.0 : 0.4);
  _fillField->setEnabled(c.minCharCountEnabled);
  _fillLabel->setStyleSheet(c.minCharCountEnabled
                                ? QStringLiteral("color: #F2F2F2; background: transparent;")
                                : QStringLiteral("color: #6F6E6D; background: transparent;"));

  _maxRow->setValue(c.maxCharCountEnabled);
  _maxField->setEnabled(c.maxCharCountEnabled);
  _cutSide->state().reloadDisplayOnly(_cutSide->items().value(c.maxTruncateSide));
  _cutSide->setEnabled(c.maxCharCountEnabled);
  _cutSideFade->setOpacity(c.maxCharCountEnabled ? 1.0 : 0.4);

  _trimLeft->setValue(c.trimLeftSpaces);
  _trimRight->setValue(c.trimRightSpaces);
  _discardLeft->setValue(c.discardLeftEnabled);
  _discardLeftField->setEnabled(c.discardLeftEnabled);
  _discardRight->setValue(c.discardRightEnabled);
  _discardRightField->setEnabled(c.discardRightEnabled);
  _keepLeft->setValue(c.keepLeftEnabled);
  _keepLeftField->setEnabled(c.keepLeftEnabled);
  _keepRight->setValue(c.keepRightEnabled);
  _keepRightField->setEnabled(c.keepRightEnabled);

  _filter->state().reloadDisplayOnly(_filter->items().value(c.filterMode));
  const bool custom = c.filterMode == 4;
  _filterField->setReadOnly(!custom);
  setTemplateFieldDimmed(_filterField, !custom);
}

QRect CharTemplateDialog::bodyGeometry() const {
  return _body->geometry();
}

void CharTemplateDialog::layoutBody() {
  const int content = _scroll->widget() ? _scroll->widget()->sizeHint().height() : 0;
  const int wanted = std::clamp(HeaderHeight + content + FooterHeight, MinBodyHeight, MaxBodyHeight);
  const int h = std::min(wanted, std::max(MinBodyHeight, height()));
  _body->setGeometry((width() - BodyWidth) / 2, (height() - h) / 2, BodyWidth, h);
}

void CharTemplateDialog::resizeEvent(QResizeEvent *) {
  layoutBody();
}

void CharTemplateDialog::paintEvent(QPaintEvent *) {
  overlay_dialog::paintBackdrop(*this, BackdropOpacity, _fade.value());
}

void CharTemplateDialog::mousePressEvent(QMouseEvent *event) {
  if (!_body->geometry().contains(event->position().toPoint()))
    cancel();
}

bool CharTemplateDialog::handleKey(QKeyEvent *event) {
  if (event->type() != QEvent::KeyPress || event->isAutoRepeat())
    return false;
  if (event->key() == Qt::Key_Return) {
    confirm();
    return true;
  }
  if (event->key() == Qt::Key_Escape) {
    cancel();
    return true;
  }
  return false;
}

void CharTemplateDialog::keyPressEvent(QKeyEvent *event) {
  if (!handleKey(event))
    QWidget::keyPressEvent(event);
}

bool CharTemplateDialog::eventFilter(QObject *watched, QEvent *event) {
  // The dialog's key listener hears the keys of its fields too.
  if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit *>(watched))
    return handleKey(static_cast<QKeyEvent *>(event));
  return QWidget::eventFilter(watched, event);
}

void CharTemplateDialog::buildOut() {
  _closing = true;
  _visible = false;
  _controller.animateTo(0, ControllerMs);
  _fade.animateTo(0, FadeMs, ui_widgets::easeOutCubic());
}

void CharTemplateDialog::hideAfterFade(std::function<void()> after) {
  overlay_dialog::hideSlotAfter(_overlay, *this, FadeMs, std::move(after));
}

void CharTemplateDialog::confirm() {
  if (_closing)
    return;
  buildOut();
  if (_element)
    _element->updateData();
  hideAfterFade({});
}

void CharTemplateDialog::cancel() {
  if (_closing)
    return;
  buildOut();
  QPointer<WidgetSpecificController> element = _element;
  QPointer<LabelEditorController> editor = element ? element->labelEditorController() : nullptr;
  hideAfterFade([element, editor, enable = _initEnableCharTemplate, charTemplate = _initCharTemplate,
                 advanced = _initAdvanced, mark = _undoMark] {
    if (!element)
      return;
    element->updateEnableCharTemplate(enable, false);
    element->updateCharTemplate(charTemplate, false);
    // The options go straight into the element's fields, without setters.
    element->applyCommonValues(advanced);
    element->updateTextControllers();
    element->updateData(false);
    // The live edits' steps leave the history: an undo after Cancel must not bring
    // back a value of the cancelled session.
    if (editor && mark)
      editor->undoRedoController()->restore(*mark);
  });
}
