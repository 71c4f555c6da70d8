/*
 * Shows a title, two action cards and a list of recent files, all painted in a fixed dark palette.
 * The constructor builds the title and cards once and leaves an empty column for the list.
 * rebuildRecent() fills that column at the start and again whenever the files controller emits
 * changed, replacing heading, frame and rows as a whole. Taps on cards and rows go to the editor
 * through a QPointer and are ignored once it is destroyed.
 */
#include "label_editor/views/welcome_screen.h"

#include "i18n/app_localization.h"
#include "label_editor/editor/files_controller.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/tab_manager.h"
#include "label_editor/views/editor_file_commands.h"
#include "label_editor/views/recent_file_entry.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/tooltip_custom.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

const QColor kWelcomeBack(0x1F, 0x1E, 0x1D);
const QColor kWelcomeCard(0x2C, 0x2B, 0x2A);
const QColor kWelcomeCardHover(0x3A, 0x39, 0x38);
const QColor kWelcomeFrame(0x46, 0x44, 0x42);
const QColor kWelcomeText(0xE6, 0xE6, 0xE6);
const QColor kWelcomeDim(0x8E, 0x8E, 0x8E);

// The colour goes in through the palette's WindowText role, which QLabel uses for its text, so no
// style sheet is needed.
QLabel *welcomeLabel(const QString &text, int pixelSize, const QColor &colour, QWidget *parent,
                     bool bold = false) {
  auto *made = new QLabel(text, parent);
  QFont font = made->font();
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  made->setFont(font);
  QPalette colours = made->palette();
  colours.setColor(QPalette::WindowText, colour);
  made->setPalette(colours);
  return made;
}

}  // namespace

namespace welcome_screen {

ActionCard::ActionCard(QString icon, QString label, std::function<void()> onTap, QWidget *parent)
    : HoverTapWidget(std::move(onTap), parent), _icon(std::move(icon)), _label(std::move(label)) {
  setFixedSize(sizeHint());
}

void ActionCard::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(kWelcomeFrame);
  p.setBrush(isHovered() ? kWelcomeCardHover : kWelcomeCard);
  // Insetting by half a pixel centres the 1 px frame line on pixel centres and keeps it inside the
  // widget; on the bare rectangle half of it would be clipped.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
  // The icon is centred across the card and covers y 24 to 56, leaving 10 px before the label box
  // at y 66.
  ui_widgets::paintIcon(p, _icon, QRectF((width() - 32) / 2.0, 24, 32, 32), kWelcomeText);
  QFont font = p.font();
  font.setPixelSize(13);
  p.setFont(font);
  p.setPen(kWelcomeText);
  // The text is cut to the same width as its box, 8 px in from each side, so a long translation
  // ends in an ellipsis and is not clipped.
  p.drawText(QRect(8, 66, width() - 16, 24), Qt::AlignCenter,
             p.fontMetrics().elidedText(_label, Qt::ElideRight, width() - 16));
}

// The path argument has been moved from by the time the tooltip is made, so the tooltip reads the
// member; _path must stay declared before _tooltip in the class, since that order decides
// initialisation.
RecentFileRow::RecentFileRow(QString path, bool separatorBelow, std::function<void()> onTap, QWidget *parent)
    : HoverTapWidget(std::move(onTap), parent),
      _path(std::move(path)),
      _separator(separatorBelow),
      _tooltip(new ui_widgets::TooltipHover(this, _path)) {
  _tooltip->setWaitMs(recent_file_entry::TooltipWaitMs);
  setFixedHeight(Height);
}

void RecentFileRow::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (isHovered())
    p.fillRect(rect(), kWelcomeCardHover);
  recent_file_entry::paint(
      p, rect().adjusted(14, 0, -14, 0), _path,
      {.iconSize = 16, .nameSize = 13, .folderSize = 11, .name = kWelcomeText, .folder = kWelcomeDim});
  // Drawn last so that the hover fill does not cover the line.
  if (_separator)
    p.fillRect(QRect(0, height() - 1, width(), 1), kWelcomeFrame);
}

}  // namespace welcome_screen

