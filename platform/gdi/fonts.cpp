// Fonts: a LOGFONT resolved to a DejaVu face file and a character height in device
// pixels, with TEXTMETRIC and per-character advances from FreeType (unhinted, rounded to
// whole pixels per character), or the fixed metrics of the recording backend. Texts are
// decoded from the ANSI code page here, just before they reach a glyph.
#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H
#include <iconv.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <map>
#include <unordered_map>

#include "companions/resources/resources.h"
#include "platform/gdi/gdi_internal.h"

namespace kgdi {

// Measures here are in font units and become pixels through scaled(), except the byte tables,
// which hold pixels for one size. Measuring fills the caches, so a face is not constant after
// loading.
struct FaceFile {
  FT_Face ft = nullptr;
  cairo_font_face_t* cairo = nullptr;
  std::string family;
  int upem = 2048;
  // Both are positive distances from the baseline; their sum is the cell height that resolve
  // divides by.
  int win_ascent = 0, win_descent = 0, external = 0;
  int avg_width = 0, max_advance = 0;
  bool mono = false;
  std::unordered_map<uint32_t, std::pair<long, unsigned>> advances;
  // The advances of the first 256 code points, read on first use: nearly every character
  // measured is one of them.
  struct Low {
    long units = 0;
    unsigned glyph = 0;
    // Tells an entry not yet read from a character whose advance really is zero.
    bool read = false;
  };
  Low low[256];
  // Device advances of the 256 bytes of a single-byte code page at one character size, as
  // font_advance gives them, filled on first use; a few sizes are held at once, the
  // oldest giving way.
  struct ByteAdvances {
    // No resolved font has an em below 1, so -1 marks an empty table that byte_advances cannot
    // match.
    double em = -1;
    int codepage = 0;
    // An entry means something only where known is set for the same byte.
    int px[256];
    bool known[256];
  };
  static constexpr int kByteTables = 4;
  ByteAdvances bytes[kByteTables];
  int bytes_next = 0;
};

namespace {

std::string g_font_folder;

FT_Library library() {
  // Initialised once; a failure is kept as null, and load_face then fails for each file.
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) return static_cast<FT_Library>(nullptr);
    return l;
  }();
  return lib;
}

// Faces stay loaded for the life of the process: they are read-only resources.
FaceFile* load_face(const std::string& file, bool mono) {
  // The key is the full path, so a new folder loads new faces beside the old ones, and pointers
  // already handed out stay valid.
  static std::map<std::string, std::unique_ptr<FaceFile>> faces;
  std::string path = font_folder() + "/" + file;
  auto it = faces.find(path);
  if (it != faces.end()) return it->second.get();
  auto f = std::make_unique<FaceFile>();
  FT_Library lib = library();
  if (!lib || FT_New_Face(lib, path.c_str(), 0, &f->ft) != 0) {
    // A failure is remembered as null, so a missing file is not opened again on each lookup. A
    // file that appears later at the same path is not noticed.
    faces.emplace(path, nullptr);
    return nullptr;
  }
  f->upem = f->ft->units_per_EM ? f->ft->units_per_EM : 2048;
  f->family = f->ft->family_name ? f->ft->family_name : "DejaVu Sans";
  f->mono = mono;
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(f->ft, FT_SFNT_OS2));
  auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(f->ft, FT_SFNT_HHEA));
  // FreeType marks a missing OS/2 table with version 0xFFFF; the general ascender and descender
  // then stand in. FreeType's descender is negative below the baseline, hence the sign change.
  if (os2 && os2->version != 0xFFFF) {
    f->win_ascent = os2->usWinAscent;
    f->win_descent = os2->usWinDescent;
    f->avg_width = os2->xAvgCharWidth;
  } else {
    f->win_ascent = f->ft->ascender;
    f->win_descent = -f->ft->descender;
  }
  if (hhea) {
    f->max_advance = hhea->advance_Width_Max;
    int hhea_height = hhea->Ascender - hhea->Descender;
    // The line gap counts only as far as the Windows cell has not already used it up: a gap of
    // 200, a cell of 2400 and an hhea height of 2300 leave 100.
    int ext = hhea->Line_Gap - ((f->win_ascent + f->win_descent) - hhea_height);
    f->external = ext > 0 ? ext : 0;
  }
  if (!f->avg_width) f->avg_width = f->upem / 2;
  // The cairo face uses the FreeType face without owning it, so the FT_Face must outlive it.
  f->cairo = cairo_ft_font_face_create_for_ft_face(f->ft, 0);
  FaceFile* raw = f.get();
  faces.emplace(path, std::move(f));
  return raw;
}

