#pragma once

#include <QString>
#include <QStringList>

// Where file pickers leave copies of what the user picked: a folder of this application
// alone (never the shared temporary folder, where a picked file is the user's own and
// other programs keep theirs). Only files inside it are taken over or cleaned up.
namespace mobile_picker_cache {

// "<application data>/picker_cache"; tests put their own folder in with setRoot.
QString root();
void setRoot(const QString &folder);

// The two cache folders, "file_picker" and "FilePicker" under the root, created with
// the root (owner only) when missing.
QStringList folders();
QStringList ensureFolders();

// Whether the file lies inside the root (by its absolute, cleaned path; links resolved
// where the file exists), so that "../" or a link cannot lead out of it.
bool contains(const QString &path);

}  // namespace mobile_picker_cache

// Folders below the phone documents folder where picked pictures and PDF documents are
// kept by content.
namespace phone_media_folders {
QString images();
QString pdfs();
}  // namespace phone_media_folders
