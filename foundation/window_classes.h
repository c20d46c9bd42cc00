// Window wrapper classes: objects that take over an existing window by subclassing it.
// CKvoWnd binds an object to a window handle, routes the window's messages to a virtual
// window procedure, paints the background with the parent's control brush and deletes
// itself when the window receives its last message (WM_NCDESTROY), so objects are made
// on the heap and belong to their window. The object of a window is found through the
// window property "CKvoWnd". The classes are exported for the host and the companion
// libraries; derived classes keep the virtual slots below and add theirs after WndProc.
#pragma once

#include "kelvo/api.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_window.h"

// The window property that holds the object of a wrapped window.
extern const char kKvoWndProp[];  // "CKvoWnd"

// The root of the wrapper classes: nothing but the virtual destructor.
class KVO_API CKvoCppObj {
 public:
  CKvoCppObj() = default;
  virtual ~CKvoCppObj();
};

class KVO_API CKvoWnd : public CKvoCppObj {
 public:
  // Stores the handle; the window is not subclassed until Attach runs.
  explicit CKvoWnd(HWND hwnd);
  // The object attached to the window, or null.
  static CKvoWnd* FromHandle(HWND hwnd);

 protected:
  // Removes the "CKvoWnd" property; the window procedure is not restored.
  ~CKvoWnd() override;
  // The brush the parent answers to WM_CTLCOLORSTATIC for this window; null for none.
  virtual HBRUSH GetCtlBrush(HDC hdc);
  // Saves the window procedure, sets the property and installs CKvoWndThunkProc.
  virtual void Attach();
  // Invalidates the whole window, asking for erasing.
  virtual void Invalidate();
  // Fills the device rectangle (converted to logical units) with GetCtlBrush's brush, or
  // the null stock brush when there is none.
  virtual void EraseBkgnd(HDC hdc, RECT* rect);
  // Sizes rather than positions: LPtoDP less the viewport origin, and back.
  virtual void LSizeToDSize(HDC hdc, POINT* points, int count);
  virtual void DSizeToLSize(HDC hdc, POINT* points, int count);

 public:
  // WM_ERASEBKGND erases through EraseBkgnd (result 1); WM_NCDESTROY goes to the previous
  // procedure and then deletes the object; every other message goes to the previous
  // procedure.
  virtual LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam);

  HWND m_hwnd;
  WNDPROC m_oldProc;

  CKvoWnd(const CKvoWnd&) = delete;
  CKvoWnd& operator=(const CKvoWnd&) = delete;
};

// The window procedure Attach installs: the window's object's WndProc; 0 for a window
// without an object (the message is not passed on).
KVO_EXTERN_C_BEGIN
KVO_API LRESULT CKvoWndThunkProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
KVO_EXTERN_C_END
