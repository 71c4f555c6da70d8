/*
 * Holds the program's help text as one constant string, free of Qt so that it can be printed
 * before an application object exists.
 */
#include "runner/command_line_usage.h"

namespace runner {

// The adjacent literals join into one string with static lifetime, so callers must not free it.
// The main function prints it as it is and unknownOptionMessage appends it to its own line, so the
// closing newline has to stay. Options named here are matched elsewhere; changing the text alone
// changes no behaviour.
const char *commandLineUsage() {
  return "Usage: zantor [LABEL.znte]\n"
         "       zantor --help | --version\n"
         "\n"
         "Finds, connects, configures and updates the maker's thermal label printers,\n"
         "designs and prints labels.\n"
         "\n"
         "Arguments:\n"
         "  LABEL.znte   a label document to open in the label editor; when the program\n"
         "               already runs, the label opens there in a new tab and this start\n"
         "               ends\n"
         "\n"
         "Options:\n"
         "  -h, --help   print this help and end\n"
         "  --version    print the program's version and end\n"
         "  Qt's own options (-platform NAME, -display DISPLAY, ...) are taken as well.\n"
         "\n"
         "Environment:\n"
         "  ZANTOR_LAYOUT  phone: the phone layout in a phone-sized window; desktop (the\n"
         "                 default): the desktop layout\n"
         "  ZANTOR_CONFIG  a configuration file, readable by its owner only, whose keys\n"
         "                 override the shipped defaults\n"
         "\n"
         "The error log and the program's kept files are in $XDG_STATE_HOME/zantor\n"
         "(~/.local/state/zantor), copies it can fetch again in $XDG_CACHE_HOME/zantor.\n"
         "See zantor(1).\n";
}

}  // namespace runner
