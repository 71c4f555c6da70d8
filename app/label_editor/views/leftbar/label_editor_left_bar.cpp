/*
 * Builds the bar as a column of file button, separator and scroll area, and keeps the button's two
 * texts in step with the open document. Save-state notifications go through _onFileSaveState,
 * which caches the text before refreshing; tab and file notifications go straight to
 * refreshFileButton, which reads the path and element count anew and reuses the cached text. The
 * free functions in left_bar turn those values into what is shown. A tap on the button runs
 * _showFileMenu, which hands a FileMenuPopover to the editor's overlay. With a null editor the
 * button shows an untitled document and a tap does nothing.
 */
#include "label_editor/views/leftbar/label_editor_left_bar.h"

#include "i18n/app_localization.h"
#include "label_editor/editor/files_controller.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/tab_manager.h"
#include "label_editor/views/editor_overlays.h"
#include "label_editor/views/leftbar/file_menu_popover.h"
#include "label_editor/views/leftbar/label_item_object_list.h"
#include "label_editor/views/leftbar/shared_variable_list.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/drop_downs.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/tooltip_custom.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>

namespace {

const QColor kLeftBarBarBack(0x26, 0x25, 0x24);
const QColor kLeftBarHover(0x3A, 0x39, 0x38);
const QColor kLeftBarName(0xE6, 0xE6, 0xE6);
const QColor kLeftBarState(0x8E, 0x8E, 0x8E);
const QColor kLeftBarSeparator(0x46, 0x44, 0x42);

// The holder takes the column's full width while the line inside stays 155 px wide, so the layout
// can centre it in a wider bar.
QWidget *leftBarSeparator(QWidget *parent) {
  auto *holder = new QWidget(parent);
  holder->setFixedHeight(1);
  auto *row = new QHBoxLayout(holder);
  row->setContentsMargins(0, 0, 0, 0);
  auto *line = new QWidget(holder);
  line->setFixedSize(LabelEditorLeftBar::SeparatorWidth, 1);
  // A plain child widget does not paint its Window colour by itself; without this the palette set
  // below would have no visible effect.
  line->setAutoFillBackground(true);
  QPalette colours = line->palette();
  colours.setColor(QPalette::Window, kLeftBarSeparator);
  line->setPalette(colours);
  row->addWidget(line, 0, Qt::AlignHCenter);
  return holder;
}

}  // namespace

namespace left_bar {

QString fileNameFor(const QString &path) {
  return path.isEmpty() ? i18n::tr(QStringLiteral("untitledDocument")) : QFileInfo(path).fileName();
}

// An empty path wins over the state text: ("", 3, "Saved") still gives the changeUnsaved text with
// a star. The second test catches both an untitled document without elements and a named file
// whose state text is empty, so the last line is reached with both strings filled.
QString saveStateFor(const QString &path, int elementCount, const QString &saveStateText) {
  const QString star = QStringLiteral("*");
  if (path.isEmpty() && elementCount > 0)
    return i18n::tr(QStringLiteral("changeUnsaved")) + star;
  if (path.isEmpty() || saveStateText.isEmpty())
    return i18n::tr(QStringLiteral("unsaved")) + star;
  return saveStateText;
}

// The tooltip starts with an empty message; setTexts supplies the path later.
FileMenuButton::FileMenuButton(std::function<void()> onTap, QWidget *parent)
    : HoverTapWidget(std::move(onTap), parent), _tooltip(new ui_widgets::TooltipHover(this, QString())) {
  _tooltip->setWaitMs(TooltipWaitMs);
  setFixedHeight(Height);
}

void FileMenuButton::setTexts(const QString &fileName, const QString &saveState, const QString &filePath) {
  _fileName = fileName;
  _saveState = saveState;
  _filePath = filePath;
  _tooltip->setMessage(filePath);
  update();
}

void FileMenuButton::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (isHovered()) {
    p.setPen(Qt::NoPen);
    p.setBrush(kLeftBarHover);
    p.drawRoundedRect(QRectF(rect()).adjusted(6, 3, -6, -3), 4, 4);
  }
  const int left = 14;
  const int arrowSide = 10;
  // Keeps the text clear of the arrow: at a width of 240 the arrow spans 216 to 226 and the text
  // ends at 210, 6 px before it.
  const int textRight = width() - 14 - arrowSide - 6;
  QFont font = p.font();
  font.setPixelSize(13);
  p.setFont(font);
  p.setPen(kLeftBarName);
  const QRect nameBox(left, 4, textRight - left, 18);
  p.drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter,
             p.fontMetrics().elidedText(_fileName, Qt::ElideRight, nameBox.width()));
  // The painter holds its own copy of the font, so the smaller size needs a second setFont, and it
  // must come before elidedText, which measures with the painter's current font.
  font.setPixelSize(10);
  p.setFont(font);
  p.setPen(kLeftBarState);
  const QRect stateBox(left, 22, textRight - left, 15);
  p.drawText(stateBox, Qt::AlignLeft | Qt::AlignVCenter,
             p.fontMetrics().elidedText(_saveState, Qt::ElideRight, stateBox.width()));
  ui_widgets::paintIcon(p, QStringLiteral("assets/sidebar/drop_down.svg"),
                        QRectF(width() - 14 - arrowSide, (Height - arrowSide) / 2.0, arrowSide, arrowSide),
                        QColor());
}

}  // namespace left_bar

