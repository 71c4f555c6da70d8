#pragma once

// The sidebar's pieces for the start-up: the quick-access controller row of the
// controller registration and the home page's sidebar.
namespace sidebar {

// Registers QuickAccessController (started, retitled on a change of language) and
// its settings-card source, unless one is registered.
void registerQuickAccessController();
void install();

}  // namespace sidebar