// Only ASCII letters are changed, whatever the locale; bytes of double-byte face names outside A
// to Z pass through.
std::string lower(const char* s) {
  std::string out;
  for (; *s; ++s) out += static_cast<char>(*s >= 'A' && *s <= 'Z' ? *s - 'A' + 'a' : *s);
  return out;
}

// The values index the rows of kFiles in face_for, so the order of the two must match.
enum class Family { kSans, kSerif, kMono };

Family family_of(const LOGFONT& lf) {
  // A face name may fill its whole field without a terminator; the extra byte ends the string in
  // that case.
  char face[LF_FACESIZE + 1];
  std::memcpy(face, lf.lfFaceName, LF_FACESIZE);
  face[LF_FACESIZE] = '\0';
  std::string n = lower(face);
  static const char* const kMono[] = {"courier",          "courier new",    "fixedsys",
                                      "terminal",         "lucida console", "consolas",
                                      "dejavu sans mono", "monospace",      "system fixed"};
  static const char* const kSerif[] = {
      "times",    "times new roman", "ms serif",           "serif", "dejavu serif", "georgia",
      "garamond", "book antiqua",    "century schoolbook", "roman", "tms rmn"};
  static const char* const kSans[] = {
      "arial",   "helvetica",   "ms sans serif", "ms shell dlg", "system",      "tahoma",
      "verdana", "dejavu sans", "sans serif",    "sans",         "small fonts", "modern",
      "script",  "ms gothic",   "ms mincho",     "gulim",        "batang"};
  // Names must match whole, and a listed name wins over the pitch and family bits: "arial" with
  // FIXED_PITCH is still sans. The bits decide only for names not listed.
  for (const char* m : kMono)
    if (n == m) return Family::kMono;
  for (const char* m : kSerif)
    if (n == m) return Family::kSerif;
  for (const char* m : kSans)
    if (n == m) return Family::kSans;
  if ((lf.lfPitchAndFamily & 3) == FIXED_PITCH) return Family::kMono;
  switch (lf.lfPitchAndFamily & 0xF0) {
    case FF_MODERN:
      return Family::kMono;
    case FF_ROMAN:
      return Family::kSerif;
    default:
      return Family::kSans;
  }
}

FaceFile* face_for(const LOGFONT& lf) {
  bool bold = lf.lfWeight >= FW_SEMIBOLD;
  bool italic = lf.lfItalic != 0;
  static const char* const kFiles[3][4] = {
      {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
       "DejaVuSans-BoldOblique.ttf"},
      {"DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf", "DejaVuSerif-Italic.ttf",
       "DejaVuSerif-BoldItalic.ttf"},
      {"DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf", "DejaVuSansMono-Oblique.ttf",
       "DejaVuSansMono-BoldOblique.ttf"}};
  Family fam = family_of(lf);
  // Bold adds 1 and italic adds 2, so bold italic is 3, the last column of kFiles.
  int index = (bold ? 1 : 0) + (italic ? 2 : 0);
  FaceFile* f = load_face(kFiles[static_cast<int>(fam)][index], fam == Family::kMono);
  // A missing style falls back to the family's regular face, then to the regular sans. If that
  // fails too, the result is null and resolve uses the fixed metrics.
  if (!f) f = load_face(kFiles[static_cast<int>(fam)][0], fam == Family::kMono);
  if (!f) f = load_face(kFiles[0][0], false);
  return f;
}

// Rounds to the nearest pixel: 1229 units at em 16 with 2048 units per em are 9.6, so 10.
LONG scaled(long units, double em, int upem) {
  return static_cast<LONG>(std::lround(static_cast<double>(units) * em / upem));
}

}  // namespace

std::string font_folder() {
  return g_font_folder.empty() ? std::string("/usr/share/fonts/truetype/dejavu") : g_font_folder;
}

void fixed_metrics(int em, TEXTMETRIC* tm) {
  if (em < 1) em = 1;
  *tm = TEXTMETRIC{};
  // The descent is a quarter of the em, rounded up. For em 13 that gives descent 4, height 17,
  // external leading 2 and average width 7.
  LONG d = (em + 3) / 4;
  tm->tmAscent = em;
  tm->tmDescent = d;
  tm->tmHeight = em + d;
  tm->tmInternalLeading = d;
  tm->tmExternalLeading = (em + 7) / 8;
  tm->tmAveCharWidth = (em + 1) / 2;
  tm->tmMaxCharWidth = em;
  tm->tmWeight = FW_NORMAL;
  tm->tmDigitizedAspectX = 96;
  tm->tmDigitizedAspectY = 96;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFF;
  tm->tmDefaultChar = 0x1F;
  tm->tmBreakChar = 0x20;
  tm->tmPitchAndFamily = TMPF_FIXED_PITCH | TMPF_VECTOR | TMPF_TRUETYPE | FF_SWISS;
}

