#pragma once
// Certificates of the simulated system: X.509 decoding (OpenSSL) and the machine's
// certificate stores in system.db (table certificates: store, SHA-1 thumbprint, serial,
// subject, the DER bytes).

#include <string>
#include <vector>

#include "platform/linux/sim_internal.h"

namespace win::sim {

struct CertificateFacts {
  std::vector<BYTE> serial;  // most significant byte first, as the certificate holds it
  std::string subject;       // "CN=Tavrine Scientific, O=..."
  std::string issuer;
  ULONGLONG notBefore = 0;  // file times
  ULONGLONG notAfter = 0;
  std::string thumbprint;                     // SHA-1 of the DER bytes, lower-case hexadecimal
  std::vector<BYTE> subjectName, issuerName;  // the names' DER bytes
  int version = 0;                            // 0 for v1 .. 2 for v3
};

// Decodes a DER certificate (a PEM one too); false when it is none.
bool DecodeCertificate(const std::vector<BYTE> &bytes, CertificateFacts &facts, std::vector<BYTE> &der);

class CertificateStore {
 public:
  explicit CertificateStore(SimContext &ctx) : ctx_(ctx) {}
  static void Prepare(SimContext &ctx);
  bool Add(const std::string &store, const std::vector<BYTE> &der);
  bool Contains(const std::string &store, const std::string &thumbprint);
  // Takes the certificate of that thumbprint out of the store; false when it is not there.
  bool Remove(const std::string &store, const std::string &thumbprint);
  // The DER bytes of every certificate of a store, in the order they were added.
  std::vector<std::vector<BYTE>> Certificates(const std::string &store);

 private:
  SimContext &ctx_;
};

}  // namespace win::sim
