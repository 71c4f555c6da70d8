// The publisher certificate of the driver package: read from the INF folder and, when
// the machine does not trust it yet and it verifies, added to the TrustedPublisher
// store, so that the signed package installs without asking the user.
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/elevated_run.h"
#include "engine/app_folders.h"
#include "engine/engine_log.h"
#include "engine/installer.h"
#include "foundation/current_directory.h"
#include "platform/win_crypt.h"
#include "platform/win_files.h"
#include "platform/win_kernel.h"
#include "platform/win_system.h"

namespace installer_certificate {

constexpr const char *kTrustContext = "Installer::TrustPublisherCertificate";
constexpr const char *kTrustedContext = "Installer::IsPublisherCertificateTrusted";
constexpr std::size_t kDumpPieceChars = 8191;

// The command program: the system folder's cmd.exe, or "cmd.exe".
OString CommandProgram() {
  char16_t folder[win::MAX_PATH] = {};
  if (win::files().GetSystemDirectoryW(folder, win::MAX_PATH) == 0) {
    return OString("cmd.exe");
  }
  return OString(folder) + u"\\cmd.exe";
}

bool ReadWholeFile(const OString &path, std::vector<win::BYTE> &bytes) {
  win::IFiles &files = win::files();
  win::HANDLE file = files.CreateFileW(path.GetWide(), win::GENERIC_READ, win::FILE_SHARE_READ, nullptr,
                                       win::OPEN_EXISTING, 0, nullptr);
  if (file == win::INVALID_HANDLE_VALUE) {
    return false;
  }
  bytes.clear();
  bool ok = true;
  win::BYTE block[4096];
  for (;;) {
    win::DWORD read = 0;
    if (!files.ReadFile(file, block, sizeof block, &read)) {
      ok = false;
      break;
    }
    if (read == 0) {
      break;
    }
    bytes.insert(bytes.end(), block, block + read);
  }
  win::kernel().CloseHandle(file);
  return ok;
}

// The serial text with its bytes in the other order (certutil shows serials most
// significant byte first).
std::string ReversedSerial(const std::string &serial) {
  std::string reversed;
  for (std::size_t i = serial.size(); i >= 2; i -= 2) {
    reversed += serial.substr(i - 2, 2);
  }
  return reversed;
}

// Whether a line piece of the text (lines cut into pieces of 8191 characters) holds
// one of the texts.
bool AnyPieceHolds(const std::string &text, const std::vector<std::string> &wanted) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      end = text.size();
    }
    for (std::size_t piece = start; piece < end; piece += kDumpPieceChars) {
      const std::string part = text.substr(piece, std::min(kDumpPieceChars, end - piece));
      for (const std::string &w : wanted) {
        if (!w.empty() && part.find(w) != std::string::npos) {
          return true;
        }
      }
    }
    start = end + 1;
  }
  return false;
}

}  // namespace installer_certificate

void Installer::TrustPublisherCertificate() {
  using namespace installer_certificate;
  OCurrentDirectory current(infFolder_);
  const OString path = infFolder_ + u"\\TavrinePublisher.cer";
  win::WIN32_FIND_DATAW found;
  win::HANDLE find = win::files().FindFirstFileW(path.GetWide(), &found);
  if (find == win::INVALID_HANDLE_VALUE) {
    return;
  }
  win::files().FindClose(find);
  certificatePath_ = path;
  if (!ReadPublisherCertificate() || IsPublisherCertificateTrusted()) {
    return;
  }
  const OString program = CommandProgram();
  OString parameters;
  parameters.Format(u"/C certutil -verify -silent \"%s\"", certificatePath_);
  win::DWORD verified = 1;
  if (!RunElevatedAndWait(program, parameters, infFolder_, win::SW_HIDE, &verified) || verified != 0) {
    // Only a certificate that verifies goes into the machine's trusted publishers.
    engine_log::Write(kTrustContext,
                      "The publisher certificate " + certificatePath_ + " did not verify (exit code " +
                          OString::Hex(verified) + "); it is not added to the TrustedPublisher store.",
                      OEventLog::kError);
    return;
  }
  parameters.Format(u"/C certutil -addstore \"TrustedPublisher\" \"%s\"", certificatePath_);
  undo_.WillTrustPublisher(certificateSerial_);  // recorded before the store changes
  win::DWORD added = 1;
  publisherTrustedByRun_ =
      RunElevatedAndWait(program, parameters, infFolder_, win::SW_HIDE, &added) && added == 0;
}

