/*
 * Turns a printer's file entries, held as JSON objects, into the names, kinds, icons and details
 * that a file list shows, and works out which rows a press selects. The functions keep no state
 * between calls, but their labels depend on the current language. Fields are read through small
 * helpers that replace a missing or wrongly typed value with a default, so an incomplete entry
 * still gives a result. A kind from kindText() is meant to go on to kindIcon() and generalText().
 * The selection functions work on plain lists of flags, one per row.
 */
#include "printer_files/file_display_rules.h"

#include "i18n/app_localization.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace file_display_rules {

namespace {

// A missing field, a value that is not a string, or an entry that is not an object gives an empty
// string.
QString entryText(const nlohmann::ordered_json &entry, const char *key) {
  const auto it = entry.find(key);
  return it != entry.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// Only a JSON true counts; 1 or "true" reads as a file.
bool entryIsFolder(const nlohmann::ordered_json &entry) {
  const auto it = entry.find("isfolder");
  return it != entry.end() && it->is_boolean() && it->get<bool>();
}

// Gives -1, which no caller tests for, when the field is missing or no integer: 4 is accepted, "4"
// and 4.0 are not.
qint64 entryType(const nlohmann::ordered_json &entry) {
  const auto it = entry.find("type");
  return it != entry.end() && it->is_number_integer() ? it->get<qint64>() : -1;
}

}  // namespace

QString kindPart(const nlohmann::ordered_json &entry) {
  const QStringList parts = entryText(entry, "name").split(QLatin1Char('.'));
  // With type 4 the last of three or more parts is passed over: "job.py.txt" gives "py", while
  // "notes.txt" gives "txt". With another type "job.py.txt" gives "txt".
  if (entryType(entry) == 4 && parts.size() >= 3) {
    return parts.at(parts.size() - 2);
  }
  // Splitting yields at least one part even for an empty name, so last() has something to return;
  // a name without a dot comes back whole.
  return parts.last();
}

QString kindText(const nlohmann::ordered_json &entry) {
  if (entryIsFolder(entry)) {
    return i18n::tr(QStringLiteral("folder"));
  }
  // The comparisons are case-sensitive, so "TTF" is returned unchanged and not as the font label.
  const QString part = kindPart(entry);
  if (part == QLatin1String("ttf") || part == QLatin1String("otf")) {
    return i18n::tr(QStringLiteral("FontFile"));
  }
  if (part == QLatin1String("txt")) {
    return i18n::tr(QStringLiteral("TextFile"));
  }
  if (part == QLatin1String("py")) {
    return i18n::tr(QStringLiteral("PyFile"));
  }
  return part;
}

QString listIcon(const nlohmann::ordered_json &entry) {
  if (entryIsFolder(entry)) {
    return QStringLiteral("assets/pages/file_manage/directory.svg");
  }
  // Goes by the type number and not by the name's ending, unlike kindIcon().
  switch (entryType(entry)) {
    case 1:
      return QStringLiteral("assets/pages/file_manage/ttf.svg");
    case 4:
      return QStringLiteral("assets/pages/file_manage/txt.svg");
    default:
      return QStringLiteral("assets/pages/qv_script/fileIcon.svg");
  }
}

// Compares with labels in the current language, so the kind has to come from kindText() under that
// same language; otherwise the general icon is returned. "log" is compared as it stands because
// kindText() passes it through.
QString kindIcon(const QString &kind) {
  if (kind == i18n::tr(QStringLiteral("FontFile"))) {
    return QStringLiteral("assets/pages/file_manage/ttf.svg");
  }
  if (kind == i18n::tr(QStringLiteral("TextFile")) || kind == QLatin1String("log")) {
    return QStringLiteral("assets/pages/file_manage/txt.svg");
  }
  if (kind == i18n::tr(QStringLiteral("folder"))) {
    return QStringLiteral("assets/pages/file_manage/directory.svg");
  }
  return QStringLiteral("assets/pages/qv_script/fileIcon.svg");
}

QString dateFormat(const QString &printerText, bool chinese) {
  if (!chinese) {
    return printerText;
  }
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  // Collapses padding blanks, as in "Mon Jan  1 09:05:00 2024", which the single-blank pattern
  // below would not match. That text becomes "2024年1月1日 星期一 09:05:00".
  const QString single = QString(printerText).replace(blanks, QStringLiteral(" ")).trimmed();
  // A fixed English locale reads the day and month names whatever language the program runs in.
  const QDateTime read = QLocale(QLocale::English, QLocale::UnitedStates)
                             .toDateTime(single, QStringLiteral("ddd MMM d HH:mm:ss yyyy"));
  if (!read.isValid()) {
    return printerText;
  }
  return QLocale(QLocale::Chinese, QLocale::China)
      .toString(read, QStringLiteral("yyyy年M月d日 dddd HH:mm:ss"));
}

QString generalText(const nlohmann::ordered_json *entry, const QString &kind, bool chinese) {
  const QString kindLabel = i18n::tr(QStringLiteral("fileKind"));
  const QString sizeLabel = i18n::tr(QStringLiteral("fileSize"));
  const QString dateLabel = i18n::tr(QStringLiteral("lastModified"));
  // Without an entry only the labels appear, each with an empty value.
  if (!entry) {
    return kindLabel + QStringLiteral(":\n") + sizeLabel + QStringLiteral(": \n") + dateLabel +
           QStringLiteral(":\n");
  }
  const auto sizeIt = entry->find("size");
  // The double serves the MB figure; whole byte counts are printed from the integer below, which
  // stays exact for very large values. With comma grouping, 1536000 gives "1,536,000 bytes" and
  // 1.4648 MB.
  const double size = sizeIt != entry->end() && sizeIt->is_number() ? sizeIt->get<double>() : 0.0;
  QLocale grouping;
  grouping.setNumberOptions(grouping.numberOptions() & ~QLocale::OmitGroupSeparator);
  const QString sizeText = sizeIt != entry->end() && sizeIt->is_number_integer()
                               ? grouping.toString(sizeIt->get<qint64>())
                               : grouping.toString(size, 'f', 0);
  return kindLabel + QStringLiteral(": ") + kind + QLatin1Char('\n') + sizeLabel + QStringLiteral(": ") +
         sizeText + QStringLiteral(" bytes \t(") + QString::number(size / 1024 / 1024, 'f', 4) +
         QStringLiteral(" MB) \n") + dateLabel + QStringLiteral(": ") +
         dateFormat(entryText(*entry, "lastChangeTime"), chinese) + QLatin1Char('\n');
}

QString displayName(const nlohmann::ordered_json &entry) {
  const QString name = entryText(entry, "name");
  // Without a slash lastIndexOf() gives -1, so the cut starts at 0 and keeps the whole name.
  return name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
}

// Gives -1 when no row is selected.
int firstSelected(const QList<bool> &flags) {
  return int(flags.indexOf(true));
}

// The pressed row always ends up selected. No modifier clears the others, Shift adds the rows
// between anchor and index and keeps the rest, and another modifier leaves the others alone. With
// row 1 selected as anchor, Shift on row 3 selects 1, 2 and 3.
QList<bool> pressRow(const QList<bool> &flags, int index, Modifier held, int anchor) {
  QList<bool> out = flags;
  // The ends are sorted so that Shift works upwards too. An anchor of -1 makes the range start at
  // the first row.
  const int low = std::min(anchor, index);
  const int high = std::max(anchor, index);
  for (int i = 0; i < out.size(); ++i) {
    if (i == index) {
      out[i] = true;
    } else if (held == Modifier::Shift) {
      if (i >= low && i <= high) {
        out[i] = true;
      }
    } else if (held == Modifier::None) {
      out[i] = false;
    }
  }
  return out;
}

}  // namespace file_display_rules
