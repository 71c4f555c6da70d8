// The spool files of the simulated jobs: as on Windows, each job lies in the spooler's
// folder (System32\spool\PRINTERS) as its shadow file (nnnnn.SHD: the job's record) and
// its data (nnnnn.SPL). The jobs table follows the files at every start of the spooler,
// so a job whose files are put back while it is stopped is there again after its start.
#include <sstream>
#include <string>
#include <vector>

#include "platform/linux/sim_internal.h"
#include "platform/linux/sim_spooler.h"
#include "platform/win_strings.h"

namespace win::sim {
namespace {

// The spooler is a native service: its folder is never redirected.
class NativeFiles {
 public:
  // The earlier value is kept rather than taken to be false, so a guard made while redirection is
  // already off leaves it off when it ends.
  NativeFiles() : wasDisabled_(SimContext::RedirectionDisabled()) {
    SimContext::RedirectionDisabled() = true;
  }
  ~NativeFiles() { SimContext::RedirectionDisabled() = wasDisabled_; }
  // A copy would put the saved value back a second time, at a moment when the flag may belong to
  // someone else.
  NativeFiles(const NativeFiles &) = delete;
  NativeFiles &operator=(const NativeFiles &) = delete;

 private:
  bool wasDisabled_;
};

// Pads the id to at least five digits: 7 with .SHD gives 00007.SHD, while 123456 keeps its six
// digits. The buffer holds the ten digits of the largest DWORD.
std::u16string JobName(DWORD id, const char16_t *extension) {
  char name[16];
  std::snprintf(name, sizeof name, "%05u", static_cast<unsigned>(id));
  return Utf8ToUtf16(name) + extension;
}

bool WriteWhole(IKernel &kernel, IFiles &files, const std::u16string &path, const std::string &bytes) {
  HANDLE file = files.CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return false;
  }
  DWORD written = 0;
  // For empty content, creating the file is enough and no write is made.
  const bool ok =
      bytes.empty() || files.WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written);
  kernel.CloseHandle(file);
  return ok;
}

// An empty result stands for a file that cannot be opened, a failed read and an empty file alike.
// ReadJobFiles then finds no printer in it and passes over the job.
std::string ReadWhole(IKernel &kernel, IFiles &files, const std::u16string &path) {
  HANDLE file =
      files.CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return std::string();
  }
  std::string bytes(files.GetFileSize(file, nullptr), '\0');
  DWORD read = 0;
  if (!bytes.empty() && !files.ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read)) {
    read = 0;
  }
  kernel.CloseHandle(file);
  bytes.resize(read);
  return bytes;
}

}  // namespace

std::u16string SimSpooler::JobFolder() const {
  return FromUtf8(ctx_.machine.windowsDirectory) + u"\\System32\\spool\\PRINTERS";
}

// The shadow is one key=value pair a line, with the numbers in decimal as ReadJobFiles parses
// them. The printer's name is stored folded because DeleteJobs looks for the folded name, also in
// rows rebuilt from these files. The .SPL gets the document's name as its content and is not read
// back at a start.
void SimSpooler::WriteJobFiles(const SpoolJob &job) {
  NativeFiles native;
  IFiles &files = ctx_.system->files();
  files.CreateDirectoryW(JobFolder().c_str(), nullptr);
  std::ostringstream shadow;
  shadow << "printer=" << Utf16ToUtf8(FoldCase(job.printer)) << "\ndocument=" << Utf16ToUtf8(job.document)
         << "\nuser=" << Utf16ToUtf8(job.user) << "\nstatus=" << job.status << "\npages=" << job.pages
         << "\nsubmitted=" << job.submitted << "\n";
  IKernel &kernel = ctx_.system->kernel();
  WriteWhole(kernel, files, JobFolder() + u"\\" + JobName(job.id, u".SHD"), shadow.str());
  WriteWhole(kernel, files, JobFolder() + u"\\" + JobName(job.id, u".SPL"), Utf16ToUtf8(job.document));
}

