/*
 * Builds the text shown for a ticket line. The command selects rows of a constant table, the first
 * row whose switch holds a value gives the string id for the state, and the loaded text takes that
 * value in place of its "%1". File values pass through CompactPathToWidth first, which shortens by
 * whole folders and only when there is something to measure with. No state is kept between calls.
 */
#include "engine/line_description.h"

#include "engine/engine_strings.h"
#include "engine/ticket_line.h"
#include "foundation/system_utils.h"

namespace line_description {
namespace {

enum class ValueKind { kPlain, kFile, kComponent };

// A null second switch ends the search of that row. The ids are indexed by the state: running,
// done, failed.
struct DescriptionRow {
  ticket_line::CommandCode command;
  const char16_t *switches[2];
  std::uint32_t ids[3];
  ValueKind kind;
};

// Rows of one command are tried in order; the first switch with a value chooses the
// row. Commands with one row take its switch also when it is empty.
const DescriptionRow kDescriptionRows[] = {
    // A line without /name makes the printer under its model's name.
    {ticket_line::kInstall, {u"/name", u"/model"}, {500, 501, 502}, ValueKind::kPlain},
    {ticket_line::kUpgrade, {u"/name", nullptr}, {506, 507, 508}, ValueKind::kPlain},
    {ticket_line::kUpgradePnp, {u"/printer", nullptr}, {506, 507, 508}, ValueKind::kPlain},
    {ticket_line::kRemove, {u"/printer", nullptr}, {509, 510, 511}, ValueKind::kPlain},
    {ticket_line::kRemove, {u"/driver", nullptr}, {512, 513, 514}, ValueKind::kPlain},
    {ticket_line::kRemove, {u"/file", nullptr}, {518, 519, 520}, ValueKind::kFile},
    {ticket_line::kRemove, {u"/monitor", u"/statusmonitor"}, {515, 516, 517}, ValueKind::kPlain},
    {ticket_line::kRemove, {u"/port", nullptr}, {521, 522, 523}, ValueKind::kPlain},
    {ticket_line::kRemove, {u"/component", u"/directory"}, {515, 516, 517}, ValueKind::kComponent},
    {ticket_line::kCreateTavrineTcpIpPort, {u"/name", nullptr}, {525, 526, 527}, ValueKind::kPlain},
};

// A count of one lets Describe accept a row whose switch is empty, since no other row of the
// command could fit better.
int DescriptionRowsOf(ticket_line::CommandCode command) {
  int n = 0;
  for (const DescriptionRow &row : kDescriptionRows) {
    n += row.command == command ? 1 : 0;
  }
  return n;
}

}  // namespace

OString Describe(const OString &line, const TextMeasure *measure, int width, int state, bool withName) {
  // The state indexes the three ids of a row, so it is checked before the table is touched.
  if (state < 0 || state > 2) {
    return OString("");
  }
  ticket_line::CommandCode command = ticket_line::GetCommandCode(line);
  bool single = DescriptionRowsOf(command) == 1;
  for (const DescriptionRow &row : kDescriptionRows) {
    if (row.command != command) {
      continue;
    }
    OString value;
    bool found = false;
    bool fromSecond = false;
    for (int s = 0; s < 2 && row.switches[s] && !found; ++s) {
      value = GetCommandLineSwitchValue(line, OString(row.switches[s]));
      found = value.GetLength() > 0;
      fromSecond = s == 1;
    }
    // A remove line with only /port passes the printer, driver, file and monitor rows here and
    // stops at the port row. An upgrade line without /name still gets its text, with an empty
    // value.
    if (!found && !single) {
      continue;
    }
    OString text = LoadResString(row.ids[state]);
    // The path gets what the text leaves: with a width of 300 and a text of 120, 180 remain. The
    // text is measured with "%1" still in it.
    if (row.kind == ValueKind::kFile && measure) {
      value = CompactPathToWidth(value, measure, width - measure->TextWidth(text));
    }
    // The test covers nine characters but only seven are cut, so ": " stays: "Devmode: X" becomes
    // the preferences text followed by ": X". A value from /directory is left alone.
    if (row.kind == ValueKind::kComponent && !fromSecond && value.Left(9) == "Devmode: ") {
      value = LoadResString(engine_strings::kPrintingPreferences) + value.Mid(7);
    }
    if (withName) {
      text.Replace(OString("%1"), value);
    } else {
      text.Replace(OString("'%1'"), OString(""));
    }
    return text;
  }
  return OString("");
}

}  // namespace line_description

OString CompactPathToWidth(const OString &path, const TextMeasure *measure, int width) {
  if (!measure || width <= 0 || path.GetLength() == 0 || measure->TextWidth(path) <= width) {
    return path;
  }
  int first = path.Find(u"\\");
  int last = path.ReverseFind(u'\\');
  // With a single backslash there is no folder between root and name to drop.
  if (first < 0 || last <= first) {
    return path;
  }
  OString name = path.Mid(last);  // with its backslash
  // Cut points: the backslash before each folder, from the last folder to the first.
  for (int cut = path.Left(last).ReverseFind(u'\\'); cut >= first; cut = path.Left(cut).ReverseFind(u'\\')) {
    // For C:\a\b\f.txt the candidates are C:\a\...\f.txt and then C:\...\f.txt.
    OString candidate = path.Left(cut + 1) + "..." + name;
    if (measure->TextWidth(candidate) <= width) {
      return candidate;
    }
    if (cut == first) {
      break;
    }
  }
  return path;
}
