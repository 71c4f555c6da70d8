#pragma once

// What the file list and the details panel show for a listing entry, and how a click
// on the list changes the ticks: kept apart from the widgets so both screens share
// one rule and tests reach it without a window.

#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

namespace file_display_rules {

// The part of the name that says the kind: after the last ".", the whole name
// without one; for a log (type 4) of three or more "."-parts the second-to-last
// one ("system.log.1" -> "log").
QString kindPart(const nlohmann::ordered_json &entry);
// The kind text: "Folder" for a folder, else the kind part with "ttf"/"otf",
// "txt" and "py" named (case-sensitive), any other part as it is.
QString kindText(const nlohmann::ordered_json &entry);

// The list row's icon: by folder flag and the entry's category.
QString listIcon(const nlohmann::ordered_json &entry);
// The details panel's icon: by the kind text only.
QString kindIcon(const QString &kind);

// The date text shown: the printer's text unchanged unless chinese; in Chinese
// "Fri Jan  5 12:34:56 2024" becomes "2024年1月5日 星期五 12:34:56". A text that does
// not read as such a date is shown unchanged.
QString dateFormat(const QString &printerText, bool chinese);

// The details panel's general text for the selected entry (nullptr: nothing
// selected): kind, size ("1,536 bytes \t(0.0015 MB) ") and change time lines.
QString generalText(const nlohmann::ordered_json *entry, const QString &kind, bool chinese);

// The entry's name after its last "/".
QString displayName(const nlohmann::ordered_json &entry);
// The index of the first ticked flag, or -1.
int firstSelected(const QList<bool> &flags);

// The modifier keys the list follows.
enum class Modifier { None, Shift, ControlOrMeta };

// The ticks after a click on row index: a plain click ticks only that row, a
// Control/Meta click adds it, a Shift click adds the rows from the anchor to it.
QList<bool> pressRow(const QList<bool> &flags, int index, Modifier held, int anchor);

}  // namespace file_display_rules
