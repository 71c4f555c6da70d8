/*
 * Answers questions about a model from text entries of the resource archive. A query goes through
 * Lines(), which on first use extracts the entry to a temporary file and keeps its non-empty
 * lines; the queries then search those lines in order and take the first match.
 */
#include "engine/model_tables.h"

#include "engine/app_folders.h"
#include "foundation/oresource_file.h"
#include "foundation/system_utils.h"
#include "platform/win_files.h"
#include "platform/win_system.h"

bool ReadArchiveTextLines(const OString &entryName, OStringArray &lines) {
  OResourceFile archive;
  archive.AddArchive(GetResourceArchivePath());
  const OString temporary = CreateUniqueTempFile(OString("tv#"));
  if (temporary.GetLength() == 0) {
    return false;
  }
  const bool extracted = archive.Extract(entryName, temporary, OResourceFlags::kTemporary);
  if (extracted) {
    ReadTextFileLines(temporary, lines);
  }
  // Runs after a failed extraction too, as the temporary file may exist by then.
  win::files().DeleteFileW(temporary.GetWide());
  return extracted;
}

const OStringArray &ModelTextTable::Lines() {
  if (!loaded_) {
    // A failed read leaves the table empty, so GetPort then answers 9100 and Contains false.
    loaded_ = true;  // whatever the outcome, never read again
    OStringArray lines;
    ReadArchiveTextLines(OString(entryName_), lines);
    for (int i = 0; i < lines.GetSize(); ++i) {
      if (lines[i].GetLength() > 0) {
        lines_.Add(lines[i]);
      }
    }
  }
  return lines_;
}

int ModelDefaultPorts::GetPort(const OString &model) {
  const OStringArray &lines = Lines();
  for (int i = 0; i < lines.GetSize(); ++i) {
    const OString &line = lines[i];
    const int equals = line.Find('=');
    if (equals < 0 || line.Find(model.GetWide()) < 0) {
      continue;
    }
    const char16_t *text = line.GetWide() + equals + 1;
    while (*text == u' ' || *text == u'\t') {
      ++text;
    }
    int port = 0;
    for (; *text >= u'0' && *text <= u'9'; ++text) {
      // The last value that may grow is 99999999, giving at most 999999999, which fits an int.
      // 123456789012 stops at 123456789; the other digits are skipped.
      if (port <= 99999999) {  // a run of digits too long for a port does not overflow
        port = port * 10 + (*text - u'0');
      }
    }
    // A matching line without digits after "=" gives 0, not the 9100 below.
    return port;
  }
  return 9100;
}

bool ModelsSupportTLS::Contains(const OString &model) {
  const OStringArray &lines = Lines();
  for (int i = 0; i < lines.GetSize(); ++i) {
    if (lines[i].Find(model.GetWide()) >= 0) {
      return true;
    }
  }
  return false;
}
