// The headless host: it stands where the host application of the library stands. It
// starts and stops the library, registers a frame class and the diagram window class from
// the library's template, creates a frame with one diagram window per model, makes the
// window current and sets it up, forwards the diagram window's messages to the library's
// entry points, closes a window only when the library agrees, and pumps messages. Tests
// and the kelvo command drive the library through it exactly as a real host would; it
// uses only what libkelvo exports.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kelvo/host_protocol.h"
#include "kelvo/platform.h"

namespace kvo_host {

// A scroll request that reached a diagram window (WM_HSCROLL or WM_VSCROLL); the host
// records it and forwards it to kvoScroll.
struct ScrollRequest {
  HWND window;
  UINT message;
  UINT code;
};

// A command the library asked the host itself to carry out: WM_COMMAND sent to the frame
// or to a diagram window with an id the host runs (200, 209) or with lParam -1 (an editor
// the host runs for that command id).
struct HostCommand {
  HWND window;
  UINT id;
  LPARAM lparam;
};

class Host {
 public:
  Host() = default;
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // Starts the library and registers the two classes; false (with error()) on failure.
  // One host runs at a time.
  bool start();
  // Destroys the remaining windows (each tears its diagram down) and shuts the library
  // down; the result of kvoExit, or true when the host was not started.
  bool shutdown();

  // Creates a frame and a diagram window for the command text (option words, then a
  // model file name; may be null), makes it current and sets it up. Null on failure.
  HWND open_diagram(const char* command_text, uint32_t prefs = 0);
  // The close request of a diagram window: asks the library and destroys the window (and
  // its frame) only on a non-zero answer. True when the window was closed.
  bool request_close(HWND diagram);

  // Input as the user gives it: a key pressed on the window (with Ctrl held when asked)
  // and a menu command; both arrive as the window's messages.
  LRESULT key(HWND diagram, int virtual_key, bool ctrl = false);
  void command(HWND diagram, UINT id);
  // Invalidates the whole window and paints it now.
  void repaint(HWND diagram, bool erase = true);
  // Dispatches every message that is ready.
  int pump();

  // The frame of a diagram window, null for an unknown window.
  HWND frame_of(HWND diagram) const;
  // The diagram windows that are open, oldest first.
  std::vector<HWND> diagrams() const;
  const std::vector<ScrollRequest>& scroll_requests() const { return scroll_requests_; }
  const std::vector<HostCommand>& host_commands() const { return host_commands_; }
  void clear_logs();
  int paints() const { return paints_; }
  const std::string& error() const { return error_; }

  // The window procedures (public so that the classes can name them).
  static LRESULT frame_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  static LRESULT diagram_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

 private:
  struct OpenDiagram {
    HWND frame;
    HWND window;
    std::string command_text;
  };
  LRESULT on_diagram_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void forget(HWND window);

  bool started_ = false;
  HINSTANCE instance_ = nullptr;
  std::vector<OpenDiagram> open_;
  std::vector<ScrollRequest> scroll_requests_;
  std::vector<HostCommand> host_commands_;
  int paints_ = 0;
  std::string error_;
};

// The class names the host registers.
extern const char kFrameClass[];    // "KelvoHostFrame"
extern const char kDiagramClass[];  // "KelvoDiagram"

}  // namespace kvo_host
