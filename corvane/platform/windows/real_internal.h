#pragma once
// Shared by the Windows implementation: the platform's types before <windows.h>, and
// the casts between the two (same layouts, checked where it matters).

#include "platform/win_system.h"

// clang-format off
#include <windows.h>
#include <sddl.h>
// clang-format on

#include <memory>

namespace win::real {

inline const wchar_t *W(LPCWSTR s) {
  return reinterpret_cast<const wchar_t *>(s);
}
inline wchar_t *W(LPWSTR s) {
  return reinterpret_cast<wchar_t *>(s);
}
inline ::HANDLE H(HANDLE h) {
  return reinterpret_cast<::HANDLE>(h);
}
inline HANDLE H(::HANDLE h) {
  return reinterpret_cast<HANDLE>(h);
}
inline ::HKEY K(HKEY k) {
  return reinterpret_cast<::HKEY>(k);
}
inline ::FILETIME *F(FILETIME *t) {
  return reinterpret_cast<::FILETIME *>(t);
}
inline const ::FILETIME *F(const FILETIME *t) {
  return reinterpret_cast<const ::FILETIME *>(t);
}

// A SECURITY_ATTRIBUTES of the system made from the layer's string form.
class Security {
 public:
  explicit Security(const SECURITY_ATTRIBUTES *sa) {
    if (!sa) {
      return;
    }
    attrs_.nLength = sizeof(::SECURITY_ATTRIBUTES);
    attrs_.bInheritHandle = sa->bInheritHandle;
    attrs_.lpSecurityDescriptor = nullptr;
    if (sa->lpSecurityDescriptorSddl) {
      ::ConvertStringSecurityDescriptorToSecurityDescriptorW(W(sa->lpSecurityDescriptorSddl), SDDL_REVISION_1,
                                                             &descriptor_, nullptr);
      attrs_.lpSecurityDescriptor = descriptor_;
    }
    used_ = true;
  }
  ~Security() {
    if (descriptor_) {
      ::LocalFree(descriptor_);
    }
  }
  Security(const Security &) = delete;
  Security &operator=(const Security &) = delete;
  ::SECURITY_ATTRIBUTES *get() { return used_ ? &attrs_ : nullptr; }

 private:
  ::SECURITY_ATTRIBUTES attrs_{};
  PSECURITY_DESCRIPTOR descriptor_ = nullptr;
  bool used_ = false;
};

std::unique_ptr<IKernel> MakeKernel();
std::unique_ptr<IRegistry> MakeRegistry();
std::unique_ptr<IFiles> MakeFiles();
std::unique_ptr<IServices> MakeServices();
std::unique_ptr<ISecurity> MakeSecurity();
std::unique_ptr<IProfile> MakeProfile();
std::unique_ptr<ISpooler> MakeSpooler();
std::unique_ptr<ISetupApi> MakeSetupApi();
std::unique_ptr<ICrypt> MakeCrypt();
std::unique_ptr<IBluetooth> MakeBluetooth();
std::unique_ptr<IUser> MakeUser();
std::unique_ptr<IImage> MakeImage();

}  // namespace win::real
