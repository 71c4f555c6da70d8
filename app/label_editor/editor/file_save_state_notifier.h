#pragma once

#include <QObject>
#include <QString>

#include <optional>

// The save-state text of the current document ("Changes Saved", "Changes Not Saved",
// "Saving..." and the like); none shows nothing.
class FileSaveStateNotifier : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  const std::optional<QString> &stateText() const { return _stateText; }
  // The language-table key the text was made from; none for a text as it stands.
  const std::optional<QString> &stateKey() const { return _stateKey; }
  // Stores the text (none clears it) and notifies.
  void set(const std::optional<QString> &text) {
    _stateText = text;
    _stateKey.reset();
    emit changed();
  }
  // Stores the state by its key with its text in the current language, and notifies.
  void setKey(const QString &key, const QString &text) {
    _stateText = text;
    _stateKey = key;
    emit changed();
  }

 signals:
  void changed();

 private:
  std::optional<QString> _stateText;
  std::optional<QString> _stateKey;
};
