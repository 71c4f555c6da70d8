#pragma once

#include <QObject>
#include <QString>

// The language controller as the link layer sees it: display texts by translation
// key in the current language, English where the language lacks one. Found in the
// service locator; the localization module registers the implementation, which also
// sets globals::isNonChineseLanguage and globals::fontFamily() whenever a language
// is applied.
class Localization : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  virtual QString translate(const QString &key) const = 0;
};
