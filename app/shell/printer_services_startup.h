#pragma once

class StartupGate;

// What the start-up brings up for the printers: the worker starts, the services the
// command layer gives the layers below it, the printer controllers of the
// registration table (the printer lists, the error database, the status state and
// the connection-status holder), the shell's notices and page hooks, and the gate
// the home page's start-up connection runs through.
namespace printer_services_startup {

// The USB, driver and Ethernet receive worker starts, beside MsgIsolateWorker's.
void registerWorkerStarts();
// The command layer's services, the status port hooks, the raw client's links, the
// shell's notices and the printer link; before the controllers are registered.
void registerServices();
// The status listener of the phone layout takes the phone's part (set before
// provideControllers; the desktop layout's is chosen by the build).
void setPhoneLayout(bool phone);
// The rows of the registration table that the printer subsystems fill.
void provideControllers();
// After the controllers: the services that need them (the status state's printer
// list and sources, the page hooks, the language refresh slots of the shell's controllers).
void registerAfterControllers();

// The start-up gate of the home page's printer bootstrap, over the shell's gate.
StartupGate &startupGate();

// A test aid: with ZANTOR_STATUS_TRACE=1 the program writes one line to standard
// error whenever what the window shows of the current printer changes.
void installStatusTrace();

}  // namespace printer_services_startup
