/*
 * Builds the root widget, which shows a fading picture first and swaps the home page in when a
 * clock timer fires. The constructor puts the picture into a stacked layout and schedules the
 * swap; the swap adds the page, makes it current and drops the picture. The dark palette and the
 * Linux font list are set on QApplication and need no instance of the root widget.
 */
#include "shell/my_app.h"

#include "core/clock.h"
#include "link/globals.h"
#include "shell/my_home_page.h"
#include "shell/widgets/clock_animation.h"
#include "shell/widgets/ui_style.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QStackedLayout>

namespace linux_font_theme {

QStringList withFallback(const QStringList &families) {
  // The match is case-sensitive: a list holding "Noto Sans" still gets the lower-case entry
  // appended.
  if (families.contains(QStringLiteral("noto sans")))
    return families;
  QStringList extended = families;
  extended << QStringLiteral("noto sans");
  return extended;
}

void withLinuxFontFallback() {
#ifdef Q_OS_LINUX
  QFont font = QApplication::font();
  font.setFamilies(withFallback(QStringList{globals::fontFamily()}));
  QApplication::setFont(font);
#endif
}

}  // namespace linux_font_theme

namespace {

// The splash picture "assets/start.png" over black, fading in.
class SplashView : public QWidget {
 public:
  explicit SplashView(QWidget *parent) : QWidget(parent), _picture(QStringLiteral(":/assets/start.png")) {
    // Each step of the fade asks for a repaint, and paintEvent reads the opacity from _fade;
    // without this link the picture would not follow the animation.
    connect(&_fade, &ui_widgets::ClockAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    _fade.animateTo(1, 600, QEasingCurve::InOutQuad);
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (_picture.isNull())
      return;
    painter.setOpacity(_fade.value());
    // The picture covers the whole widget and its overhang is cut evenly. A 2000 x 1000 picture in
    // a 1000 x 1000 widget stays 2000 wide and is drawn from x = (1000 - 2000) / 2 = -500.
    const QSize scaled = _picture.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
    painter.drawPixmap(
        QRect(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled), _picture);
  }

 private:
  QPixmap _picture;
  ui_widgets::ClockAnimation _fade{0};
};

}  // namespace

void MyApp::applyDarkTheme() {
  QPalette dark;
  dark.setColor(QPalette::Window, QColor(0x1E, 0x1E, 0x1E));
  dark.setColor(QPalette::WindowText, Qt::white);
  dark.setColor(QPalette::Base, QColor(0x2A, 0x2A, 0x2A));
  dark.setColor(QPalette::AlternateBase, QColor(0x33, 0x33, 0x33));
  dark.setColor(QPalette::Text, Qt::white);
  dark.setColor(QPalette::Button, QColor(0x2F, 0x2E, 0x2D));
  dark.setColor(QPalette::ButtonText, Qt::white);
  dark.setColor(QPalette::Highlight, QColor::fromRgba(ui_widgets::colors::orange));
  dark.setColor(QPalette::HighlightedText, Qt::white);
  dark.setColor(QPalette::ToolTipBase, QColor::fromRgba(ui_widgets::colors::tooltipBack));
  dark.setColor(QPalette::ToolTipText, Qt::white);
  QApplication::setPalette(dark);
}

MyApp::MyApp(MenuPageController &menu, QWidget *parent) : QWidget(parent), _menu(menu) {
  _stack = new QStackedLayout(this);
  _stack->setContentsMargins(0, 0, 0, 0);
  _splash = new SplashView(this);
  _stack->addWidget(_splash);
  core::clock().callAfter(SplashMs, this, [this] { showHome(); });
}

void MyApp::showHome() {
  // A second call must not build another page or touch _splash, which is already on its way out
  // after the first.
  if (_home)
    return;
  _home = new MyHomePage(_menu, this);
  _stack->addWidget(_home);
  _stack->setCurrentWidget(_home);
  // _splash is not reset, so it must not be used after this point.
  _splash->deleteLater();
}

void MyApp::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Window));
}