void Installer::UntrustPublisherOfEndedRun(const OString &serial) {
  certificateSerial_ = serial;
  publisherTrustedByRun_ = true;
  UntrustPublisherCertificate();
}

void Installer::UntrustPublisherCertificate() {
  using namespace installer_certificate;
  if (!publisherTrustedByRun_) {
    return;
  }
  publisherTrustedByRun_ = false;
  // certutil names a certificate by its serial as it prints it, most significant byte first.
  const std::string serial = ReversedSerial(certificateSerial_.GetNarrow());
  OString parameters;
  parameters.Format(u"/C certutil -delstore \"TrustedPublisher\" %s", OString(serial.c_str()));
  win::DWORD removed = 1;
  const bool ran = RunElevatedAndWait(CommandProgram(), parameters, infFolder_, win::SW_HIDE, &removed);
  engine_log::Write("Installer::UntrustPublisherCertificate",
                    (ran && removed == 0 ? "Removed from the TrustedPublisher store: "
                                         : "Could not remove from the TrustedPublisher store: ") +
                        certificatePath_,
                    OEventLog::kInfo);
}

bool Installer::ReadPublisherCertificate() {
  using namespace installer_certificate;
  std::vector<win::BYTE> bytes;
  if (!ReadWholeFile(certificatePath_, bytes) || bytes.empty()) {
    return false;
  }
  win::ICrypt &crypt = win::crypt();
  const win::CERT_CONTEXT *certificate = crypt.CertCreateCertificateContext(
      win::X509_ASN_ENCODING, bytes.data(), static_cast<win::DWORD>(bytes.size()));
  if (!certificate) {
    return false;
  }
  std::string serial;
  const win::CRYPT_INTEGER_BLOB &number = certificate->pCertInfo->SerialNumber;
  for (win::DWORD i = 0; i < number.cbData; ++i) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02x", number.pbData[i]);
    serial += digits;
  }
  crypt.CertFreeCertificateContext(certificate);
  certificateSerial_ = OString(serial.c_str());
  return true;
}

bool Installer::IsPublisherCertificateTrusted() {
  using namespace installer_certificate;
  OCurrentDirectory current(infFolder_);
  OString dump;
  dump.Format(u"%s\\%s.dat", GetWizardTempDirectory(), certificateSerial_.Left(5));
  OString parameters;
  parameters.Format(u"/C certutil -store \"TrustedPublisher\" %s > \"%s\"", certificateSerial_, dump);
  if (!RunElevatedAndWait(CommandProgram(), parameters, infFolder_, win::SW_HIDE)) {
    return false;
  }
  std::vector<win::BYTE> bytes;
  ReadWholeFile(dump, bytes);
  const std::string text(bytes.begin(), bytes.end());
  const std::string serial = certificateSerial_.GetNarrow();
  // certutil prints serials most significant byte first, the serial text has the
  // other order: either counts.
  const bool trusted = AnyPieceHolds(text, {serial, ReversedSerial(serial)});
  win::files().DeleteFileW(dump.GetWide());
  if (!trusted) {
    engine_log::Write(kTrustedContext,
                      "Serial " + certificateSerial_ + " not found in the TrustedPublisher store.",
                      OEventLog::kDetailInfo);
  }
  return trusted;
}
