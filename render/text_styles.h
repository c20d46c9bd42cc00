// The styles the font and colour dialog may change, saved when it opens so that Cancel puts
// every font and colour index and every default mark back; and the collector that finds the
// font and colour many texts share, which of their parts differ, or that they follow a
// category default.
#pragma once

#include <cstdint>

#include "kelvo/win_gdi.h"

struct TextParams;
struct DiagramFontTable;

// One saved style; the list starts with an empty head node. Font and colour are the
// codes (the negated default mark when the text follows a category default, else the
// index); the indexes themselves are kept beside them, since a text that follows a default
// keeps an index of its own that Cancel must not lose.
class CTextStyleNode {
 public:
  CTextStyleNode() = default;
  CTextStyleNode(int16_t font, int16_t colour, uint16_t object_colour)
      : font_(font),
        colour_(colour),
        object_colour_(object_colour),
        font_index_(font),
        colour_index_(colour) {}
  explicit CTextStyleNode(const TextParams* params);
  CTextStyleNode* AppendFrom(const TextParams* params);
  CTextStyleNode* Append(int16_t font, int16_t colour, uint16_t object_colour);
  CTextStyleNode* Next() const { return next_; }
  void SetNext(CTextStyleNode* next) { next_ = next; }
  int16_t Font() const { return font_; }
  int16_t Colour() const { return colour_; }
  void RestoreTo(TextParams* params) const;

 private:
  int16_t font_ = 0;
  int16_t colour_ = 0;
  uint16_t object_colour_ = 0;
  int16_t font_index_ = 0;
  int16_t colour_index_ = 0;
  CTextStyleNode* next_ = nullptr;
};

void TextStylesSaveObject(int free_first);
void TextStylesSaveDiagram(HWND window);
void TextStylesRestoreObject(void);
void TextStylesRestoreDiagram(HWND window);
void TextStylesFree(void);
// The number of styles saved (the head node not counted).
int TextStylesSavedCount(void);

// Results of the collector: kMixed for nothing added or defaults mixed with own styles, a
// negative category default, or a mask of the parts that differ.
enum : int { kStylesMixed = -10 };

class CStyleCollector {
 public:
  void AddFont(const LOGFONT& font);
  void AddDefaultFont(int index) { font_state_ = static_cast<int16_t>(index); }
  void AddColour(COLORREF colour);
  void AddDefaultColour(int index) { colour_state_ = static_cast<int16_t>(index); }
  void AddTextParams(const TextParams* params);
  void AddObjectColourOf(const TextParams* params);
  int GetFont(LOGFONT* out) const;
  int GetColour(COLORREF* out) const;

 private:
  LOGFONT font_{};
  COLORREF colour_ = 0;
  int32_t font_mask_ = 0;
  int32_t colour_differs_ = 0;
  int16_t font_state_ = 0;
  int16_t colour_state_ = 0;
};

// Collects the table's current category over the diagram; all_objects counts hidden and
// withheld objects too. Returns 0.
int FontCollectCategory(HWND window, DiagramFontTable* table, int* font_code, int* colour_code,
                        int all_objects);
