/*
 * Gathers the fonts on offer into one list: a fixed set of names at construction, then installed
 * families by name and font files by their data. The scan of the user folder and the import both
 * end in loadFontFile, which registers the data with Qt and then fills the name lists, the key set
 * and the renderer map together. Names are compared without case, so a family is listed once. The
 * object can be destroyed while a coroutine waits, so each one holds a QPointer to it and tests
 * that before touching members again.
 */
#include "label_editor/repositories/font_repository.h"

#include "core/app_folders.h"
#include "core/logger.h"
#include "core/sdk_log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPointer>
#include <QSaveFile>

#include <algorithm>
#include <coroutine>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace font_repository_detail {

// Lets the event loop run once before the coroutine goes on; the caller re-checks
// what it holds afterwards.
struct EventLoopTurn {
  bool await_ready() const noexcept { return false; }
  // The queued call puts the resumption behind events already posted to the application object, so
  // pending work gets its turn first. Resuming directly here would carry on without returning to
  // the event loop.
  void await_suspend(std::coroutine_handle<> handle) const {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
  }
  void await_resume() const noexcept {}
};

// The dot is put back because suffix() leaves it out: "A.TTF" gives ".ttf", the form
// fontFileExtensions uses. A name without a suffix gives an empty string.
QString lowerExtension(const QString &fileName) {
  const QString suffix = QFileInfo(fileName).suffix();
  return suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix.toLower();
}

// Cuts at the last dot only, so "Demo.v2.ttf" gives "Demo.v2" and keeps a name apart from
// "Demo.ttf".
QString baseNameOf(const QString &fileName) {
  return QFileInfo(fileName).completeBaseName();
}

}  // namespace font_repository_detail

// fontFamilies starts as a copy, so names appended later leave the static list alone.
// knownFamilyKeys starts empty until initializePreloadedFonts fills it.
FontRepository::FontRepository(QObject *parent)
    : QObject(parent),
      fontFileExtensions{QStringLiteral(".ttf"), QStringLiteral(".otf"), QStringLiteral(".ttc")},
      fontFamilies(preloadedFamilies()) {}

const QStringList &FontRepository::preloadedFamilies() {
  static const QStringList families = {QStringLiteral("Inter"),
                                       QStringLiteral("Inter-Bold"),
                                       QStringLiteral("Inter-Medium"),
                                       QStringLiteral("Inter-SemiBold"),
                                       QStringLiteral("noto sans"),
                                       QStringLiteral("noto sans-Bold"),
                                       QStringLiteral("noto sans-Medium"),
                                       QStringLiteral("noto sans-Regular"),
                                       QStringLiteral("zantor-chn"),
                                       QStringLiteral("zantor-en"),
                                       QStringLiteral("noto serif"),
                                       QStringLiteral("noto serif-Bold"),
                                       QStringLiteral("noto serif-Regular")};
  return families;
}

// An unknown support folder stays an empty string instead of turning into "/fonts" at the root of
// the file system; the callers here test for empty before they create anything.
QString FontRepository::userFontsFolder() {
  const QString support = core::appDataFolder();
  return support.isEmpty() ? QString() : support + QStringLiteral("/fonts");
}

// Takes the keys from whatever fontFamilies holds at the time of the call. Before that, isListed
// still keeps a preloaded name from being listed twice, since it searches the list itself.
void FontRepository::initializePreloadedFonts() {
  for (const QString &family : fontFamilies)
    knownFamilyKeys.insert(family.toLower());
}

bool FontRepository::isListed(const QString &name) const {
  return std::any_of(fontFamilies.begin(), fontFamilies.end(),
                     [&name](const QString &entry) { return entry.compare(name, Qt::CaseInsensitive) == 0; });
}

// Evens out the spaces around the separator: "Demo &  Sans" splits into "Demo" and " Sans" and
// comes back as "Demo & Sans". "A&B" has no spaced separator and is returned as it is.
QString FontRepository::localizeDisplayName(const QString &baseName) {
  const QString separator = QStringLiteral(" & ");
  if (!baseName.contains(separator))
    return baseName;
  QStringList parts = baseName.split(separator);
  for (QString &part : parts)
    part = part.trimmed();
  return parts.join(separator);
}

