#pragma once

#include <QStringList>
#include <QWidget>

class MenuPageController;
class QStackedLayout;

// Fonts of the interface on Linux: every family list gets "noto sans" as its fall-back,
// so glyphs the chosen font lacks still show.
namespace linux_font_theme {
// families unchanged when it already holds "noto sans", else with it appended.
QStringList withFallback(const QStringList &families);
// Applies the fall-back to the application font (Linux only; elsewhere unchanged).
void withLinuxFontFallback();
}  // namespace linux_font_theme

// The application root in the main window: title "ZANTOR", the dark theme, the splash
// picture for 2 s, then the desktop home page. Rebuilt on a change of language.
class MyApp : public QWidget {
  Q_OBJECT

 public:
  explicit MyApp(MenuPageController &menu, QWidget *parent = nullptr);

  static constexpr qint64 SplashMs = 2000;
  bool showsHomePage() const { return _home != nullptr; }
  QWidget *homePage() const { return _home; }

  // Dark palette of the whole application.
  static void applyDarkTheme();

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  void showHome();

  MenuPageController &_menu;
  QStackedLayout *_stack;
  QWidget *_splash;
  QWidget *_home = nullptr;
};
