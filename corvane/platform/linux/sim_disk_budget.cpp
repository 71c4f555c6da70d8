/*
 * Keeps one byte limit per folder in a text list and works out from it how much of a write still
 * fits. SetDiskBudget rewrites the list; DiskRoom reads it again at each call and measures the
 * files on the host disk, and DiskFitting turns that room into a byte count for one write. Nothing
 * is cached in memory, so a changed list counts from the next call.
 */
#include "platform/linux/sim_disk_budget.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/linux/sim_internal.h"
#include "platform/win_strings.h"

namespace win::sim {
namespace {

struct Budget {
  long long bytes = 0;
  std::u16string folded;
};

std::string ListPath(SimContext &ctx) {
  return ctx.root + "/disk-budgets.txt";
}

std::vector<Budget> ReadBudgets(SimContext &ctx) {
  std::vector<Budget> budgets;
  std::ifstream in(ListPath(ctx));
  for (std::string line; std::getline(in, line);) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) {
      continue;
    }
    Budget budget;
    budget.bytes = std::stoll(line.substr(0, tab));
    budget.folded = Utf8ToUtf16(line.substr(tab + 1));
    budgets.push_back(budget);
  }
  return budgets;
}

// The bytes of every file below the host folder.
long long UsedBelow(const std::string &host) {
  namespace fs = std::filesystem;
  std::error_code error;
  long long used = 0;
  for (fs::recursive_directory_iterator it(host, error), end; !error && it != end; it.increment(error)) {
    // lstat does not follow links: a symbolic link adds nothing, whatever the size of its target.
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      used += st.st_size;
    }
  }
  return used;
}

}  // namespace

bool SetDiskBudget(SimContext &ctx, std::u16string_view folder, long long bytes) {
  WinPath path;
  DWORD error = 0;
  if (!ctx.Parse(folder, path, error)) {
    return false;
  }
  const std::u16string folded = path.Folded();
  std::vector<Budget> budgets = ReadBudgets(ctx);
  std::erase_if(budgets, [&](const Budget &budget) { return budget.folded == folded; });
  // Zero is a limit too: the files below may then not grow at all.
  if (bytes >= 0) {
    budgets.push_back({bytes, folded});
  }
  // Written beside the list and renamed over it, so a reader meets the whole old list or the whole
  // new one. The inner block closes the stream before the rename.
  const std::string list = ListPath(ctx), temporary = list + ".new";
  {
    std::ofstream out(temporary, std::ios::trunc);
    for (const Budget &budget : budgets) {
      out << budget.bytes << '\t' << Utf16ToUtf8(budget.folded) << '\n';
    }
    if (!out.flush()) {
      return false;
    }
  }
  std::error_code renamed;
  std::filesystem::rename(temporary, list, renamed);
  return !renamed;
}

std::size_t DiskRoom(SimContext &ctx, const std::u16string &folded) {
  struct stat st {};
  if (::stat(ListPath(ctx).c_str(), &st) != 0) {
    return kNoDiskLimit;  // the common case: no folder of the system is limited
  }
  std::size_t room = kNoDiskLimit;
  for (const Budget &budget : ReadBudgets(ctx)) {
    // Only paths strictly below count: a limit on c:\a covers c:\a\x, but neither c:\ab nor c:\a
    // itself.
    if (folded.size() <= budget.folded.size() ||
        folded.compare(0, budget.folded.size(), budget.folded) != 0 ||
        folded[budget.folded.size()] != u'\\') {
      continue;
    }
    WinPath path;
    DWORD error = 0;
    std::string host;
    bool exists = false, parentExists = false;
    if (!ctx.Parse(budget.folded, path, error) || !ctx.Host(path, host, exists, parentExists) || !exists) {
      continue;
    }
    const long long left = budget.bytes - UsedBelow(host);
    // Nested limits all apply, so the smallest room wins. A folder already over its limit gives 0,
    // since a negative number would turn into a huge size_t.
    room = std::min(room, static_cast<std::size_t>(left > 0 ? left : 0));
  }
  return room;
}

std::size_t DiskFitting(SimContext &ctx, const std::u16string &folded, int fd, std::size_t bytes) {
  const std::size_t room = DiskRoom(ctx, folded);
  if (room == kNoDiskLimit) {
    return bytes;
  }
  struct stat st {};
  ::fstat(fd, &st);
  const off_t position = ::lseek(fd, 0, SEEK_CUR);
  const long long end = static_cast<long long>(position) + static_cast<long long>(bytes);
  const long long growth = end > st.st_size ? end - st.st_size : 0;
  // Overwritten bytes are free. With 100 bytes in the file, position 90, 20 to write and room 4,
  // growth is 10 and 20 - (10 - 4) = 14 fit: 10 overwritten, 4 new.
  return static_cast<std::size_t>(growth) <= room ? bytes : bytes - (static_cast<std::size_t>(growth) - room);
}

}  // namespace win::sim