WelcomeScreen::WelcomeScreen(LabelEditorController *editor, QWidget *parent)
    : QWidget(parent), _editor(editor) {
  setObjectName(QStringLiteral("welcomeScreen"));
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(0);
  // Spare height is shared 1 to 2 with the stretch at the bottom: of 300 px left over, 100 go
  // above the title and 200 below the list, so the content sits above the middle.
  column->addStretch(1);
  _title = welcomeLabel(i18n::tr(QStringLiteral("welcomeTitle")), 26, kWelcomeText, this, true);
  _title->setAlignment(Qt::AlignCenter);
  column->addWidget(_title, 0, Qt::AlignHCenter);
  column->addSpacing(32);

  auto *cards = new QHBoxLayout;
  cards->setSpacing(24);
  cards->addStretch(1);
  QPointer<LabelEditorController> owner(editor);
  _cards.append(new welcome_screen::ActionCard(
      QStringLiteral("assets/label_editor/add_plus.svg"), i18n::tr(QStringLiteral("newFile")),
      [owner] {
        if (owner)
          owner->tabManager()->addTab();
      },
      this));
  _cards.append(new welcome_screen::ActionCard(
      QStringLiteral("assets/label_editor/folder_open.svg"), i18n::tr(QStringLiteral("openFile")),
      [owner] {
        if (owner)
          label_editor::editor_file_commands::importFile(*owner);
      },
      this));
  for (welcome_screen::ActionCard *card : std::as_const(_cards))
    cards->addWidget(card);
  cards->addStretch(1);
  column->addLayout(cards);
  column->addSpacing(36);

  // Has to exist before rebuildRecent() runs at the end of the constructor; it stays in place
  // while its contents are replaced.
  _recentColumn = new QVBoxLayout;
  _recentColumn->setSpacing(8);
  column->addLayout(_recentColumn);
  column->addStretch(2);

  if (editor)
    connect(editor->computerFiles(), &label_editor::FilesController::changed, this,
            &WelcomeScreen::rebuildRecent);
  rebuildRecent();
}

WelcomeScreen::~WelcomeScreen() = default;

// Drops the old list and builds a new one from the controller's current entries. Without an editor
// or without recent files it stops after the clearing, leaving heading and frame null and no rows.
void WelcomeScreen::rebuildRecent() {
  // Later: the row that was clicked may be the one asking for this.
  for (QWidget *old : {static_cast<QWidget *>(_heading), _frame}) {
    if (old) {
      // Deferred deletion waits for the event loop, so the old widgets are hidden at once to keep
      // them from showing beside the new ones.
      old->hide();
      old->deleteLater();
    }
  }
  _heading = nullptr;
  _frame = nullptr;
  // Only the pointers are dropped here; the row widgets are children of the old frame and are
  // destroyed with it.
  _rows.clear();
  if (!_editor || _editor->computerFiles()->recentFiles.isEmpty())
    return;
  _heading = welcomeLabel(i18n::tr(QStringLiteral("recentFiles")), 13, kWelcomeDim, this);
  _heading->setFixedWidth(ListWidth);
  _recentColumn->addWidget(_heading, 0, Qt::AlignHCenter);
  _frame = new QWidget(this);
  _frame->setObjectName(QStringLiteral("welcomeRecentFrame"));
  _frame->setFixedWidth(ListWidth);
  // Selecting by object name keeps the border on the frame itself; a plain QWidget rule would also
  // match child widgets.
  _frame->setStyleSheet(
      QStringLiteral("QWidget#welcomeRecentFrame { border: 1px solid #464442; border-radius: 6px; }"));
  auto *rows = new QVBoxLayout(_frame);
  // One pixel on each side keeps the rows from painting over the frame's border.
  rows->setContentsMargins(1, 1, 1, 1);
  rows->setSpacing(0);
  // mid() returns what there is when the list is shorter than the limit, so no length check is
  // needed.
  const QStringList shown = _editor->computerFiles()->recentFiles.mid(0, RecentLimit);
  QPointer<LabelEditorController> owner(_editor);
  for (int i = 0; i < shown.size(); ++i) {
    // Copied so that the tap handler keeps its own path after the list has gone out of scope.
    const QString path = shown[i];
    // Every row but the last gets a separator: with three files, rows 0 and 1 have one and row 2
    // does not, as 2 + 1 is not below 3.
    auto *row = new welcome_screen::RecentFileRow(
        path, i + 1 < shown.size(),
        [owner, path] {
          if (owner)
            label_editor::editor_file_commands::openRecent(*owner, path);
        },
        _frame);
    _rows.append(row);
    rows->addWidget(row);
  }
  _recentColumn->addWidget(_frame, 0, Qt::AlignHCenter);
}

void WelcomeScreen::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.fillRect(rect(), kWelcomeBack);
}
