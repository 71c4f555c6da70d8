#pragma once
// Certificates (crypt32.dll): a decoded X.509 certificate with Windows' records. The
// serial number's bytes come least significant first, as CryptoAPI stores them.

#include "platform/win_types.h"

namespace win {

using LPSTR = char *;

constexpr DWORD X509_ASN_ENCODING = 0x1;
constexpr DWORD PKCS_7_ASN_ENCODING = 0x10000;
constexpr DWORD CRYPT_E_ASN1_BADTAG = 0x8009310B;
constexpr DWORD CRYPT_E_ASN1_EOD = 0x80093102;

struct CRYPT_INTEGER_BLOB {
  DWORD cbData = 0;
  BYTE *pbData = nullptr;
};
using CRYPT_OBJID_BLOB = CRYPT_INTEGER_BLOB;
using CERT_NAME_BLOB = CRYPT_INTEGER_BLOB;

struct CRYPT_ALGORITHM_IDENTIFIER {
  LPSTR pszObjId = nullptr;
  CRYPT_OBJID_BLOB Parameters;
};

struct CRYPT_BIT_BLOB {
  DWORD cbData = 0;
  BYTE *pbData = nullptr;
  DWORD cUnusedBits = 0;
};

struct CERT_PUBLIC_KEY_INFO {
  CRYPT_ALGORITHM_IDENTIFIER Algorithm;
  CRYPT_BIT_BLOB PublicKey;
};

struct CERT_EXTENSION;

struct CERT_INFO {
  DWORD dwVersion = 0;
  CRYPT_INTEGER_BLOB SerialNumber;
  CRYPT_ALGORITHM_IDENTIFIER SignatureAlgorithm;
  CERT_NAME_BLOB Issuer;
  FILETIME NotBefore;
  FILETIME NotAfter;
  CERT_NAME_BLOB Subject;
  CERT_PUBLIC_KEY_INFO SubjectPublicKeyInfo;
  CRYPT_BIT_BLOB IssuerUniqueId;
  CRYPT_BIT_BLOB SubjectUniqueId;
  DWORD cExtension = 0;
  CERT_EXTENSION *rgExtension = nullptr;
};

struct CERT_CONTEXT {
  DWORD dwCertEncodingType = 0;
  BYTE *pbCertEncoded = nullptr;
  DWORD cbCertEncoded = 0;
  CERT_INFO *pCertInfo = nullptr;
  void *hCertStore = nullptr;
};

class ICrypt {
 public:
  virtual ~ICrypt() = default;
  // Null with GetLastError on a failure (CRYPT_E_ASN1_BADTAG for bytes that are no
  // certificate).
  virtual const CERT_CONTEXT *CertCreateCertificateContext(DWORD encoding, const BYTE *encoded, DWORD bytes);
  virtual BOOL CertFreeCertificateContext(const CERT_CONTEXT *context);
};

}  // namespace win
