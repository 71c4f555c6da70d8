// certutil (verify, add to a store, print a store) and cmd /C, which the installer
// uses to run certutil with its output redirected to a file.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/linux/sim_cert_store.h"
#include "platform/win_strings.h"
#include "platform/win_system.h"
#include "tools/winsim/wintools.h"

namespace wintools {
namespace certutil {

// Appends the file's content to bytes, which is not cleared first. False means that the file could
// not be opened; an empty file gives true with nothing added, and it is then up to
// DecodeCertificate to reject it.
bool ReadCertificateFile(const std::string &path, std::vector<win::BYTE> &bytes) {
  win::HANDLE in = win::files().CreateFileW(FullPath(path).c_str(), win::GENERIC_READ, win::FILE_SHARE_READ,
                                            nullptr, win::OPEN_EXISTING, 0, nullptr);
  if (in == win::INVALID_HANDLE_VALUE) {
    return false;
  }
  win::BYTE chunk[4096];
  win::DWORD got = 0;
  // At the end of the file ReadFile succeeds with zero bytes, so got has to be tested too or the
  // loop would not end.
  while (win::files().ReadFile(in, chunk, sizeof chunk, &got) && got > 0) {
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  win::kernel().CloseHandle(in);
  return true;
}

// Serial numbers as Windows prints them: most significant byte first.
std::string SerialText(const std::vector<win::BYTE> &serial) {
  // The bytes are written in the order given, two lowercase digits each: {0x0a, 0xff} becomes
  // "0aff". The leading zero has to stay, since the result is compared as text with what
  // Normalised returns.
  std::string text;
  for (win::BYTE b : serial) {
    // Two digits and the terminator.
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", b);
    text += hex;
  }
  return text;
}

// Brings a serial number or thumbprint typed by the user into the form SerialText writes: "0A FF"
// becomes "0aff". The cast to unsigned char is needed because tolower is undefined for negative
// values.
std::string Normalised(const std::string &serial) {
  std::string out;
  for (char c : serial) {
    if (c != ' ') {
      out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
  }
  return out;
}

}  // namespace certutil

int Certutil(win::sim::SimSystem &system, const Args &argsIn, std::ostream &out) {
  using namespace win::sim;
  // The two switches are dropped wherever they stand, so the tests below can rely on the count and
  // on the verb being first: {"-f", "-addstore", "Root", "a.cer"} is handled as three arguments.
  Args args;
  for (const auto &arg : argsIn) {
    if (arg != "-silent" && arg != "-f") {
      args.push_back(arg);
    }
  }
  SimContext &ctx = system.Context();
  CertificateStore stores(ctx);
  if (args.size() == 2 && args[0] == "-verify") {
    std::vector<win::BYTE> bytes, der;
    CertificateFacts facts;
    win::FILETIME now;
    win::clock().GetSystemTimeAsFileTime(&now);
    // The time is turned into a single 64-bit number so that it can be compared directly with the
    // certificate's two limits.
    win::ULONGLONG time = win::FileTimeToU64(now);
    if (!certutil::ReadCertificateFile(args[1], bytes) || !DecodeCertificate(bytes, facts, der)) {
      out << "CertUtil: -verify command FAILED: 0x80092009 (Cannot find the requested object.)\n";
      return 1;
    }
    // Both limits belong to the validity period: a time equal to notBefore or notAfter still
    // passes.
    if (time < facts.notBefore || time > facts.notAfter) {
      out << "CertUtil: -verify command FAILED: 0x800b0101 (A required certificate is not within its "
             "validity "
             "period.)\n";
      return 1;
    }
    out << "Issuer:\n    " << facts.issuer << "\nSubject:\n    " << facts.subject
        << "\nCert Serial Number: " << certutil::SerialText(facts.serial)
        << "\nCertUtil: -verify command completed successfully.\n";
    return 0;
  }
  if (args.size() == 3 && args[0] == "-addstore") {
    std::vector<win::BYTE> bytes, der;
    CertificateFacts facts;
    // The file is checked before the rights, so an unreadable certificate ends with 1 even for a
    // user who is no administrator.
    if (!certutil::ReadCertificateFile(args[2], bytes) || !DecodeCertificate(bytes, facts, der)) {
      out << "CertUtil: -addstore command FAILED: 0x80092009 (Cannot find the requested object.)\n";
      return 1;
    }
    if (!ctx.machine.administrator) {
      out << "CertUtil: -addstore command FAILED: 0x80070005 (Access is denied.)\n";
      // 5 is Windows' ERROR_ACCESS_DENIED, the low part of the 0x80070005 printed above.
      return 5;
    }
    // What goes into the store is the der that DecodeCertificate produced, not the bytes as read
    // from the file.
    stores.Add(args[1], der);
    out << args[1] << "\nCertificate \"" << facts.subject << "\" added to store.\n"
        << "CertUtil: -addstore command completed successfully.\n";
    return 0;
  }
  if (args.size() == 3 && args[0] == "-delstore") {
    // The certificate named by its serial number or its thumbprint.
    const std::string wanted = certutil::Normalised(args[2]);
    if (!ctx.machine.administrator) {
      out << "CertUtil: -delstore command FAILED: 0x80070005 (Access is denied.)\n";
      return 5;
    }
    // The walk ends at the first certificate removed, so one call deletes at most one, even if
    // several share the serial number.
    for (const auto &der : stores.Certificates(args[1])) {
      CertificateFacts facts;
      std::vector<win::BYTE> canonical;
      // The order of the tests matters: decoding fills in the facts that are compared, and Remove
      // comes last because it changes the store. If Remove fails, the search goes on with the next
      // certificate.
      if (DecodeCertificate(der, facts, canonical) &&
          (wanted == certutil::SerialText(facts.serial) || wanted == facts.thumbprint) &&
          stores.Remove(args[1], facts.thumbprint)) {
        out << args[1] << "\nDeleting Certificate " << certutil::SerialText(facts.serial) << "\n"
            << "CertUtil: -delstore command completed successfully.\n";
        return 0;
      }
    }
    out << "CertUtil: -delstore command FAILED: 0x80092004 (Cannot find object or property.)\n";
    return 1;
  }
  if ((args.size() == 2 || args.size() == 3) && args[0] == "-store") {
    // An empty wanted stands for no filter and lists the whole store.
    std::string wanted = args.size() == 3 ? certutil::Normalised(args[2]) : std::string();
    out << args[1] << "\n";
    // index numbers the certificates that decode, including those the filter passes over, while
    // shown counts only the printed ones. If only the third matches, it is printed as "Certificate
    // 2".
    int shown = 0, index = 0;
    for (const auto &der : stores.Certificates(args[1])) {
      CertificateFacts facts;
      std::vector<win::BYTE> canonical;
      if (!DecodeCertificate(der, facts, canonical)) {
        continue;
      }
      std::string serial = certutil::SerialText(facts.serial);
      if (!wanted.empty() && wanted != serial && wanted != facts.thumbprint) {
        ++index;
        continue;
      }
      out << "================ Certificate " << index++ << " ================\n"
          << "Serial Number: " << serial << "\nIssuer: " << facts.issuer << "\nSubject: " << facts.subject
          << "\nCert Hash(sha1): " << facts.thumbprint << "\n";
      ++shown;
    }
    // Finding nothing is a failure only when a certificate was asked for; listing an empty store
    // succeeds.
    if (!wanted.empty() && shown == 0) {
      out << "CertUtil: -store command FAILED: 0x80092004 (Cannot find object or property.)\n";
      return 1;
    }
    out << "CertUtil: -store command completed successfully.\n";
    return 0;
  }
  out << "CertUtil: Unknown arguments.\n";
  // 87 is Windows' ERROR_INVALID_PARAMETER.
  return 87;
}

// Works in a fixed order: variables are replaced first, then the redirection is cut off, and only
// then is the rest split and given to Run. A variable can therefore also be part of the target
// file's path.
int Cmd(win::sim::SimSystem &system, const std::string &line, std::ostream &out) {
  // "/C command": the rest is the command, with its variables put in.
  std::size_t at = 0;
  while (at < line.size() && line[at] == ' ') {
    ++at;
  }
  // The length test comes first so that line[at + 1] exists when it is read.
  if (line.size() < at + 2 || line[at] != '/' || (line[at + 1] != 'C' && line[at + 1] != 'c')) {
    out << "The simulated command processor runs only /C commands.\n";
    return 1;
  }
  std::string command;
  for (std::size_t i = at + 2; i < line.size(); ++i) {
    // close stays npos both for an ordinary character and for a percent sign without a partner;
    // either is copied as it is.
    std::size_t close = line[i] == '%' ? line.find('%', i + 1) : std::string::npos;
    if (close == std::string::npos) {
      command.push_back(line[i]);
      continue;
    }
    std::string name = line.substr(i + 1, close - i - 1);
    win::WCHAR value[1024] = {};
    // The process's environment comes first; the simulated machine's Windows directory only stands
    // in when WINDIR or SystemRoot is not set there.
    if (win::kernel().GetEnvironmentVariableW(win::Utf8ToUtf16(name).c_str(), value, 1024) > 0) {
      command += win::Utf16ToUtf8(value);
    } else if (win::FoldCase(win::Utf8ToUtf16(name)) == win::FoldCase(u"WINDIR") ||
               win::FoldCase(win::Utf8ToUtf16(name)) == win::FoldCase(u"SystemRoot")) {
      command += system.machine().windowsDirectory;
    } else {
      // An unknown variable stays in the command as written, with its percent signs.
      command += line.substr(i, close - i + 1);
    }
    // Continues after the closing percent sign, so a value that was put in is not searched for
    // variables again.
    i = close;
  }
  // "> file" outside quotes sends the command's output to the file.
  std::string target;
  // For certutil -store Root > "C:\a b.txt" the target becomes C:\a b.txt and the command keeps
  // what stands before the sign. A ">" inside quotes is ordinary text.
  bool quoted = false;
  for (std::size_t i = 0; i < command.size(); ++i) {
    if (command[i] == '"') {
      quoted = !quoted;
    } else if (command[i] == '>' && !quoted) {
      Args rest = SplitArguments(command.substr(i + 1));
      target = rest.empty() ? std::string() : rest[0];
      command.resize(i);
      break;
    }
  }
  Args words = SplitArguments(command);
  if (words.empty()) {
    return 0;
  }
  std::ostringstream captured;
  std::string program = words[0];
  Args args(words.begin() + 1, words.end());
  int code = 0;
  // The command is passed both split and whole, because Run's tools differ in which form they
  // read. With a target the output is collected first, and the file is opened only after the tool
  // has ended.
  if (!Run(system, program, args, command, target.empty() ? out : captured, code)) {
    out << "'" << program
        << "' is not recognized as an internal or external command,\noperable program or batch "
        << "file.\n";
    // Returns before the target is opened, so an unknown program leaves an existing file as it
    // was.
    return 1;
  }
  if (!target.empty()) {
    std::string text = captured.str();
    // CREATE_ALWAYS replaces earlier content. The file is written whatever code the tool returned,
    // so its error text ends up there too.
    win::HANDLE file = win::files().CreateFileW(FullPath(target).c_str(), win::GENERIC_WRITE, 0, nullptr,
                                                win::CREATE_ALWAYS, 0, nullptr);
    if (file == win::INVALID_HANDLE_VALUE) {
      out << "The system cannot find the path specified.\n";
      // The tool has already done its work here; only its output is lost, and 1 takes the place of
      // its exit code.
      return 1;
    }
    win::DWORD written = 0;
    win::files().WriteFile(file, text.data(), static_cast<win::DWORD>(text.size()), &written);
    win::kernel().CloseHandle(file);
  }
  return code;
}

}  // namespace wintools
