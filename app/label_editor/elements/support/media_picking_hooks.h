#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

// What the image element's picking needs of the screens above the model: the desktop
// open-file dialog and the PDF page import dialog. The editor's views install both; a
// hook that is not installed fails its call (an error), never a pretended answer.
namespace media_picking {

// A group of file types the open dialog offers: its label and extensions (no dot).
struct PickerTypeGroup {
  QString label;
  QStringList extensions;
};

// The chosen file's path, or none when the user cancelled (or the dialog failed and
// said so itself).
using OpenFileHook = std::function<QCoro::Task<std::optional<QString>>(QList<PickerTypeGroup> groups)>;
// The page numbers (from 1, ascending) chosen for import, or none when cancelled.
using ImportPdfPagesHook = std::function<QCoro::Task<std::optional<std::vector<int>>>(
    QString path, std::optional<std::vector<int>> initialSelectedIndices)>;

void setOpenFile(OpenFileHook hook);
void setImportPdfPages(ImportPdfPagesHook hook);

QCoro::Task<std::optional<QString>> openFile(QList<PickerTypeGroup> groups);
QCoro::Task<std::optional<std::vector<int>>> importPdfPages(QString path,
                                                            std::optional<std::vector<int>> initial);

}  // namespace media_picking
