// The line kinds whose work lives in the upgrade and Plug and Play steps. Until those
// steps are in place each takes its line as follows: upgrade lines are collected (the
// pass finds nothing to do), and settings and Plug and Play updates report failure,
// since nothing was carried out.
#include "engine/script_engine.h"

bool ScriptEngine::UpgradeDevmode(const OString &line) {
  (void)line;
  return false;
}

bool ScriptEngine::UpgradePnp(const OString &line) {
  (void)line;
  return false;
}

std::uint32_t ScriptEngine::Upgrade() {
  return 0;
}