// A name that did not come from a loaded font file has no entry and comes back unchanged, case
// included.
QString FontRepository::renderFamilyFor(const QString &name) const {
  return _renderFamilies.value(name.toLower(), name);
}

QCoro::Task<> FontRepository::loadUserFontsFromAppSupport() {
  QPointer<FontRepository> self(this);
  QStringList files;
  QString folder;
  try {
    folder = userFontsFolder();
    if (folder.isEmpty())
      throw std::runtime_error("the application-support folder is unknown");
    if (!QDir().mkpath(folder))
      throw std::runtime_error("cannot create " + folder.toStdString());
    std::error_code error;
    std::filesystem::directory_iterator it(std::filesystem::path(folder.toStdString()), error);
    if (error)
      throw std::system_error(error);
    for (const std::filesystem::directory_iterator end; it != end; it.increment(error)) {
      if (error)
        break;
      std::error_code entryError;
      // Followed links count by their target; only regular files are loaded, so a
      // link to a device or a pipe cannot hang the read.
      const bool regular = it->is_regular_file(entryError);
      if (entryError) {
        sdk_func::warning(QStringLiteral("Error listing user font entry in ") + folder +
                          QStringLiteral(": ") + QString::fromStdString(entryError.message()));
        continue;
      }
      if (regular)
        files.append(QString::fromStdString(it->path().string()));
    }
    // A failing increment can end the loop before the test at its top sees the error, so it is
    // looked at once more here. A listing that broke off loads none of the files found so far.
    if (error)
      throw std::system_error(error);
  } catch (const std::exception &e) {
    sdk_func::error(QStringLiteral("Error loading user fonts from application support directory"),
                    QString::fromUtf8(e.what()));
    co_return;
  }
  // Listing order of the file system differs between machines; names give one order.
  std::sort(files.begin(), files.end());
  for (const QString &file : files) {
    if (!self)
      co_return;
    auto load = loadFontFile(file);
    co_await std::move(load);
  }
}

QCoro::Task<> FontRepository::loadFontFile(QString path) {
  using namespace font_repository_detail;
  QPointer<FontRepository> self(this);
  const QFileInfo info(path);
  const QString fileName = info.fileName();
  if (!fontFileExtensions.contains(lowerExtension(fileName)))
    co_return;
  if (!info.exists())
    co_return;
  std::error_code sizeError;
  const auto size = std::filesystem::file_size(std::filesystem::path(path.toStdString()), sizeError);
  if (sizeError) {
    Logger::error(QStringLiteral("Error getting file stat for ") + fileName,
                  QString::fromStdString(sizeError.message()));
    co_return;
  }
  // A file of 1023 bytes is skipped, one of 1024 goes on. This and the name checks below come
  // before the wait and the read, so a file that brings nothing new costs neither.
  if (qint64(size) < minFontFileSize) {
    sdk_func::debug(QStringLiteral("Font file too small, skipping: ") + fileName + QStringLiteral(" (") +
                    QString::number(size) + QStringLiteral(" bytes)"));
    co_return;
  }
  const QString baseName = baseNameOf(fileName);
  const QString key = baseName.toLower();
  if (knownFamilyKeys.contains(key))
    co_return;
  const QString displayName = localizeDisplayName(baseName);
  // The key comes from the base name while the list holds display names, and the two can differ.
  // Noting the key lets the next load of this file stop at the test above.
  if (isListed(displayName)) {
    knownFamilyKeys.insert(key);
    co_return;
  }

  // One font file per turn of the event loop.
  co_await EventLoopTurn{};
  if (!self)
    co_return;
  // Another load or an import may have brought the same family meanwhile.
  if (knownFamilyKeys.contains(key))
    co_return;
  if (isListed(displayName)) {
    knownFamilyKeys.insert(key);
    co_return;
  }
  try {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
      throw std::runtime_error(file.errorString().toStdString());
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got before a failure, so the error state is what tells a partial
    // read from a whole file.
    if (file.error() != QFileDevice::NoError)
      throw std::runtime_error(file.errorString().toStdString());
    const int id = QFontDatabase::addApplicationFontFromData(bytes);
    if (id < 0)
      throw std::runtime_error("the text renderer refused the font data");
    const QStringList registered = QFontDatabase::applicationFontFamilies(id);
    // The data is already registered under id at this point, so it is taken out again; otherwise
    // the renderer would keep a font that no list names.
    if (registered.isEmpty()) {
      QFontDatabase::removeApplicationFont(id);
      throw std::runtime_error("the font data names no family");
    }
    // Reached only after registration succeeded, and with no wait between the inserts, so other
    // code on the thread never sees them half done. For a file holding several families, the first
    // one is what both names map to.
    fontFamilies.append(displayName);
    addedFontFamilies.append(displayName);
    knownFamilyKeys.insert(key);
    _renderFamilies.insert(key, registered.first());
    _renderFamilies.insert(displayName.toLower(), registered.first());
  } catch (const std::exception &e) {
    Logger::error(QStringLiteral("Error loading font file ") + path, QString::fromUtf8(e.what()));
  }
}

