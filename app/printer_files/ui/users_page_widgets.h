#pragma once

#include <QWidget>

#include <functional>

class QScrollArea;
class UsersController;

// Small pieces the users page's parts share.
namespace printer_files_ui {

// A plain line of the page: 1 pixel, in the separators' grey; length 0 lets the layout
// choose it.
QWidget *usersPageLine(Qt::Orientation orientation, int length, QWidget *parent);
// A scroll area that moves by drag and shows no scroll bars.
QScrollArea *usersDragScrollArea(QWidget *parent);
// Puts content into a drag area; the content keeps the page's background.
void usersSetScrollContent(QScrollArea *area, QWidget *content);
// The registered users controller, null when there is none.
UsersController *registeredUsers();
// Covers the window with the loading dialog until the returned function runs.
std::function<void()> usersLoadingCover(bool clickClose);

}  // namespace printer_files_ui
