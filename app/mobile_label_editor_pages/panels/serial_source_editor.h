#pragma once

#include <QStringList>

#include <memory>

class MobileSerialLinker;
class QWidget;
struct SourceEditorProfile;

// The serial source editor: start value, step, direction, character set with its case
// or own set, and the reset rule with its explanation. It edits the linker in place and
// hands it on through the profile's apply; it keeps no state of its own.
namespace serial_source_editor {

// The labels of the character sets, in the order of the stored type.
QStringList characterSetLabels();

QWidget *build(const std::shared_ptr<const MobileSerialLinker> &linker, const SourceEditorProfile &profile);

}  // namespace serial_source_editor
