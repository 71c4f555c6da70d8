#pragma once

namespace command {

// Registers what the command layer provides to the layers below it (the reply
// link, hooks of the transports) in the service locator. Called once at start-up.
void registerServices();

}  // namespace command
