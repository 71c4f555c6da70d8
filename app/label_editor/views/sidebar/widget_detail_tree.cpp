#include "label_editor/views/sidebar/widget_detail_tree.h"

#include "i18n/app_localization.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/widget_specific_controller.h"

#include <QLabel>
#include <QVBoxLayout>

WidgetDetailTree::WidgetDetailTree(LabelEditorController *editor, QWidget *parent)
    : QWidget(parent), _editor(editor) {
  setAutoFillBackground(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, Qt::white);
  setPalette(colours);
  _layout = new QVBoxLayout(this);
  _layout->setContentsMargins(12, 16, 12, 16);
  _layout->setSpacing(8);
  _title = new QLabel(this);
  QFont bold = _title->font();
  bold.setBold(true);
  bold.setPixelSize(14);
  _title->setFont(bold);
  _detail = new QLabel(this);
  _detail->setWordWrap(true);
  _layout->addWidget(_title);
  _layout->addWidget(_detail);
  _layout->addStretch();
  if (editor) {
    connect(editor->sidebarContent(), &SidebarContentNotifier::changed, this, &WidgetDetailTree::refresh);
    // The label's size shows the settings as they change.
    connect(editor->settingsManager(), &LabelSettingsManager::changed, this, &WidgetDetailTree::refresh);
  }
  refresh();
}

QString WidgetDetailTree::titleText() const {
  return _title->text();
}

QString WidgetDetailTree::detailText() const {
  return _detail->text();
}

void WidgetDetailTree::refresh() {
  const SidebarContent content = _editor ? _editor->sidebarContent()->content() : SidebarContent{};
  int inset = 12;
  disconnect(_elementChanges);
  if (content.showsElement()) {
    _elementChanges =
        connect(content.element.data(), &WidgetSpecificController::changed, this, &WidgetDetailTree::refresh);
    _title->setText(content.element->name());
    _detail->setText(content.element->description());
  } else if (content.kind == SidebarContent::Kind::labelSettings) {
    const LabelSettingsManager &settings = *_editor->settingsManager();
    _title->setText(i18n::tr(QStringLiteral("labelSettingsPanelTitle")));
    _detail->setText(
        QStringLiteral("%1 × %2 mm")
            .arg(QLocale::c().toString(settings.labelWidth), QLocale::c().toString(settings.labelHeight)));
    inset = SidebarContent::labelSettingsInset;
  } else {
    _title->clear();
    _detail->clear();
  }
  _layout->setContentsMargins(inset, 16, 12, 16);
}
