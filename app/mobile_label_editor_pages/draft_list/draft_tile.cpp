/*
 * Paints and operates one draft row, whose look is fixed by the values copied in the constructor.
 * The first paint decodes the thumbnail once, and later paints reuse it. Left presses go through a
 * small state of pressed, long-pressed and start point, which ends in a tap, a cancelled press or
 * the menu. The more button, a long press and a context-menu event all meet in showContextMenu,
 * and a chosen entry reaches its callback through onMenuAction. Callbacks may delete the row, so
 * they run last.
 */
#include "mobile_label_editor_pages/draft_list/draft_tile.h"

#include "core/timer.h"
#include "i18n/app_localization.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/icon_asset.h"

#include <QContextMenuEvent>
#include <QImageReader>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {

constexpr int kDraftTileHeight = 84;
// In design units, so the pixel width follows the window, unlike the row height above.
constexpr double kDraftThumbWidthUnits = 72;
// A press that moves further than this is a scroll, not a tap or a long press.
constexpr int kDraftTileSlopPx = 10;

const QColor kDraftTileHighlight(0x1F, 0x6F, 0xEB);
const QColor kDraftTileWarning(0xE5, 0x48, 0x4D);

// One counter shared by all tiles of the process.
int &draftTileDecodes() {
  static int decodes = 0;
  return decodes;
}

}  // namespace

// The order is a contract: showContextMenu pairs these values by index with its texts and icons,
// and onMenuAction compares against the same positions.
const QStringList &DraftTile::menuValues() {
  static const QStringList values{QStringLiteral("rename"), QStringLiteral("duplicate"),
                                  QStringLiteral("delete")};
  return values;
}

int DraftTile::decodeCount() {
  return draftTileDecodes();
}

void DraftTile::resetDecodeCount() {
  draftTileDecodes() = 0;
}

DraftTile::DraftTile(const LabelDraftRecord &draft, QString detail, bool selectionMode, bool selected,
                     Actions actions, QWidget *parent)
    : QWidget(parent),
      _id(draft.id),
      _name(draft.name.trimmed().isEmpty() ? i18n::tr(QStringLiteral("mobileLabelEditorUnnamedLabel"))
                                           : draft.name),
      _detail(std::move(detail)),
      _thumbPath(draft.thumbPath),
      _hasContent(draft.content != nullptr),
      _selectionMode(selectionMode),
      _selected(selected),
      _actions(std::move(actions)) {
  setObjectName(QStringLiteral("draftRow_") + draft.id);
  setFixedHeight(kDraftTileHeight);
  setCursor(Qt::PointingHandCursor);
  _longPress = new core::Timer(this);
  _longPress->setSingleShot(true);
  _longPress->setInterval(kLongPressMs);
  // _longPressed is set before the menu opens, so that the release which follows is not also taken
  // as a tap.
  connect(_longPress, &core::Timer::timeout, this, [this] {
    if (_pressed && !_selectionMode) {
      _longPressed = true;
      showContextMenu(mapToGlobal(_pressAt));
    }
  });
  // Selection mode has no more button, so _more stays null and code that uses it has to check.
  if (!_selectionMode) {
    _more = new QToolButton(this);
    _more->setObjectName(QStringLiteral("draftRowMore"));
    _more->setText(QStringLiteral("⋯"));
    _more->setAutoRaise(true);
    _more->setFixedSize(36, 36);
    _more->setStyleSheet(QStringLiteral("QToolButton { color: #CCCCCC; font-size: 20px; border: none; }"));
    connect(_more, &QToolButton::clicked, this,
            [this] { showContextMenu(_more->mapToGlobal(QPoint(0, _more->height()))); });
  }
}

// The box is as wide as the design width asks, but its height stops at 72, which leaves 6 above
// and below. A side of 80 gives 80 x 72 at top 6; a side of 60 gives 60 x 60 at top 12. In
// selection mode it starts at 44, 10 to the right of the check mark that ends at 34.
QRect DraftTile::thumbBox() const {
  const int side = qRound(ui_widgets::DesignUnits::of(this).w(kDraftThumbWidthUnits));
  const int left = _selectionMode ? 44 : 12;
  return QRect(left, (height() - std::min(side, height() - 12)) / 2, side, std::min(side, height() - 12));
}

void DraftTile::decodeThumbnail() {
  // Set before anything can fail, so a missing or unreadable file is tried once and not at each
  // repaint.
  _decoded = true;
  if (!_thumbPath || _thumbPath->isEmpty()) {
    return;
  }
  ++draftTileDecodes();
  // Decoded at the width it is shown at in physical pixels, not at its stored size.
  const int widthPx =
      qRound(ui_widgets::DesignUnits::of(this).w(kDraftThumbWidthUnits) * devicePixelRatioF());
  QImageReader reader(*_thumbPath);
  const QSize stored = reader.size();
  // The height follows the stored proportions: 400 x 200 at a target width of 144 becomes 144 x
  // 72. At least one row is kept for very flat images. If the reader can't tell the size up front,
  // the image is read unscaled.
  if (stored.isValid() && stored.width() > 0 && widthPx > 0) {
    reader.setScaledSize(
        QSize(widthPx, std::max(1, qRound(stored.height() * double(widthPx) / stored.width()))));
  }
  _thumb = reader.read();  // null when missing or unreadable: the fallback icon shows
  if (!_thumb.isNull()) {
    // Marks the pixels as physical, so that paintEvent gets the size in logical units from
    // deviceIndependentSize.
    _thumb.setDevicePixelRatio(devicePixelRatioF());
  }
}

