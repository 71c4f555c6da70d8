// i18n_lookup_bench [lookups] [runs]: the lookup of AppLocalization on a table of 3,457
// entries against a bare QHash<QString, QString> probe of the same keys, in the same
// run; prints both per lookup and their ratio, best of the runs. Exit 1 above 3x.
#include "i18n/app_localization.h"
#include "i18n/language_tables.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  const int lookups = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
  const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;

  nlohmann::ordered_json english = nlohmann::ordered_json::object();
  nlohmann::ordered_json chinese = nlohmann::ordered_json::object();
  QHash<QString, QString> bare;
  QStringList keys;
  for (int i = 0; i < 3457; ++i) {
    const QString key = QStringLiteral("benchKey%1Text").arg(i);
    const QString text = QStringLiteral("Text number %1 of the table").arg(i);
    english[key.toStdString()] = text.toStdString();
    chinese[key.toStdString()] = (QStringLiteral("文本") + QString::number(i)).toStdString();
    bare.insert(key, text);
    keys.append(key);
  }
  i18n::ScopedLanguageTables tables({{"en", english}, {"zh", chinese}});
  i18n::AppLocalization localization{QLocale(QStringLiteral("zh"))};

  QRandomGenerator random(42);
  QStringList probes;
  for (int i = 0; i < lookups; ++i) {
    probes.append(keys.at(static_cast<qsizetype>(random.bounded(keys.size()))));
  }

  double bestLookup = 1e18;
  double bestBare = 1e18;
  qsizetype sink = 0;
  for (int run = 0; run < runs; ++run) {
    QElapsedTimer timer;
    timer.start();
    for (const QString &key : probes) {
      sink += bare.value(key).size();
    }
    bestBare = std::min(bestBare, static_cast<double>(timer.nsecsElapsed()) / lookups);
    timer.restart();
    for (const QString &key : probes) {
      sink += localization.translate(key).size();
    }
    bestLookup = std::min(bestLookup, static_cast<double>(timer.nsecsElapsed()) / lookups);
  }
  const double ratio = bestLookup / bestBare;
  std::printf(
      "%d lookups, best of %d: translate %.1f ns, bare QHash probe %.1f ns, ratio %.2f (checksum %lld)\n",
      lookups, runs, bestLookup, bestBare, ratio, static_cast<long long>(sink));
  return ratio <= 3.0 ? 0 : 1;
}
