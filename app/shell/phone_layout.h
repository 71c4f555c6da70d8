#pragma once

#include <QWidget>

#include <functional>
#include <vector>

// What the phone screens put into the start-up in the phone layout. The phone pages'
// module fills it when the program's modules are installed; a start-up in the phone
// layout without it logs that and shows the desktop root.
namespace phone_layout {

struct PhoneStart {
  // Before the shell's own services: the phone's notices replace the shell's.
  std::function<void()> registerServices;
  // After the controller table: the phone shell's controllers.
  std::function<void()> registerControllers;
  // The application's root in the main window.
  std::function<QWidget *()> makeRoot;
};

void setStart(PhoneStart start);
const PhoneStart &start();
bool isProvided();

// Services of the phone modules beside the phone pages (the phone editor's file picker),
// registered right after the phone's own at every start-up in the phone layout.
void addServices(std::function<void()> registerServices);
void registerAddedServices();

}  // namespace phone_layout
