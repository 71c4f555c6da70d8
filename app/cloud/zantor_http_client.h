#pragma once

#include <QString>

#include <functional>

// The cloud HTTP client's process-wide settings that every request reads when it is
// built.
class ZantorHttpClient {
 public:
  // The interface language every request carries ("en", "zh", "cs" or "es"); the
  // language controller installs it each time it applies a language. Unset until then.
  static std::function<QString()> languageCodeProvider;
};
