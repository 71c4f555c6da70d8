/*
 * Paints the details panel straight from the shared files controller and keeps no copy of its
 * state. A change signal schedules a repaint, and paintEvent then looks up the first ticked entry
 * and asks the display rules for its texts and icon. Painting, cursor and clicks take the two
 * action areas from the same rect methods, so the three agree. A click starts a controller task
 * without waiting for it and without naming an entry.
 */
#include "printer_files/ui/files_details.h"

#include "printer_files/file_display_rules.h"
#include "printer_files/files_controller.h"

#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "printers/printer_page_hooks.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/ui_style.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QTextOption>

FilesDetails::FilesDetails(QWidget *parent)
    : QWidget(parent), _files(core::ServiceLocator::instance().find<file_management::FilesController>()) {
  // The extra pixel is the divider at x = 0; the content column starts at x = 1, so the panel is
  // 250 wide.
  setFixedWidth(Width + 1);
  // Without tracking, Qt sends move events only while a button is held, and the hand cursor would
  // not appear on plain hovering.
  setMouseTracking(true);
  connect(&_files, &file_management::FilesController::changed, this, qOverload<>(&QWidget::update));
}

bool FilesDetails::showsDetails() const {
  return _files.isShowDetails;
}

// Ticks and entries are separate containers, so the index is checked against the list: a first
// tick at 3 with three entries gives -1. Callers index the list only after ruling out a negative
// result.
int FilesDetails::describedIndex() const {
  const int i = file_display_rules::firstSelected(_files.fileSelected);
  return i >= 0 && std::size_t(i) < _files.fileList.size() ? i : -1;
}

// Has a side effect: ticks left over an empty list switch the details off in the controller.
// paintEvent gets here through filesIcon and getMsg, so this can happen while painting. With no
// tick at all the flag is left alone, because that test comes first.
QString FilesDetails::fileType() {
  if (!_files.fileSelected.contains(true)) {
    return {};
  }
  if (_files.fileList.empty()) {
    _files.updateIsShowDetails(false);
    return {};
  }
  const int i = describedIndex();
  return i < 0 ? QString() : file_display_rules::kindText(_files.fileList[std::size_t(i)]);
}

QString FilesDetails::filesIcon() {
  return file_display_rules::kindIcon(fileType());
}

QString FilesDetails::getMsg() {
  const int i = describedIndex();
  const QString kind = fileType();
  return file_display_rules::generalText(i < 0 ? nullptr : &_files.fileList[std::size_t(i)], kind,
                                         !globals::isNonChineseLanguage);
}

QString FilesDetails::shownName() const {
  const int i = describedIndex();
  return i < 0 ? QString() : file_display_rules::displayName(_files.fileList[std::size_t(i)]);
}

QString FilesDetails::shownTime() const {
  const int i = describedIndex();
  if (i < 0) {
    return {};
  }
  const auto &entry = _files.fileList[std::size_t(i)];
  // A missing or non-string time becomes an empty text, which still goes through dateFormat. The
  // type test has to come before get, which throws on a value of another type.
  const auto it = entry.find("lastChangeTime");
  const QString text =
      it != entry.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
  return file_display_rules::dateFormat(text, !globals::isNonChineseLanguage);
}

// The offsets repeat the vertical layout of paintEvent and must change with it. The top is 26 + 38
// + 10 + 1 + 150 + 1 + 20 = 246, so save covers 246 to 276 and delete, 35 lower, 281 to 311; the 5
// pixels between belong to neither.
QRectF FilesDetails::downloadRect() const {
  return QRectF(1 + 20, 26 + 38 + 10 + 1 + 150 + 1 + 20, 210, 30);
}

QRectF FilesDetails::deleteRect() const {
  return downloadRect().translated(0, 35);
}