namespace {

FontRes resolve(const LOGFONT& lf, double yscale, bool fixed);

// The last fonts resolved: a diagram measures thousands of texts in a handful of fonts.
// The code page is read afresh each time (it follows the resources' UI code page).
struct ResolvedFont {
  LOGFONT lf;
  double yscale;
  bool fixed;
  // An entry made under an earlier font folder no longer matches, since its face may come from
  // other files.
  uint64_t folder_generation;
  FontRes font;
};
constexpr size_t kResolvedFonts = 8;
ResolvedFont g_resolved[kResolvedFonts];
// The count of filled entries, the slot to write next, and the slot found or written last.
size_t g_resolved_count = 0, g_resolved_next = 0, g_resolved_hit = 0;
uint64_t g_folder_generation = 0;

}  // namespace

uint64_t font_folder_generation() { return g_folder_generation; }

FontRes font_resolve(const LOGFONT& lf, double yscale, bool fixed) {
  // The font of the last hit is asked first: measuring runs in one font at a time.
  for (size_t n = 0; n < g_resolved_count; ++n) {
    // The search wraps round the filled entries: with 8 filled and the last hit at 6, it tries 6,
    // 7, 0 and so on.
    size_t i = (g_resolved_hit + n) % g_resolved_count;
    const ResolvedFont& c = g_resolved[i];
    if (c.yscale == yscale && c.fixed == fixed && c.folder_generation == g_folder_generation &&
        std::memcmp(&c.lf, &lf, sizeof lf) == 0) {
      g_resolved_hit = i;
      FontRes r = c.font;
      r.codepage = text_codepage(lf);
      return r;
    }
  }
  FontRes r = resolve(lf, yscale, fixed);
  g_resolved_hit = g_resolved_next;
  // Once the ring is full this replaces the entry stored longest ago, even if it was used
  // recently.
  g_resolved[g_resolved_next] = {lf, yscale, fixed, g_folder_generation, r};
  g_resolved_next = (g_resolved_next + 1) % kResolvedFonts;
  if (g_resolved_count < kResolvedFonts) ++g_resolved_count;
  return r;
}

namespace {

FontRes resolve(const LOGFONT& lf, double yscale, bool fixed) {
  FontRes r;
  r.underline = lf.lfUnderline != 0;
  r.strikeout = lf.lfStrikeOut != 0;
  r.codepage = text_codepage(lf);
  FaceFile* face = fixed ? nullptr : face_for(lf);
  double em;
  // As on Windows, a negative height is the character height and a positive one the whole cell,
  // from which the em must be derived. Zero gives 13 pixels, without the scale.
  if (lf.lfHeight < 0) {
    em = -static_cast<double>(lf.lfHeight) * yscale;
  } else if (lf.lfHeight > 0) {
    double cell = lf.lfHeight * yscale;
    // A cell of 20 with 2048 units per em and 2400 units of ascent plus descent gives an em of
    // about 17.07. Without a face it gives 16, to which fixed_metrics adds a descent of 4, making
    // 20 again.
    em = face ? cell * face->upem / (face->win_ascent + face->win_descent) : cell * 4 / 5;
  } else {
    em = 13;
  }
  if (em < 1) em = 1;
  r.face = face;
  if (!face) {
    // The fixed metrics work in whole pixels, so the em is rounded to agree with them; a real face
    // keeps its fraction.
    r.em = static_cast<double>(std::lround(em));
    fixed_metrics(static_cast<int>(r.em), &r.tm);
  } else {
    r.em = em;
    TEXTMETRIC& tm = r.tm;
    tm.tmAscent = scaled(face->win_ascent, em, face->upem);
    tm.tmDescent = scaled(face->win_descent, em, face->upem);
    // The height is the sum of the rounded parts, not a rounding of its own, so ascent and descent
    // always add up to it.
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - static_cast<LONG>(std::lround(em)));
    tm.tmExternalLeading = scaled(face->external, em, face->upem);
    tm.tmAveCharWidth = std::max<LONG>(1, scaled(face->avg_width, em, face->upem));
    tm.tmMaxCharWidth = std::max<LONG>(1, scaled(face->max_advance, em, face->upem));
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    BYTE family = face->mono ? FF_MODERN : (family_of(lf) == Family::kSerif ? FF_ROMAN : FF_SWISS);
    // Despite its name, TMPF_FIXED_PITCH set means variable pitch, so a monospaced face leaves it
    // out.
    tm.tmPitchAndFamily = static_cast<BYTE>((face->mono ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR |
                                            TMPF_TRUETYPE | family);
  }
  // These fields come after both branches because fixed_metrics resets the whole structure. A
  // weight of 0 is reported as normal.
  r.tm.tmWeight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
  r.tm.tmItalic = lf.lfItalic;
  r.tm.tmUnderlined = lf.lfUnderline;
  r.tm.tmStruckOut = lf.lfStrikeOut;
  r.tm.tmCharSet = lf.lfCharSet;
  return r;
}

}  // namespace

