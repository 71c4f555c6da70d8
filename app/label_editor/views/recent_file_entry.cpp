/*
 * Splits a document's path into its file and folder names and paints both beside an icon. The
 * folder is measured and drawn first, because the file name gets only the width it leaves.
 */
#include "label_editor/views/recent_file_entry.h"

#include "shell/widgets/icon_asset.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace recent_file_entry {

QString fileName(const QString &path) {
  return QFileInfo(path).fileName();
}

QString folderName(const QString &path) {
  // path() drops the file name first: "/a/labels/x.qv" gives "labels", while a file directly under
  // the root gives an empty text.
  return QFileInfo(QFileInfo(path).path()).fileName();
}

void paint(QPainter &painter, const QRect &box, const QString &path, const Look &look) {
  painter.save();
  // The integer centre of a box 21 high is row 10; the added 0.5 gives the true middle.
  const QRectF icon(box.left(), box.center().y() - look.iconSize / 2.0 + 0.5, look.iconSize, look.iconSize);
  ui_widgets::paintIcon(painter, QString::fromLatin1(IconAsset), icon, look.name);
  const QFont base = painter.font();
  QFont folderFont = base;
  folderFont.setPixelSize(look.folderSize);
  painter.setFont(folderFont);
  const QFontMetrics folderMetrics = painter.fontMetrics();
  const QString folder = folderName(path);
  const int gap = 8;
  // At most a third of the box: in 240 pixels, a folder measuring 100 gets 80 and is elided.
  const int folderWidth =
      folder.isEmpty() ? 0 : std::min(folderMetrics.horizontalAdvance(folder) + 2, box.width() / 3);
  if (folderWidth > 0) {
    painter.setPen(look.folder);
    const QRect folderBox(box.right() - folderWidth, box.top(), folderWidth, box.height());
    painter.drawText(folderBox, Qt::AlignVCenter | Qt::AlignRight,
                     folderMetrics.elidedText(folder, Qt::ElideRight, folderWidth));
  }
  QFont nameFont = base;
  nameFont.setPixelSize(look.nameSize);
  painter.setFont(nameFont);
  painter.setPen(look.name);
  const int nameLeft = box.left() + look.iconSize + gap;
  const int nameRight = box.right() - (folderWidth > 0 ? folderWidth + gap : 0);
  const QRect nameBox(nameLeft, box.top(), std::max(0, nameRight - nameLeft), box.height());
  painter.drawText(nameBox, Qt::AlignVCenter | Qt::AlignLeft,
                   painter.fontMetrics().elidedText(fileName(path), Qt::ElideRight, nameBox.width()));
  painter.restore();
}

}  // namespace recent_file_entry
