/*
 * Keeps one panel at a time in a column, chosen by the editor's sidebar content. A change signal
 * leads to _onSidebarContent, which builds an element's panel or falls back to showLabelSettings,
 * and both hand the new widget to replaceContent. The shown element is held by a guarded pointer
 * plus a flag: the flag still set over a null pointer means the element died under its panel.
 */
#include "label_editor/views/sidebar/widget_detail_tree.h"

#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/views/sidebar/element_panel_builder.h"
#include "label_editor/views/sidebar/side_bar_frame.h"
#include "label_editor/views/sidebar/side_bar_label_details.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

WidgetDetailTree::WidgetDetailTree(LabelEditorController *editor, QWidget *parent)
    : QWidget(parent), _editor(editor) {
  setObjectName(QStringLiteral("WidgetDetailTree"));
  setAutoFillBackground(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, QColor(0x26, 0x25, 0x24));
  setPalette(colours);
  _layout = new QVBoxLayout(this);
  _layout->setContentsMargins(0, 0, 0, 0);
  _layout->setSpacing(0);
  // Shown first, so there is a panel even without an editor or before the first signal.
  showLabelSettings();
  if (editor) {
    connect(editor->sidebarContent(), &SidebarContentNotifier::changed, this,
            &WidgetDetailTree::_onSidebarContent);
    // A tree built again (the page in another language) shows the panel the editor shows.
    if (editor->sidebarContent()->content().kind == SidebarContent::Kind::element)
      _onSidebarContent();
  }
}

WidgetDetailTree::~WidgetDetailTree() {
  disconnect(_elementGone);
}

void WidgetDetailTree::_onSidebarContent() {
  if (!_editor)
    return;
  const SidebarContent content = _editor->sidebarContent()->content();
  switch (content.kind) {
    case SidebarContent::Kind::none:
      return;
    case SidebarContent::Kind::labelSettings:
      showLabelSettings();
      return;
    case SidebarContent::Kind::element:
      break;
  }
  WidgetSpecificController *element = content.element;
  if (!element) {
    showLabelSettings();
    return;
  }
  // The same element's panel follows the element by itself (and keeps the focus).
  if (_shownElementSet && _shownElement == element && _content)
    return;
  QWidget *panel = SidebarPanelFactory::build(*element);
  if (!panel) {
    showLabelSettings();
    return;
  }
  disconnect(_elementGone);
  _shownElement = element;
  _shownElementSet = true;
  // An element destroyed under its panel (undo, delete, a kind swap) gives way to the
  // label settings unless the editor hands over another panel first.
  QPointer<WidgetDetailTree> self(this);
  // The check is queued, so a replacement announced in the same turn of the event loop is shown
  // first; it then finds a live _shownElement and does nothing.
  _elementGone = connect(element, &QObject::destroyed, this, [self] {
    QMetaObject::invokeMethod(
        self,
        [self] {
          if (self && self->_shownElementSet && !self->_shownElement)
            self->showLabelSettings();
        },
        Qt::QueuedConnection);
  });
  replaceContent(panel);
}

// Builds a new settings widget on each call, even if the settings are already shown; the stretch
// at the end keeps the details at the top.
void WidgetDetailTree::showLabelSettings() {
  disconnect(_elementGone);
  _shownElement = nullptr;
  _shownElementSet = false;
  auto *inset = new QWidget();
  inset->setObjectName(QStringLiteral("LabelSettingsContent"));
  auto *column = new QVBoxLayout(inset);
  column->setContentsMargins(SidebarContent::labelSettingsInset, 15, 0, 0);
  column->setSpacing(0);
  column->addWidget(new SideBarLabelDetails(_editor), 0, Qt::AlignLeft | Qt::AlignTop);
  column->addStretch(1);
  replaceContent(inset);
}

// Takes ownership of the content by making it a child. The old panel leaves the layout at once, so
// the two don't share the column while its deletion waits for the event loop.
void WidgetDetailTree::replaceContent(QWidget *content) {
  if (_content) {
    // Later: the old panel may be the one whose action led here.
    _content->hide();
    _layout->removeWidget(_content);
    _content->deleteLater();
  }
  _content = content;
  content->setParent(this);
  _layout->addWidget(content, 10);
  // setParent hides a widget, so it has to be shown again.
  content->show();
}

// Looks for an element header first and prefers its kind button to its name label; a panel with
// neither falls through to the label settings' title, and without that the result is empty.
QString WidgetDetailTree::titleText() const {
  if (!_content)
    return {};
  if (const auto *header = _content->findChild<SideBarHeader *>()) {
    if (header->kindButton())
      return header->kindButton()->text();
    if (header->nameLabel())
      return header->nameLabel()->text();
  }
  if (const auto *details = _content->findChild<SideBarLabelDetails *>())
    return details->titleLabel()->text();
  return {};
}

QString WidgetDetailTree::detailText() const {
  if (!_content)
    return {};
  if (const auto *header = _content->findChild<SideBarHeader *>())
    return header->descriptionField()->text();
  return {};
}
