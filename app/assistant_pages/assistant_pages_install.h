#pragma once

// The assistant's screens are handed to the shell when this library is loaded: the
// desktop launcher behind the maintenance page's hook and the phone route "/omi".
namespace assistant_pages_install {

// True once handed over. A program that links this library statically without
// holding it whole names this to keep it.
bool installed();

}  // namespace assistant_pages_install
