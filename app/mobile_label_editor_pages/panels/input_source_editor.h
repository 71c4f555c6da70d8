#pragma once

#include <functional>
#include <memory>

class MobileInputLinker;
class QWidget;
struct SourceEditorProfile;

// The input source editor: the prompt shown when printing, the default value, the
// value's rules and what the source does. Every edit sets the field on the shown source
// in place and hands that same object to the profile's apply, whatever the profile's
// copyOnWrite: the rules editor works on it too. Its texts are typed in the text sheet,
// which records the undo state before the first change reaches the source.
namespace input_source_editor {

// defaultField: the host's own field for the default value (the text panel's one text
// field); none: a small field of the host's kind on defaultValue.
QWidget *build(const std::shared_ptr<const MobileInputLinker> &source, const SourceEditorProfile &profile,
               const std::function<QWidget *()> &defaultField = {});

// What a host shows when its selected segment is no input source yet: no prompt, the
// default "12345678", required, no rule and no limits.
std::shared_ptr<MobileInputLinker> freshSource();

}  // namespace input_source_editor
