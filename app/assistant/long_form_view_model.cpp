/*
 * Walks the user through a document split into sections. A choice is checked against the options
 * on offer, its command is read, and one step method changes the index, the lists or the document
 * before the next section goes out through the controller. Opening an inner guide pushes the outer
 * document and its return index onto two parallel lists; ending the inner one well takes them
 * back. The steps are coroutines, so a weak reference to _alive is tested after the step pauses
 * and after the download. A step that returns false is turned into an error by failAt.
 */
#include "assistant/long_form_view_model.h"

#include "assistant/long_answer_download.h"
#include "assistant/omi_chat_controller.h"
#include "cloud/zantor_http_client.h"
#include "core/clock.h"
#include "core/sdk_log.h"
#include "i18n/app_localization.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

const QString kSectionSeparator = QStringLiteral("-----split-----");
const QString kCommandMark = QStringLiteral("#appCmd");
const QString kKeywordListEnd = QStringLiteral("#appCmd KeywordList:end");

QString tr(const char *key) {
  return i18n::tr(QString::fromLatin1(key));
}

// The text after the first command mark up to a second one; none without a mark.
std::optional<QString> commandOf(const QString &answer) {
  // For "Yes#appCmd JumpTo:3" the result is " JumpTo:3"; the label before the mark is left out.
  const qsizetype at = answer.indexOf(kCommandMark);
  if (at < 0) {
    return std::nullopt;
  }
  return answer.mid(at + kCommandMark.size()).section(kCommandMark, 0, 0);
}

// Inner guides come in English or Chinese only.
QString guideLanguageCode() {
  // Without a provider the default locale decides; a name such as zh_TW gives CN too.
  const auto &provider = ZantorHttpClient::languageCodeProvider();
  const QString code = provider ? provider() : QLocale().name();
  return code.startsWith(QLatin1String("zh")) ? QStringLiteral("CN") : QStringLiteral("EN");
}

// The lazy group stops at the first end mark, so later text stays out of the list, and [\s\S] lets
// it run over several lines. The pattern ignores case, unlike the exact search for the end mark in
// handleKeywordJumpEnd.
const QRegularExpression &keywordListPattern() {
  static const QRegularExpression pattern(
      QStringLiteral("#appCmd KeywordList:begin([\\s\\S]*?)#appCmd KeywordList:end"),
      QRegularExpression::CaseInsensitiveOption);
  return pattern;
}

}  // namespace

LongFormViewModel::LongFormViewModel(OmiChatController &controller) : controller(controller) {}

LongFormViewModel::~LongFormViewModel() = default;

QCoro::Task<> LongFormViewModel::prepareLongAnswerDocument(QString document) {
  longFormAnswer = document.split(kSectionSeparator);
  longFormAnswerActive = true;
  longFormAnswerIndex = 0;
  // The weak copy lives in the coroutine's own frame, so it can still be tested after the wait
  // when the view model is gone.
  const std::weak_ptr<char> alive = _alive;
  co_await core::clock().delay(kStepPauseMs);
  if (alive.expired()) {
    co_return;
  }
  co_await showSection(0);
}

QCoro::Task<> LongFormViewModel::handleLongFormAnswer(QString answer) {
  // With no options on offer every answer passes on to the command check. Otherwise one option
  // must contain the whole answer; containing is enough, the two need not be equal.
  if (!currentAnswerOptions.isEmpty() &&
      std::none_of(currentAnswerOptions.cbegin(), currentAnswerOptions.cend(),
                   [&](const QString &option) { return option.contains(answer); })) {
    showSelectionError();
    co_return;
  }
  const std::optional<QString> command = commandOf(answer);
  if (!command) {
    failAt(Step::Choice);
    co_return;
  }
  // The first kind the command names wins, in this order; a command naming none does
  // nothing. (Each result is named before it is tested: the compiler mishandles a
  // negated co_await.)
  if (command->contains(QLatin1String("JumpTo"))) {
    const bool done = co_await jumpTo(*command);
    if (!done) {
      failAt(Step::JumpTo);
    }
  } else if (command->contains(QLatin1String("AnswerStatus"))) {
    const bool done = co_await endGuide(*command);
    if (!done) {
      failAt(Step::AnswerStatus);
    }
  } else if (command->contains(QLatin1String("KeywordJump"))) {
    const bool done = co_await keywordJump(answer, *command);
    if (!done) {
      failAt(Step::KeywordJump);
    }
  } else if (command->contains(QLatin1String("SwitchLink"))) {
    const bool done = co_await switchLink(*command);
    if (!done) {
      failAt(Step::SwitchLink);
    }
  }
}

