// Paints a window dump with QPainter into a QImage.
#include "tools/sim_render/sim_render.h"

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>

namespace corvane_render {
namespace {

using RenderJson = nlohmann::json;

// Windows' classic colours.
const QColor kFace(0xF0, 0xF0, 0xF0);
const QColor kShadow(0xA0, 0xA0, 0xA0);
const QColor kDarkShadow(0x69, 0x69, 0x69);
const QColor kHighlight(0x00, 0x78, 0xD7);
const QColor kGrayText(0x6D, 0x6D, 0x6D);
const QColor kProgress(0x06, 0xB0, 0x25);

constexpr unsigned kVisible = 0x10000000;
constexpr unsigned kDisabled = 0x08000000;
// Two bits, so PaintWindow compares the masked style with the whole constant; one of them alone
// gives no caption bar.
constexpr unsigned kCaption = 0x00C00000;
constexpr unsigned kSystemMenu = 0x00080000;
constexpr unsigned kChild = 0x40000000;
constexpr unsigned kReadOnly = 0x800;
// Tested against "extendedStyle", which the dump keeps apart from "style".
constexpr unsigned kCheckBoxes = 0x4;

// Fonts need a QGuiApplication: the caller's, or one made here when there is none.
bool EnsureApplication() {
  // Qt allows one application object in a process, so a plain QCoreApplication made by the caller
  // cannot be replaced here. The result is then false and RenderWindowToPng reports the reason.
  if (QCoreApplication::instance()) {
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
  }
  // Has to come before the QGuiApplication is made, which picks its platform from this variable. A
  // value set by the user is kept; otherwise "offscreen" lets the renderer work without a display.
  if (!std::getenv("QT_QPA_PLATFORM")) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  }
  // Static because QGuiApplication keeps referring to argc and argv for as long as it lives.
  static int argc = 1;
  static char name[] = "corvane_sim_render";
  static char *argv[] = {name, nullptr};
  // Never deleted: it stays for the rest of the process, and later calls find it through
  // instance().
  static auto *app = new QGuiApplication(argc, argv);
  return app != nullptr;
}

QFont DialogFont() {
  QFont font(QStringLiteral("Noto Sans"));
  // A size in pixels does not change with the resolution of the image painted on.
  font.setPixelSize(11);
  return font;
}

// A 3-D edge: raised (light top-left) or sunken (dark top-left).
void Edge(QPainter &p, const QRect &r, bool sunken) {
  // The light and dark lines lie on the outermost pixels inside r. The bottom-right pair is drawn
  // second and so owns the two corners that the pairs share. The pen is left at that second
  // colour.
  QColor topLeft = sunken ? kShadow : Qt::white;
  QColor bottomRight = sunken ? Qt::white : kDarkShadow;
  p.setPen(topLeft);
  p.drawLine(r.topLeft(), r.topRight());
  p.drawLine(r.topLeft(), r.bottomLeft());
  p.setPen(bottomRight);
  p.drawLine(r.bottomLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomRight());
}

// The offsets suit the 13-pixel boxes the callers pass. The painter must have no brush, or the
// open path would be filled; the pen is black on return.
void CheckMark(QPainter &p, const QRect &box) {
  QPainterPath path;
  path.moveTo(box.left() + 3, box.top() + 6);
  path.lineTo(box.left() + 5, box.top() + 9);
  path.lineTo(box.left() + 10, box.top() + 3);
  p.setPen(QPen(Qt::black, 2));
  p.drawPath(path);
  p.setPen(Qt::black);
}

// A missing "text" gives an empty string; one that is not a string throws a JSON exception, which
// RenderWindowToPng turns into a refusal.
QString TextOf(const RenderJson &w) {
  return QString::fromStdString(w.value("text", std::string()));
}

QRect RectOf(const RenderJson &w, QPoint origin) {
  const auto &r = w.at("rect");
  // The dump's right and bottom edges are exclusive, while QRect takes its last pixel from the
  // second point, hence the -1. With origin (0, 0), [10, 20, 110, 45] becomes a rectangle 100 wide
  // and 25 high.
  return QRect(QPoint(r[0].get<int>(), r[1].get<int>()) - origin,
               QPoint(r[2].get<int>() - 1, r[3].get<int>() - 1) - origin);
}

void PaintButton(QPainter &p, const RenderJson &w, const QRect &r, bool enabled) {
  // The low four bits hold one button type as a number, not separate flags, so they are compared
  // by value.
  unsigned type = w.value("style", 0u) & 0xF;
  // A state other than 1, such as the third state of a three-state box, is drawn unchecked.
  bool checked = w.value("checked", 0) == 1;
  QColor text = enabled ? Qt::black : kGrayText;
  if (type == 2 || type == 3 || type == 5 || type == 6) {  // check boxes
    // Centred on the row: for a button at y 0 with height 20, center().y() is 9 and the box covers
    // 3 to 15.
    QRect box(r.left(), r.center().y() - 6, 13, 13);
    p.fillRect(box, Qt::white);
    p.setPen(kDarkShadow);
    // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and height,
    // so the size is cut by one to keep the frame on the box.
    p.drawRect(box.adjusted(0, 0, -1, -1));
    if (checked) {
      CheckMark(p, box);
    }
    p.setPen(text);
    // 13 pixels of box and a gap of 4.
    p.drawText(r.adjusted(17, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, TextOf(w));
  } else if (type == 4 || type == 9) {  // radio buttons
    QRect circle(r.left(), r.center().y() - 6, 12, 12);
    // Smoothing is for the circles alone; it is switched off again below so that the straight
    // one-pixel lines drawn later stay sharp.
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(kDarkShadow);
    p.setBrush(Qt::white);
    p.drawEllipse(circle);
    if (checked) {
      p.setBrush(Qt::black);
      p.drawEllipse(circle.adjusted(3, 3, -3, -3));
    }
    // Without this reset, the rectangles and check marks painted after a radio button would be
    // filled.
    p.setBrush(Qt::NoBrush);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(text);
    p.drawText(r.adjusted(17, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, TextOf(w));
  } else if (type == 7) {  // group box
    p.setPen(kShadow);
    // The frame starts 6 pixels down so that its top line runs behind the label, whose background
    // is then cleared to interrupt the line.
    p.drawRect(r.adjusted(0, 6, -1, -1));
    QRect label = p.fontMetrics().boundingRect(TextOf(w)).translated(r.left() + 8, r.top() + 10);
    p.fillRect(label.adjusted(-2, 0, 2, 0), kFace);
    p.setPen(text);
    p.drawText(r.adjusted(8, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, TextOf(w));
  } else {  // push buttons
    p.fillRect(r, kFace);
    // The default button has a black outline, and its 3-D edge moves one pixel inwards to make
    // room.
    if (type == 1) {
      p.setPen(Qt::black);
      p.drawRect(r.adjusted(0, 0, -1, -1));
      Edge(p, r.adjusted(1, 1, -1, -1), false);
    } else {
      Edge(p, r, false);
    }
    p.setPen(text);
    p.drawText(r, Qt::AlignCenter | Qt::TextShowMnemonic, TextOf(w));
  }
}

void PaintListView(QPainter &p, const RenderJson &w, const QRect &r) {
  p.fillRect(r, Qt::white);
  Edge(p, r, true);
  const bool checkBoxes = (w.value("extendedStyle", 0u) & kCheckBoxes) != 0;
  // Fixed heights in pixels; the renderer's test adds them up to find a row, so a change here
  // moves its sample points.
  const int header = 21, row = 17;
  QRect inner = r.adjusted(2, 2, -2, -2);
  // The clip cuts off columns and rows that do not fit. It must be undone by the restore at the
  // end, or the windows painted next would be clipped to this list.
  p.save();
  p.setClipRect(inner);
  int x = inner.left();
  std::vector<int> lefts;
  for (const auto &column : w.value("columns", RenderJson::array())) {
    int width = column.value("width", 0);
    QRect cell(x, inner.top(), width, header);
    p.fillRect(cell, Qt::white);
    p.setPen(kShadow);
    p.drawLine(cell.topRight(), cell.bottomRight());
    p.drawLine(cell.bottomLeft(), cell.bottomRight());
    p.setPen(Qt::black);
    p.drawText(cell.adjusted(6, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromStdString(column.value("text", std::string())));
    // Keeps where each column starts; after the loop x is the right edge of the last one, which
    // the rows need for its width.
    lefts.push_back(x);
    x += width;
  }
  int y = inner.top() + header;
  for (const auto &line : w.value("rows", RenderJson::array())) {
    unsigned state = line.value("state", 0u);
    // Reaches to the right side of the list even if the columns end earlier, so a selection covers
    // the whole row.
    QRect band(inner.left(), y, std::max(x, inner.right()) - inner.left(), row);
    bool selected = (state & 0x2) != 0;
    if (selected) {
      p.fillRect(band, kHighlight);
    }
    const auto &texts = line.value("texts", RenderJson::array());
    // A row may have fewer texts than there are columns, or more: missing cells stay empty and
    // surplus texts are not drawn.
    for (std::size_t c = 0; c < lefts.size() && c < texts.size(); ++c) {
      int left = lefts[c] + 4;
      if (c == 0 && checkBoxes) {
        QRect box(left, y + 2, 13, 13);
        p.fillRect(box, Qt::white);
        p.setPen(kDarkShadow);
        p.drawRect(box.adjusted(0, 0, -1, -1));
        // Bits 12 to 15 hold the number of the state image, where 1 is an empty box and 2 a
        // checked one. A state of 0x2002 is therefore a row both checked and selected.
        if ((state & 0xF000) == 0x2000) {
          CheckMark(p, box);
        }
        left += 16;
      }
      p.setPen(selected ? Qt::white : Qt::black);
      // A cell ends 2 pixels before the next column, or before x for the last. With columns of 120
      // and 150 and check boxes, the first text starts at 20 and is 98 wide, the second starts at
      // 124 and is 144 wide.
      p.drawText(QRect(left, y, (c + 1 < lefts.size() ? lefts[c + 1] : x) - left - 2, row),
                 Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(texts[c].get<std::string>()));
    }
    y += row;
  }
  p.restore();
}

// A bitmap of the dump (its DIB in base64) as the system would blit it.
QImage BitmapOf(const RenderJson &picture) {
  // The callers pass a null value when the window has no picture; the null image returned then
  // makes them draw nothing.
  if (!picture.is_object()) {
    return QImage();
  }
  QByteArray dib = QByteArray::fromBase64(QByteArray::fromStdString(picture.value("dib", std::string())));
  // 40 bytes is the size of a BITMAPINFOHEADER. The check also covers the fixed offsets read
  // below, the last of which is byte 35.
  if (dib.size() < 40) {
    return QImage();
  }
  // A BMP file is the DIB behind a 14-byte file header that says where the pixels start.
  auto le32 = [&](int at) {
    // Going through unsigned char keeps bytes of 0x80 and above from being sign-extended into the
    // higher bits.
    return static_cast<quint32>(static_cast<unsigned char>(dib[at])) |
           static_cast<quint32>(static_cast<unsigned char>(dib[at + 1])) << 8 |
           static_cast<quint32>(static_cast<unsigned char>(dib[at + 2])) << 16 |
           static_cast<quint32>(static_cast<unsigned char>(dib[at + 3])) << 24;
  };
  quint32 headerSize = le32(0);
  quint32 bits = static_cast<unsigned char>(dib[14]) | static_cast<unsigned char>(dib[15]) << 8;
  quint32 colours = le32(32);
  // A colour count of zero means a full palette for images of up to 8 bits per pixel.
  if (colours == 0 && bits <= 8) {
    colours = 1u << bits;
  }
  // The pixels follow the file header, the DIB header and a palette of 4 bytes a colour. An 8-bit
  // DIB with a 40-byte header and a count of 0 gives 14 + 40 + 1024 = 1078; a 24-bit one without
  // palette gives 54.
  quint32 offset = 14 + headerSize + colours * 4;
  QByteArray file("BM");
  quint32 fileSize = 14 + static_cast<quint32>(dib.size());
  // Size, reserved zero and pixel offset, low byte first; with "BM" they make up the 14 bytes.
  for (quint32 v : {fileSize, 0u, offset}) {
    for (int i = 0; i < 4; ++i) {
      file.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
  }
  file.append(dib);
  return QImage::fromData(file, "BMP");
}

// A list box; an owner-drawn one as its owner drew each entry (check box, grey text).
void PaintListBox(QPainter &p, const RenderJson &w, const QRect &r) {
  p.fillRect(r, Qt::white);
  Edge(p, r, true);
  // At least 1, so that a height of zero or less cannot give bands without height.
  const int height = std::max(1, w.value("itemHeight", 13));
  const int current = w.value("current", -1);
  const auto entries = w.value("entries", RenderJson::array());
  const auto drawn = w.value("drawn", RenderJson::array());
  QRect inner = r.adjusted(2, 2, -2, -2);
  p.save();
  p.setClipRect(inner);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    QRect band(inner.left(), inner.top() + static_cast<int>(i) * height, inner.width(), height);
    // "drawn" runs parallel to "entries". An entry without a record there gets an empty object,
    // and so no check box and black text.
    const RenderJson d = i < drawn.size() ? drawn[i] : RenderJson::object();
    int left = band.left() + 2;
    if (d.value("checkBox", false)) {
      QRect box(left, band.center().y() - 6, 13, 13);
      p.fillRect(box, d.value("inactive", false) ? kFace : QColor(Qt::white));
      p.setPen(kDarkShadow);
      p.drawRect(box.adjusted(0, 0, -1, -1));
      if (d.value("checked", false)) {
        CheckMark(p, box);
      }
      left += 16;
    }
    const bool selected = static_cast<int>(i) == current;
    // The highlight starts after the check box, unlike the list view's, which lies under the box
    // as well.
    QRect label(left, band.top(), band.right() - left, height);
    if (selected) {
      p.fillRect(label, kHighlight);
    }
    // Selection wins over grey: a selected grey entry has white text.
    p.setPen(selected ? QColor(Qt::white) : d.value("grey", false) ? kGrayText : QColor(Qt::black));
    p.drawText(label.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromStdString(entries[i].value("text", std::string())));
  }
  p.restore();
}

// An icon of the dump: its picture (a DIB with the mask under it) in an icon file.
QImage IconOf(const RenderJson &picture) {
  if (!picture.is_object()) {
    return QImage();
  }
  QByteArray dib = QByteArray::fromBase64(QByteArray::fromStdString(picture.value("dib", std::string())));
  if (dib.size() < 40) {
    return QImage();
  }
  // Taken from the dump and not from the DIB, because the height in an icon's DIB header counts
  // the picture and its mask together.
  const int width = picture.value("width", 0), height = picture.value("height", 0);
  QByteArray file;
  auto put16 = [&](int v) {
    file.append(static_cast<char>(v & 0xFF));
    file.append(static_cast<char>((v >> 8) & 0xFF));
  };
  auto put32 = [&](quint32 v) {
    put16(static_cast<int>(v & 0xFFFF));
    put16(static_cast<int>(v >> 16));
  };
  put16(0);
  put16(1);  // an icon
  put16(1);  // one picture
  // The directory has one byte for each side, in which 0 stands for 256.
  file.append(static_cast<char>(width >= 256 ? 0 : width));
  file.append(static_cast<char>(height >= 256 ? 0 : height));
  file.append('\0');  // colours
  file.append('\0');
  put16(1);
  put16(static_cast<unsigned char>(dib[14]) | static_cast<unsigned char>(dib[15]) << 8);
  put32(static_cast<quint32>(dib.size()));
  // Where the DIB starts: 6 bytes of file header and 16 of the single directory entry.
  put32(22);
  file.append(dib);
  return QImage::fromData(file, "ICO");
}

// Paints a window and then its children, depth first. The rectangles of all levels share one
// coordinate system, so origin, the top window's corner, is passed down unchanged. A window that
// is not visible hides its whole subtree.
void PaintWindow(QPainter &p, const RenderJson &w, QPoint origin, bool top) {
  if (!w.value("visible", false)) {
    return;
  }
  const std::string kind = w.value("class", std::string());
  const unsigned style = w.value("style", 0u);
  const bool enabled = !(style & kDisabled);
  QRect r = RectOf(w, origin);
  // The sibling painted before may have left another pen.
  p.setPen(Qt::black);
  if (kind == "#32770") {
    // An exterior wizard page is white with the watermark at its left.
    const bool exterior = w.value("sheetPage", std::string()) == "exterior";
    p.fillRect(r, exterior ? QColor(Qt::white) : kFace);
    if (exterior) {
      QImage watermark = BitmapOf(w.value("watermark", RenderJson()));
      if (!watermark.isNull()) {
        p.drawImage(r.topLeft(), watermark);
      }
    }
    if (top && (style & kCaption) == kCaption && !(style & kChild)) {
      Edge(p, r, false);
      // 3 pixels of edge and 23 of caption put the client area at (3, 26), the origin the test
      // counts from.
      QRect caption(r.left() + 3, r.top() + 3, r.width() - 6, 23);
      p.fillRect(caption, Qt::white);
      QFont bold = p.font();
      bold.setPixelSize(12);
      p.save();
      p.setFont(bold);
      p.drawText(caption.adjusted(6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, TextOf(w));
      p.restore();
      if (style & kSystemMenu) {  // the close box
        QRect box(caption.right() - 22, caption.top() + 3, 18, 17);
        p.drawLine(box.topLeft() + QPoint(5, 4), box.bottomRight() - QPoint(5, 4));
        p.drawLine(box.topRight() + QPoint(-5, 4), box.bottomLeft() + QPoint(5, -4));
      }
    }
  } else if (kind == "Static") {
    const unsigned type = style & 0x1F;
    if (type == 0x6) {  // white rectangle
      p.fillRect(r, Qt::white);
    } else if (type == 0x10) {  // etched line
      p.setPen(kShadow);
      p.drawLine(r.topLeft(), r.topRight());
      p.setPen(Qt::white);
      p.drawLine(r.topLeft() + QPoint(0, 1), r.topRight() + QPoint(0, 1));
    } else if (type == 0x3) {  // icon
      QImage icon = IconOf(w.value("icon", RenderJson()));
      if (!icon.isNull()) {
        p.drawImage(r.topLeft(), icon);
      }
    } else if (type == 0xD) {  // draws itself: the picture frame it last drew
      const RenderJson picture = w.value("picture", RenderJson());
      if (picture.is_object()) {
        QByteArray bytes =
            QByteArray::fromBase64(QByteArray::fromStdString(picture.value("bytes", std::string())));
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer);
        QImage frame;
        // Frames can be read just in sequence, so those before the wanted one are decoded and
        // dropped: frame 2 takes three reads. If the data ends earlier, the last frame read is
        // shown.
        for (int i = 0, wanted = picture.value("frame", 0); i <= wanted && reader.canRead(); ++i) {
          frame = reader.read();
        }
        if (!frame.isNull()) {
          p.drawImage(r.topLeft(), frame);
        }
      }
    } else if (type == 0xE) {  // bitmap
      QImage picture = BitmapOf(w.value("bitmap", RenderJson()));
      if (!picture.isNull()) {
        p.drawImage(r.topLeft(), picture);
      }
    } else {
      p.save();
      if (w.value("bold", false)) {
        QFont bold = p.font();
        bold.setBold(true);
        p.setFont(bold);
      }
      p.setPen(enabled ? Qt::black : kGrayText);
      // "&" marks the mnemonic (underlined, "&&" for an ampersand) unless SS_NOPREFIX.
      const int mnemonic = (style & 0x80) ? 0 : Qt::TextShowMnemonic;
      p.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | mnemonic, TextOf(w));
      p.restore();
    }
  } else if (kind == "Button") {
    PaintButton(p, w, r, enabled);
  } else if (kind == "Edit") {
    p.fillRect(r, (style & kReadOnly) || !enabled ? kFace : Qt::white);
    Edge(p, r, true);
    p.setPen(enabled ? Qt::black : kGrayText);
    // No mnemonic flag here: an "&" in an edit is ordinary text.
    p.drawText(r.adjusted(4, 2, -2, -2), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, TextOf(w));
  } else if (kind == "ListBox") {
    PaintListBox(p, w, r);
  } else if (kind == "SysListView32") {
    PaintListView(p, w, r);
  } else if (kind == "msctls_progress32") {
    p.fillRect(r, QColor(0xE6, 0xE6, 0xE6));
    Edge(p, r, true);
    const auto range = w.value("range", RenderJson::array({0, 100}));
    int low = range[0].get<int>(), high = range[1].get<int>();
    int position = w.value("position", 0);
    // An empty or reversed range shows an empty bar and would otherwise divide by zero.
    if (high > low) {
      // Multiplies before dividing to keep the fraction: 202 pixels wide at 60 of 0 to 100 gives
      // 200 * 60 / 100 = 120. Positions outside the range are clamped to its ends.
      int width = (r.width() - 2) * std::clamp(position - low, 0, high - low) / (high - low);
      p.fillRect(QRect(r.left() + 1, r.top() + 1, width, r.height() - 2), kProgress);
    }
  }
  // Children come after their parent's background and in the dump's order, so later ones cover
  // earlier ones. A class without a branch above paints nothing itself but still gets its children
  // painted.
  for (const auto &child : w.value("children", RenderJson::array())) {
    PaintWindow(p, child, origin, false);
  }
}

bool Refuse(std::string *error, const std::string &why) {
  if (error) {
    *error = why;
  }
  return false;
}

}  // namespace

bool RenderWindowToPng(const std::string &dumpJson, std::size_t index, const std::string &path,
                       std::string *error) {
  // Parses without exceptions; bad text gives a discarded value, which must be tested before the
  // value is used.
  RenderJson dump = RenderJson::parse(dumpJson, nullptr, false);
  if (dump.is_discarded() || !dump.contains("windows") || !dump["windows"].is_array()) {
    return Refuse(error, "not a window dump");
  }
  if (index >= dump["windows"].size()) {
    return Refuse(error, "no such window in the dump");
  }
  if (!EnsureApplication()) {
    return Refuse(error, "the program runs a QCoreApplication: painting needs a QGuiApplication");
  }
  const RenderJson &window = dump["windows"][index];
  // Wrong or missing fields deeper in the dump show up as JSON exceptions during painting, before
  // the file is written.
  try {
    const auto &r = window.at("rect");
    QRect outer(QPoint(r[0].get<int>(), r[1].get<int>()), QPoint(r[2].get<int>() - 1, r[3].get<int>() - 1));
    // The upper limit keeps a corrupt rectangle from asking for a huge image.
    if (outer.width() <= 0 || outer.height() <= 0 || outer.width() > 8192 || outer.height() > 8192) {
      return Refuse(error, "the window has no size to paint");
    }
    QImage image(outer.size(), QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);  // 96 DPI
    image.setDotsPerMeterY(3780);
    // A new QImage has undefined pixels, and not every window class fills its rectangle.
    image.fill(kFace);
    QPainter painter(&image);
    painter.setFont(DialogFont());
    // A copy, so the flag can be changed while the dump stays as parsed. Hidden children remain
    // hidden.
    RenderJson shown = window;
    shown["visible"] = true;  // a hidden window is painted when asked for by name
    PaintWindow(painter, shown, outer.topLeft(), true);
    painter.end();
    if (!image.save(QString::fromStdString(path), "PNG")) {
      return Refuse(error, "cannot write " + path);
    }
  } catch (const nlohmann::json::exception &e) {
    return Refuse(error, std::string("bad window dump: ") + e.what());
  }
  return true;
}

}  // namespace corvane_render
