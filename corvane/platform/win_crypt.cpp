// What the certificate functions of a system without them answer.
#include "platform/win_crypt.h"

#include "platform/win_system.h"

namespace win {

ICrypt &ISystem::crypt() {
  static ICrypt none;
  return none;
}

const CERT_CONTEXT *ICrypt::CertCreateCertificateContext(DWORD, const BYTE *, DWORD) {
  kernel().SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return nullptr;
}

BOOL ICrypt::CertFreeCertificateContext(const CERT_CONTEXT *) {
  return TRUE;
}

}  // namespace win
