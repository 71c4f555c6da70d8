// i18n_lookup_bench [lookups] [runs]: the lookup of AppLocalization on a table of 3,457
// entries against a bare QHash<QString, QString> probe of the same keys, in the same
// run; prints both per lookup and their ratio, the median of the runs. Exit 1 above 3x.
#include "i18n/app_localization.h"
#include "i18n/language_tables.h"
#include "testing/bench_timing.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  const int lookups = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
  const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : testing_support::kAlikeRuns;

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

  // Both measured alike: the same warm-up and runs, in turns, the median of each.
  qsizetype sink = 0;
  const auto [lookupNs, bareNs, pairedRatio] = testing_support::timedInTurns(
      runs,
      [&] {
        for (const QString &key : probes) {
          sink += localization.translate(key).size();
        }
      },
      [&] {
        for (const QString &key : probes) {
          sink += bare.value(key).size();
        }
      });
  const double perLookup = double(lookupNs) / lookups;
  const double perBare = double(bareNs) / lookups;
  const double ratio = pairedRatio;  // per call alike: the counts cancel
  std::printf(
      "%d lookups, median of %d after %d warm-ups: translate %.1f ns, bare QHash probe %.1f ns, ratio %.2f "
      "(checksum %lld)\n",
      lookups, runs, testing_support::kAlikeWarmUps, perLookup, perBare, ratio, static_cast<long long>(sink));
  testing_support::reportSpeedBound({.name = "i18n_lookup_bench: translate against a bare QHash probe",
                                     .figure = perLookup,
                                     .floor = perBare,
                                     .unit = "ns",
                                     .bound = 3.0,
                                     .ratio = pairedRatio});
  return 0;
}