QCoro::Task<bool> LongFormViewModel::jumpTo(QString command) {
  const qsizetype colon = command.indexOf(QLatin1Char(':'));
  bool parsed = false;
  // "JumpTo: 3" gives 3 after trimming. A missing colon or a text that is not a whole number
  // leaves parsed false, and the step fails before the index changes.
  const int section = colon < 0 ? 0 : command.mid(colon + 1).trimmed().toInt(&parsed);
  if (!parsed) {
    co_return false;
  }
  // Kept even when the document has no such section.
  longFormAnswerIndex = section;
  const std::weak_ptr<char> alive = _alive;
  co_await core::clock().delay(kStepPauseMs);
  if (alive.expired()) {
    // True only means that there is nothing to report: on false the caller would run failAt on an
    // object that no longer exists.
    co_return true;
  }
  const bool shown = co_await showSection(section);
  co_return shown;
}

// Clears the current walk first, then either closes with a message or returns to the outer guide.
// An unsuccessful ending drops all outer guides too, so a failure two levels deep ends the whole
// walk.
QCoro::Task<bool> LongFormViewModel::endGuide(QString command) {
  const bool unsuccessful = command.contains(QLatin1String("unsuccessful"));
  longFormAnswerActive = false;
  longFormAnswerIndex = 0;
  longFormAnswer.clear();
  keywordCache.clear();
  usedAnswerOptions.clear();
  currentAnswerOptions.clear();
  if (multiLongFormAnswer.isEmpty() || unsuccessful) {
    if (!multiLongFormAnswer.isEmpty()) {
      lastLongFormAnswerSuccessful = false;
      multiLongFormAnswer.clear();
      multiLongFormAnswerIndex.clear();
    }
    const QString ending = tr(unsuccessful ? "questionUnsuccessful" : "questionSuccessful");
    co_await show(ending);
    co_return true;
  }
  // The inner guide ended well: the outer one goes on after the section that opened it.
  lastLongFormAnswerSuccessful = true;
  longFormAnswerActive = true;
  // Taken from the end, so the guide left last is resumed first. switchLink stored its index plus
  // one: a guide left at section 2 resumes at 3, and when it has no section 3 showSection returns
  // false and the step fails.
  longFormAnswer = multiLongFormAnswer.takeLast();
  longFormAnswerIndex = multiLongFormAnswerIndex.isEmpty() ? 0 : multiLongFormAnswerIndex.takeLast();
  const bool shown = co_await showSection(longFormAnswerIndex);
  co_return shown;
}

// For "Red#appCmd KeywordJump" the keyword is "Red". If a used option already contains it, the
// current section is shown again under a notice and nothing else changes. Otherwise the walk moves
// one section on, and a command containing "end" shows the matching list line in place of the
// plain section.
QCoro::Task<bool> LongFormViewModel::keywordJump(QString answer, QString command) {
  const QString keyword = answer.section(kCommandMark, 0, 0);
  const QString trimmed = keyword.trimmed();
  if (std::any_of(usedAnswerOptions.cbegin(), usedAnswerOptions.cend(),
                  [&](const QString &option) { return option.contains(trimmed); })) {
    if (longFormAnswerIndex < 0 || longFormAnswerIndex >= longFormAnswer.size()) {
      co_return false;
    }
    const QString again = tr("alreadySelected") + QLatin1Char('\n') + longFormAnswer.at(longFormAnswerIndex);
    co_await show(again);
    co_return true;
  }
  // The whole group on offer counts as used, not just the chosen option, so a later pick from the
  // same group gets the notice as well.
  usedAnswerOptions.append(currentAnswerOptions);
  currentAnswerOptions.clear();
  ++longFormAnswerIndex;
  keywordCache.append(keyword);
  const std::weak_ptr<char> alive = _alive;
  co_await core::clock().delay(kStepPauseMs);
  if (alive.expired()) {
    co_return true;
  }
  if (!command.contains(QLatin1String("end"))) {
    const bool shown = co_await showSection(longFormAnswerIndex);
    co_return shown;
  }
  const std::optional<QString> message = handleKeywordJumpEnd();
  if (!message) {
    co_return false;
  }
  co_await show(*message);
  co_return true;
}

