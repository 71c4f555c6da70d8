#pragma once
// Thin owners of the service control manager's handles.

#include <cstdint>
#include <memory>

#include "foundation/ostring.h"
#include "platform/win_services.h"

class Service {
 public:
  explicit Service(win::SC_HANDLE handle) : handle_(handle) {}
  virtual ~Service();
  Service(const Service &) = delete;
  Service &operator=(const Service &) = delete;

  // 0 without a handle; else asks the service to report (INTERROGATE) and reads its state.
  int QueryState();
  void Start();
  void Stop();

 private:
  win::SC_HANDLE handle_;
};

class ServiceManager {
 public:
  ServiceManager();
  virtual ~ServiceManager();
  ServiceManager(const ServiceManager &) = delete;
  ServiceManager &operator=(const ServiceManager &) = delete;

  bool IsOpen() const { return handle_ != nullptr; }
  // None when the manager is not open or the service cannot be opened.
  std::unique_ptr<Service> OpenService(const OString &name, std::uint32_t access);

 private:
  win::SC_HANDLE handle_ = nullptr;
};