namespace {

uint32_t high_1252(unsigned char c);

// A code point's advance in font units and its glyph, read from the face once.
std::pair<long, unsigned> read_advance(FaceFile* f, uint32_t code) {
  // A character the face lacks yields glyph 0, so it is measured as the face's missing-glyph
  // shape.
  unsigned g = FT_Get_Char_Index(f->ft, code);
  FT_Fixed adv = 0;
  // Unscaled loading gives font units, which lets one cached value serve all sizes. A failed read
  // counts as no width and is cached as such.
  if (FT_Get_Advance(f->ft, g, FT_LOAD_NO_SCALE, &adv) != 0) adv = 0;
  return {static_cast<long>(adv), g};
}

std::pair<long, unsigned> face_advance(FaceFile* f, uint32_t code) {
  if (code < 256) {
    FaceFile::Low& low = f->low[code];
    if (!low.read) {
      auto [units, glyph] = read_advance(f, code);
      low = FaceFile::Low{units, glyph, true};
    }
    return {low.units, low.glyph};
  }
  auto it = f->advances.find(code);
  if (it == f->advances.end()) it = f->advances.emplace(code, read_advance(f, code)).first;
  return it->second;
}

}  // namespace

// The glyph pointer may be null. Without a face, each character has the average width and glyph 0.
int font_advance(const FontRes& font, uint32_t code, unsigned* glyph) {
  if (!font.face) {
    if (glyph) *glyph = 0;
    return font.tm.tmAveCharWidth;
  }
  auto [units, g] = face_advance(font.face, code);
  if (glyph) *glyph = g;
  return scaled(units, font.em, font.face->upem);
}

namespace {

// The byte table of the font's face for its size and code page.
FaceFile::ByteAdvances& byte_advances(const FontRes& font) {
  FaceFile* f = font.face;
  for (FaceFile::ByteAdvances& t : f->bytes)
    if (t.em == font.em && t.codepage == font.codepage) return t;
  FaceFile::ByteAdvances& t = f->bytes[f->bytes_next];
  // Tables are reused in turn, so a returned reference holds only until its slot is taken for
  // another size or code page.
  f->bytes_next = (f->bytes_next + 1) % FaceFile::kByteTables;
  t.em = font.em;
  t.codepage = font.codepage;
  // The old pixel values stay in place, but are not read until they are filled again for the new
  // size.
  std::fill(std::begin(t.known), std::end(t.known), false);
  return t;
}

}  // namespace

long text_advance(const FontRes& font, const char* text, int count) {
  if (!text || count <= 0) return 0;
  // Bytes may pair up in these code pages, so the text must be split into characters before it is
  // measured.
  if (font.codepage == 932 || font.codepage == 949) {
    long total = 0;
    for (const TextChar& c : decode_text(text, count, font.codepage))
      total += font_advance(font, c.code, nullptr);
    return total;
  }
  // A single-byte code page: one character a byte, decoded as decode_text does.
  if (!font.face) return static_cast<long>(count) * font.tm.tmAveCharWidth;
  FaceFile::ByteAdvances& table = byte_advances(font);
  long total = 0;
  for (int i = 0; i < count; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (!table.known[c]) {
      // This mapping must stay the same as in decode_text, or measured widths would no longer fit
      // the characters decoded for drawing.
      uint32_t code = font.codepage == 1252 && c >= 0x80 && c < 0xA0 ? high_1252(c) : c;
      table.px[c] = font_advance(font, code, nullptr);
      table.known[c] = true;
    }
    total += table.px[c];
  }
  return total;
}

// The face is returned without a new reference and still belongs to the cache; null means the
// fixed metrics are in use.
cairo_font_face_t* font_cairo_face(const FontRes& font) {
  return font.face ? font.face->cairo : nullptr;
}

