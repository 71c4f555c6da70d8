// The yes/no questions of the phone editor, the draft list and the desktop tab close:
// each language asks the question its buttons answer. A translation that asks the
// opposite ("Discard the changes?" under Save / No) turns every "No" round.

#include "i18n/language_tables.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

struct Question {
  const char *key;
  const char *language;
  // Words that would ask the opposite of what the buttons answer.
  std::vector<const char *> opposite;
};

QString text(const Question &question) {
  const auto &table = i18n::languageTable(QString::fromLatin1(question.language));
  const auto found = table.find(question.key);
  return found == table.end() ? QString() : QString::fromStdString(found->get<std::string>());
}

TEST(QuestionAnswers, EveryLanguageAsksWhatTheButtonsAnswer) {
  // The save question (Save / No / Cancel): "No" throws the edit away, so the question
  // asks whether to keep it. The delete questions (Delete / Cancel) ask whether to delete.
  const Question questions[] = {
      {"discardUnsavedChange", "en", {"discard", "throw"}},
      {"discardUnsavedChange", "cs", {"zahodit", "zahodí", "zrušit"}},
      {"discardUnsavedChange", "es", {"descartar", "desechar"}},
      {"discardUnsavedChange", "zh", {"放弃", "丢弃"}},
      {"mobileLabelEditorDeleteDraftConfirm", "cs", {"zachovat", "ponechat"}},
      {"mobileLabelEditorDeleteDraftConfirm", "es", {"conservar", "mantener"}},
      {"mobileLabelEditorDeleteDraftConfirm", "zh", {"保留"}},
      {"mobileLabelEditorDeleteAllContentConfirm", "cs", {"zachovat", "ponechat"}},
      {"mobileLabelEditorDeleteAllContentConfirm", "es", {"conservar", "mantener"}},
      {"mobileLabelEditorDeleteAllContentConfirm", "zh", {"保留"}},
  };
  for (const Question &question : questions) {
    SCOPED_TRACE(std::string(question.key) + " " + question.language);
    const QString asked = text(question);
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_TRUE(asked.contains(QLatin1Char('?')) || asked.contains(QStringLiteral("？")));
    for (const char *word : question.opposite) {
      EXPECT_FALSE(asked.contains(QString::fromUtf8(word), Qt::CaseInsensitive))
          << asked.toStdString() << " asks the opposite (" << word << ")";
    }
  }
}

}  // namespace
