#pragma once

#include <QString>

#include <functional>

class LabelEditorController;

// Element ids unique within one editor, and the fixed start-up string.
class IDEditor {
 public:
  using UuidSource = std::function<QString()>;

  // A version-4 UUID (lower case, no braces) that is not yet a key of the editor's
  // elements; drawn again while it is. The source replaces the random one in tests.
  static QString generateID(const LabelEditorController &editor, const UuidSource &source = {});
  // 32 characters of "abcdefghijklmnopqrstuvwxyz0123456789_-", the same on every run.
  static QString generateRandomString();
  // The sum of the UTF-8 bytes of "ZANTOR" modulo 2147483647.
  static quint32 stringToSeed();
};
