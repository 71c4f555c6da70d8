#include "printer_files/ui/users_list_rows.h"

#include "printer_files/users_controller.h"

#include "shell/widgets/file_item_widget.h"

#include <QPointer>
#include <QVBoxLayout>

namespace printer_files_ui {

std::unique_ptr<QWidget> generateWidgetsFromUsersData(UsersController &users) {
  users.rowCounter = 0;
  auto column = std::make_unique<QWidget>();
  if (users.usersData.isEmpty()) {
    return column;
  }
  auto *layout = new QVBoxLayout(column.get());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  QPointer<UsersController> guarded(&users);
  for (const QString &entry : users.usersData) {
    const int index = users.rowCounter++;
    layout->addWidget(
        new ui_widgets::FileItemWidgets({.iconAsset = QStringLiteral("assets/pages/users/user.svg"),
                                         .name = entry,
                                         .selectedFlags = users.usersSelected,
                                         .index = index,
                                         .onSelected =
                                             [guarded, index](int, const QString &) {
                                               if (guarded) {
                                                 guarded->getUsersPermission(index);
                                               }
                                             },
                                         .depth = 2},
                                        column.get()));
  }
  layout->addStretch();
  return column;
}

}  // namespace printer_files_ui
