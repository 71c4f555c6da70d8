#include "engine/service_manager.h"

#include "platform/win_system.h"

Service::~Service() {
  if (handle_) {
    win::services().CloseServiceHandle(handle_);
  }
}

int Service::QueryState() {
  if (!handle_) {
    return 0;
  }
  win::SERVICE_STATUS status;
  win::services().ControlService(handle_, win::SERVICE_CONTROL_INTERROGATE, &status);
  status = win::SERVICE_STATUS();
  win::services().QueryServiceStatus(handle_, &status);
  return static_cast<int>(status.dwCurrentState);
}

void Service::Start() {
  if (handle_) {
    win::services().StartServiceW(handle_, 0, nullptr);
  }
}

void Service::Stop() {
  if (handle_) {
    win::SERVICE_STATUS status;
    win::services().ControlService(handle_, win::SERVICE_CONTROL_STOP, &status);
  }
}

ServiceManager::ServiceManager()
    : handle_(win::services().OpenSCManagerW(nullptr, nullptr, win::SC_MANAGER_ALL_ACCESS)) {}

ServiceManager::~ServiceManager() {
  if (handle_) {
    win::services().CloseServiceHandle(handle_);
  }
}

std::unique_ptr<Service> ServiceManager::OpenService(const OString &name, std::uint32_t access) {
  if (!handle_) {
    return nullptr;
  }
  win::SC_HANDLE service = win::services().OpenServiceW(handle_, name.GetWide(), access);
  return service ? std::make_unique<Service>(service) : nullptr;
}
