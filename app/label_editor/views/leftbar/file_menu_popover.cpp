/*
 * Builds the editor's file menu: a full overlay widget with a fading panel that holds fixed
 * command entries and, below them, the recent files. The fixed part is made once in the
 * constructor, while the recent rows are made again when the files controller reports a change,
 * after which the panel is sized anew. Each entry sends its command through tap(), which starts
 * the close and then runs the command on the editor. Closing happens once: _closing blocks further
 * closes and rebuilds, the panel fades out, and the overlay slot is asked to hide the menu when
 * the fade ends.
 */
#include "label_editor/views/leftbar/file_menu_popover.h"

#include "i18n/app_localization.h"
#include "label_editor/editor/files_controller.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/tab_manager.h"
#include "label_editor/views/editor_file_commands.h"
#include "label_editor/views/recent_file_entry.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/clock_animation.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/tooltip_custom.h"
#include "shell/widgets/ui_style.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

const QColor kMenuPanelBack(0x2F, 0x2E, 0x2D);
const QColor kMenuPanelBorder(0x5C, 0x5B, 0x5A);
const QColor kMenuHover(0x4A, 0x49, 0x48);
const QColor kMenuCurrent(0x3F, 0x4A, 0x59);
const QColor kMenuText(0xE0, 0xE0, 0xE0);
const QColor kMenuDim(0x8E, 0x8E, 0x8E);
constexpr int kMenuSidePadding = 12;
constexpr int kMenuDividerHeight = 9;
constexpr int kMenuFramePadding = 6;

// The panel: a primary click on it that no entry takes closes the menu too.
class FileMenuPanel : public QWidget {
 public:
  FileMenuPanel(FileMenuPopover *menu) : QWidget(menu), _menu(menu) {}

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(kMenuPanelBorder);
    p.setBrush(kMenuPanelBack);
    // The half pixel inset puts the one pixel outline on whole pixels; on the bare rect half of it
    // would be cut off at the edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
  }
  // The event stays accepted for other buttons too, so a press here does not go on to the
  // popover's own handler.
  void mousePressEvent(QMouseEvent *event) override {
    if (event->button() == Qt::LeftButton)
      _menu->_close();
  }

 private:
  // Not owned: the menu is also the parent widget, which deletes the panel.
  FileMenuPopover *_menu;
};

QWidget *menuDivider(QWidget *parent) {
  auto *line = new QWidget(parent);
  line->setFixedHeight(kMenuDividerHeight);
  line->setAttribute(Qt::WA_TransparentForMouseEvents);
  line->setAutoFillBackground(false);
  auto *inner = new QWidget(line);
  // No layout manages this line. In a height of 9 it sits at y 4, with four pixels free above and
  // below, and is 24 pixels narrower than the panel.
  inner->setGeometry(kMenuSidePadding, 4, FileMenuPopover::PanelWidth - 2 * kMenuSidePadding, 1);
  inner->setAutoFillBackground(true);
  QPalette colours = inner->palette();
  colours.setColor(QPalette::Window, kMenuPanelBorder);
  inner->setPalette(colours);
  return line;
}

QLabel *menuDimLabel(const QString &text, int pixelSize, QWidget *parent) {
  auto *label = new QLabel(text, parent);
  QFont font = label->font();
  font.setPixelSize(pixelSize);
  label->setFont(font);
  QPalette colours = label->palette();
  colours.setColor(QPalette::WindowText, kMenuDim);
  label->setPalette(colours);
  label->setContentsMargins(kMenuSidePadding, 4, kMenuSidePadding, 4);
  return label;
}

}  // namespace

namespace file_menu {

MenuItem::MenuItem(QString icon, QString text, std::function<void()> onTap, QWidget *parent)
    : HoverTapWidget(std::move(onTap), parent), _icon(std::move(icon)), _text(std::move(text)) {
  setFixedHeight(Height);
}

void MenuItem::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (isHovered())
    p.fillRect(rect().adjusted(4, 0, -4, 0), kMenuHover);
  ui_widgets::paintIcon(p, _icon, QRectF(kMenuSidePadding, (Height - 16) / 2.0, 16, 16), kMenuText);
  QFont font = p.font();
  font.setPixelSize(13);
  p.setFont(font);
  p.setPen(kMenuText);
  // The text starts at 12 + 16 + 10 = 38 and ends 12 before the right edge, so an entry 240 pixels
  // wide leaves 190 for it before it is elided.
  const QRect text(kMenuSidePadding + 16 + 10, 0, width() - (kMenuSidePadding + 26) - kMenuSidePadding,
                   Height);
  p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
             p.fontMetrics().elidedText(_text, Qt::ElideRight, text.width()));
}

