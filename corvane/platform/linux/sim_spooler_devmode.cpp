// Device modes and jobs of the simulated spooler. A driver's device mode is the 220
// public bytes and 64 private ones made from the driver's name; a device mode handed in
// keeps its private bytes only when it comes from the same driver version.
#include <algorithm>

#include "platform/linux/sim_spooler.h"
#include "platform/linux/sim_spooler_internal.h"
#include "platform/linux/sim_spooler_pack.h"
#include "platform/win_strings.h"

namespace win::sim {
namespace spooler_devmode {

constexpr WORD kPrivateBytes = 64;
// The fields DefaultDevmode fills in. CopyFlagged also uses this set as part of the bits it lets
// into dmFields.
constexpr DWORD kDefaultFields =
    DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_PRINTQUALITY | DM_YRESOLUTION | DM_COLLATE | DM_FORMNAME;

// The number a driver puts in dmDriverVersion: its file version's major and minor
// numbers, or the spooler version of its folder when it has no file version.
WORD DriverDevmodeVersion(const SpoolDriver &driver) {
  if (driver.driverVersion == 0) {
    return static_cast<WORD>(driver.version);
  }
  // Each number is cut to its low byte, major above minor: file version 10.3 gives 0x0A03.
  return static_cast<WORD>(((driver.driverVersion >> 48) & 0xFF) << 8 |
                           ((driver.driverVersion >> 32) & 0xFF));
}

// Clearing the whole field first and copying at most 31 characters leaves the last one zero, so a
// long name is cut but still terminated.
void CopyName(WCHAR (&field)[32], std::u16string_view name) {
  std::fill(std::begin(field), std::end(field), u'\0');
  std::copy_n(name.begin(), std::min<std::size_t>(name.size(), 31), field);
}

// The public fields that a dmFields bit stands for, copied from one device mode to another.
void CopyFlagged(DEVMODEW &to, const DEVMODEW &from, DWORD fields) {
  struct Field {
    DWORD flag;
    short DEVMODEW::*member;
  };
  static const Field shorts[] = {
      {DM_ORIENTATION, &DEVMODEW::dmOrientation},
      {DM_PAPERSIZE, &DEVMODEW::dmPaperSize},
      {DM_PAPERLENGTH, &DEVMODEW::dmPaperLength},
      {DM_PAPERWIDTH, &DEVMODEW::dmPaperWidth},
      {DM_SCALE, &DEVMODEW::dmScale},
      {DM_COPIES, &DEVMODEW::dmCopies},
      {DM_DEFAULTSOURCE, &DEVMODEW::dmDefaultSource},
      {DM_PRINTQUALITY, &DEVMODEW::dmPrintQuality},
      {DM_COLOR, &DEVMODEW::dmColor},
      {DM_DUPLEX, &DEVMODEW::dmDuplex},
      {DM_YRESOLUTION, &DEVMODEW::dmYResolution},
      {DM_TTOPTION, &DEVMODEW::dmTTOption},
      {DM_COLLATE, &DEVMODEW::dmCollate},
  };
  for (const auto &f : shorts) {
    if (fields & f.flag) {
      to.*f.member = from.*f.member;
    }
  }
  if (fields & DM_FORMNAME) {
    std::copy(std::begin(from.dmFormName), std::end(from.dmFormName), std::begin(to.dmFormName));
  }
  if (fields & DM_MEDIATYPE) {
    to.dmMediaType = from.dmMediaType;
  }
  if (fields & DM_DITHERTYPE) {
    to.dmDitherType = from.dmDitherType;
  }
  // Bits are only added, never cleared, so whatever the target already declared stays declared.
  // The mask drops flags that have no copy step above, so dmFields doesn't announce a value that
  // was never taken over.
  to.dmFields |= fields & (kDefaultFields | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_SCALE | DM_DEFAULTSOURCE |
                           DM_COLOR | DM_DUPLEX | DM_TTOPTION | DM_MEDIATYPE | DM_DITHERTYPE);
}

// base merged with a device mode given as bytes (its public part may be shorter).
std::vector<BYTE> Merge(const std::vector<BYTE> &base, const BYTE *input, std::size_t inputBytes) {
  // The result always keeps the size and header of base; input can change only the flagged public
  // fields and the private bytes. Base must hold at least a full DEVMODEW plus the private bytes
  // its own dmDriverExtra announces.
  std::vector<BYTE> result = base;
  // The first 72 bytes end just before dmFields and include dmSize and dmDriverExtra, so the
  // header can be read from here on. Anything shorter leaves base as it is.
  if (!input || inputBytes < 72) {
    return result;
  }
  DEVMODEW in{};
  const auto *header = reinterpret_cast<const DEVMODEW *>(input);
  // Limited by the declared size, the structure and the bytes at hand. Whatever lies beyond stays
  // zero in the local copy; with exactly 72 bytes dmFields is zero and no public field is taken
  // over.
  std::size_t publicBytes = std::min<std::size_t>({header->dmSize, sizeof(DEVMODEW), inputBytes});
  std::memcpy(&in, input, publicBytes);
  DEVMODEW out{};
  std::memcpy(&out, result.data(), sizeof(DEVMODEW));
  CopyFlagged(out, in, in.dmFields);
  std::memcpy(result.data(), &out, sizeof(DEVMODEW));
  // CopyFlagged touches neither dmDriverVersion nor dmDriverExtra, so out still carries the values
  // of base here. Both must match and the input must really contain the private bytes; otherwise
  // those of base remain.
  if (in.dmDriverVersion == out.dmDriverVersion && in.dmDriverExtra == out.dmDriverExtra &&
      header->dmSize + std::size_t(in.dmDriverExtra) <= inputBytes) {
    // The private part starts after the input's own dmSize, which may be smaller than
    // sizeof(DEVMODEW), but is stored behind a full DEVMODEW in the result.
    std::memcpy(result.data() + sizeof(DEVMODEW), input + header->dmSize, out.dmDriverExtra);
  }
  return result;
}

}  // namespace spooler_devmode

std::vector<BYTE> SimSpooler::DefaultDevmode(const SpoolDriver &driver, std::u16string_view printer) {
  using namespace spooler_devmode;
  DEVMODEW dm{};
  CopyName(dm.dmDeviceName, printer);
  dm.dmSpecVersion = DM_SPECVERSION;
  dm.dmDriverVersion = DriverDevmodeVersion(driver);
  dm.dmSize = sizeof(DEVMODEW);
  dm.dmDriverExtra = kPrivateBytes;
  dm.dmFields = kDefaultFields;
  dm.dmOrientation = DMORIENT_PORTRAIT;
  dm.dmPaperSize = 1;  // DMPAPER_LETTER
  dm.dmCopies = 1;
  dm.dmPrintQuality = 203;
  dm.dmYResolution = 203;
  dm.dmCollate = 0;
  CopyName(dm.dmFormName, u"Letter");
  std::vector<BYTE> bytes(sizeof(DEVMODEW) + kPrivateBytes);
  std::memcpy(bytes.data(), &dm, sizeof(DEVMODEW));
  // The private part: the driver's own, made from its name.
  std::uint32_t seed = 2166136261u;
  // An FNV-1a style hash over the case-folded name, so the same driver yields the same private
  // bytes however its name is spelled in upper or lower case.
  for (char16_t c : FoldCase(driver.name)) {
    seed = (seed ^ c) * 16777619u;
  }
  for (std::size_t i = 0; i < kPrivateBytes; ++i) {
    // The four bytes of the seed repeat, each mixed with its index. For a seed of 0x11223344, byte
    // 0 is 0x44, byte 1 is 0x33 ^ 1 = 0x32 and byte 4 is 0x44 ^ 4 = 0x40.
    bytes[sizeof(DEVMODEW) + i] = static_cast<BYTE>((seed >> (8 * (i % 4))) ^ i);
  }
  return bytes;
}

// The printer's device mode: its stored one taken over into its driver's default (so
// that one of an older driver loses its private part), or the default.
std::vector<BYTE> SimSpooler::PrinterDevmode(const SpoolPrinter &printer) {
  SpoolDriver driver;
  // When the driver isn't found, its name is still filled in, because the private bytes are made
  // from it.
  if (!FindDriver(NativeEnvironment(), printer.driver, driver)) {
    driver.name = printer.driver;
  }
  std::vector<BYTE> result = DefaultDevmode(driver, printer.name);
  // A stored device mode shorter than the public structure is ignored and the default stands.
  if (printer.devmode.size() >= sizeof(DEVMODEW)) {
    result = spooler_devmode::Merge(result, printer.devmode.data(), printer.devmode.size());
  }
  return result;
}

LONG SimSpooler::DocumentPropertiesW(void *, HANDLE printer, LPWSTR, DEVMODEW *output, DEVMODEW *input,
                                     DWORD mode) {
  auto handle = ctx_.handles.GetAs<Handle>(printer);
  if (!handle || handle->kind != Handle::kPrinter) {
    LastError() = ERROR_INVALID_HANDLE;
    return -1;
  }
  if (!Alive()) {
    return -1;
  }
  SpoolPrinter p;
  if (!ReadPrinter(handle->name, p)) {
    LastError() = ERROR_INVALID_PRINTER_NAME;
    return -1;
  }
  std::vector<BYTE> devmode = PrinterDevmode(p);
  // Mode 0 is the size query: 220 public and 64 private bytes make 284. The output buffer must
  // have this size, since no length is passed in and DM_OUT_BUFFER copies all of it.
  if (mode == 0) {
    return static_cast<LONG>(devmode.size());
  }
  if (mode & DM_IN_BUFFER) {
    if (!input || input->dmSize < 72 || input->dmSize > sizeof(DEVMODEW)) {
      LastError() = ERROR_INVALID_PARAMETER;
      return -1;
    }
    // Input is merged over the printer's device mode before any output is written, so with both
    // flags set the caller gets the combined result. Output may therefore be the same buffer as
    // input.
    devmode = spooler_devmode::Merge(devmode, reinterpret_cast<const BYTE *>(input),
                                     std::size_t(input->dmSize) + input->dmDriverExtra);
  }
  if (mode & DM_OUT_BUFFER) {
    if (!output) {
      LastError() = ERROR_INVALID_PARAMETER;
      return -1;
    }
    std::memcpy(output, devmode.data(), devmode.size());
  }
  LastError() = ERROR_SUCCESS;
  return IDOK;
}

// ---- Jobs ----

std::vector<SpoolJob> SimSpooler::Jobs(const std::u16string &printer) {
  std::vector<SpoolJob> jobs;
  std::lock_guard<std::recursive_mutex> lock(ctx_.db.mutex());
  Stmt s(
      ctx_.db,
      "SELECT id, document, user, status, pages, submitted FROM spooler_jobs WHERE printer = ? ORDER BY id");
  // Rows are stored under the folded name, so lookups must fold too. The returned jobs carry the
  // caller's spelling instead.
  s.Bind(1, FoldCase(printer));
  while (s.Step()) {
    SpoolJob job;
    job.id = static_cast<DWORD>(s.Int(0));
    job.printer = printer;
    job.document = s.Text16(1);
    job.user = s.Text16(2);
    job.status = static_cast<DWORD>(s.Int(3));
    job.pages = static_cast<DWORD>(s.Int(4));
    job.submitted = static_cast<ULONGLONG>(s.Int(5));
    jobs.push_back(job);
  }
  return jobs;
}

DWORD SimSpooler::AddJob(std::u16string_view printer, std::u16string_view document) {
  SpoolPrinter p;
  if (!ReadPrinter(std::u16string(printer), p)) {
    LastError() = ERROR_INVALID_PRINTER_NAME;
    return 0;
  }
  FILETIME now;
  ctx_.Clock().GetSystemTimeAsFileTime(&now);
  // Held to the end, so no other insert made under this mutex can come between the INSERT and
  // sqlite3_last_insert_rowid. Jobs locks the same mutex again, which works because it is
  // recursive.
  std::lock_guard<std::recursive_mutex> lock(ctx_.db.mutex());
  Stmt s(
      ctx_.db,
      "INSERT INTO spooler_jobs(printer, document, user, status, pages, submitted) VALUES(?, ?, ?, ?, 1, ?)");
  s.Bind(1, FoldCase(p.name))
      .Bind(2, std::u16string(document))
      .Bind(3, FromUtf8(ctx_.machine.userName))
      .Bind(4, JOB_STATUS_SPOOLING)
      .Bind(5, static_cast<long long>(FileTimeToU64(now)));
  s.Step();
  const DWORD id = static_cast<DWORD>(sqlite3_last_insert_rowid(ctx_.db.get()));
  // The job is read back so that WriteJobFiles gets the row as stored, including its id.
  for (const SpoolJob &job : Jobs(p.name)) {
    if (job.id == id) {
      WriteJobFiles(job);
    }
  }
  LastError() = ERROR_SUCCESS;
  return id;
}

bool SimSpooler::SetDeniedDelete(std::u16string_view printer, bool denied) {
  SpoolPrinter p;
  if (!ReadPrinter(std::u16string(printer), p)) {
    LastError() = ERROR_INVALID_PRINTER_NAME;
    return false;
  }
  std::lock_guard<std::recursive_mutex> lock(ctx_.db.mutex());
  Stmt s(ctx_.db, denied ? "INSERT OR IGNORE INTO spooler_denied(printer) VALUES(?)"
                         : "DELETE FROM spooler_denied WHERE printer = ?");
  // Both statements have the printer as their single parameter, so one bind serves either. The
  // name is folded as in the job table.
  s.Bind(1, FoldCase(p.name));
  s.Step();
  return true;
}

BOOL SimSpooler::EnumJobsW(HANDLE printer, DWORD firstJob, DWORD jobCount, DWORD level, BYTE *buffer,
                           DWORD bufferBytes, DWORD *needed, DWORD *returned) {
  auto handle = PrinterOf(printer);
  if (!handle) {
    return FALSE;
  }
  if (!Alive()) {
    return FALSE;
  }
  if (level != 1) {
    return Fail(ERROR_INVALID_LEVEL);
  }
  // A handle that isn't for a printer gives an empty list, not an error.
  std::vector<SpoolJob> all = handle->kind == Handle::kPrinter ? Jobs(handle->name) : std::vector<SpoolJob>();
  std::vector<std::pair<SpoolJob, DWORD>> jobs;  // with the position
  // Comparing i - firstJob avoids the overflow that firstJob + jobCount could have when the count
  // is 0xFFFFFFFF. With firstJob 2 and jobCount 3 the entries 2, 3 and 4 are returned, at
  // positions 3, 4 and 5 of the whole queue.
  for (DWORD i = firstJob; i < all.size() && i - firstJob < jobCount; ++i) {
    jobs.emplace_back(all[i], i + 1);
  }
  std::u16string machine = u"\\\\" + FromUtf8(ctx_.machine.computerName);
  return PackSpoolRecords<JOB_INFO_1W>(
      jobs, buffer, bufferBytes, needed, returned, [&](SpoolPacker &pk, JOB_INFO_1W &r, const auto &item) {
        const SpoolJob &job = item.first;
        r.JobId = job.id;
        r.pPrinterName = pk.Text(handle->name);
        r.pMachineName = pk.Text(machine);
        r.pUserName = pk.Text(job.user);
        r.pDocument = pk.Text(job.document);
        r.pDatatype = pk.Text(u"RAW");
        r.pStatus = nullptr;
        r.Status = job.status;
        r.Priority = 1;
        r.Position = item.second;
        r.TotalPages = job.pages;
        r.PagesPrinted = 0;
        ULONGLONG t = job.submitted / 10000000ULL;  // seconds since 1601
        ULONGLONG days = t / 86400, secs = t % 86400;
        // Civil date of the day count (from 1601-01-01).
        long long z = static_cast<long long>(days) - 134774 + 719468;  // days since 0000-03-01
        // An era is 400 years, after which the calendar repeats; doe is the day within it.
        long long era = z / 146097, doe = z - era * 146097;
        long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
        // Here doy is the day of the year from March 1 and mp the month with March as 0. A doy of
        // 31 gives mp 1 and day 1, which is April 1.
        long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100), mp = (5 * doy + 2) / 153;
        long long day = doy - (153 * mp + 2) / 5 + 1, month = mp < 10 ? mp + 3 : mp - 9;
        // January and February belong to the March-based year before, so they add one.
        r.Submitted.wYear = static_cast<WORD>(yoe + era * 400 + (month <= 2));
        r.Submitted.wMonth = static_cast<WORD>(month);
        r.Submitted.wDay = static_cast<WORD>(day);
        // Sunday is 0, hence the offset of one: for day 145791 the result is 3, a Wednesday.
        r.Submitted.wDayOfWeek = static_cast<WORD>((days + 1) % 7);  // 1601-01-01 was a Monday
        r.Submitted.wHour = static_cast<WORD>(secs / 3600);
        r.Submitted.wMinute = static_cast<WORD>(secs / 60 % 60);
        r.Submitted.wSecond = static_cast<WORD>(secs % 60);
      });
}

