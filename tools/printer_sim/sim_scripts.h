#pragma once

#include "printer_sim/persona.h"

#include <QByteArray>

namespace printer_sim {

// The Base64 PNG that the script "hello.py" returns as its picture.
QByteArray helloPictureBase64();

// The base persona with a script area: user files (type 3) "scripts/x.py", "a.py"
// (listed twice), "a(1).py", "hello.py", "a.pyc", "b.png" and "notes.txt", and the
// scripts "scripts/x.py" (one line), "a(1).py", "hello.py" (the lines "hello" and
// "world" 1 s apart, then helloPictureBase64()), "long.py" (2,000 lines, 1 ms
// apart) and "silent.py" (takes the run and never answers).
Persona withScriptFiles(Persona base);

}  // namespace printer_sim
