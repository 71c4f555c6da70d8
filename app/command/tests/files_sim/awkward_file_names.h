#pragma once

// File names that a shell would act on if they left their quotes, for the tests of
// every path by which a name reaches a printer command. The bystanders are the files
// such a name would hit if it broke out ("rm x.txt", "rm -f y", "touch pwned").

#include <QString>
#include <QStringList>

namespace command_sim {

inline QStringList awkwardFileNames() {
  return {
      QStringLiteral("it's a \"test\"; rm x.txt"),
      QStringLiteral("x'; rm -f y; '"),
      QStringLiteral("$(touch pwned).txt"),
      QStringLiteral("`touch pwned`.txt"),
      QStringLiteral("two  blanks .txt"),
      QStringLiteral("line\nfeed.txt"),
      QStringLiteral("Žluťoučký kůň 文件.txt"),
      QStringLiteral("'''"),
      QStringLiteral("*"),
  };
}

inline QStringList awkwardNameBystanders() {
  return {QStringLiteral("x.txt"), QStringLiteral("y"), QStringLiteral("pwned"), QStringLiteral("plain.txt")};
}

}  // namespace command_sim
