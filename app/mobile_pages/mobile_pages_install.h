#pragma once

// The phone layout's part of the start-up (its services, its controllers and the phone
// shell as the root) is handed to the shell when this library is loaded.
namespace phone_start {

// True once handed over. A program that links this library statically without
// holding it whole names this to keep it.
bool installed();

}  // namespace phone_start
