/*
 * Provides the separator lines, drag-scrolled areas, controller lookup and loading cover that the
 * users page is assembled from; an area made by usersDragScrollArea gets its content through
 * usersSetScrollContent.
 */
#include "printer_files/ui/users_page_widgets.h"

#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "printer_files/users_controller.h"
#include "shell/dialog_loading.h"
#include "shell/widgets/ui_style.h"

#include <QScrollArea>
#include <QScroller>

#include <memory>

namespace printer_files_ui {

QWidget *usersPageLine(Qt::Orientation orientation, int length, QWidget *parent) {
  auto *line = new QWidget(parent);
  line->setAutoFillBackground(true);
  QPalette palette = line->palette();
  palette.setColor(QPalette::Window, QColor::fromRgba(ui_widgets::colors::disabledFill));
  line->setPalette(palette);
  if (orientation == Qt::Horizontal) {
    line->setFixedHeight(1);
    // length counts for horizontal lines only; a vertical line is 1 wide and as tall as its layout
    // makes it.
    if (length > 0) {
      line->setFixedWidth(length);
    }
  } else {
    line->setFixedWidth(1);
  }
  return line;
}

QScrollArea *usersDragScrollArea(QWidget *parent) {
  auto *area = new QScrollArea(parent);
  area->setFrameShape(QFrame::NoFrame);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setWidgetResizable(false);
  area->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  area->viewport()->setAutoFillBackground(false);
  QScroller::grabGesture(area->viewport(), QScroller::LeftMouseButtonGesture);
  return area;
}

void usersSetScrollContent(QScrollArea *area, QWidget *content) {
  // QScrollArea::setWidget takes ownership of the content and turns its autoFillBackground on, so
  // the reset has to come after it.
  area->setWidget(content);
  content->setAutoFillBackground(false);
}

UsersController *registeredUsers() {
  return core::ServiceLocator::instance().tryFind<UsersController>();
}

std::function<void()> usersLoadingCover(bool clickClose) {
  // std::function needs a copyable callable, hence the shared pointer. The returned function also
  // keeps the cover object alive, so the caller must hold on to it until the work is done.
  auto cover =
      std::make_shared<shell::ShowLoadingOverlay>(i18n::tr(QStringLiteral("LoadingRes")), clickClose);
  return [cover] { cover->hide(); };
}

}  // namespace printer_files_ui
