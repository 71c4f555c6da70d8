#pragma once

#include <QStringList>

// Translated lists that the editor's pickers share. Each is built once, at its first
// use, in the language of that moment, and keeps it.
namespace const_editor {

// The data-link dialog's type picker: "please select", then Excel, serial, date and
// time, input variable, constant and shared variable.
const QStringList &dataLinkerType();

}  // namespace const_editor
