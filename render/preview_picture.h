// The preview picture of the font and colour dialog: a child window that takes the place of
// the dialog's picture frame and paints the current diagram through the diagram's own paint
// path, at the diagram's zoom, with scroll bars and centred on the edited object. The
// object picture paints without selection handles. The object lives as long as its window.
#pragma once

#include "kelvo/win_gdi.h"
#include "kelvo/win_window.h"

struct EntityRecord;

class CDiagramScrollPict {
 public:
  // Replaces the frame control by the picture (same parent, place and id) for the diagram.
  CDiagramScrollPict(HWND frame, HWND diagram);
  virtual ~CDiagramScrollPict() = default;
  CDiagramScrollPict(const CDiagramScrollPict&) = delete;
  CDiagramScrollPict& operator=(const CDiagramScrollPict&) = delete;

  HWND Window() const { return hwnd_; }
  void* GetObject() const { return object_; }
  // Invalidates, stores the object and lays the picture out centred on it.
  void SetObject(void* object);
  void Invalidate();
  // Scroll ranges, and with centre the scroll positions that centre the object.
  void Layout(bool centre);
  // Mapping, zoom and scroll offset of a DC of the picture.
  void PrepareDC(HDC dc);
  // bar 0 horizontal, 1 vertical; the codes of WM_HSCROLL and WM_VSCROLL.
  void OnScroll(int bar, int code, int thumb);
  // Whether each scroll bar is shown.
  bool BarShown(int bar) const { return shown_[bar] != 0; }

  // The picture of a window, null for any other window.
  static CDiagramScrollPict* Of(HWND window);

 protected:
  virtual LRESULT WndProc(UINT message, WPARAM wp, LPARAM lp);
  virtual void OnPaint();
  HWND diagram_ = nullptr;

 private:
  static LRESULT Proc(HWND window, UINT message, WPARAM wp, LPARAM lp);
  RECT GetPictRect() const;
  void UpdateExtent(HDC dc);
  void SetScrollBar(int bar, int thickness, int client, int content);
  SIZE ToLogical(HDC dc, int cx, int cy) const;
  SIZE ToDevice(HDC dc, int cx, int cy) const;

  HWND hwnd_ = nullptr;
  void* object_ = nullptr;
  int scale_num_ = 0;
  int scale_den_ = 0;
  int16_t shown_[2] = {1, 1};
};

// The picture of object mode: the diagram painted without the selection's handles, and the
// parts of the edited entity chosen by clicking: its name, or its attributes (marked as
// selected; Ctrl toggles one, Shift extends from the nearest selected one).
class CObjectFontPict : public CDiagramScrollPict {
 public:
  using CDiagramScrollPict::CDiagramScrollPict;
  bool NameSelected() const { return name_selected_; }
  // Nothing chosen: no name, no attribute.
  void ClearParts();
  // The name alone.
  void SelectName();
  // A click at a point of the picture (window coordinates) with the key state of the
  // mouse message; true when the chosen parts changed.
  bool ClickAt(int x, int y, WPARAM keys);
  // Called after each change of the chosen parts.
  void OnPartsChanged(void (*notify)(void)) { notify_ = notify; }

 protected:
  LRESULT WndProc(UINT message, WPARAM wp, LPARAM lp) override;
  void OnPaint() override;

 private:
  EntityRecord* Entity() const;
  bool name_selected_ = true;
  void (*notify_)(void) = nullptr;
};

// The preview of the open font and colour dialog: made when it opens, invalidated after
// each change; FontPanelInvalidate does nothing while there is none.
void FontDlgCreateObjectPanel(HWND dialog, void* object);
void FontDlgCreateDiagramPanel(HWND dialog);
void FontPanelInvalidate(void);
CDiagramScrollPict* FontPanelCurrent(void);