// An id of 0 takes all jobs of the printer, another id just that job and only if it belongs to the
// printer. Returns how many rows matched, 0 when there were none.
DWORD SimSpooler::DeleteJobs(const std::u16string &printer, DWORD id) {
  std::vector<DWORD> ids;
  {
    std::lock_guard<std::recursive_mutex> lock(ctx_.db.mutex());
    Stmt s(ctx_.db, id ? "SELECT id FROM spooler_jobs WHERE printer = ? AND id = ?"
                       : "SELECT id FROM spooler_jobs WHERE printer = ?");
    s.Bind(1, FoldCase(printer));
    if (id) {
      s.Bind(2, id);
    }
    while (s.Step()) {
      ids.push_back(static_cast<DWORD>(s.Int(0)));
    }
    // The ids are collected first: the deletes start once the select has run to its end, and the
    // files below need the same ids after the lock is released.
    for (DWORD gone : ids) {
      Stmt remove(ctx_.db, "DELETE FROM spooler_jobs WHERE id = ?");
      remove.Bind(1, gone);
      remove.Step();
    }
  }
  NativeFiles native;
  IFiles &files = ctx_.system->files();
  // Both files must go with the row, since a .SHD left behind would bring the job back at the next
  // ReadJobFiles.
  for (DWORD gone : ids) {
    for (const char16_t *extension : {u".SHD", u".SPL"}) {
      files.DeleteFileW((JobFolder() + u"\\" + JobName(gone, extension)).c_str());
    }
  }
  return static_cast<DWORD>(ids.size());
}

// At a start: the jobs are those whose shadow files lie in the folder.
void SimSpooler::ReadJobFiles() {
  std::vector<SpoolJob> jobs;
  {
    NativeFiles native;
    IFiles &files = ctx_.system->files();
    WIN32_FIND_DATAW found{};
    HANDLE find = files.FindFirstFileW((JobFolder() + u"\\*.SHD").c_str(), &found);
    for (bool more = find != INVALID_HANDLE_VALUE; more; more = files.FindNextFileW(find, &found)) {
      const std::u16string name(found.cFileName);
      SpoolJob job;
      // Parsing stops at the dot, so 00007.SHD gives 7. A name that does not begin with a number
      // gives 0 and is dropped below.
      job.id = static_cast<DWORD>(std::strtoul(Utf16ToUtf8(name).c_str(), nullptr, 10));
      std::istringstream shadow(ReadWhole(ctx_.system->kernel(), files, JobFolder() + u"\\" + name));
      for (std::string line; std::getline(shadow, line);) {
        // Only the first equals sign splits the line, so document=a=b keeps a=b as its value. A
        // line without one becomes a key with an empty value.
        const std::size_t equals = line.find('=');
        const std::string key = line.substr(0, equals),
                          value = equals == std::string::npos ? "" : line.substr(equals + 1);
        if (key == "printer") {
          job.printer = Utf8ToUtf16(value);
        } else if (key == "document") {
          job.document = Utf8ToUtf16(value);
        } else if (key == "user") {
          job.user = Utf8ToUtf16(value);
        } else if (key == "status") {
          job.status = static_cast<DWORD>(std::strtoul(value.c_str(), nullptr, 10));
        } else if (key == "pages") {
          job.pages = static_cast<DWORD>(std::strtoul(value.c_str(), nullptr, 10));
        } else if (key == "submitted") {
          job.submitted = std::strtoull(value.c_str(), nullptr, 10);
        }
      }
      if (job.id != 0 && !job.printer.empty()) {
        jobs.push_back(job);
      }
    }
    if (find != INVALID_HANDLE_VALUE) {
      files.FindClose(find);
    }
  }
  std::lock_guard<std::recursive_mutex> lock(ctx_.db.mutex());
  // The table is rebuilt from nothing, so a row whose shadow file has gone disappears here.
  ctx_.db.Exec("DELETE FROM spooler_jobs");
  for (const SpoolJob &job : jobs) {
    Stmt s(ctx_.db,
           "INSERT INTO spooler_jobs(id, printer, document, user, status, pages, submitted) "
           "VALUES(?, ?, ?, ?, ?, ?, ?)");
    s.Bind(1, job.id)
        .Bind(2, job.printer)
        .Bind(3, job.document)
        .Bind(4, job.user)
        .Bind(5, job.status)
        .Bind(6, job.pages)
        .Bind(7, static_cast<long long>(job.submitted));
    s.Step();
  }
}

}  // namespace win::sim
