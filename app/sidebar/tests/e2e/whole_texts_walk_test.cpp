// The real start-up in-process (offscreen, on the test clock) in each of the four
// interface languages, against a simulated printer on a loopback address of its own:
// every page of the desktop layout, and the windows and lists opened from them, laid
// out at 1280 x 720 and at 1590 x 990, show every text whole. A label, button, tab,
// drop-down or heading whose text needs more room than it has (clipped, elided, or
// touching both edges of its button), and a page wider than the window, fail here;
// so does a text added later that is cut, and, in the other languages, a text or a
// field's hint shown in English.

#include "support/desktop_pages_walk.h"

#include "i18n/language_tables.h"
#include "testing/cut_texts.h"
#include "testing/saved_screens.h"
#include "testing/source_dir.h"
#include "testing/wrong_language_texts.h"

#include <QMainWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

struct TextsLanguage {
  const char *name;
  int index;
  const char *code;
};

void PrintTo(const TextsLanguage &l, std::ostream *os) {
  *os << l.name;
}

const QSize kWalkSizes[] = {{1280, 720}, {1590, 990}};

class WholeTextsWalk : public DesktopPagesWalk, public ::testing::WithParamInterface<TextsLanguage> {
 protected:
  WholeTextsWalk() : DesktopPagesWalk(QByteArrayLiteral("whole-texts-k16x")) {}

  void SetUp() override {
    const auto index = i18n::textIndex(QString::fromLatin1(GetParam().code));
    const QStringList texts(index->cbegin(), index->cend());
    _options.ownEllipses = testing_support::OwnEllipses(texts);
    if (GetParam().index != 0) {
      const auto english = i18n::textIndex(QStringLiteral("en"));
      _options.onlyEnglish =
          testing_support::onlyEnglish(QStringList(english->cbegin(), english->cend()), texts);
    }
    // The element list's rows and the linked data's chips show the user's own names
    // and values, of any length: cut to their row, they are not the interface's texts.
    _options.skip = skipping({"LabelItemRow", "DataLinkerChip"});
    // Not judged for their language: an element kind's name in the editor's panel
    // (English but in Chinese, as the kind menu names them) and the printer's own
    // names of its permissions.
    _options.notForLanguage =
        skipping({"LabelItemRow", "DataLinkerChip", "SideBarHeader", "printer_files_ui::SingleSelector"});
  }

  // Skips a widget inside one whose name starts with one of these.
  static std::function<bool(QWidget *)> skipping(QStringList starts) {
    return [starts](QWidget *widget) {
      for (QWidget *w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        const QString name = testing_support::widgetName(w);
        if (std::any_of(starts.cbegin(), starts.cend(),
                        [&](const QString &s) { return name.startsWith(s); })) {
          return true;
        }
      }
      return false;
    };
  }

  // The window at each size, the root's window judged as it then lies out.
  void look(const QString &where, QWidget *root) {
    ASSERT_NE(root, nullptr) << where.toStdString();
    for (const QSize size : kWalkSizes) {
      window->resize(size);
      pass(300);
      QWidget *shown = root->window();
      const QStringList cut = testing_support::cutTexts(shown, _options);
      const QString at = QStringLiteral("%1 at %2 x %3").arg(where).arg(size.width()).arg(size.height());
      for (const QString &finding : cut) {
        _found << at + QStringLiteral(": ") + finding;
      }
      ++_stops;
      testing_support::saveScreenImage(shown->grab().toImage(),
                                       QStringLiteral("whole_texts_%1_%2_%3")
                                           .arg(QString::fromLatin1(GetParam().code), where)
                                           .arg(size.width()));
    }
    window->resize(kWalkSizes[0]);
    pass(100);
  }

  QStringList _found;
  int _stops = 0;

 private:
  testing_support::CutTextOptions _options;
};

TEST_P(WholeTextsWalk, EveryPageShowsItsTextsWholeAtBothSizes) {
  qputenv("ZANTOR_VISUAL_CHECK_PAGE", "true");
  printer_sim::Persona camera = printer_sim::Persona::load(
      testing_support::sourceDir() + QStringLiteral("/tools/printer_sim/personas/camera_printer.json"));
  camera.camera["labels"] = printer_sim::Json::array();
  // Maintenance tasks, so that a task's details open.
  camera.maintenance =
      printer_sim::Persona::load(testing_support::sourceDir() +
                                 QStringLiteral("/tools/printer_sim/personas/maintenance.json"))
          .maintenance;
  ASSERT_NO_FATAL_FAILURE(startConnected(std::move(camera), GetParam().index));
  const Look looking = [this](const QString &where, QWidget *root) { look(where, root); };
  ASSERT_NO_FATAL_FAILURE(walkMainPages(looking));
  EXPECT_TRUE(maintenanceDetailsSeen);
  ASSERT_NO_FATAL_FAILURE(walkPrinterMenuWindows(looking));
  ASSERT_NO_FATAL_FAILURE(walkLabelEditor(looking));
  std::printf("%s: %d stops\n", GetParam().name, _stops);
  EXPECT_TRUE(_found.isEmpty()) << _found.size() << " cut:\n" << _found.join(QLatin1Char('\n')).toStdString();
}

// A suite per language: each runs in a process (and within a time limit) of its own.
const auto kLanguageName = [](const auto &info) { return std::string(info.param.name); };
INSTANTIATE_TEST_SUITE_P(English, WholeTextsWalk, ::testing::Values(TextsLanguage{"English", 0, "en"}),
                         kLanguageName);
INSTANTIATE_TEST_SUITE_P(Chinese, WholeTextsWalk, ::testing::Values(TextsLanguage{"Chinese", 1, "zh"}),
                         kLanguageName);
INSTANTIATE_TEST_SUITE_P(Czech, WholeTextsWalk, ::testing::Values(TextsLanguage{"Czech", 2, "cs"}),
                         kLanguageName);
INSTANTIATE_TEST_SUITE_P(Spanish, WholeTextsWalk, ::testing::Values(TextsLanguage{"Spanish", 3, "es"}),
                         kLanguageName);

}  // namespace
