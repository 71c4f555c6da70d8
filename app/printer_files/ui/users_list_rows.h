#pragma once

#include <QWidget>

#include <memory>

class UsersController;

namespace printer_files_ui {

// The rows of the users page's account list: one file row per entry of usersData, in
// order, highlighted while its selection flag is set; a press loads that entry's
// permissions. An empty widget when the list is empty.
std::unique_ptr<QWidget> generateWidgetsFromUsersData(UsersController &users);

}  // namespace printer_files_ui