void DraftTile::paintEvent(QPaintEvent *) {
  // Only rows that are painted, those on screen, decode their thumbnail.
  if (!_decoded) {
    decodeThumbnail();
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal border = _selected ? 1.5 : 1.0;
  // Insetting by half the border keeps the whole stroke inside the widget, for the thin and the
  // thick border alike.
  const QRectF card = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
  painter.setPen(QPen(_selected ? kDraftTileHighlight : QColor(0x44, 0x44, 0x44), border));
  painter.setBrush(QColor(0x2A, 0x2A, 0x2A));
  painter.drawRoundedRect(card, 10, 10);

  if (_selectionMode) {
    const QRectF mark(12, height() / 2.0 - 11, 22, 22);
    painter.setPen(QPen(_selected ? kDraftTileHighlight : QColor(0x88, 0x88, 0x88), 1.5));
    painter.setBrush(_selected ? kDraftTileHighlight : Qt::transparent);
    painter.drawEllipse(mark);
    if (_selected) {
      QPainterPath tick;
      tick.moveTo(mark.left() + 6, mark.center().y());
      tick.lineTo(mark.left() + 10, mark.bottom() - 7);
      tick.lineTo(mark.right() - 5, mark.top() + 7);
      painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      painter.setBrush(Qt::NoBrush);
      painter.drawPath(tick);
    }
  }

  const QRect box = thumbBox();
  painter.setPen(Qt::NoPen);
  // A null image covers drafts without a thumbnail path as well as failed decodes; both get the
  // dark box with an icon.
  if (!_thumb.isNull()) {
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(box, 6, 6);
    // The whole image is fitted without cropping, and the white box shows through beside it. A 72
    // x 36 image in a 72 x 72 box leaves 18 above and below, give or take the pixel rounding.
    const QSizeF shown = _thumb.deviceIndependentSize().scaled(box.size(), Qt::KeepAspectRatio);
    const QRectF target(box.center().x() - shown.width() / 2 + 0.5,
                        box.center().y() - shown.height() / 2 + 0.5, shown.width(), shown.height());
    painter.drawImage(target, _thumb);
  } else {
    painter.setBrush(QColor(0x1A, 0x1A, 0x1A));
    painter.drawRoundedRect(box, 6, 6);
    const QRectF icon = QRectF(box).adjusted(box.width() * 0.28, box.height() * 0.28, -box.width() * 0.28,
                                             -box.height() * 0.28);
    if (_hasContent) {
      // A document: a page with lines.
      painter.setPen(QPen(QColor(0x99, 0x99, 0x99), 1.5));
      painter.setBrush(Qt::NoBrush);
      painter.drawRoundedRect(icon, 2, 2);
      // The three lines lie at one, two and three quarters of the page height.
      for (int i = 1; i <= 3; ++i) {
        const qreal y = icon.top() + icon.height() * i / 4.0;
        painter.drawLine(QPointF(icon.left() + 4, y), QPointF(icon.right() - 4, y));
      }
    } else {
      ui_widgets::paintIcon(painter, QStringLiteral("assets/mobile/labelEditor/label_noContent.svg"), icon,
                            QColor());
    }
  }

  const int textLeft = box.right() + 12;
  // In normal mode the text stops where the more button begins: 12 margin, 36 button, and 20 for
  // the 16-wide arrow with its gap of 4. At a width of 360 the text ends at 292, the button fills
  // 292 to 328 and the arrow 332 to 348. These numbers must change together with resizeEvent.
  const int textRight = _selectionMode ? width() - 12 : width() - 12 - 36 - 20;
  QFont nameFont = font();
  nameFont.setBold(true);
  nameFont.setPixelSize(15);
  painter.setFont(nameFont);
  painter.setPen(Qt::white);
  // The two text lines sit around the middle of the row: in a height of 84 the name takes 20 to 42
  // and the detail 44 to 62.
  const QRect nameBox(textLeft, height() / 2 - 22, textRight - textLeft, 22);
  painter.drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(nameFont).elidedText(_name, Qt::ElideRight, nameBox.width()));
  QFont detailFont = font();
  detailFont.setPixelSize(12);
  painter.setFont(detailFont);
  painter.setPen(QColor(0x99, 0x99, 0x99));
  const QRect detailBox(textLeft, height() / 2 + 2, textRight - textLeft, 18);
  painter.drawText(detailBox, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(detailFont).elidedText(_detail, Qt::ElideRight, detailBox.width()));

  if (!_selectionMode) {
    ui_widgets::paintIcon(painter, QStringLiteral("assets/mobile/labelEditor/icon_rightArrow.svg"),
                          QRectF(width() - 12 - 16, height() / 2.0 - 8, 16, 16), QColor());
  }
}

