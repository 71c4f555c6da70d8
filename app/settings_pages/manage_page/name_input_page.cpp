#include "settings_pages/manage_page/name_input_page.h"

#include "core/clock.h"
#include "i18n/app_localization.h"
#include "settings/label_format_controller.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/button_custom.h"
#include "shell/widgets/buttons_close.h"
#include "shell/widgets/editor_text_new.h"
#include "shell/widgets/plain_text.h"
#include "shell/widgets/ui_style.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace settings_pages {

namespace name_input_page {

constexpr int kFieldWidth = 400;
constexpr QSize kActionSize{84, 26};
constexpr QRgb kBoxColor = 0xFF2F2E2D;
constexpr QRgb kBoxBorder = 0xFF4A4948;

// The box in the middle of the window: painted here, its controls are its children.
class NameBox : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor::fromRgba(kBoxBorder), 1));
    p.setBrush(QColor::fromRgba(kBoxColor));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 15, 15);
  }
};

}  // namespace name_input_page

NameInputPage::NameInputPage(Params params, QWidget *parent)
    : QWidget(parent), _params(std::move(params)), _name(_params.initialName.value_or(QString())) {
  setObjectName(QStringLiteral("NameInputPage"));
  setAttribute(Qt::WA_NoSystemBackground);
  _box = new name_input_page::NameBox(this);
  _box->setObjectName(QStringLiteral("nameInputBox"));
  _box->setFixedSize(kBoxSize);

  auto *title = new ui_widgets::WidgetText(
      {.text = i18n::tr(QStringLiteral("DEF_LANG_LABEL_FORMATS")), .active = true, .fontWeight = 600}, _box);
  title->move(20, 14);
  auto *close = new ui_widgets::WidgetButtonClose({.onPressed = [this] { closeAfterFade(); }}, _box);
  close->setObjectName(QStringLiteral("nameInputClose"));
  close->move(kBoxSize.width() - 40, 8);
  _close = close;
  auto *prompt =
      new ui_widgets::WidgetText({.text = i18n::tr(QStringLiteral("inputNameTitle")), .active = true}, _box);
  prompt->move(20, 52);
  _field = new ui_widgets::EditorTextNew({.controller = &_name,
                                          .onChanged = [this](const QString &text) { onChanged(text); },
                                          .active = true,
                                          .width = name_input_page::kFieldWidth,
                                          .requestFocus = true},
                                         _box);
  _field->setObjectName(QStringLiteral("labelFormatNameField"));
  _field->move(20, 84);
  _action = new ui_widgets::Button({.onPressed =
                                        [this] {
                                          auto running = run();
                                          Q_UNUSED(running);
                                        },
                                    .width = qreal(name_input_page::kActionSize.width()),
                                    .height = qreal(name_input_page::kActionSize.height()),
                                    .label = _params.buttonText,
                                    .enabled = false},
                                   _box);
  _action->setObjectName(QStringLiteral("labelFormatActionButton"));
  _action->move(kBoxSize.width() - 20 - name_input_page::kActionSize.width(), 86);

  connect(&_opacity, &ui_widgets::ClockAnimation::valueChanged, this, [this] { update(); });
  buildIn();
}

NameInputPage::~NameInputPage() = default;

void NameInputPage::onChanged(const QString &text) {
  // A pre-filled name counts once it has been edited; a name the printer cannot take
  // as a file name keeps the button unusable.
  _notEmpty = !text.isEmpty() && settings::LabelFormatController::isUsableName(text);
  refreshButton();
}

void NameInputPage::refreshButton() {
  ui_widgets::Button::Params button = _action->params();
  button.enabled = _notEmpty && !_running;
  _action->setParams(std::move(button));
}

QCoro::Task<> NameInputPage::run() {
  if (!_notEmpty || _running || !_params.callback) {
    co_return;
  }
  QPointer<NameInputPage> self(this);
  _running = true;
  refreshButton();
  auto answering = _params.callback(_params.position, _name.text());
  const bool done = co_await std::move(answering);
  if (!self) {
    co_return;
  }
  _running = false;
  if (done) {
    buildOut();
    removeNow();
    co_return;
  }
  refreshButton();
}

void NameInputPage::buildIn() {
  _visible = true;
  _opacity.animateTo(0.99, kFadeMs, ui_widgets::easeOutCubic());
}

void NameInputPage::buildOut() {
  _opacity.animateTo(0, kFadeMs, ui_widgets::easeOutCubic());
  _visible = false;
}

void NameInputPage::closeAfterFade() {
  buildOut();
  QPointer<NameInputPage> self(this);
  core::clock().callAfter(kFadeMs, this, [self, this] {
    if (self) {
      removeNow();
    }
  });
}

void NameInputPage::removeNow() {
  if (_params.slot && _params.slot->entry() == this) {
    _params.slot->hideOverlay();
  }
}

void NameInputPage::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0, 0, 0, qRound(255 * 0.35 * _opacity.value())));
}

void NameInputPage::mousePressEvent(QMouseEvent *event) {
  if (!_box->geometry().contains(event->position().toPoint())) {
    closeAfterFade();
  }
  event->accept();
}

void NameInputPage::resizeEvent(QResizeEvent *) {
  _box->move((width() - kBoxSize.width()) / 2, (height() - kBoxSize.height()) / 2);
}

}  // namespace settings_pages
