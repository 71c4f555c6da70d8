// One run of the font picker's list update after a keystroke with 5000 families: the
// filter, the model reset, the layout and the painting of the visible rows, against its floor, one
// case-insensitive substring scan of the 5000 names, taken in turns. Prints both and
// their ratio, whose bound (10 times the floor) stands for the goal of 3 ms a keystroke.
#include "label_editor/views/sidebar/controls/font_family_picker.h"
#include "testing/bench_timing.h"

#include <QApplication>
#include <QLineEdit>

#include <cstdio>

namespace {

QStringList fontBenchFamilies(int n) {
  const QStringList stems = {"Noto Sans", "Source Han", "Inter",  "Roboto",
                             "DejaVu",    "Liberation", "Ubuntu", "Fira"};
  const QStringList styles = {"", " Bold", " Light", " Condensed", " Mono", " Serif"};
  QStringList families;
  families.reserve(n);
  for (int i = 0; i < n; ++i) {
    families.append(stems.at(i % stems.size()) + styles.at((i / 8) % styles.size()) +
                    QStringLiteral(" %1").arg(i));
  }
  return families;
}

}  // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
  QApplication app(argc, argv);
  const QStringList families = fontBenchFamilies(5000);
  QWidget window;
  window.resize(800, 600);
  ui_widgets::TextModel text;
  auto *picker = new FontFamilyPicker(families, &text, {}, {}, std::nullopt, &window);
  picker->move(20, 20);
  window.show();
  QApplication::processEvents();
  picker->_open(QString());
  QApplication::processEvents();

  // One keystroke: the query grows by a letter, the list filters and lays out anew.
  const QStringList queries = {"r", "ro", "rob", "robo", "o", "on", "ond", "s"};
  int turn = 0;
  qsizetype floorHits = 0;
  const auto [update, floor, pairedRatio] = testing_support::timedInTurns(
      50,
      [&] {
        picker->_open(queries.at(turn++ % queries.size()));
        // The visible rows painted as well, so the figure is what a keystroke costs on screen.
        picker->listView()->viewport()->repaint();
        floorHits += picker->listView()->maximumOffset() >= 0 ? 1 : 0;
      },
      [&] {
        const QString &query = queries.at(turn % queries.size());
        qsizetype hits = 0;
        for (const QString &name : families) {
          hits += name.contains(query, Qt::CaseInsensitive) ? 1 : 0;
        }
        floorHits += hits;
      });
  const double ratio = pairedRatio;
  std::printf(
      "font_picker_bench: 5000 families, list update %.3f ms, substring scan %.3f ms, ratio %.2f (%lld)\n",
      update / 1e6, floor / 1e6, ratio, static_cast<long long>(floorHits % 2));
  testing_support::reportSpeedBound({.name = "font_picker_bench: list update against a substring scan",
                                     .figure = update / 1e6,
                                     .floor = floor / 1e6,
                                     .bound = 10,
                                     .ratio = pairedRatio});
  return 0;
}