void DraftTile::resizeEvent(QResizeEvent *) {
  // The button is placed by hand because the row has no layout; its right edge stays 4 away from
  // the painted arrow.
  if (_more) {
    _more->move(width() - 12 - 16 - 4 - _more->width(), (height() - _more->height()) / 2);
  }
}

void DraftTile::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  _pressed = true;
  _longPressed = false;
  _pressAt = event->position().toPoint();
  // The timer runs only in normal mode, so holding a row in selection mode still ends as a toggle.
  if (!_selectionMode) {
    _longPress->start();
  }
}

void DraftTile::mouseMoveEvent(QMouseEvent *event) {
  // The distance is the sum of both axes: 6 across and 5 down make 11 and cancel the press, while
  // exactly 10 does not. Moving back does not revive it, since _pressed stays false until the next
  // press.
  if (_pressed && (event->position().toPoint() - _pressAt).manhattanLength() > kDraftTileSlopPx) {
    _pressed = false;
    _longPress->stop();
  }
}

void DraftTile::mouseReleaseEvent(QMouseEvent *event) {
  // A tap needs a press that was neither cancelled by movement nor used for the menu, and a
  // release inside the row.
  const bool tap = _pressed && !_longPressed && event->button() == Qt::LeftButton &&
                   rect().contains(event->position().toPoint());
  _pressed = false;
  _longPress->stop();
  if (!tap) {
    return;
  }
  const auto &action = _selectionMode ? _actions.onToggleSelect : _actions.onOpen;
  if (action) {
    action();  // may rebuild the list and delete this row: nothing after it
  }
}

void DraftTile::contextMenuEvent(QContextMenuEvent *event) {
  // Accepted in both modes, so the event does not travel on to the parent even when no menu opens.
  event->accept();
  if (!_selectionMode) {
    showContextMenu(event->globalPos());
  }
}

void DraftTile::showContextMenu(const QPoint &globalPoint) {
  if (_selectionMode) {
    return;
  }
  // A menu still open is closed before it is replaced. Menus delete themselves on close, and the
  // QPointer then turns null by itself.
  if (_menu) {
    _menu->close();
  }
  _menu = new QMenu(this);
  _menu->setObjectName(QStringLiteral("draftRowMenu"));
  _menu->setAttribute(Qt::WA_DeleteOnClose);
  _menu->setStyleSheet(
      QStringLiteral("QMenu { background: #2C2C2C; color: white; border: 1px solid #444; "
                     "padding: 4px; } QMenu::item { padding: 8px 24px; } "
                     "QMenu::item:selected { background: #3A3A3A; }"));
  // Texts and icons must have the same length and order as menuValues(); index 2, delete, also
  // selects the warning colour.
  const QStringList keys{QStringLiteral("rename"), QStringLiteral("mobileLabelEditorDuplicateDraft"),
                         QStringLiteral("DEF_LANG_DELETE")};
  const QStringList icons{QStringLiteral("assets/mobile/labelEditor/builtin_edit.svg"),
                          QStringLiteral("assets/mobile/labelEditor/icon_duplicate.svg"),
                          QStringLiteral("assets/mobile/labelEditor/icon_delete.svg")};
  for (int i = 0; i < menuValues().size(); ++i) {
    QAction *entry = _menu->addAction(i18n::tr(keys[i]));
    entry->setData(menuValues()[i]);
    // The delete entry's icon in the warning colour.
    QPixmap icon(QSize(18, 18) * devicePixelRatioF());
    icon.setDevicePixelRatio(devicePixelRatioF());
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    // If the icon can't be painted, the entry keeps its text and goes without an icon.
    if (ui_widgets::paintIcon(painter, icons[i], QRectF(0, 0, 18, 18),
                              i == 2 ? kDraftTileWarning : QColor(Qt::white))) {
      entry->setIcon(QIcon(icon));
    }
  }
  connect(_menu, &QMenu::triggered, this, [this](QAction *chosen) {
    // The value is copied out now because the menu and its actions may be gone when the queued
    // call runs. With the row as context, Qt discards that call if the row is destroyed first.
    const QString value = chosen->data().toString();
    // After the menu has closed: the action may rebuild the list.
    QMetaObject::invokeMethod(
        this, [this, value] { onMenuAction(value); }, Qt::QueuedConnection);
  });
  _menu->popup(globalPoint);
}

void DraftTile::onMenuAction(const QString &value) {
  // Stays null for an unknown value, which is then ignored, as is an entry whose callback is
  // empty.
  const std::function<void()> *action = nullptr;
  if (value == menuValues()[0]) {
    action = &_actions.onRename;
  } else if (value == menuValues()[1]) {
    action = &_actions.onDuplicate;
  } else if (value == menuValues()[2]) {
    action = &_actions.onDelete;
  }
  if (action && *action) {
    const std::function<void()> run = *action;  // the row may go while it runs
    run();
  }
}
