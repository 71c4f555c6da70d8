#pragma once

// The zint 2.11 records as the library lays them out, and the table of the library
// functions the binding calls. The layouts follow zint.h of the 2.11 series; other
// releases move fields (2.12 grows errtxt to 160 bytes and adds text_length), which
// is why the loader refuses any other release.

#include <atomic>
#include <functional>

namespace zint::native {

struct zint_vector_rect {
  float x, y, height, width;
  int colour;
  zint_vector_rect *next;
};

struct zint_vector_hexagon {
  float x, y, diameter;
  int rotation;
  zint_vector_hexagon *next;
};

struct zint_vector_string {
  float x, y;
  float fsize;
  float width;
  int length;
  int rotation;
  int halign;
  unsigned char *text;
  zint_vector_string *next;
};

struct zint_vector_circle {
  float x, y;
  float diameter;
  float width;
  int colour;
  zint_vector_circle *next;
};

struct zint_vector {
  float width, height;
  zint_vector_rect *rectangles;
  zint_vector_hexagon *hexagons;
  zint_vector_string *strings;
  zint_vector_circle *circles;
};

struct zint_structapp {
  int index;
  int count;
  char id[32];
};

inline constexpr int ErrtxtSize = 100;

struct zint_symbol {
  int symbology;
  float height;
  float scale;
  int whitespace_width;
  int whitespace_height;
  int border_width;
  int output_options;
  char fgcolour[10];
  char bgcolour[10];
  char *fgcolor;
  char *bgcolor;
  char outfile[256];
  char primary[128];
  int option_1;
  int option_2;
  int option_3;
  int show_hrt;
  int fontsize;
  int input_mode;
  int eci;
  float dot_size;
  float guard_descent;
  zint_structapp structapp;
  int warn_level;
  int debug;
  unsigned char text[128];
  int rows;
  int width;
  unsigned char encoded_data[200][144];
  float row_height[200];
  char errtxt[ErrtxtSize];
  unsigned char *bitmap;
  int bitmap_width;
  int bitmap_height;
  unsigned char *alphamap;
  unsigned int bitmap_byte_length;
  zint_vector *vector;
};

struct zint_seg {
  unsigned char *source;
  int length;
  int eci;
};

}  // namespace zint::native

namespace zint {

// The callable forms of the bound functions.
struct ZintFunctions {
  native::zint_symbol *(*create)() = nullptr;
  int (*encodeAndBufferVector)(native::zint_symbol *symbol, const unsigned char *source, int length,
                               int rotateAngle) = nullptr;
  void (*deleteSymbol)(native::zint_symbol *symbol) = nullptr;
  // Not used for encoding: the loader and the compatibility layer need the release.
  int (*version)() = nullptr;
};

// The function table of one opened library. Each function's address is looked up by
// name at its first call; a failed lookup throws the loader's text and is retried at
// the next call.
class ZintBindings {
 public:
  // Finds a symbol on the library handle; throws the loader's error when it is missing.
  using Lookup = std::function<void *(const char *name)>;

  explicit ZintBindings(Lookup lookup);

  native::zint_symbol *ZBarcode_Create();
  int ZBarcode_Encode_and_Buffer_Vector(native::zint_symbol *symbol, const unsigned char *source, int length,
                                        int rotateAngle);
  void ZBarcode_Delete(native::zint_symbol *symbol);
  int ZBarcode_Version();

  // The four functions, each resolved now.
  ZintFunctions functions();

 private:
  template <class Fn>
  Fn resolved(std::atomic<void *> &slot, const char *name);

  Lookup _lookup;
  std::atomic<void *> _create{nullptr};
  std::atomic<void *> _encode{nullptr};
  std::atomic<void *> _delete{nullptr};
  std::atomic<void *> _version{nullptr};
};

}  // namespace zint
