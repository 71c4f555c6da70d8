/*
 * Draws the import button and runs each import as a coroutine started by its click.
 * _importUserFonts() asks the picker for files, passes those with contents to the settings manager
 * and reports the result in a toast. The button may be destroyed during either wait, so a QPointer
 * is tested before it is used again. setImporting() marks the start and end of a run: it sets the
 * flag that turns away further taps and drives the two animations whose values paintEvent() reads.
 */
#include "mobile_label_editor_pages/panels/mobile_font_import_button.h"

#include "core/logger.h"
#include "i18n/app_localization.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/label_settings_manager.h"
#include "label_editor/repositories/font_repository.h"
#include "mobile_label_editor/image/mobile_file_picker.h"
#include "mobile_pages/toast_manager.h"
#include "shell/widgets/clock_animation.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/icon_asset.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <exception>

namespace {

const QString kFontImportIcon = QStringLiteral("assets/mobile/labelEditor/builtin_upload_file.svg");

// An exception_ptr cannot be read directly, so it is thrown again and caught by type. It must not
// be null; the caller passes current_exception() from inside a handler.
QString fontImportFailureText(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception &e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

// Touches only a progress toast. The import can therefore call it again at its end without
// removing the success or error toast that has replaced the progress.
void dismissFontImportProgress() {
  ToastManager &toasts = ToastManager::instance();
  if (toasts.currentType() == ToastType::progress) {
    toasts.dismiss();
  }
}

// Outside the coroutine: GCC 12 cannot compile QStringLiteral in a coroutine body.
QString fontImportText(const char *key) {
  return i18n::tr(QString::fromLatin1(key));
}

QString fontImportSuccessText(int count) {
  return i18n::tr(QStringLiteral("mobileFontImportSuccess"),
                  {{QStringLiteral("count"), QString::number(count)}});
}

void logFontImportFailure(const QString &error) {
  // No stack trace is kept for a C++ exception: the line ends after the error.
  Logger::error(QStringLiteral("[MobileFontImportButton.importUserFonts] 导入字体失败: ") + error +
                QLatin1Char('\n'));
}

}  // namespace

MobileFontImportButton::MobileFontImportButton(std::function<void()> onImported, QWidget *parent)
    : QAbstractButton(parent), _onImported(std::move(onImported)) {
  setObjectName(QStringLiteral("mobileFontImportButton"));
  setText(i18n::tr(QStringLiteral("mobileFontImport")));
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::NoFocus);
  _fade = new ui_widgets::ClockAnimation(1.0, this);
  _spin = new ui_widgets::ClockAnimation(0.0, this);
  connect(_fade, &ui_widgets::ClockAnimation::valueChanged, this, [this] { update(); });
  connect(_spin, &ui_widgets::ClockAnimation::valueChanged, this, [this] { update(); });
  // Each finished turn starts the next one from 0, and the chain ends once _importing is false.
  connect(_spin, &ui_widgets::ClockAnimation::finished, this, [this] {
    if (_importing) {
      _spin->setValue(0);
      _spin->animateTo(1, kSpinTurnMs);
    }
  });
  connect(this, &QAbstractButton::clicked, this, [this] {
    // The task ends on its own; it catches every failure itself.
    _importUserFonts();
  });
}

MobileFontImportButton::~MobileFontImportButton() = default;

const QStringList &MobileFontImportButton::fontExtensions() {
  static const QStringList extensions{QStringLiteral("ttf"), QStringLiteral("otf"), QStringLiteral("ttc")};
  return extensions;
}

qreal MobileFontImportButton::shownOpacity() const {
  return _fade->value();
}

// The flag changes before the animations are touched because the spin's finished handler reads it:
// if it were still true when the spin is stopped, another turn could begin.
void MobileFontImportButton::setImporting(bool importing) {
  _importing = importing;
  _fade->animateTo(importing ? kImportingOpacity : 1.0, kFadeMs);
  if (importing) {
    _spin->setValue(0);
    _spin->animateTo(1, kSpinTurnMs);
  } else {
    _spin->setValue(0);
  }
  update();
}

