#pragma once

#include <QDateTime>
#include <QStringList>

#include <memory>

class MobileDateTimeLinker;
class QWidget;
struct SourceEditorProfile;

// The date and time source editor: kind, region, format (or a pattern of the user's
// own), time zone, the offset of the kind and a preview. It edits the linker in place
// and hands it on through the profile's apply; it keeps no state of its own.
namespace date_time_source_editor {

QStringList regionLabels();
QStringList zoneLabels();
// The locale the format labels of a stored region are written in.
QString localeOf(int region);
// One label per entry of the kind's format table: now written with each pattern in the
// region's locale, the custom entry by name.
QStringList formatLabels(const MobileDateTimeLinker &linker, const QDateTime &now);

QWidget *build(const std::shared_ptr<const MobileDateTimeLinker> &linker, const SourceEditorProfile &profile);

}  // namespace date_time_source_editor
