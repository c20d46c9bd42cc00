// Text: output (TextOut, ExtTextOut, TabbedTextOut, DrawText), measurement and metrics.
// Advances are whole device pixels per character; extents and metrics handed out are in
// logical units. Text bytes are decoded from the ANSI code page only to pick glyphs.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/gdi/gdi_internal.h"

namespace kgdi {
namespace {

// The vectors run in parallel, one entry per decoded character rather than per byte. The offset
// and length in chars lead back to the bytes of the source text.
struct Measured {
  std::vector<TextChar> chars;
  std::vector<int> advance;  // device pixels per character
  std::vector<unsigned> glyph;
  long total = 0;
};

Measured measure(const FontRes& font, const char* text, int count) {
  Measured m;
  m.chars = decode_text(text, count, font.codepage);
  m.advance.reserve(m.chars.size());
  m.glyph.reserve(m.chars.size());
  for (const TextChar& c : m.chars) {
    unsigned g = 0;
    int a = font_advance(font, c.code, &g);
    m.advance.push_back(a);
    m.glyph.push_back(g);
    m.total += a;
  }
  return m;
}

// The characters in UTF-8.
std::string utf8_of(const std::vector<TextChar>& chars) {
  std::string out;
  for (const TextChar& c : chars) {
    uint32_t u = c.code;
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
      // Each branch puts the top bits in the lead byte and six bits in every byte after it. U+20AC
      // takes this one and becomes E2 82 AC.
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (u >> 18));
      out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

// Logical width of a text run (device advances summed, then mapped back).
LONG logical_width(Dc* dc, const FontRes& font, const char* text, int count) {
  if (count <= 0) return 0;
  // Summing in device pixels and converting once keeps the rounding to a single step, where
  // converting each character would let errors add up.
  return width_to_logical(dc, text_advance(font, text, count));
}

// Works on a copy, so the font's own metrics stay in device pixels. Only heights and widths are
// mapped; fields such as weight and character set pass through unchanged.
TEXTMETRIC logical_metrics(Dc* dc, const FontRes& font) {
  TEXTMETRIC tm = font.tm;
  tm.tmHeight = height_to_logical(dc, tm.tmHeight);
  tm.tmAscent = height_to_logical(dc, tm.tmAscent);
  tm.tmDescent = height_to_logical(dc, tm.tmDescent);
  tm.tmInternalLeading = height_to_logical(dc, tm.tmInternalLeading);
  tm.tmExternalLeading = height_to_logical(dc, tm.tmExternalLeading);
  tm.tmAveCharWidth = width_to_logical(dc, tm.tmAveCharWidth);
  tm.tmMaxCharWidth = width_to_logical(dc, tm.tmMaxCharWidth);
  return tm;
}

// Shared by the public text calls and DrawText; name is the call recorded for it. The order
// matters: a metafile only stores the call, otherwise the run is laid out in device pixels, the
// current position moves, the call is recorded, and drawing comes last.
BOOL text_out(Dc* dc, int x, int y, UINT options, const RECT* rect, const char* text, int count,
              const INT* dx, const char* name) {
  if (count < 0) return FALSE;
  if (dc->metafile) {
    // The fourth argument tells whether four rectangle coordinates follow, so a record has either
    // four or eight arguments. The coordinates stay logical, as no mapping or font is applied on
    // this path.
    std::vector<LONG> args{x, y, static_cast<LONG>(options), rect ? 1 : 0};
    if (rect) args.insert(args.end(), {rect->left, rect->top, rect->right, rect->bottom});
    bool plain = std::strcmp(name, "TextOut") == 0;
    MfRecord* r = mf_add(dc, plain ? kMfTextOut : kMfExtTextOut, std::move(args));
    if (text) r->text.assign(text, static_cast<size_t>(count));
    if (dx) r->ints.assign(dx, dx + count);
    return TRUE;
  }
  FontRes font = dc_font(dc);
  Measured m = measure(font, text, count);
  bool update_cp = (dc->a.text_align & TA_UPDATECP) != 0;
  // With TA_UPDATECP the current position replaces x and y. It is copied here, so moving the
  // position further down does not disturb what gets recorded.
  POINT at = update_cp ? dc->a.position : POINT{x, y};
  POINT origin = lp_to_dp(dc, at.x, at.y);
  // Glyph offsets from the start, in device pixels.
  std::vector<long> offset(m.chars.size() + 1, 0);
  // dx holds logical advances per byte, so a character of several bytes takes the sum of its
  // entries. Each running total is mapped from the start point instead of each step, which keeps
  // rounding from piling up. At two pixels per unit, dx {10, 12} gives offsets 0, 20 and 44, the
  // last being the width.
  if (dx) {
    long logical = 0;
    for (size_t i = 0; i < m.chars.size(); ++i) {
      offset[i] = lp_to_dp(dc, at.x + logical, at.y).x - origin.x;
      for (int k = 0; k < m.chars[i].length; ++k) logical += dx[m.chars[i].offset + k];
    }
    offset[m.chars.size()] = lp_to_dp(dc, at.x + logical, at.y).x - origin.x;
  } else {
    for (size_t i = 0; i < m.chars.size(); ++i) offset[i + 1] = offset[i] + m.advance[i];
  }
  long width = offset[m.chars.size()];
  long start = origin.x;
  UINT align = dc->a.text_align;
  // TA_CENTER contains the TA_RIGHT bit, so the full mask must be compared, and before TA_RIGHT is
  // tested. Otherwise centred text would be set flush right.
  if ((align & TA_CENTER) == TA_CENTER) {
    start -= width / 2;
  } else if (align & TA_RIGHT) {
    start -= width;
  }
  const TEXTMETRIC& tm = font.tm;
  long baseline;
  // TA_BASELINE likewise includes the TA_BOTTOM bit and has to come first. With ascent 12, descent
  // 4 and y = 100, the baseline lands at 100 for TA_BASELINE, 96 for TA_BOTTOM and 112 for top
  // alignment.
  if ((align & TA_BASELINE) == TA_BASELINE) {
    baseline = origin.y;
  } else if (align & TA_BOTTOM) {
    baseline = origin.y - tm.tmDescent;
  } else {
    baseline = origin.y + tm.tmAscent;
  }
  GlyphRun run;
  run.font = font;
  run.color = px_from_color(dc->a.text_color & 0xFFFFFF);
  // The cell spans the full advance width and runs from ascent to descent, whatever the glyphs'
  // ink covers. It also gives the bars their ends and the recorded call its bounds.
  run.cell = RECT{static_cast<LONG>(start), static_cast<LONG>(baseline - tm.tmAscent),
                  static_cast<LONG>(start + width), static_cast<LONG>(baseline + tm.tmDescent)};
  run.opaque = dc->a.bk_mode == OPAQUE;
  run.bk = px_from_color(dc->a.bk_color & 0xFFFFFF);
  RECT drect{0, 0, 0, 0};
  if (rect) drect = rect_to_device(dc, rect->left, rect->top, rect->right, rect->bottom);
  if (rect && (options & ETO_CLIPPED)) {
    run.clipped = true;
    run.clip_rect = drect;
  }
  for (size_t i = 0; i < m.chars.size(); ++i)
    run.glyphs.push_back(cairo_glyph_t{m.glyph[i], static_cast<double>(start + offset[i]),
                                       static_cast<double>(baseline)});
  // Bars grow with the font but never drop below one pixel: an em of 42 gives 3, an em of 10 gives
  // 1.
  LONG thick = std::max<LONG>(1, static_cast<LONG>(font.em / 14));
  if (font.underline) {
    LONG uy = static_cast<LONG>(baseline + std::max<LONG>(1, tm.tmDescent / 2));
    run.bars.push_back(RECT{run.cell.left, uy, run.cell.right, uy + thick});
  }
  if (font.strikeout) {
    LONG sy = static_cast<LONG>(baseline - tm.tmAscent / 3);
    run.bars.push_back(RECT{run.cell.left, sy, run.cell.right, sy + thick});
  }
  // Left aligned text moves the position to its right end, right aligned text to its left end, and
  // centred text leaves it alone. Only x changes.
  if (update_cp) {
    LONG lw = width_to_logical(dc, width);
    if ((align & TA_CENTER) == TA_CENTER) {
    } else if (align & TA_RIGHT) {
      dc->a.position.x -= lw;
    } else {
      dc->a.position.x += lw;
    }
  }
  // Recording comes before the canvas test, so a context without a canvas still reports its text
  // calls.
  if (recording(dc)) {
    std::vector<LONG> logical{at.x, at.y};
    std::vector<LONG> device{origin.x, origin.y};
    if (rect) {
      logical.insert(logical.end(), {rect->left, rect->top, rect->right, rect->bottom});
      device.insert(device.end(), {drect.left, drect.top, drect.right, drect.bottom});
    }
    // An opaque rectangle can reach beyond the text cell, so the bounds take in both.
    RECT bounds = run.cell;
    if (rect && (options & ETO_OPAQUE)) {
      bounds.left = std::min(bounds.left, drect.left);
      bounds.top = std::min(bounds.top, drect.top);
      bounds.right = std::max(bounds.right, drect.right);
      bounds.bottom = std::max(bounds.bottom, drect.bottom);
    }
    record(dc, name, std::move(logical), std::move(device), &bounds, text, count, options);
  }
  Canvas* c = dc_canvas(dc);
  if (!c) return TRUE;
  Clip clip = dc_clip(dc);
  // The rectangle is filled before the glyphs, or it would cover them. This also runs for empty
  // text, so a call with count 0 and ETO_OPAQUE simply paints the rectangle.
  if (rect && (options & ETO_OPAQUE)) {
    Paint bk;
    bk.visible = true;
    bk.color = run.bk;
    c->fill(drect, PATCOPY, bk, clip);
  }
  // The run carries its characters as UTF-8 for the SVG backend alone; elsewhere the conversion is
  // skipped.
  if (c->backend() == KVO_GDI_SVG) run.text = utf8_of(m.chars);
  if (!m.chars.empty()) c->text(run, clip);
  return TRUE;
}

// The next tab stop after pos (logical units, relative to nothing: origin is applied).
LONG next_tab(LONG pos, LONG origin, int count, const INT* stops, LONG default_step) {
  // The step is a divisor below, so it must be at least 1 even when the average character width
  // maps to 0. A single positive stop is not one position but the distance between repeating
  // stops.
  LONG step = default_step > 0 ? default_step : 1;
  if (count == 1 && stops && stops[0] > 0) step = stops[0];
  // Several stops are absolute positions from origin, searched in list order; beyond them the
  // default step continues from the last. With origin 0, stops {40, 90} and a default step of 56,
  // position 50 goes to 90 and position 100 to 90 + 56 = 146.
  if (count > 1 && stops) {
    for (int i = 0; i < count; ++i) {
      LONG t = origin + std::abs(stops[i]);
      if (t > pos) return t;
    }
    LONG last = origin + std::abs(stops[count - 1]);
    return last + ((pos - last) / step + 1) * step;
  }
  // A position already on a stop moves on to the next one, so a tab always has width: with step 56
  // and origin 0, both 56 and 60 lead to 112.
  return origin + ((pos - origin) / step + 1) * step;
}

// Width of a text with its tabs expanded, drawing the segments when draw is set.
LONG tabbed(Dc* dc, const FontRes& font, int x, int y, const char* text, int count, int tab_count,
            const INT* stops, int origin, bool draw) {
  LONG default_step = 8 * width_to_logical(dc, font.tm.tmAveCharWidth);
  LONG pos = x;
  int seg = 0;
  // The loop runs one past the end so that the last segment closes like one ended by a tab. For
  // "a\tb" at x = 0 with origin 0, "a" 7 wide and a step of 56, "a" goes to 0, the tab moves pos
  // from 7 to 56, and "b" starts there.
  for (int i = 0; i <= count; ++i) {
    if (i < count && text[i] != '\t') continue;
    LONG w = logical_width(dc, font, text + seg, i - seg);
    if (draw && i > seg) text_out(dc, pos, y, 0, nullptr, text + seg, i - seg, nullptr, "TextOut");
    pos += w;
    if (i < count) pos = next_tab(pos, origin, tab_count, stops, default_step);
    seg = i + 1;
  }
  return pos - x;
}

}  // namespace
}  // namespace kgdi

using namespace kgdi;

BOOL TextOut(HDC h, int x, int y, LPCSTR text, int count) {
  Dc* dc = dc_of(h);
  if (!dc || (!text && count > 0)) return FALSE;
  return text_out(dc, x, y, 0, nullptr, text, count, nullptr, "TextOut");
}

BOOL ExtTextOut(HDC h, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                const INT* dx) {
  Dc* dc = dc_of(h);
  if (!dc || (!text && count > 0)) return FALSE;
  // A count too large for int turns negative in the cast, and text_out then returns FALSE.
  return text_out(dc, x, y, options, rect, text, static_cast<int>(count), dx, "ExtTextOut");
}

LONG TabbedTextOut(HDC h, int x, int y, LPCSTR text, int count, int tab_count, const INT* tab_stops,
                   int origin) {
  Dc* dc = dc_of(h);
  if (!dc || !text || count < 0) return 0;
  if (dc->metafile) {
    MfRecord* r = mf_add(dc, kMfTabbedTextOut, {x, y, origin});
    r->text.assign(text, static_cast<size_t>(count));
    if (tab_stops && tab_count > 0) r->ints.assign(tab_stops, tab_stops + tab_count);
    return 0;
  }
  FontRes font = dc_font(dc);
  // The call is recorded first, then the segments it draws (as TextOut).
  LONG width = tabbed(dc, font, x, y, text, count, tab_count, tab_stops, origin, false);
  LONG height = height_to_logical(dc, font.tm.tmHeight);
  if (recording(dc)) {
    POINT d = lp_to_dp(dc, x, y);
    RECT b = rect_to_device(dc, x, y, x + width, y + height);
    record(dc, "TabbedTextOut", {x, y, origin}, {d.x, d.y}, &b, text, count);
  }
  tabbed(dc, font, x, y, text, count, tab_count, tab_stops, origin, true);
  // Width sits in the low 16 bits and height in the high 16, so larger extents are cut to their
  // low bits.
  return MAKELONG(width, height);
}

DWORD GetTabbedTextExtent(HDC h, LPCSTR text, int count, int tab_count, const INT* tab_stops) {
  Dc* dc = dc_of(h);
  if (!dc || !text || count < 0 || dc->metafile) return 0;
  FontRes font = dc_font(dc);
  // Measuring from 0 with origin 0 gives an extent that depends on the text and stops alone. draw
  // is false, so nothing is painted or recorded.
  LONG width = tabbed(dc, font, 0, 0, text, count, tab_count, tab_stops, 0, false);
  return static_cast<DWORD>(MAKELONG(width, height_to_logical(dc, font.tm.tmHeight)));
}

BOOL GetTextExtentPoint32(HDC h, LPCSTR text, int count, SIZE* size) {
  Dc* dc = dc_of(h);
  if (!dc || !size || count < 0 || (!text && count > 0) || dc->metafile) return FALSE;
  FontRes font = dc_font(dc);
  size->cx = logical_width(dc, font, text, count);
  size->cy = height_to_logical(dc, font.tm.tmHeight);
  return TRUE;
}

BOOL GetTextExtentPoint(HDC h, LPCSTR text, int count, SIZE* size) {
  return GetTextExtentPoint32(h, text, count, size);
}

BOOL GetTextMetrics(HDC h, TEXTMETRIC* metrics) {
  Dc* dc = dc_of(h);
  if (!dc || !metrics || dc->metafile) return FALSE;
  *metrics = logical_metrics(dc, dc_font(dc));
  return TRUE;
}

BOOL GetCharWidth(HDC h, UINT first, UINT last, INT* widths) {
  Dc* dc = dc_of(h);
  // Capping last at 0xFF keeps every code a single byte. The caller's array needs last - first + 1
  // entries, with the width of first at index 0.
  if (!dc || !widths || first > last || last > 0xFF || dc->metafile) return FALSE;
  FontRes font = dc_font(dc);
  for (UINT c = first; c <= last; ++c) {
    char b = static_cast<char>(c);
    std::vector<TextChar> ch = decode_text(&b, 1, font.codepage);
    int a = ch.empty() ? 0 : font_advance(font, ch[0].code, nullptr);
    widths[c - first] = width_to_logical(dc, a);
  }
  return TRUE;
}

int GetTextFace(HDC h, int size, LPSTR face) {
  Dc* dc = dc_of(h);
  if (!dc) return 0;
  std::string name = font_family(dc_font(dc));
  // Without a buffer the answer is the size needed, including the terminator. With one, the name
  // is cut to fit and always terminated: size 5 turns "DejaVu Sans" into "Deja" and returns 5.
  if (!face) return static_cast<int>(name.size()) + 1;
  if (size <= 0) return 0;
  size_t n = std::min(name.size(), static_cast<size_t>(size - 1));
  std::memcpy(face, name.data(), n);
  face[n] = '\0';
  return static_cast<int>(n) + 1;
}

int EnumFonts(HDC h, LPCSTR face, FONTENUMPROC proc, LPARAM data) {
  Dc* dc = dc_of(h);
  if (!dc || !proc) return 0;
  struct Family {
    const char* name;
    BYTE pitch;
  } const families[] = {{"DejaVu Sans", VARIABLE_PITCH | FF_SWISS},
                        {"DejaVu Serif", VARIABLE_PITCH | FF_ROMAN},
                        {"DejaVu Sans Mono", FIXED_PITCH | FF_MODERN}};
  auto same = [](const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
      if (std::tolower(static_cast<unsigned char>(*a)) !=
          std::tolower(static_cast<unsigned char>(*b)))
        return false;
    return *a == *b;
  };
  // Stays 1 when face matches no family, so an enumeration that never calls proc still returns
  // nonzero. A callback returning 0 ends it at once.
  int result = 1;
  for (const Family& f : families) {
    if (face && !same(face, f.name)) continue;
    const int styles[4][2] = {{FW_NORMAL, 0}, {FW_BOLD, 0}, {FW_NORMAL, 1}, {FW_BOLD, 1}};
    // Without a face each family is reported once, in its regular style; a named face is reported
    // in all four weight and slant combinations.
    for (int s = 0; s < (face ? 4 : 1); ++s) {
      LOGFONT lf{};
      lf.lfHeight = -13;
      lf.lfWeight = styles[s][0];
      lf.lfItalic = static_cast<BYTE>(styles[s][1]);
      lf.lfCharSet = ANSI_CHARSET;
      lf.lfOutPrecision = OUT_TT_PRECIS;
      lf.lfQuality = PROOF_QUALITY;
      lf.lfPitchAndFamily = f.pitch;
      std::strncpy(lf.lfFaceName, f.name, LF_FACESIZE - 1);
      FontRes r = font_resolve(lf, 1.0, dc->fixed_metrics);
      // A negative lfHeight asks for a character height. After resolving, it is replaced by the
      // cell height, so the callback sees the same value in lf and in the metrics.
      lf.lfHeight = r.tm.tmHeight;
      result = proc(&lf, &r.tm, TRUETYPE_FONTTYPE, data);
      if (!result) return 0;
    }
  }
  return result;
}

// ---------------------------------------------------------------------------------------
// DrawText.
namespace {

struct Line {
  std::string text;
  std::vector<int> underline;  // byte positions in text to underline
};

// Tab stops count from the line's own start here, matching the drawing code, which passes the
// line's x as origin. Measured and drawn widths agree for that reason.
LONG line_width(Dc* dc, const FontRes& font, const std::string& s, bool tabs, LONG tab_step) {
  if (!tabs) return logical_width(dc, font, s.data(), static_cast<int>(s.size()));
  INT step = static_cast<INT>(tab_step);
  return tabbed(dc, font, 0, 0, s.data(), static_cast<int>(s.size()), 1, &step, 0, false);
}

}  // namespace

int DrawText(HDC h, LPCSTR text, int count, RECT* rect, UINT format) {
  Dc* dc = dc_of(h);
  if (!dc || !rect || !text) return 0;
  if (count < 0) count = static_cast<int>(std::strlen(text));
  if (dc->metafile) {
    MfRecord* r =
        mf_add(dc, kMfDrawText,
               {rect->left, rect->top, rect->right, rect->bottom, static_cast<LONG>(format)});
    r->text.assign(text, static_cast<size_t>(count));
    return 1;
  }
  FontRes font = dc_font(dc);
  TEXTMETRIC tm = logical_metrics(dc, font);
  LONG line_h = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
  // DT_TABSTOP carries the number of characters per tab in bits 8 to 15; a zero there falls back
  // to 8.
  int tab_chars = (format & DT_TABSTOP) ? static_cast<int>((format >> 8) & 0xFF) : 8;
  if (tab_chars <= 0) tab_chars = 8;
  LONG tab_step = tab_chars * tm.tmAveCharWidth;
  bool tabs = (format & DT_EXPANDTABS) != 0;
  bool single = (format & DT_SINGLELINE) != 0;
  LONG limit = rect->right - rect->left;

  // Prefix characters and hard line breaks.
  std::vector<Line> hard(1);
  for (int i = 0; i < count; ++i) {
    char c = text[i];
    if (!single && (c == '\r' || c == '\n')) {
      // "\r\n" is consumed as one break, while a lone '\r' or '\n' also ends the line. Text that
      // ends in a break therefore yields a final empty line, which counts towards the height.
      if (c == '\r' && i + 1 < count && text[i + 1] == '\n') ++i;
      hard.emplace_back();
      continue;
    }
    // "&File" becomes "File" with byte 0 marked, and "&&" leaves one plain '&'. The mark is the
    // length so far, which is where the next byte will land. A '&' at the very end vanishes.
    if (c == '&' && !(format & DT_NOPREFIX)) {
      if (i + 1 < count && text[i + 1] == '&') {
        hard.back().text += '&';
        ++i;
      } else if (i + 1 < count) {
        hard.back().underline.push_back(static_cast<int>(hard.back().text.size()));
      }
      continue;
    }
    hard.back().text += c;
  }

  // Word wrapping at blanks; a word wider than the rectangle stays whole.
  std::vector<Line> lines;
  for (Line& l : hard) {
    if (!(format & DT_WORDBREAK) || single ||
        line_width(dc, font, l.text, tabs, tab_step) <= limit) {
      lines.push_back(std::move(l));
      continue;
    }
    size_t start = 0;
    // Each pass extends good word by word and stops before the word that would exceed limit. The
    // first word is accepted at any width, which guarantees progress. With room for seven
    // characters of equal width, "one two three" splits into "one two" and "three", and the blanks
    // at the break are dropped.
    while (start < l.text.size()) {
      size_t end = start, good = std::string::npos;
      while (end < l.text.size()) {
        size_t next = l.text.find(' ', end);
        size_t word_end = next == std::string::npos ? l.text.size() : next;
        if (line_width(dc, font, l.text.substr(start, word_end - start), tabs, tab_step) > limit &&
            good != std::string::npos)
          break;
        good = word_end;
        end = word_end == l.text.size() ? word_end : word_end + 1;
      }
      if (good == std::string::npos) good = l.text.size();
      Line part;
      part.text = l.text.substr(start, good - start);
      // Marks move with their word: in "one two" split after "one", a mark at byte 4 becomes byte
      // 0 of the second part.
      for (int u : l.underline)
        if (u >= static_cast<int>(start) && u < static_cast<int>(good))
          part.underline.push_back(u - static_cast<int>(start));
      lines.push_back(std::move(part));
      start = good;
      while (start < l.text.size() && l.text[start] == ' ') ++start;
    }
    // An empty line gets this far only when the rectangle is reversed and limit is negative. The
    // loop above adds nothing for it, so its blank line is added here.
    if (l.text.empty()) lines.emplace_back();
  }

  if (format & DT_END_ELLIPSIS) {
    for (Line& l : lines) {
      if (line_width(dc, font, l.text, tabs, tab_step) <= limit) continue;
      std::string base = l.text;
      // Room is tested with the dots included. If even "..." is too wide, base runs empty and the
      // dots alone remain.
      while (!base.empty() && line_width(dc, font, base + "...", tabs, tab_step) > limit)
        base.pop_back();
      l.text = base + "...";
    }
  }

  LONG max_w = 0;
  std::vector<LONG> widths;
  for (const Line& l : lines) {
    widths.push_back(line_width(dc, font, l.text, tabs, tab_step));
    max_w = std::max(max_w, widths.back());
  }
  LONG total_h = line_h * static_cast<LONG>(lines.size());
  // Only right and bottom are written, and the return comes before any recording or drawing.
  if (format & DT_CALCRECT) {
    rect->right = rect->left + max_w;
    rect->bottom = rect->top + total_h;
    return total_h;
  }

  LONG y = rect->top;
  // With a rectangle 40 high and a line of 16, centring starts the text 12 below the top.
  // DT_BOTTOM is tested afterwards and wins when both are set.
  if (single && (format & DT_VCENTER)) y = rect->top + (rect->bottom - rect->top - line_h) / 2;
  if (single && (format & DT_BOTTOM)) y = rect->bottom - line_h;
  LONG first_y = y;
  // The call is recorded first, then the lines it draws (as ExtTextOut or TextOut).
  if (recording(dc)) {
    RECT d = rect_to_device(dc, rect->left, rect->top, rect->right, rect->bottom);
    RECT b = rect_to_device(dc, rect->left, first_y, rect->left + max_w, first_y + total_h);
    record(dc, "DrawText", {rect->left, rect->top, rect->right, rect->bottom},
           {d.left, d.top, d.right, d.bottom}, &b, text, count, format);
  }
  {
    UINT align = dc->a.text_align;
    // text_out reads the alignment from the context, and x and y below are already those of each
    // line's top left corner. Right, centre or position-updating modes would shift the lines
    // again, so they are suspended until the loop ends.
    dc->a.text_align = TA_LEFT | TA_TOP | TA_NOUPDATECP;
    for (size_t i = 0; i < lines.size(); ++i) {
      const Line& l = lines[i];
      LONG x = rect->left;
      if (format & DT_CENTER)
        x = rect->left + (limit - widths[i]) / 2;
      else if (format & DT_RIGHT)
        x = rect->right - widths[i];
      UINT opts = (format & DT_NOCLIP) ? 0 : ETO_CLIPPED;
      if (tabs) {
        INT step = static_cast<INT>(tab_step);
        if (format & DT_NOCLIP) {
          tabbed(dc, font, x, y, l.text.data(), static_cast<int>(l.text.size()), 1, &step, x, true);
        } else {
          // tabbed takes no clipping option, so the rectangle is applied through the context's own
          // clip and undone straight after the line.
          SaveDC(h);
          IntersectClipRect(h, rect->left, rect->top, rect->right, rect->bottom);
          tabbed(dc, font, x, y, l.text.data(), static_cast<int>(l.text.size()), 1, &step, x, true);
          RestoreDC(h, -1);
        }
      } else {
        text_out(dc, x, y, opts, rect, l.text.data(), static_cast<int>(l.text.size()), nullptr,
                 "ExtTextOut");
      }
      // Underlined prefix characters.
      Canvas* c = dc_canvas(dc);
      for (int u : l.underline) {
        // A '&' just before a line break marks the position past the last byte, where there is no
        // character to underline.
        if (!c || u >= static_cast<int>(l.text.size())) continue;
        LONG ux = x + logical_width(dc, font, l.text.data(), u);
        LONG uw = logical_width(dc, font, l.text.data() + u, 1);
        RECT d = rect_to_device(dc, ux, y + tm.tmAscent + 1, ux + uw, y + tm.tmAscent + 1);
        // Forces a height of one device pixel, since the mapped rectangle was given the same top
        // and bottom.
        d.bottom = d.top + 1;
        Paint p;
        p.visible = true;
        p.color = px_from_color(dc->a.text_color & 0xFFFFFF);
        c->fill(d, PATCOPY, p, dc_clip(dc));
      }
      y += line_h;
    }
    dc->a.text_align = align;
  }
  // Measured from the rectangle's top to the bottom of the text: with height 40 and a centred line
  // of 16, this is 12 + 16 = 28.
  if (single && (format & (DT_VCENTER | DT_BOTTOM))) return first_y - rect->top + total_h;
  return total_h;
}
