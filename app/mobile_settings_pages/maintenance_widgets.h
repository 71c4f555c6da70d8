#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

// The pieces the phone's maintenance pages share: their colours, the app bar, the
// pictures from the program's resources and the drawn status marks.
namespace maintenance_widgets {

inline const QColor kAlarmOrange{0xFF, 0x8A, 0x00};
inline const QColor kHealthyGreen{0x22, 0xB5, 0x73};
inline const QColor kMarkerBlue{0x1E, 0x7B, 0xF2};
inline const QColor kDividerGrey{0xE5, 0xE7, 0xEB};
// The scroll bar of the pages' lists: thin, on the page's own background.
inline constexpr const char *kThinScrollBar =
    "QScrollArea { background: transparent; } "
    "QScrollBar:vertical { background: transparent; width: 4px; margin: 0; } "
    "QScrollBar::handle:vertical { background: #C4C8CF; border-radius: 2px; min-height: 24px; } "
    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; } "
    "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }";

// The app bar: a back control that pops the phone page, the centred title and an
// optional control on the right (the bar keeps the title centred without one).
QWidget *appBar(QWidget *page, const QString &title, QWidget *right = nullptr);
// Pops page from the phone shell it is in; popToFirst goes back to the shell's first page.
void popPage(QWidget *page);
void popToFirst(QWidget *page);
// A raster or SVG picture of the resources (or the working folder) drawn to fit size;
// a null pixmap when neither holds a picture there.
QPixmap picture(const QString &path, QSize size);
// The warning mark tinted, the outlined check circle, a filled dot.
QPixmap tintedSvg(const QString &path, QSize size, const QColor &color);
QPixmap checkCircle(int side, const QColor &color);
QPixmap dot(int side, const QColor &color);
QPixmap calendar(int side, const QColor &color);
// A thin horizontal line.
QWidget *divider(QWidget *parent = nullptr, int thickness = 1);
// A flat text control with a forward arrow.
QPushButton *forwardButton(const QString &text, QWidget *parent = nullptr);

}  // namespace maintenance_widgets
