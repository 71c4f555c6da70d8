// crypt32 of the simulated system: certificates decoded with OpenSSL into Windows'
// records.
#include <cstring>
#include <memory>

#include "platform/linux/sim_cert_store.h"
#include "platform/win_crypt.h"

namespace win::sim {
namespace crypt {

// A certificate context with everything its records point to.
struct Decoded {
  CERT_CONTEXT context;  // first: the caller's pointer is this object's
  CERT_INFO info;
  std::vector<BYTE> der, serial, issuer, subject;
};

class SimCrypt : public ICrypt {
 public:
  const CERT_CONTEXT *CertCreateCertificateContext(DWORD encoding, const BYTE *encoded,
                                                   DWORD bytes) override {
    if (!(encoding & X509_ASN_ENCODING)) {
      Fail(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    if (!encoded || bytes == 0) {
      Fail(CRYPT_E_ASN1_EOD);
      return nullptr;
    }
    auto decoded = std::make_unique<Decoded>();
    CertificateFacts facts;
    std::vector<BYTE> input(encoded, encoded + bytes);
    // Only DER: CryptoAPI does not read PEM here.
    if (bytes == 0 || encoded[0] != 0x30 || !DecodeCertificate(input, facts, decoded->der)) {
      Fail(CRYPT_E_ASN1_BADTAG);
      return nullptr;
    }
    decoded->serial.assign(facts.serial.rbegin(), facts.serial.rend());
    decoded->issuer = facts.issuerName;
    decoded->subject = facts.subjectName;
    CERT_INFO &info = decoded->info;
    info.dwVersion = static_cast<DWORD>(facts.version);
    info.SerialNumber = {static_cast<DWORD>(decoded->serial.size()), decoded->serial.data()};
    info.Issuer = {static_cast<DWORD>(decoded->issuer.size()), decoded->issuer.data()};
    info.Subject = {static_cast<DWORD>(decoded->subject.size()), decoded->subject.data()};
    info.NotBefore = U64ToFileTime(facts.notBefore);
    info.NotAfter = U64ToFileTime(facts.notAfter);
    CERT_CONTEXT &context = decoded->context;
    context.dwCertEncodingType = X509_ASN_ENCODING;
    context.pbCertEncoded = decoded->der.data();
    context.cbCertEncoded = static_cast<DWORD>(decoded->der.size());
    context.pCertInfo = &decoded->info;
    return &decoded.release()->context;
  }

  BOOL CertFreeCertificateContext(const CERT_CONTEXT *context) override {
    delete reinterpret_cast<const Decoded *>(context);
    return TRUE;
  }
};

}  // namespace crypt

std::unique_ptr<ICrypt> MakeCrypt(SimContext &) {
  return std::make_unique<crypt::SimCrypt>();
}

}  // namespace win::sim
