#pragma once

// The printer settings file (.zntu): one compact UTF-8 JSON document
// {"allProperty", "allInfo", "printerSeries"} cut into 1008-byte pieces, each
// encrypted on its own under the printer link's channel key. No header, no length,
// no checksum: the file is the encrypted pieces one after another.

#include <QByteArray>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace settings_file {

// The extension of settings files, without its dot.
inline constexpr const char *kExtension = "zntu";
// The largest file an import reads; an exported settings file is a few kilobytes.
inline constexpr qint64 kMaxImportBytes = 5 * 1024 * 1024;

// The document of an export, its three members in this order; a map that is not an
// object is written as an empty one.
nlohmann::ordered_json document(const nlohmann::ordered_json &allProperty,
                                const nlohmann::ordered_json &allInfo,
                                const nlohmann::ordered_json &printerSeries);

// The compact UTF-8 text of the document, encrypted piece by piece.
QByteArray encode(const nlohmann::ordered_json &document);

// A decoded settings file, checked whole.
struct Contents {
  nlohmann::ordered_json allProperty;
  nlohmann::ordered_json allInfo;
  nlohmann::ordered_json printerSeries;
  // Whether the text names "printMode" anywhere (an export of the edits usually does not).
  bool mentionsPrintMode = false;
};

// The contents of a settings file; none, with the reason in error, when it cannot be
// decrypted, is not UTF-8, not JSON, lacks one of the three objects, or holds a value
// the pages cannot take (settings_file_values.h).
std::optional<Contents> decode(const QByteArray &bytes, QString *error = nullptr);

// Puts the printer's own "isEnableAccount" (from its read-back settings) into an
// imported settings map in place of the file's, or takes the file's out when the printer
// reported none: the user accounts are switched on the users page, behind the
// administrator login, never by a settings file.
void keepPrinterAccountSetting(nlohmann::ordered_json &imported,
                               const nlohmann::ordered_json &printerSettings);

// Where an export goes: the chosen path with "\" turned into "/", ".zntu" appended
// when the file name does not contain it, split at its last "/".
struct SavePath {
  QString folder;  // empty when the path names no folder
  QString name;
  QString path() const;
};
SavePath savePathFor(const QString &chosen);

}  // namespace settings_file
