#pragma once

// Files handed to the platform's share sheet: kept in a folder of this application
// only (owner-only), each written whole under a name no other share has.

#include <QByteArray>
#include <QString>

#include <optional>

namespace mobile_share_folder {

// The folder's path (not created): the setting's override, else inside the
// application's cache folder; empty when the platform gives none.
QString path();
// Tests keep their own folder; an empty text restores the default.
void setPathForTesting(const QString &folder);
// Writes bytes as prefix + fileName in the folder (made owner-only), the file readable
// by its owner only; when that name is taken, a counter goes between the two. The path
// written, or none when it could not be written.
std::optional<QString> writeFile(const QString &prefix, const QString &fileName, const QByteArray &bytes);

}  // namespace mobile_share_folder