BOOL SimSpooler::SetJobW(HANDLE printer, DWORD jobId, DWORD level, BYTE *, DWORD command) {
  ChangeScope change(ctx_);
  auto handle = PrinterOf(printer);
  if (!handle) {
    return FALSE;
  }
  if (!Alive()) {
    return FALSE;
  }
  // A record of level 1 or 2 may come with the command (Windows applies it first; the
  // simulated jobs keep only their status, which the command sets).
  if (level > 2) {
    return Fail(ERROR_INVALID_LEVEL);
  }
  if (command == JOB_CONTROL_DELETE || command == JOB_CONTROL_CANCEL) {
    // DeleteJobs returning 0 is reported as an invalid parameter, as is an update below that
    // matches no row.
    if (DeleteJobs(handle->name, jobId) == 0) {
      return Fail(ERROR_INVALID_PARAMETER);
    }
    LastError() = ERROR_SUCCESS;
    return TRUE;
  }
  std::lock_guard<std::recursive_mutex> lock(ctx_.db.mutex());
  const char *sql = nullptr;
  switch (command) {
    case JOB_CONTROL_PAUSE:
      // Bit 1 is the paused state: a spooling job goes from 8 to 9, and resuming clears only that
      // bit, back to 8. Matching the printer too keeps a job id from acting through another
      // printer's handle.
      sql = "UPDATE spooler_jobs SET status = status | 1 WHERE id = ? AND printer = ?";
      break;
    case JOB_CONTROL_RESUME:
      sql = "UPDATE spooler_jobs SET status = status & ~1 WHERE id = ? AND printer = ?";
      break;
    case JOB_CONTROL_RESTART:
      // Leaves the status as it is, but SQLite still counts the matched row as changed, so the
      // check below can tell whether the job exists.
      sql = "UPDATE spooler_jobs SET status = status WHERE id = ? AND printer = ?";
      break;
    default:
      return Fail(ERROR_INVALID_PARAMETER);
  }
  Stmt s(ctx_.db, sql);
  s.Bind(1, jobId).Bind(2, FoldCase(handle->name));
  s.Step();
  // Relies on the lock still being held, because the count belongs to the connection's latest
  // change. Pausing a paused job counts as well and succeeds.
  if (sqlite3_changes(ctx_.db.get()) == 0) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  for (const SpoolJob &job : Jobs(handle->name)) {
    if (job.id == jobId) {
      WriteJobFiles(job);  // its status, for the next start
    }
  }
  LastError() = ERROR_SUCCESS;
  return TRUE;
}

}  // namespace win::sim
