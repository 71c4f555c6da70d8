// The line kinds whose work lives in the install, upgrade, removal and Plug and Play
// steps. Until those steps are in place each takes its line as follows: install and
// upgrade lines are collected (the passes find nothing to do), and removals, settings
// and Plug and Play updates report failure, since nothing was carried out.
#include "engine/script_engine.h"

bool ScriptEngine::ProcessInstallLine(const OString &ticketLine, const OString &line) {
  (void)line;
  installLines_.Add(ticketLine);
  return true;
}

bool ScriptEngine::ProcessRemoveLine(const OString &line) {
  (void)line;
  return false;
}

bool ScriptEngine::UpgradeDevmode(const OString &line) {
  (void)line;
  return false;
}

bool ScriptEngine::UpgradePnp(const OString &line) {
  (void)line;
  return false;
}

bool ScriptEngine::CreateTavrineTcpIpPort(const OString &line) {
  (void)line;
  return false;
}

std::uint32_t ScriptEngine::Upgrade() {
  return 0;
}

std::uint32_t ScriptEngine::Install(bool fromCommandLine) {
  (void)fromCommandLine;
  return 0;
}
