/*
 * Builds the page that sends typed commands or a file to the printer and shows the data received.
 * The texts, the encoding, the line-end switch and the received data live in the shared command
 * controller, so the widgets can be thrown away and built again at will. User input goes to the
 * controller, and its changed signal comes back to both cards, which then ask for a rebuild. The
 * sending card also adjusts its buttons at once on that signal. Files reach the controller by
 * typing, browsing or dropping, and are sent only when the send button is pressed.
 */
#include "settings_pages/command_page/command_page.h"

#include "settings_pages/card_parts.h"
#include "settings_pages/half_switch.h"
#include "settings_pages/section_separator.h"

#include "command/cmd_info.h"
#include "core/sdk_log.h"
#include "core/text_model.h"
#include "link/globals.h"
#include "settings/command_controller.h"
#include "settings/settings_ui_hooks.h"
#include "shell/widgets/button_custom.h"
#include "shell/widgets/editor_text_new.h"
#include "shell/widgets/function_card.h"
#include "shell/widgets/plain_text.h"
#include "shell/widgets/ui_style.h"
#include "shell/widgets/widget_list.h"
#include "transport/raw_command_client.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLayout>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

namespace settings_pages {

namespace command_page {

constexpr CardRow kSendCard{31, "sendingArea", "assets/pages/utility/icon_func_menu/single-command.svg",
                            nullptr};
constexpr CardRow kReceiveCard{32, "receivingArea", "assets/pages/utility/icon_func_menu/single-command.svg",
                               nullptr};
constexpr int kCommandWidth = 600;
constexpr int kCommandHeight = 300;
constexpr int kReceiveWidth = 612;
constexpr int kReceiveHeight = 300;
// The content's indent (as the cards' labels) and the card's room right of it.
constexpr int kCardSide = ui_widgets::WidgetText::Indent + 20 + ui_widgets::FunctionCard::RightRoom;
constexpr int kButtonWidth = 110;
constexpr int kButtonHeight = 30;

const QString kAreaStyle = QStringLiteral(
    "QPlainTextEdit { background: #3A3938; color: white; border: none; border-radius: 4px;"
    " padding: 6px; selection-background-color: #516685; }");

// A card's content column, indented as the card titles' labels are.
QWidget *indentedColumn(int spacing) {
  // Built on emptyColumn() because addTo(), which fills it later, needs that kind of layout.
  QWidget *column = card_parts::emptyColumn(spacing);
  column->layout()->setContentsMargins(ui_widgets::WidgetText::Indent, 0, 20, 0);
  return column;
}

ui_widgets::WidgetText *heading(const QString &text) {
  return new ui_widgets::WidgetText({.text = text, .active = true, .fontWeight = 600});
}

ui_widgets::Button *button(const char *key, const char *name, bool enabled, std::function<void()> press,
                           std::optional<QColor> colour = std::nullopt) {
  // As wide as its label needs where a translation is longer than the design's box.
  const QString label = card_parts::text(key);
  auto *b = new ui_widgets::Button({.onPressed = std::move(press),
                                    .width = ui_widgets::Button::widthFor(label, kButtonWidth),
                                    .height = kButtonHeight,
                                    .label = label,
                                    .color = colour,
                                    .enabled = enabled});
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

// A null button is passed over, so followTexts() need not check its members. An unchanged state
// returns early, which spares the button a new set of parameters on every keystroke.
void setUsable(ui_widgets::Button *b, bool usable) {
  if (!b || b->isUsable() == usable) {
    return;
  }
  // The parameters are replaced as a whole, so they are copied and only the enabled flag is
  // changed; label, colour and press handler carry over.
  ui_widgets::Button::Params params = b->params();
  params.enabled = usable;
  b->setParams(std::move(params));
}

QWidget *line(int width) {
  auto *rule = new QFrame;
  rule->setFixedSize(width, 1);
  rule->setStyleSheet(QStringLiteral("background: rgba(128,128,128,90);"));
  return rule;
}

// Both buttons of a pair right-aligned at the end of a row of the given width.
QWidget *rightRow(QWidget *left, std::initializer_list<QWidget *> buttons, int width) {
  auto *row = new QWidget;
  row->setFixedWidth(width);
  auto *layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(10);
  // left may be null, and the row then holds just the buttons, pushed to the right by the stretch.
  // Top alignment keeps them level with the first line of a taller left part.
  if (left) {
    layout->addWidget(left, 0, Qt::AlignTop);
  }
  layout->addStretch(1);
  for (QWidget *b : buttons) {
    layout->addWidget(b, 0, Qt::AlignTop);
  }
  return row;
}

// Uses nothing of the card that started it, so it does not matter whether that card still exists
// when the file dialog closes. If no path comes back, the stored one stays as it was.
QCoro::Task<> chooseCommandFile() {
  auto asking = settingsUi().openFile({});
  const std::optional<QString> path = co_await std::move(asking);
  if (path) {
    settings::commandController().updatePath(*path);
  }
}

QCoro::Task<> askSeriesOnce() {
  auto asking = sdk_func::getPrinterSeries();
  co_await std::move(asking);
}

}  // namespace command_page

namespace cp = command_page;

// --- The text area ---

CommandTextArea::CommandTextArea(ui_widgets::TextModel &model, QWidget *parent)
    : QPlainTextEdit(parent), _model(model) {
  setObjectName(QStringLiteral("commandArea"));
  setFixedSize(cp::kCommandWidth, cp::kCommandHeight);
  setStyleSheet(cp::kAreaStyle);
  setFont(ui_widgets::uiFont(13));
  // With a positive limit Qt drops the oldest lines beyond it and switches undo off. It is set
  // before the text is loaded, so that the limit holds from the start.
  setMaximumBlockCount(kMaxLines);
  setPlainText(_model.text());
  // Ties the area and the model together in both directions; it is connected after the first fill,
  // so loading the text does not write it back.
  connect(this, &QPlainTextEdit::textChanged, this, [this] { _model.setText(toPlainText()); });
  connect(&_model, &ui_widgets::TextModel::textChanged, this, [this](const QString &text) {
    // Ends the round trip: typing sets the model, the model reports the same text, and nothing
    // more happens. Without the comparison each keystroke would reload the area and lose the
    // cursor position.
    if (text != toPlainText()) {
      setPlainText(text);
    }
  });
}

// --- Sending ---

const CardRow &SendCommands::cardRow() {
  return cp::kSendCard;
}

// The position in this list is the encoding index that the controller stores and update_code()
// receives: 0 is UTF-8, 1 is GBK. Changing the order changes what a stored index means.
const QStringList &SendCommands::encodingNames() {
  static const QStringList names{QStringLiteral("UTF-8"), QStringLiteral("GBK")};
  return names;
}

SendCommands::SendCommands(const CardRow &row, QWidget *parent)
    : SettingsCard(row, parent), _commands(settings::commandController()) {
  setFixedWidth(cp::kCommandWidth + cp::kCardSide);
  connect(&_commands, &settings::CommandController::changed, this, [this] {
    followTexts();
    requestRebuild();
  });
  // A printer connected before anything was read back: its series, so that the
  // pages know what it offers.
  if (globals::isConnected && (globals::allProperty.is_null() || globals::allProperty.empty())) {
    // A QCoro task starts when it is called and goes on after its Task object is gone, so the
    // local can be dropped here. The other handlers in this file that start a task and mark it
    // unused rely on the same.
    auto asking = cp::askSeriesOnce();
    Q_UNUSED(asking);
  }
}

SendCommands::~SendCommands() = default;

// The command and path texts are left out on purpose of this state: CommandTextArea follows its
// model by itself, and followTexts() keeps the buttons in step. Anything new that the card shows
// and that is not followed in such a way belongs in here.
QByteArray SendCommands::shownState() const {
  return stateBytes(_commands.isAutoInputEnter, _commands.encodeIndex);
}

// Creates new widgets on every call and points the members at them, so the members refer to the
// latest build. All values shown are read from the controller, none from the earlier widgets.
QWidget *SendCommands::buildContent() {
  ui_widgets::TextModel &command = _commands.commandTextController;
  ui_widgets::TextModel &path = _commands.pathController;
  QWidget *column = cp::indentedColumn(14);
  card_parts::addTo(column, cp::heading(card_parts::labelText("sendCommands")));
  _area = new CommandTextArea(command);
  card_parts::addTo(column, _area);

  auto *autoSwitch =
      new HalfSwitch({.on = _commands.isAutoInputEnter, .onChanged = [this](bool on) { onChange(on); }});
  autoSwitch->setObjectName(QStringLiteral("autoInputEnterSwitch"));
  auto *encoding = new ui_widgets::WidgetList(
      {.items = encodingNames(),
       .onChanged = [this](int index, const QString &name,
                           const std::optional<QString> &) { onChange_Encode(index, name); },
       .active = true,
       .selectedIndex = _commands.encodeIndex,
       .width = 120.0});
  encoding->setObjectName(QStringLiteral("encodingList"));
  QWidget *choices = card_parts::column(
      {card_parts::row({card_parts::label(card_parts::text("autoInputEnter"), true), autoSwitch}),
       card_parts::row({card_parts::label(card_parts::labelText("encoding"), true), encoding})},
      10);
  // The same tests as in followTexts(), which takes over after the build; the two must agree, or a
  // button would change its state at the next signal.
  const bool hasCommand = !command.text().isEmpty();
  _clearCommand = cp::button(
      "clear", "clearCommandButton", hasCommand, [this] { deleteCommand(); },
      QColor::fromRgba(ui_widgets::colors::functionBlue));
  _sendCommand = cp::button("sendToPrinter", "sendCommandButton", hasCommand, [this] { sendCommandBtn(); });
  card_parts::addTo(column, cp::rightRow(choices, {_clearCommand, _sendCommand}, cp::kCommandWidth));
  card_parts::addTo(column, cp::line(cp::kCommandWidth));

  card_parts::addTo(column, cp::heading(card_parts::text("DEF_LANG_DOCUMENTS") + QStringLiteral("/") +
                                        card_parts::labelText("dropAddFiles")));
  // Typing is passed to updatePath(), the same way in as for a browsed or dropped file.
  auto *pathField =
      new ui_widgets::EditorTextNew({.controller = &path,
                                     .onChanged = [this](const QString &text) { _commands.updatePath(text); },
                                     .active = true,
                                     .width = qreal(cp::kCommandWidth)});
  pathField->setObjectName(QStringLiteral("pathField"));
  card_parts::addTo(column, pathField);
  const bool hasPath = !path.text().isEmpty();
  // Usable whatever the path holds, so it needs no member for followTexts() to reach it.
  auto *browse = cp::button(
      "browser", "browseButton", true, [this] { selectFile(); },
      QColor::fromRgba(ui_widgets::colors::functionBlue));
  _clearPath = cp::button(
      "clear", "clearPathButton", hasPath, [this] { deleteFilePath(); },
      QColor::fromRgba(ui_widgets::colors::functionBlue));
  _sendPath = cp::button("sendToPrinter", "sendFileButton", hasPath, [this] { sendFileData(); });
  card_parts::addTo(column, cp::rightRow(nullptr, {browse, _clearPath, _sendPath}, cp::kCommandWidth));
  return column;
}

// An empty text makes its clear and send buttons unusable. The command pair and the path pair are
// independent: a path without a command leaves only the path's buttons usable.
void SendCommands::followTexts() {
  const bool hasCommand = !_commands.commandTextController.text().isEmpty();
  const bool hasPath = !_commands.pathController.text().isEmpty();
  cp::setUsable(_clearCommand, hasCommand);
  cp::setUsable(_sendCommand, hasCommand);
  cp::setUsable(_clearPath, hasPath);
  cp::setUsable(_sendPath, hasPath);
}

void SendCommands::sendCommandBtn() {
  auto sending = _commands.sendCommandText();
  Q_UNUSED(sending);
}

void SendCommands::deleteCommand() {
  _commands.updateCommandData();
}

// A missing value counts as on here, whereas onChangeHex() takes it as off.
void SendCommands::onChange(std::optional<bool> flag) {
  _commands.updateInput(flag.value_or(true));
}

void SendCommands::onChange_Encode(int index, const QString &name) {
  // The list reports its opening through the same callback as a choice, so without this check
  // merely opening it would set an encoding.
  if (card_parts::isOpening(name)) {
    return;
  }
  _commands.update_code(index);
}

// Only writes the text to the log; sending goes through sendCommandBtn().
void SendCommands::onSubmitted(const QString &text) {
  sdk_func::printConsole(QStringLiteral("[command] submitted: ") + text);
}

void SendCommands::selectFile() {
  auto choosing = cp::chooseCommandFile();
  Q_UNUSED(choosing);
}

void SendCommands::deleteFilePath() {
  _commands.updatePath(QString());
}

void SendCommands::sendFileData() {
  const QString path = _commands.pathController.text();
  // The send button is already unusable for an empty path; this covers a call that does not come
  // from the button.
  if (path.isEmpty()) {
    return;
  }
  auto sending = _commands.sendFile(path);
  Q_UNUSED(sending);
}

// --- Receiving ---

const CardRow &ReceiveData::cardRow() {
  return cp::kReceiveCard;
}

ReceiveData::ReceiveData(const CardRow &row, QWidget *parent)
    : SettingsCard(row, parent), _commands(settings::commandController()) {
  setFixedWidth(cp::kReceiveWidth + cp::kCardSide);
  // A new card starts with the switch off, so the area shows the text.
  if (_commands.showsHex()) {
    _commands.showHexView(false);
  }
  // Connected after the hex view has been reset, so a change signalled by that reset does not ask
  // this new card for a rebuild.
  connect(&_commands, &settings::CommandController::changed, this, [this] { requestRebuild(); });
}

// The received text is part of the state, unlike the texts of the sending card, because
// buildContent() is what puts it into the area. The area has no link to the controller of its own.
QByteArray ReceiveData::shownState() const {
  return stateBytes(_commands.receiveData, _hex);
}

QWidget *ReceiveData::buildContent() {
  QWidget *column = cp::indentedColumn(12);
  _area = new QPlainTextEdit;
  _area->setObjectName(QStringLiteral("receiveArea"));
  _area->setReadOnly(true);
  // Keeps the text selectable by mouse and keyboard, so that it can be copied although it cannot
  // be edited.
  _area->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  _area->setFixedSize(cp::kReceiveWidth, cp::kReceiveHeight);
  _area->setStyleSheet(cp::kAreaStyle);
  _area->setFont(ui_widgets::uiFont(13));
  _area->setPlainText(_commands.receiveData);
  _area->verticalScrollBar()->setValue(_area->verticalScrollBar()->maximum());
  card_parts::addTo(column, _area);
  auto *hexSwitch = new HalfSwitch({.on = _hex, .onChanged = [this](bool on) { onChangeHex(on); }});
  hexSwitch->setObjectName(QStringLiteral("hexSwitch"));
  auto *clear = cp::button(
      "clear", "clearReceivedButton", !_commands.receiveData.isEmpty(), [this] { deleteReceived(); },
      QColor::fromRgba(ui_widgets::colors::functionBlue));
  card_parts::addTo(column,
                    cp::rightRow(nullptr,
                                 {new ui_widgets::WidgetText({.text = QStringLiteral("Hex"), .active = true}),
                                  hexSwitch, clear},
                                 cp::kReceiveWidth));
  return column;
}

void ReceiveData::onChangeHex(std::optional<bool> value) {
  // Set before the controller is told, since shownState() and buildContent() read _hex and must
  // find the new value if the call signals a change.
  _hex = value.value_or(false);
  _commands.showHexView(_hex);
}

void ReceiveData::deleteReceived() {
  _commands.deleteReceiveData();
}

// --- The page ---

CommandPage::CommandPage(QWidget *parent) : CardPageFrame(parent) {
  setAcceptDrops(true);
  auto *sending = makeCard<SendCommands>(SendCommands::cardRow(), nullptr);
  auto *receiving = makeCard<ReceiveData>(ReceiveData::cardRow(), nullptr);
  // Two rows of one card each put sending above receiving with a divider between them. The gap
  // between cards has no effect while a row holds a single card.
  setRows({{sending}, {receiving}}, kCommandSeparatorWidth, 35);
  // The area exists only once setRows() has laid out the rows, so this must come after it. Unlike
  // the frame's default, this page shows a horizontal bar, styled as a thin strip 4 px high.
  if (QScrollArea *area = horizontalArea()) {
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->horizontalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:horizontal { height: 4px; background: transparent; }"
        "QScrollBar::handle:horizontal { background: rgba(255,255,255,60); border-radius: 2px; }"
        "QScrollBar::add-line, QScrollBar::sub-line { width: 0px; }"));
  }
}

CommandPage::~CommandPage() {
  // Tied to the end of the page and not to a card, so rebuilding a card's content leaves the
  // connection alone.
  SendCommandData::closeSocket();
}

// Hands the paths to the controller one by one, in the order given; nothing is sent yet.
void CommandPage::dropPaths(const QStringList &paths) {
  settings::CommandController &commands = settings::commandController();
  for (const QString &path : paths) {
    commands.updatePath(path);
  }
}

void CommandPage::dragEnterEvent(QDragEnterEvent *event) {
  // Qt delivers a drop only to a widget that accepted the drag on entry, so without this
  // dropEvent() would not be called. Drags without URLs, such as plain text, are left unaccepted.
  if (event->mimeData()->hasUrls()) {
    event->acceptProposedAction();
  }
}

void CommandPage::dropEvent(QDropEvent *event) {
  QStringList paths;
  for (const QUrl &url : event->mimeData()->urls()) {
    paths << url.toLocalFile();
  }
  event->acceptProposedAction();
  dropPaths(paths);
}

}  // namespace settings_pages
