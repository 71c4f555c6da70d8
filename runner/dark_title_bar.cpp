/*
 * Asks the window system for a dark title bar by a route chosen at compile time: a DWM attribute
 * on Windows, a window property on X11, or a plain refusal elsewhere. The outcome comes back as
 * text, and HostWindow::create applies the dark palette only when that text is not empty.
 */
#include "runner/dark_title_bar.h"

#include <QGuiApplication>
#include <QPalette>
#include <QWidget>

#if defined(Q_OS_WIN)
#include <dwmapi.h>
#include <windows.h>
#elif defined(ZANTOR_HAVE_XCB)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

namespace runner {

#if defined(ZANTOR_HAVE_XCB)
namespace {

// Waits for the server's answer. The 0 makes the server create a name it does not know yet, so
// XCB_ATOM_NONE comes back only when the request fails. The reply is allocated by xcb and must be
// freed here.
xcb_atom_t internAtom(xcb_connection_t *connection, const char *name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  if (!reply) {
    return XCB_ATOM_NONE;
  }
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

}  // namespace
#endif

QString applyDarkTitleBar(QWidget &window) {
#if defined(Q_OS_WIN)
  // DWMWA_USE_IMMERSIVE_DARK_MODE, set to 1 (four bytes); the system theme is not consulted.
  constexpr DWORD kUseImmersiveDarkMode = 20;
  const BOOL on = TRUE;
  const HRESULT hr =
      DwmSetWindowAttribute(reinterpret_cast<HWND>(window.winId()), kUseImmersiveDarkMode, &on, sizeof(on));
  return SUCCEEDED(hr) ? QString()
                       : QStringLiteral("DwmSetWindowAttribute failed: 0x%1").arg(ulong(hr), 0, 16);
#elif defined(ZANTOR_HAVE_XCB)
  // The interface is null when Qt runs on another platform plug-in, such as Wayland, even in a
  // build with X11 support.
  auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection()) {
    return QStringLiteral("title bar style not available on this window system");
  }
  xcb_connection_t *connection = x11->connection();
  const xcb_atom_t variant = internAtom(connection, "_GTK_THEME_VARIANT");
  const xcb_atom_t utf8 = internAtom(connection, "UTF8_STRING");
  if (variant == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE) {
    return QStringLiteral("the X server refused the theme variant atoms");
  }
  static constexpr char kDark[] = "dark";
  // The length is 4, without the terminating zero, as the property carries its own size. Calling
  // winId creates the native window if there is none yet. No reply is awaited, so the empty result
  // means the request was sent, not that a window manager honoured it.
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()), variant,
                      utf8, 8, sizeof(kDark) - 1, kDark);
  // xcb buffers requests; without the flush the hint could reach the server late.
  xcb_flush(connection);
  return {};
#else
  (void)window;
  return QStringLiteral("title bar style not available on this window system");
#endif
}

void applyDarkPalette(QWidget &window) {
  // Starts from the current palette, so roles not set below keep their colours.
  QPalette p = window.palette();
  const QColor base(0x1E, 0x1E, 0x1E);
  const QColor text(0xE6, 0xE6, 0xE6);
  p.setColor(QPalette::Window, base);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, QColor(0x25, 0x25, 0x26));
  p.setColor(QPalette::AlternateBase, QColor(0x2D, 0x2D, 0x30));
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Button, QColor(0x2D, 0x2D, 0x30));
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::ToolTipBase, base);
  p.setColor(QPalette::ToolTipText, text);
  p.setColor(QPalette::Highlight, QColor(0x26, 0x4F, 0x78));
  p.setColor(QPalette::HighlightedText, Qt::white);
  window.setPalette(p);
  window.setAutoFillBackground(true);
}

}  // namespace runner
