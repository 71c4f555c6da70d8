#pragma once

#include <QColor>
#include <QString>

class QPainter;
class QRect;

// How the file menu and the welcome screen show one recent document: the file icon,
// the file name cut with an ellipsis and, at its right in smaller type, the name of the
// folder that holds it.
namespace recent_file_entry {

// The last component of the path.
QString fileName(const QString &path);
// The last component of the folder that holds the file.
QString folderName(const QString &path);

struct Look {
  int iconSize = 14;
  int nameSize = 12;
  int folderSize = 10;
  QColor name;
  QColor folder;
};
void paint(QPainter &painter, const QRect &box, const QString &path, const Look &look);

constexpr const char *IconAsset = "assets/pages/qv_script/fileIcon.svg";
// The full path shows as a tooltip after the pointer rests this long.
constexpr qint64 TooltipWaitMs = 500;

}  // namespace recent_file_entry