std::string font_family(const FontRes& font) {
  return font.face ? font.face->family : "Kelvo Fixed";
}

int text_codepage(const LOGFONT& lf) {
  int ui = res_ui_codepage();
  // A Japanese or Korean UI code page overrides the font's own character set; otherwise the
  // character set chooses, with 1252 for the rest.
  if (ui == 932 || ui == 949) return ui;
  if (lf.lfCharSet == SHIFTJIS_CHARSET) return 932;
  if (lf.lfCharSet == HANGUL_CHARSET) return 949;
  return 1252;
}

namespace {

const uint16_t k1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Valid only for bytes 0x80 to 0x9F, which the callers check first; other bytes would index
// outside the table.
uint32_t high_1252(unsigned char c) { return k1252High[c - 0x80]; }

bool is_lead(int codepage, unsigned char c) {
  // The gap from 0xA0 to 0xDF is left out because 0xA1 to 0xDF are single-byte half-width katakana
  // in this code page.
  if (codepage == 932) return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
  if (codepage == 949) return c >= 0x81 && c <= 0xFE;
  return false;
}

// A double-byte character through glibc's converter; U+FFFD when it has none.
uint32_t dbcs_code(int codepage, const char* bytes, int length) {
  // The converters are opened once and closed when the process ends.
  struct Converters {
    std::map<int, iconv_t> open;
    ~Converters() {
      for (auto& c : open)
        if (c.second != reinterpret_cast<iconv_t>(-1)) iconv_close(c.second);
    }
  };
  static Converters converters;
  auto it = converters.open.find(codepage);
  if (it == converters.open.end()) {
    iconv_t cd = iconv_open("UTF-32LE", codepage == 932 ? "CP932" : "CP949");
    // A failed open is stored as well, so it is not tried again for each character.
    it = converters.open.emplace(codepage, cd).first;
  }
  if (it->second == reinterpret_cast<iconv_t>(-1)) return 0xFFFD;
  char in[2] = {bytes[0], length > 1 ? bytes[1] : '\0'};
  char out[8] = {};
  char* ip = in;
  char* op = out;
  size_t il = static_cast<size_t>(length), ol = sizeof out;
  // Resets the converter, so that a failed or incomplete character before this one cannot affect
  // it.
  iconv(it->second, nullptr, nullptr, nullptr, nullptr);
  // An untouched output size means that nothing was written, which also counts as having no
  // character.
  if (iconv(it->second, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || ol == sizeof out)
    return 0xFFFD;
  uint32_t code;
  std::memcpy(&code, out, 4);
  return code;
}

}  // namespace

// Each entry keeps its code point, byte offset and byte length; together the entries cover the
// input in order, without gaps.
std::vector<TextChar> decode_text(const char* text, int count, int codepage) {
  std::vector<TextChar> out;
  if (!text || count <= 0) return out;
  out.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count;) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // A lead byte at the very end has no partner and is treated as a single byte: 'A' followed by
    // 0x81 in 932 gives 'A' and U+FFFD.
    if (is_lead(codepage, c) && i + 1 < count) {
      out.push_back(TextChar{dbcs_code(codepage, text + i, 2), i, 2});
      i += 2;
      continue;
    }
    uint32_t code = c;
    if (codepage == 1252 && c >= 0x80 && c < 0xA0) code = high_1252(c);
    // Half-width katakana are in the same order in both sets: 0xB1 becomes 0xFF61 + 0x10, or
    // U+FF71.
    if (codepage == 932 && c >= 0xA1 && c <= 0xDF) code = 0xFF61 + (c - 0xA1);
    // Must follow the katakana step: a high byte whose code is still unchanged has no mapping of
    // its own.
    if ((codepage == 932 || codepage == 949) && c >= 0x80 && code == c) code = 0xFFFD;
    out.push_back(TextChar{code, i, 1});
    ++i;
  }
  return out;
}

}  // namespace kgdi

void kvoGdiFixedMetrics(int em, TEXTMETRIC* metrics) {
  if (metrics) kgdi::fixed_metrics(em, metrics);
}

void kvoGdiSetFontFolder(LPCSTR folder) {
  // Null or an empty string brings back the default folder of font_folder.
  kgdi::g_font_folder = folder ? folder : "";
  // Raised even when the folder is the same, so fonts resolved earlier are no longer found in the
  // cache. Faces already loaded stay usable for those who hold them.
  ++kgdi::g_folder_generation;
}

unsigned long long kvoGdiFontGeneration(void) { return kgdi::g_folder_generation; }