// The tooltip reads the field _path, because the parameter has been moved from by then; _path must
// therefore stay declared before _tooltip in the class.
RecentFileItem::RecentFileItem(QString path, bool isCurrent, std::function<void()> onTap, QWidget *parent)
    : HoverTapWidget(std::move(onTap), parent),
      _path(std::move(path)),
      _current(isCurrent),
      _tooltip(new ui_widgets::TooltipHover(this, _path)) {
  _tooltip->setWaitMs(recent_file_entry::TooltipWaitMs);
  setFixedHeight(Height);
}

void RecentFileItem::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The current file's colour wins over the hover colour, so that row looks the same under the
  // pointer.
  if (_current)
    p.fillRect(rect().adjusted(4, 0, -4, 0), kMenuCurrent);
  else if (isHovered())
    p.fillRect(rect().adjusted(4, 0, -4, 0), kMenuHover);
  recent_file_entry::paint(
      p, rect().adjusted(kMenuSidePadding, 0, -kMenuSidePadding, 0), _path,
      {.iconSize = 14, .nameSize = 12, .folderSize = 10, .name = kMenuText, .folder = kMenuDim});
}

}  // namespace file_menu

FileMenuPopover::FileMenuPopover(LabelEditorController &editor, shell::OverlayControllers &overlayControllers,
                                 qreal top, qreal left, QWidget *opener)
    : _editor(&editor), _overlayControllers(overlayControllers), _top(top), _left(left), _opener(opener) {
  setObjectName(QStringLiteral("fileMenuPopover"));
  _panel = new FileMenuPanel(this);
  // The effect fades the panel together with its children. It starts at 0, which keeps the panel
  // invisible until the animation reports a value.
  auto *effect = new QGraphicsOpacityEffect(_panel);
  effect->setOpacity(0);
  _panel->setGraphicsEffect(effect);
  _animController = new ui_widgets::ClockAnimation(0, this);
  // With the effect as receiver, the connection ends when the effect is deleted.
  connect(_animController, &ui_widgets::ClockAnimation::valueChanged, effect,
          [effect](qreal value) { effect->setOpacity(value); });

  auto *frame = new QVBoxLayout(_panel);
  frame->setContentsMargins(0, kMenuFramePadding, 0, kMenuFramePadding);
  _scroll = new QScrollArea(_panel);
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scroll->setWidgetResizable(true);
  _scroll->viewport()->setAutoFillBackground(false);
  frame->addWidget(_scroll);
  _content = new QWidget;
  _content->setAutoFillBackground(false);
  auto *column = new QVBoxLayout(_content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // The helper can capture locals by reference because it is called inside this constructor alone;
  // the tap handler outlives the constructor and so holds its command by value.
  const auto entry = [&](const char *icon, const char *key,
                         std::function<void(LabelEditorController &)> command) {
    auto *item = new file_menu::MenuItem(
        QString::fromLatin1(icon), i18n::tr(QString::fromLatin1(key)), [this, command] { tap(command); },
        _content);
    // fitPanel() counts this list, so an entry added to the column but not here would leave the
    // panel too short.
    _items.append(item);
    column->addWidget(item);
  };
  entry("assets/label_editor/file_new.svg", "newFile",
        [](LabelEditorController &e) { e.tabManager()->addTab(); });
  entry("assets/label_editor/folder_open.svg", "openFile",
        [](LabelEditorController &e) { label_editor::editor_file_commands::importFile(e); });
  column->addWidget(menuDivider(_content));
  entry("assets/label_editor/file_save.svg", "saveFile",
        [](LabelEditorController &e) { label_editor::editor_file_commands::saveFile(e, false); });
  entry("assets/label_editor/file_save_as.svg", "saveAsFile",
        [](LabelEditorController &e) { label_editor::editor_file_commands::saveFile(e, true); });
  column->addWidget(menuDivider(_content));
  _heading = menuDimLabel(i18n::tr(QStringLiteral("recentFiles")), 11, _content);
  column->addWidget(_heading);
  // The rows get a column of their own, since rebuildRecent() appends at the end, which in the
  // outer column would be after the stretch.
  auto *recentHolder = new QWidget(_content);
  _recentColumn = new QVBoxLayout(recentHolder);
  _recentColumn->setContentsMargins(0, 0, 0, 0);
  _recentColumn->setSpacing(0);
  column->addWidget(recentHolder);
  column->addStretch(1);
  _scroll->setWidget(_content);
  _scroll->setStyleSheet(
      QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));

  connect(editor.computerFiles(), &label_editor::FilesController::changed, this,
          &FileMenuPopover::rebuildRecent);
  // The signal reports later changes, so the first fill is called by hand; it also gives the panel
  // its first geometry.
  rebuildRecent();
}