// With an empty list, " Arial " followed by "arial" adds one entry, "Arial". The sort covers the
// preloaded names too, but leaves addedFontFamilies in its order; a font file loaded later stands
// at the end until the next call.
void FontRepository::addSystemFontFamilies(const QStringList &names) {
  for (const QString &name : names) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
      continue;
    const QString key = trimmed.toLower();
    if (knownFamilyKeys.contains(key))
      continue;
    if (!isListed(key)) {
      fontFamilies.append(trimmed);
      addedFontFamilies.append(trimmed);
    }
    knownFamilyKeys.insert(key);
  }
  std::stable_sort(fontFamilies.begin(), fontFamilies.end(),
                   [](const QString &a, const QString &b) { return a.toLower() < b.toLower(); });
}

QCoro::Task<int> FontRepository::importUserFonts(QList<PickedFontFile> files) {
  using namespace font_repository_detail;
  QPointer<FontRepository> self(this);
  const QString folder = userFontsFolder();
  if (folder.isEmpty() || !QDir().mkpath(folder))
    throw std::runtime_error("the user fonts folder cannot be created: " + folder.toStdString());
  const qsizetype before = fontFamilies.size();
  for (const PickedFontFile &picked : files) {
    if (!self)
      co_return 0;
    // Cuts after the last backslash, then after the last slash, so only a bare name is joined to
    // the fonts folder. With no separator lastIndexOf gives -1 and mid(0) keeps the whole name.
    QString fileName = picked.path.mid(picked.path.lastIndexOf(QLatin1Char('\\')) + 1);
    fileName = fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1);
    const QString baseName = baseNameOf(fileName);
    // The base name is tested as well because a file called just ".ttf" has an accepted extension
    // but no name to list it under.
    if (!fontFileExtensions.contains(lowerExtension(fileName)) || baseName.isEmpty())
      continue;
    if (isListed(baseName))
      continue;
    qint64 length = 0;
    if (picked.length) {
      length = *picked.length;
    } else {
      // size() gives 0 for a missing file, which would pass for a font that is too small and be
      // skipped in silence; isFile() turns that case into an error.
      const QFileInfo source(picked.path);
      if (!source.isFile())
        throw std::runtime_error("cannot read the length of " + picked.path.toStdString());
      length = source.size();
    }
    if (length < minFontFileSize || length > maxImportedFontSize)
      continue;
    QByteArray bytes;
    if (picked.bytes) {
      bytes = *picked.bytes;
    } else {
      QFile source(picked.path);
      if (!source.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + picked.path.toStdString() + ": " +
                                 source.errorString().toStdString());
      bytes = source.readAll();
    }
    const QString target = folder + QLatin1Char('/') + fileName;
    // A failed copy leaves the folder as it was, never half a font.
    QSaveFile out(target);
    // The tests run in this order and stop at the first failure, so a short write never reaches
    // commit(), the step that puts the file in place.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
      throw std::runtime_error("cannot write " + target.toStdString() + ": " +
                               out.errorString().toStdString());
    // loadFontFile logs its own failures instead of throwing, so a font the renderer refuses does
    // not stop the files after it.
    auto load = loadFontFile(target);
    co_await std::move(load);
  }
  if (!self)
    co_return 0;
  // Counts by the growth of the list, so skipped and refused files add nothing.
  co_return int(fontFamilies.size() - before);
}
