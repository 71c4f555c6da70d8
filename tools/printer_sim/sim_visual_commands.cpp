/*
 * Picks #VISUAL commands out of a byte stream and keeps the camera configuration that goes back
 * and forth as a file. configFileRequested() prepares the file and takeDueConfigFile() hands it
 * out after a set number of inquiries, while takeConfigFile() accepts a new one. One mutex guards
 * the members these methods share.
 */
#include "printer_sim/sim_visual_commands.h"

#include <QMutexLocker>

#include <algorithm>

namespace printer_sim {

namespace {

const QByteArray kPrefix = QByteArrayLiteral("#VISUAL");
constexpr char kLetters[] = {'J', 'Y', 'U'};

}  // namespace

SimVisualCommands::SimVisualCommands(const Json &camera) {
  _configuration = camera.is_object() && camera.contains("configJson") && camera["configJson"].is_object()
                       ? camera["configJson"]
                       : Json::object();
  if (camera.is_object() && camera.contains("configVisibleFromInquiry") &&
      camera["configVisibleFromInquiry"].is_number_integer())
    _visibleFromInquiry = std::max(1, camera["configVisibleFromInquiry"].get<int>());
}

// A command may be split between reads: #VIS stays behind as the tail, and UALJ then completes
// #VISUALJ.
QList<QByteArray> SimVisualCommands::feed(const QByteArray &bytes) {
  QMutexLocker lock(&_mutex);
  const QByteArray stream = _tail + bytes;
  QList<QByteArray> found;
  qsizetype from = 0;
  qsizetype consumed = 0;
  for (qsizetype at = stream.indexOf(kPrefix, from); at >= 0; at = stream.indexOf(kPrefix, from)) {
    const qsizetype letter = at + kPrefix.size();
    if (letter >= stream.size())
      break;  // the letter comes with the next read
    // Goes on at the letter and not past it, as that byte may itself be the # of the next prefix.
    from = letter;
    if (std::find(std::begin(kLetters), std::end(kLetters), stream[letter]) == std::end(kLetters))
      continue;
    found << stream.mid(at, kPrefix.size() + 1);
    consumed = letter + 1;
  }
  // Enough of the end to complete a command that the next read finishes.
  const qsizetype keep = std::min<qsizetype>(kPrefix.size(), stream.size() - consumed);
  _tail = stream.right(keep);
  _commands << found;
  return found;
}

QList<QByteArray> SimVisualCommands::commands() const {
  QMutexLocker lock(&_mutex);
  return _commands;
}

void SimVisualCommands::configFileRequested() {
  QMutexLocker lock(&_mutex);
  _pendingFile = QByteArray::fromStdString(_configuration.dump(2));
  _inquiriesLeft = _visibleFromInquiry;
}

std::optional<QByteArray> SimVisualCommands::takeDueConfigFile() {
  QMutexLocker lock(&_mutex);
  // With a start value of 3, two inquiries get nothing and the third gets the file. Without a
  // pending file the count is not touched.
  if (!_pendingFile || --_inquiriesLeft > 0)
    return std::nullopt;
  std::optional<QByteArray> due = std::move(_pendingFile);
  // A moved-from optional still counts as filled, so it is emptied by hand; otherwise the next
  // inquiry would get a file again.
  _pendingFile.reset();
  return due;
}

void SimVisualCommands::setConfigVisibleFromInquiry(int k) {
  QMutexLocker lock(&_mutex);
  _visibleFromInquiry = std::max(1, k);
}

bool SimVisualCommands::takeConfigFile(const std::optional<QByteArray> &stored) {
  if (!stored)
    return false;
  // Parsing without exceptions turns bad text into a discarded value, which is no object and so is
  // refused with the configuration unchanged.
  const Json parsed = Json::parse(stored->toStdString(), nullptr, false);
  if (!parsed.is_object())
    return false;
  QMutexLocker lock(&_mutex);
  _configuration = parsed;
  _taken << parsed;
  return true;
}

Json SimVisualCommands::configuration() const {
  QMutexLocker lock(&_mutex);
  return _configuration;
}

QList<Json> SimVisualCommands::configurationsTaken() const {
  QMutexLocker lock(&_mutex);
  return _taken;
}

void SimVisualCommands::setConfiguration(Json configuration) {
  QMutexLocker lock(&_mutex);
  _configuration = std::move(configuration);
}

}  // namespace printer_sim