void FilesDetails::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor rule = QColor::fromRgba(ui_widgets::colors::disabledFill);
  const QColor grey = QColor::fromRgba(ui_widgets::colors::iconGrey);
  p.fillRect(QRectF(0, 0, 1, height()), rule);
  const QRectF column(1, 0, Width, height());
  if (!_files.isShowDetails) {
    const QFont title = ui_widgets::uiFont(13, 600);
    const QFont small = ui_widgets::uiFont(11);
    const qreal group = 60 + 21 + 18 + 2 + 16;
    // Centres the 117 high group in the height less 50, which puts it 25 above the true middle: at
    // a height of 617, top is (617 - 50 - 117) / 2 = 225.
    const qreal top = (height() - 50 - group) / 2;
    ui_widgets::paintIcon(p, QStringLiteral("assets/pages/file_manage/nothingSelected.svg"),
                          QRectF(column.center().x() - 30, top, 60, 60), grey);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRectF(column.left(), top + 60 + 21, Width, 18), Qt::AlignCenter,
               i18n::tr(QStringLiteral("nothingSelected")));
    p.setFont(small);
    p.setPen(grey);
    p.drawText(QRectF(column.left(), top + 60 + 21 + 18 + 2, Width, 16), Qt::AlignCenter,
               i18n::tr(QStringLiteral("selectAFile")));
    return;
  }
  auto *self = const_cast<FilesDetails *>(this);
  const QString icon = self->filesIcon();
  const qreal left = column.left() + 20;
  qreal y = 26;
  ui_widgets::paintIcon(p, icon, QRectF(left, y + 4, 26, 30), Qt::white);
  const QFont nameFont = ui_widgets::uiFont(12);
  const QFont timeFont = ui_widgets::uiFont(11);
  p.setFont(nameFont);
  p.setPen(Qt::white);
  p.drawText(QRectF(left + 38, y, 180, 19), Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetricsF(nameFont).elidedText(shownName(), Qt::ElideRight, 180));
  p.setFont(timeFont);
  p.setPen(grey);
  p.drawText(QRectF(left + 38, y + 19, 180, 19), Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetricsF(timeFont).elidedText(shownTime(), Qt::ElideRight, 180));
  y += 38 + 10;
  p.fillRect(QRectF(left, y, 210, 1), rule);
  y += 1 + 10;
  p.setFont(ui_widgets::uiFont(11, 600));
  p.setPen(Qt::white);
  p.drawText(QRectF(left, y, 210, 16), Qt::AlignLeft | Qt::AlignVCenter,
             i18n::tr(QStringLiteral("DEF_LANG_GENERAL")) + QLatin1Char(':'));
  y += 16 + 5.5;
  p.setFont(ui_widgets::uiFont(11));
  p.setPen(grey);
  QTextOption wrap(Qt::AlignLeft | Qt::AlignTop);
  wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  wrap.setTabStopDistance(24);
  // y is 106.5 here, so the text box is 246 - 21 - 106.5 = 118.5 high and ends 1 pixel above the
  // rule at 226.
  p.drawText(QRectF(left, y, 210, downloadRect().top() - 21 - y), self->getMsg(), wrap);
  p.fillRect(QRectF(left, downloadRect().top() - 20, 210, 1), rule);
  const QRectF down = downloadRect();
  ui_widgets::paintIcon(p, QStringLiteral("assets/pages/file_manage/download.svg"),
                        QRectF(down.left(), down.center().y() - 6, 12, 12), Qt::white);
  p.setFont(ui_widgets::uiFont(12));
  p.setPen(Qt::white);
  p.drawText(down.adjusted(22, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, i18n::tr(QStringLiteral("save")));
  const QRectF del = deleteRect();
  const QColor red = ui_widgets::withOpacity(QColor::fromRgba(ui_widgets::colors::deleteRed), 0.9);
  ui_widgets::paintIcon(p, QStringLiteral("assets/pages/file_manage/delete.svg"),
                        QRectF(del.left(), del.center().y() - 6, 12, 12), red);
  p.setPen(red);
  p.drawText(del.adjusted(22, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, i18n::tr(QStringLiteral("delete")));
}

void FilesDetails::mouseMoveEvent(QMouseEvent *event) {
  const bool onAction = _files.isShowDetails && (downloadRect().contains(event->position()) ||
                                                 deleteRect().contains(event->position()));
  setCursor(onAction ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void FilesDetails::mouseReleaseEvent(QMouseEvent *event) {
  if (!_files.isShowDetails || event->button() != Qt::LeftButton) {
    return;
  }
  if (downloadRect().contains(event->position())) {
    printer_hooks::runDetached(_files.downloadFile(), QStringLiteral("FilesDetails download"));
  } else if (deleteRect().contains(event->position())) {
    printer_hooks::runDetached(_files.deleteFile(), QStringLiteral("FilesDetails delete"));
  }
}
