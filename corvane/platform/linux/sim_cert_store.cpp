// Certificates of the simulated system: decoding with OpenSSL, stores in system.db.
#include "platform/linux/sim_cert_store.h"

#include <openssl/asn1.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <ctime>
#include <memory>

#include "platform/win_strings.h"

namespace win::sim {
namespace cert_store {

// With these deleters a unique_ptr releases the OpenSSL object on every way out of a function,
// early returns included.
struct X509Free {
  void operator()(X509 *x) const { X509_free(x); }
};
struct BioFree {
  void operator()(BIO *b) const { BIO_free(b); }
};

// A certificate time as a file time (100 ns since 1601).
ULONGLONG FileTimeOf(const ASN1_TIME *time) {
  struct tm parts {};
  // A missing or unreadable time becomes 0.
  if (!time || ASN1_TIME_to_tm(time, &parts) != 1) {
    return 0;
  }
  long long seconds = static_cast<long long>(timegm(&parts));
  // 11644473600 is the number of seconds from 1601 to 1970, so the start of 1970 gives
  // 116444736000000000. timegm reads the parts as UTC, whatever the host's time zone.
  return static_cast<ULONGLONG>(seconds + 11644473600LL) * 10000000ULL;
}

std::string NameText(const X509_NAME *name) {
  std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
  X509_NAME_print_ex(bio.get(), name, 0, XN_FLAG_RFC2253);
  char *data = nullptr;
  // The data pointer leads into the BIO's own buffer, so the text is copied into the string before
  // the BIO is freed.
  long size = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(size));
}

std::vector<BYTE> NameDer(const X509_NAME *name) {
  // Given a null pointer, i2d_X509_NAME allocates the buffer itself, and OPENSSL_free has to
  // release it.
  unsigned char *out = nullptr;
  int size = i2d_X509_NAME(name, &out);
  std::vector<BYTE> der;
  if (size > 0) {
    der.assign(out, out + size);
  }
  OPENSSL_free(out);
  return der;
}

}  // namespace cert_store

// Tries DER first and PEM second. Until the certificate has been read and encoded again, facts and
// der are left alone, so a false result changes neither.
bool DecodeCertificate(const std::vector<BYTE> &bytes, CertificateFacts &facts, std::vector<BYTE> &der) {
  using namespace cert_store;
  if (bytes.empty()) {
    return false;
  }
  const unsigned char *at = bytes.data();
  std::unique_ptr<X509, X509Free> cert(d2i_X509(nullptr, &at, static_cast<long>(bytes.size())));
  if (!cert) {
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())));
    cert.reset(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
  }
  if (!cert) {
    return false;
  }
  // der is encoded from the parsed certificate, not copied from the input. The PEM and the DER
  // form of one certificate therefore get the same thumbprint and count as one in a store.
  unsigned char *out = nullptr;
  int size = i2d_X509(cert.get(), &out);
  if (size <= 0) {
    return false;
  }
  der.assign(out, out + size);
  OPENSSL_free(out);
  const ASN1_INTEGER *serial = X509_get0_serialNumber(cert.get());
  facts.serial.assign(serial->data, serial->data + serial->length);
  facts.subject = NameText(X509_get_subject_name(cert.get()));
  facts.issuer = NameText(X509_get_issuer_name(cert.get()));
  facts.subjectName = NameDer(X509_get_subject_name(cert.get()));
  facts.issuerName = NameDer(X509_get_issuer_name(cert.get()));
  facts.notBefore = FileTimeOf(X509_get0_notBefore(cert.get()));
  facts.notAfter = FileTimeOf(X509_get0_notAfter(cert.get()));
  facts.version = static_cast<int>(X509_get_version(cert.get()));
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int digestSize = 0;
  EVP_Digest(der.data(), der.size(), digest, &digestSize, EVP_sha1(), nullptr);
  // The digits are appended, so an old value has to go first. Each byte gives two digits, 0x0a as
  // "0a", and the 20 bytes of SHA-1 make 40 characters.
  facts.thumbprint.clear();
  for (unsigned int i = 0; i < digestSize; ++i) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", digest[i]);
    facts.thumbprint += hex;
  }
  return true;
}

void CertificateStore::Prepare(SimContext &ctx) {
  // The key is the pair: a certificate is in a store once at most, but can be in several stores.
  ctx.db.Exec(
      "CREATE TABLE IF NOT EXISTS certificates(store TEXT NOT NULL, thumbprint TEXT NOT NULL, der BLOB NOT "
      "NULL, "
      "PRIMARY KEY(store, thumbprint))");
}

bool CertificateStore::Add(const std::string &store, const std::vector<BYTE> &der) {
  CertificateFacts facts;
  std::vector<BYTE> canonical;
  if (!DecodeCertificate(der, facts, canonical)) {
    return Fail(ERROR_INVALID_DATA);
  }
  std::lock_guard<std::recursive_mutex> lock(ctx_.db.mutex());
  // Adding a certificate the store already has still returns true; the first row stays and keeps
  // its place in the order Certificates returns.
  Stmt s(ctx_.db, "INSERT OR IGNORE INTO certificates(store, thumbprint, der) VALUES(?, ?, ?)");
  // Store names are folded here and in each query, so "Root" and "ROOT" are the same store. A new
  // query has to fold too.
  std::u16string folded = FoldCase(Utf8ToUtf16(store));
  s.Bind(1, folded)
      .Bind(2, Utf8ToUtf16(facts.thumbprint))
      .BindBlob(3, canonical.data(), static_cast<int>(canonical.size()));
  s.Step();
  return true;
}

bool CertificateStore::Remove(const std::string &store, const std::string &thumbprint) {
  std::lock_guard<std::recursive_mutex> lock(ctx_.db.mutex());
  // Contains locks the same mutex again, which works because it is recursive. Holding it from the
  // check to the delete keeps other threads from changing the row in between.
  if (!Contains(store, thumbprint)) {
    return false;
  }
  Stmt s(ctx_.db, "DELETE FROM certificates WHERE store = ? AND thumbprint = ?");
  s.Bind(1, FoldCase(Utf8ToUtf16(store))).Bind(2, Utf8ToUtf16(thumbprint));
  s.Step();
  return true;
}

bool CertificateStore::Contains(const std::string &store, const std::string &thumbprint) {
  std::lock_guard<std::recursive_mutex> lock(ctx_.db.mutex());
  Stmt s(ctx_.db, "SELECT 1 FROM certificates WHERE store = ? AND thumbprint = ?");
  // The thumbprint is compared as it is, unlike the store name, and must have the lower-case
  // digits DecodeCertificate produces.
  s.Bind(1, FoldCase(Utf8ToUtf16(store))).Bind(2, Utf8ToUtf16(thumbprint));
  return s.Step();
}

std::vector<std::vector<BYTE>> CertificateStore::Certificates(const std::string &store) {
  std::lock_guard<std::recursive_mutex> lock(ctx_.db.mutex());
  Stmt s(ctx_.db, "SELECT der FROM certificates WHERE store = ? ORDER BY rowid");
  s.Bind(1, FoldCase(Utf8ToUtf16(store)));
  std::vector<std::vector<BYTE>> all;
  while (s.Step()) {
    all.push_back(s.Blob(0));
  }
  return all;
}

}  // namespace win::sim
