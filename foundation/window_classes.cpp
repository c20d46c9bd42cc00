// Window wrapper classes.
#include "foundation/window_classes.h"

const char kKvoWndProp[] = "CKvoWnd";

CKvoCppObj::~CKvoCppObj() = default;

CKvoWnd::CKvoWnd(HWND hwnd) : m_hwnd(hwnd), m_oldProc(nullptr) {}

CKvoWnd::~CKvoWnd() {
  if (m_hwnd && IsWindow(m_hwnd) && GetProp(m_hwnd, kKvoWndProp) == this)
    RemoveProp(m_hwnd, kKvoWndProp);
}

CKvoWnd* CKvoWnd::FromHandle(HWND hwnd) {
  if (!hwnd) return nullptr;
  return static_cast<CKvoWnd*>(GetProp(hwnd, kKvoWndProp));
}

void CKvoWnd::Attach() {
  if (!m_hwnd || !IsWindow(m_hwnd)) return;
  auto current = reinterpret_cast<WNDPROC>(GetWindowLongPtr(m_hwnd, GWLP_WNDPROC));
  if (current == &CKvoWndThunkProc) {
    // A window holds one object: the new one takes over the procedure the old one saved,
    // or every message would come back to the thunk for ever. The old object goes.
    CKvoWnd* previous = FromHandle(m_hwnd);
    if (previous == this) return;
    current = previous ? previous->m_oldProc : nullptr;
    delete previous;
    if (!current) return;
  }
  m_oldProc = current;
  SetProp(m_hwnd, kKvoWndProp, this);
  SetWindowLongPtr(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CKvoWndThunkProc));
}

HBRUSH CKvoWnd::GetCtlBrush(HDC hdc) {
  return reinterpret_cast<HBRUSH>(SendMessage(GetParent(m_hwnd), WM_CTLCOLORSTATIC,
                                              reinterpret_cast<WPARAM>(hdc),
                                              reinterpret_cast<LPARAM>(m_hwnd)));
}

void CKvoWnd::EraseBkgnd(HDC hdc, RECT* rect) {
  DPtoLP(hdc, reinterpret_cast<POINT*>(rect), 2);
  HBRUSH brush = GetCtlBrush(hdc);
  if (!brush) brush = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  FillRect(hdc, rect, brush);
}

void CKvoWnd::Invalidate() { InvalidateRect(m_hwnd, nullptr, TRUE); }

void CKvoWnd::LSizeToDSize(HDC hdc, POINT* points, int count) {
  LPtoDP(hdc, points, count);
  POINT origin{};
  GetViewportOrgEx(hdc, &origin);
  for (int i = 0; i < count; ++i) {
    points[i].x -= origin.x;
    points[i].y -= origin.y;
  }
}

void CKvoWnd::DSizeToLSize(HDC hdc, POINT* points, int count) {
  POINT origin{};
  GetViewportOrgEx(hdc, &origin);
  for (int i = 0; i < count; ++i) {
    points[i].x += origin.x;
    points[i].y += origin.y;
  }
  DPtoLP(hdc, points, count);
}

LRESULT CKvoWnd::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND: {
      RECT client{};
      GetClientRect(m_hwnd, &client);
      EraseBkgnd(reinterpret_cast<HDC>(wParam), &client);
      return 1;
    }
    case WM_NCDESTROY: {
      LRESULT result = m_oldProc ? CallWindowProc(m_oldProc, m_hwnd, message, wParam, lParam) : 0;
      delete this;
      return result;
    }
    default:
      return m_oldProc ? CallWindowProc(m_oldProc, m_hwnd, message, wParam, lParam)
                       : DefWindowProc(m_hwnd, message, wParam, lParam);
  }
}

LRESULT CKvoWndThunkProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CKvoWnd* object = CKvoWnd::FromHandle(hwnd);
  return object ? object->WndProc(message, wParam, lParam) : 0;
}