LabelEditorLeftBar::LabelEditorLeftBar(LabelEditorController *editor, QWidget *parent)
    : QWidget(parent), _editor(editor) {
  setObjectName(QStringLiteral("labelEditorLeftBar"));
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  _fileButton = new left_bar::FileMenuButton([this] { _showFileMenu(); }, this);
  column->addWidget(_fileButton);
  column->addWidget(leftBarSeparator(this));

  auto *scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidgetResizable(true);
  // The viewport and the content widget would otherwise fill their own background and hide the
  // colour painted in paintEvent.
  scroll->setStyleSheet(
      QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  // Created without a parent: setWidget below makes it the scroll area's own.
  auto *content = new QWidget;
  auto *sections = new QVBoxLayout(content);
  sections->setContentsMargins(0, 0, 0, 0);
  sections->setSpacing(0);
  sections->addSpacing(8);
  // Without an editor the two lists and their sections stay null, and so do the results of their
  // accessors.
  if (editor) {
    _elementList = new LabelItemObjectList(*editor);
    _widgetSection = new ui_widgets::DropDown(
        {.child = _elementList, .title = i18n::tr(QStringLiteral("widgetList")), .initiallyExpanded = true},
        content);
    sections->addWidget(_widgetSection);
    sections->addSpacing(8);
    sections->addWidget(leftBarSeparator(content));
    sections->addSpacing(8);
    _sharedList = new SharedVariableList(*editor);
    _sharedSection = new ui_widgets::DropDown({.child = _sharedList,
                                               .title = i18n::tr(QStringLiteral("sharedVariable")),
                                               .initiallyExpanded = true},
                                              content);
    sections->addWidget(_sharedSection);
    sections->addSpacing(8);
  }
  sections->addSpacing(BottomSpace);
  // The content grows to the viewport when it is shorter; the stretch takes the spare height, so
  // the sections stay at the top.
  sections->addStretch(1);
  scroll->setWidget(content);
  column->addWidget(scroll, 1);

  if (editor) {
    // Subscribed for the bar's life: the connection ends with the bar.
    connect(editor->fileSaveStateNotifier(), &FileSaveStateNotifier::changed, this,
            &LabelEditorLeftBar::_onFileSaveState);
    // The tabs share one save state: another tab's document, or one opened in a new tab,
    // may leave it as it was, so the file it names is followed as well.
    connect(editor->tabManager(), &TabManager::changed, this, &LabelEditorLeftBar::refreshFileButton);
    connect(editor->computerFiles(), &label_editor::FilesController::changed, this,
            &LabelEditorLeftBar::refreshFileButton);
  }
  // Fills the button at once; until the first notification it would otherwise have no texts.
  _onFileSaveState();
}

LabelEditorLeftBar::~LabelEditorLeftBar() = default;

void LabelEditorLeftBar::_onFileSaveState() {
  _saveStateText = _editor ? _editor->fileSaveState() : QString();
  refreshFileButton();
}

void LabelEditorLeftBar::refreshFileButton() {
  if (!_editor) {
    // An empty path and no elements: the untitled name, the unsaved text with a star and an empty
    // tooltip message.
    _fileButton->setTexts(left_bar::fileNameFor({}), left_bar::saveStateFor({}, 0, {}), {});
    return;
  }
  const QString path = _editor->computerFiles()->currentFilePath;
  _fileButton->setTexts(
      left_bar::fileNameFor(path),
      left_bar::saveStateFor(path, int(_editor->labelItemsDisplay().size()), _saveStateText), path);
}

void LabelEditorLeftBar::_showFileMenu() {
  if (!_editor)
    return;
  QWidget *window = _fileButton->window();
  // The popover expects window coordinates. With the button's corner at (0, 50) the panel's corner
  // becomes (0, 96): 50, plus the button's 42, plus the 4 px gap.
  const QPoint corner = _fileButton->mapTo(window, QPoint(0, 0));
  shell::OverlayControllers &overlay = editor_overlays::of(*_editor);
  overlay.showOverlay(std::make_unique<FileMenuPopover>(
      *_editor, overlay, corner.y() + _fileButton->height() + 4, corner.x(), this));
}

void LabelEditorLeftBar::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.fillRect(rect(), kLeftBarBarBack);
}