FileMenuPopover::~FileMenuPopover() = default;

QRect FileMenuPopover::panelRect() const {
  return _panel->geometry();
}

qreal FileMenuPopover::opacity() const {
  return _animController->value();
}

void FileMenuPopover::rebuildRecent() {
  // A tap closes the menu first; what the command changes then is not shown any more,
  // and the tapped entry stays alive while its tap runs.
  if (_closing)
    return;
  // Deleting a row takes it out of _recentColumn as well, so the layout needs no clearing.
  for (file_menu::RecentFileItem *item : std::as_const(_recent))
    delete item;
  _recent.clear();
  delete _empty;
  // fitPanel() chooses between label and rows by this pointer, so it has to be null again before
  // rows are added.
  _empty = nullptr;
  // With the editor gone the list stays empty and the panel keeps its last size.
  if (!_editor)
    return;
  label_editor::FilesController *files = _editor->computerFiles();
  if (files->recentFiles.isEmpty()) {
    _empty = menuDimLabel(i18n::tr(QStringLiteral("noRecentFiles")), 12, _content);
    _recentColumn->addWidget(_empty);
  } else {
    const QString current = files->currentFilePath;
    const QStringList shown = files->recentFiles.mid(0, RecentLimit);
    for (const QString &path : shown) {
      // An empty current path marks no row.
      auto *item = new file_menu::RecentFileItem(
          path, !current.isEmpty() && path == current,
          [this, path] {
            // The path is copied into both lambdas, so the command does not depend on the recent
            // list, which may change while it runs.
            tap([path](LabelEditorController &e) {
              label_editor::editor_file_commands::openRecent(e, path);
            });
          },
          _content);
      _recent.append(item);
      _recentColumn->addWidget(item);
    }
  }
  fitPanel();
}

void FileMenuPopover::fitPanel() {
  // Counted from the rows: the layouts of widgets not shown yet answer too little.
  const int recentHeight =
      _empty ? _empty->sizeHint().height() : int(_recent.size()) * file_menu::RecentFileItem::Height;
  // Besides the entries, the heading and the recent part, this adds 2 * 9 for the dividers and 2 *
  // 6 for the frame, 30 pixels in all. The divider count is written out, so another divider in the
  // constructor must be counted here too.
  const int contentHeight = int(_items.size()) * file_menu::MenuItem::Height + 2 * kMenuDividerHeight +
                            _heading->sizeHint().height() + recentHeight + 2 * kMenuFramePadding;
  // Content taller than MaxHeight is reached by scrolling.
  _panel->setGeometry(qRound(_left), qRound(_top), PanelWidth, std::min(contentHeight, MaxHeight));
}

void FileMenuPopover::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (_started)
    return;
  // A widget can be shown again, for instance when its window is restored; a second fade in would
  // also work against a running fade out.
  _started = true;
  _animController->animateTo(1, FadeMs, ui_widgets::easeOutCubic());
}

void FileMenuPopover::mousePressEvent(QMouseEvent *event) {
  // Secondary clicks beside the panel leave it open.
  if (event->button() == Qt::LeftButton)
    _close();
}

void FileMenuPopover::tap(std::function<void(LabelEditorController &)> command) {
  // The editor pointer is copied before the close and the command is held by value, so nothing
  // after _close() reads this popover's fields. The guarded copy also skips the command if the
  // editor is gone.
  QPointer<LabelEditorController> editor = _editor;
  _close();
  if (editor)
    command(*editor);
}

void FileMenuPopover::_close() {
  if (_closing)
    return;
  _closing = true;
  const qint64 generation = property(shell::OverlayControllers::GenerationProperty).toLongLong();
  // An unset property converts to 0 as well, so its validity is kept apart from the number;
  // without it the hide gets an empty optional.
  const bool knowsGeneration = property(shell::OverlayControllers::GenerationProperty).isValid();
  // The overlay slot may be destroyed during the fade. The raw pointer below is used only if this
  // token still exists and holds true.
  std::weak_ptr<bool> alive = _overlayControllers.aliveToken();
  shell::OverlayControllers *overlay = &_overlayControllers;
  // Connected only at closing, so the end of the fade in does not hide the menu, and before
  // animateTo(), so that even a fade that finishes at once is caught.
  connect(_animController, &ui_widgets::ClockAnimation::finished, this, [=] {
    if (auto token = alive.lock(); !token || !*token)
      return;
    overlay->hideOverlay(knowsGeneration ? std::optional<qint64>(generation) : std::nullopt);
  });
  _animController->animateTo(0, FadeMs, ui_widgets::easeOutCubic());
}