// With "Red" and "Large" in the cache, the first list line holding both wins, in whatever order
// and letter case they stand. With an empty cache every line matches, so the text right after the
// begin mark is taken.
std::optional<QString> LongFormViewModel::handleKeywordJumpEnd() {
  if (longFormAnswerIndex < 0 || longFormAnswerIndex >= longFormAnswer.size()) {
    return std::nullopt;
  }
  const QString section = longFormAnswer.at(longFormAnswerIndex);
  std::optional<QString> chosen;
  const QRegularExpressionMatch list = keywordListPattern().match(section);
  if (list.hasMatch()) {
    for (const QString &line : list.captured(1).split(QLatin1Char('\n'))) {
      const QString lower = line.toLower();
      if (std::all_of(keywordCache.cbegin(), keywordCache.cend(),
                      [&](const QString &keyword) { return lower.contains(keyword.trimmed().toLower()); })) {
        chosen = line;
        break;
      }
    }
  }
  // The cache is spent whether or not a line matched. The used options go only on a miss, so the
  // same keywords can be chosen again after the error text.
  keywordCache.clear();
  if (!chosen) {
    usedAnswerOptions.clear();
  }
  // The rest of the section is found only after the end mark written exactly.
  const qsizetype end = section.indexOf(kKeywordListEnd);
  if (end < 0) {
    return std::nullopt;
  }
  const QString tail = section.mid(end + kKeywordListEnd.size());
  return chosen ? *chosen + tail : tr("selectKeywordListError") + tail;
}

// Fetches an inner guide and, on success, puts the current one aside for it. False comes back only
// for a command without the address mark; a failed download writes its own chat line and returns
// true, so failAt adds no second error.
QCoro::Task<bool> LongFormViewModel::switchLink(QString command) {
  // A QCoro task starts at once and keeps running after its Task object is gone, so naming it
  // without awaiting lets it run beside this step.
  auto adding = controller.addOmiSystemText(tr("switchLink"));
  const std::weak_ptr<char> alive = _alive;
  const QString loadingText = tr("loadingLongAnswer");
  co_await controller.setShowLoading(true, loadingText);
  if (alive.expired()) {
    co_return true;
  }
  const QString mark = QStringLiteral("SwitchLink:");
  const qsizetype at = command.indexOf(mark);
  if (at < 0) {
    // Nothing will answer: the loading indicator must not stay.
    co_await controller.setShowLoading(false);
    co_return false;
  }
  QString address = command.mid(at + mark.size()).trimmed();
  // An address ending in "guide_{language}.txt" becomes "guide_EN.txt" or "guide_CN.txt".
  address.replace(QStringLiteral("{language}"), guideLanguageCode());
  auto fetching = long_answer_download::fetch(address);
  const std::optional<QString> document = co_await std::move(fetching);
  if (alive.expired()) {
    co_return true;
  }
  co_await controller.setShowLoading(false);
  if (!document) {
    auto failing = controller.addOmiSystemText(tr("requestFailed"));
    auto hiding = controller.setShowKeyboard(false);
    controller.setSendButtonHighlight(false);
    co_return true;
  }
  // Pushed only once the document has arrived, so a failed download leaves the outer guide where
  // it was. Both lists must grow together, or endGuide would pair a document with the wrong index.
  multiLongFormAnswer.append(longFormAnswer);
  multiLongFormAnswerIndex.append(longFormAnswerIndex + 1);
  // Left in place, the outer guide's options would make handleLongFormAnswer reject the choices of
  // the inner one.
  currentAnswerOptions.clear();
  auto opening = prepareLongAnswerDocument(*document);
  co_return true;
}

QCoro::Task<bool> LongFormViewModel::showSection(int index) {
  // Section numbers come from the documents: one outside the document is the step's
  // error, never a read past the list.
  if (index < 0 || index >= longFormAnswer.size()) {
    co_return false;
  }
  const QString section = longFormAnswer.at(index);
  co_await show(section);
  co_return true;
}

QCoro::Task<> LongFormViewModel::show(QString message) {
  co_await controller.addMsgToController(message);
}

void LongFormViewModel::failAt(Step step) {
  if (step == Step::Choice || step == Step::JumpTo) {
    showSelectionError();
    return;
  }
  auto adding = controller.addOmiSystemText(tr("longQuestionError") + QLatin1Char(' ') +
                                            QString::number(static_cast<int>(step)));
}

void LongFormViewModel::showSelectionError() {
  if (!selectionErrorDialog) {
    sdk_func::info(QStringLiteral("[OMI] selection error: no dialog installed"));
    return;
  }
  selectionErrorDialog(tr("selectionError"), tr("selectionErrorMessage"), tr("DEF_LANG_YES"));
}

void LongFormViewModel::leaveDocument() {
  longFormAnswerActive = false;
  longFormAnswer.clear();
  longFormAnswerIndex = 0;
  keywordCache.clear();
  usedAnswerOptions.clear();
  currentAnswerOptions.clear();
}

void LongFormViewModel::reset() {
  leaveDocument();
  // leaveDocument keeps the outer guides; if they stayed here too, the next guide to end well
  // would reopen one from the earlier chat.
  multiLongFormAnswer.clear();
  multiLongFormAnswerIndex.clear();
  lastLongFormAnswerSuccessful = false;
}
