#pragma once

// Applies the interface language the way the program does at its start: the device
// language, then the one chosen in the program (its stored preference). The names a
// saved label gives its elements, and the tool's texts, are then the program's.
void applyProgramLanguage();
