#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// A font file that the user picked for import: its path, and where the picker
// supplies them, its bytes and its length.
struct PickedFontFile {
  QString path;
  std::optional<QByteArray> bytes;
  std::optional<qint64> length;
};

// The font families the label editors offer: the application's own, the installed
// ones and the user's imported font files (kept in the "fonts" folder of the
// application-support folder). The lists only grow; everything runs on the main thread.
class FontRepository : public QObject {
  Q_OBJECT

 public:
  static constexpr qint64 minFontFileSize = 1024;
  static constexpr qint64 maxImportedFontSize = 33554432;

  explicit FontRepository(QObject *parent = nullptr);

  // Accepted extensions, lower case with the dot.
  QStringList fontFileExtensions;
  // Every family offered, as shown to the user.
  QStringList fontFamilies;
  // The names appended at run time (system and user families), in the order appended.
  QStringList addedFontFamilies;
  // Lower-case keys of every family known.
  QSet<QString> knownFamilyKeys;

  // The families the application carries, in list order.
  static const QStringList &preloadedFamilies();
  // <application-support folder>/fonts; empty when the platform names no such folder.
  static QString userFontsFolder();

  void initializePreloadedFonts();
  // Loads every font file of the user fonts folder, one after another, letting the
  // event loop run between files. Never fails towards the caller.
  QCoro::Task<> loadUserFontsFromAppSupport();
  // Merges the installed families, then sorts the whole list case-insensitively.
  void addSystemFontFamilies(const QStringList &names);
  // Registers one font file under its base name. Never fails towards the caller.
  QCoro::Task<> loadFontFile(QString path);
  static QString localizeDisplayName(const QString &baseName);
  // Copies the picked files into the fonts folder and loads them; the number of
  // families added. The folder, a length, a read or a write that fails ends the import
  // with an exception.
  QCoro::Task<int> importUserFonts(QList<PickedFontFile> files);

  // The family the text renderer knows a listed or base name by: a user font is
  // registered under the family its data holds, not under its file's base name.
  QString renderFamilyFor(const QString &name) const;

 private:
  bool isListed(const QString &name) const;

  // Lower-cased base or display name -> the family the renderer registered.
  QHash<QString, QString> _renderFamilies;
};