QCoro::Task<> MobileFontImportButton::_importUserFonts() {
  if (_importing) {
    co_return;
  }
  // Locals live in the coroutine's frame and stay valid across each co_await, but the button may
  // not. The flag is set before the first wait, so a second tap is already refused while the
  // picker is open.
  QPointer<MobileFontImportButton> self(this);
  setImporting(true);
  try {
    std::optional<QList<MobilePickedFile>> picked;
    if (const std::shared_ptr<MobileFilePicker> picker = MobileFilePicker::current()) {
      // Larger files come without contents and are dropped; the store refuses them anyway.
      picked = co_await picker->pickFiles(fontExtensions(), FontRepository::maxImportedFontSize);
    }
    // No picker, no result and an empty list all end without a toast. If the button is gone by
    // now, nothing is imported.
    if (self && picked && !picked->isEmpty()) {
      QList<PickedFontFile> files;
      for (const MobilePickedFile &file : *picked) {
        if (!file.bytes.isEmpty()) {
          // The store keeps only the name's last part: nothing lands outside its folder.
          files.append(PickedFontFile{file.name, file.bytes, qint64(file.bytes.size())});
        }
      }
      // If two of three picked files have contents, those two go on; if none has, only the error
      // is shown and the store is not called.
      if (files.isEmpty()) {
        ToastManager::instance().showError(fontImportText("mobileFontImportNoUsableFile"));
      } else {
        ToastManager::instance().showProgress(fontImportText("mobileFontImporting"));
        const int count = co_await LabelEditorController::instance().settingsManager()->loadUserFont(files);
        // Done before testing self, so the progress toast goes away even if the button is gone.
        dismissFontImportProgress();
        if (self) {
          // Runs before the outcome toast, and also when the count is 0. After it, the button is
          // not touched until self is tested again.
          if (self->_onImported) {
            self->_onImported();
          }
          if (count < 1) {
            ToastManager::instance().showError(fontImportText("mobileFontImportNoUsableFile"));
          } else {
            ToastManager::instance().showSuccess(fontImportSuccessText(count));
          }
        }
      }
    }
  } catch (...) {
    // The failure is logged even if the button is gone, while the error toast needs it to be
    // there.
    logFontImportFailure(fontImportFailureText(std::current_exception()));
    if (self) {
      dismissFontImportProgress();
      ToastManager::instance().showError(fontImportText("mobileFontImportFailed"));
    }
  }
  // Also covers a load that failed after the button was destroyed, where the handler above leaves
  // the progress toast standing.
  dismissFontImportProgress();
  if (self) {
    self->setImporting(false);
  }
}

QSize MobileFontImportButton::sizeHint() const {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  QFont f = font();
  f.setPixelSize(qRound(units.sp(14)));
  const int textWidth = QFontMetrics(f).horizontalAdvance(text());
  // The units are left padding, icon, gap and right padding, 56 together. If they come to 56 px
  // and the text is 80 px wide, the hint is 136.
  return {qRound(units.w(16 + 18 + 6 + 16)) + textWidth, qRound(units.h(36))};
}

void MobileFontImportButton::paintEvent(QPaintEvent *) {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(_fade->value());
  // The half-pixel inset keeps the 1 px outline inside the widget and on whole pixels.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setPen(QPen(QColor(0x2F, 0x80, 0xED), 1));
  painter.setBrush(QColor(0x2F, 0x80, 0xED, isDown() ? 70 : 40));
  painter.drawRoundedRect(box, units.r(8), units.r(8));

  QFont f = font();
  f.setPixelSize(qRound(units.sp(14)));
  const int textWidth = QFontMetrics(f).horizontalAdvance(text());
  const qreal iconSide = units.sp(18);
  const qreal gap = units.w(6);
  // Centres icon, gap and text as one group: with a width of 136, an 18 px icon, a 6 px gap and 80
  // px of text, it starts at 16.
  const qreal left = (width() - (iconSide + gap + textWidth)) / 2;
  const QRectF iconBox(left, (height() - iconSide) / 2, iconSide, iconSide);
  const QColor ink(0x5A, 0xA0, 0xFF);
  if (_importing) {
    // A three-quarter ring turning once per spin.
    QPen ring(ink, units.w(2));
    ring.setCapStyle(Qt::RoundCap);
    painter.setPen(ring);
    painter.setBrush(Qt::NoBrush);
    const QRectF arcBox =
        iconBox.adjusted(iconSide * 0.12, iconSide * 0.12, -iconSide * 0.12, -iconSide * 0.12);
    // Qt counts arcs in sixteenths of a degree, counterclockwise when positive. The minus makes
    // the ring turn clockwise: a spin of 0.25 starts it at -1440, a quarter turn.
    painter.drawArc(arcBox, int(-_spin->value() * 360 * 16), 270 * 16);
  } else {
    ui_widgets::paintIcon(painter, kFontImportIcon, iconBox, ink);
  }
  painter.setFont(f);
  painter.setPen(ink);
  // The 2 extra pixels leave room for the last glyph, as drawText clips to its rectangle.
  painter.drawText(QRectF(iconBox.right() + gap, 0, textWidth + 2, height()),
                   Qt::AlignVCenter | Qt::AlignLeft, text());
}
