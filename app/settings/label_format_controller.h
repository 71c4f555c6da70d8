#pragma once

#include <qcoro/qcorotask.h>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <nlohmann/json_fwd.hpp>

namespace settings {

// The label formats stored on the printer (files of category 6 whose names end in
// ".json") and the four operations on them. An operation is a printer property: its
// key goes into the pending settings, everything pending is sent in one command, the
// key is taken out again and, on success, the list is read anew.
class LabelFormatController : public QObject {
  Q_OBJECT

 public:
  explicit LabelFormatController(QObject *parent = nullptr);

  // The printer's file-list entries in printer order, each with at least "name".
  QList<QVariantMap> labelFormats;

  // Reads the list from the printer. A failed inquiry or an unreadable list leaves
  // the list empty and notifies no one.
  QCoro::Task<> refreshUI();

  // The operations; each answers whether the printer took it. A name is the name the
  // operator typed (".json" is added); a position is an index into labelFormats.
  QCoro::Task<bool> saveFormat(QString name);
  QCoro::Task<bool> renameFormat(int position, QString name);
  QCoro::Task<bool> applyFormat(int position);
  QCoro::Task<bool> removeFormat(int position);

  // The file name of the entry at position ("" outside the list).
  QString fileNameAt(int position) const;
  // A file name as the operator sees it: every ".json" taken out.
  static QString shownName(const QString &fileName);
  // A typed name as it goes to the printer: blanks at either end trimmed.
  static QString cleanedName(const QString &typed);
  // Whether a typed name may become a file name on the printer: not blank, and no
  // "/", "\" or control character in it.
  static bool isUsableName(const QString &typed);

  void update() { emit changed(); }

 signals:
  void changed();

 private:
  QCoro::Task<bool> runOperation(QString key, nlohmann::ordered_json value);
};

// The registered controller (registered first when none is); the first one made
// stays in use for the rest of the run.
LabelFormatController &labelFormatController();

}  // namespace settings
