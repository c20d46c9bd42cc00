// A started headless host with one diagram window, as the kelvo command drives the library,
// for the targets that read through the host: made for one input and taken down with it.
#pragma once

#include "host.h"
#include "kelvo/automation.h"

namespace fuzz {

class HostWindow {
 public:
  HostWindow() {
    if (host_.start()) window_ = host_.open_diagram(nullptr);
  }
  ~HostWindow() { host_.shutdown(); }
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  HWND window() const { return window_; }
  // Another diagram window of the same host.
  HWND open() { return host_.open_diagram(nullptr); }
  // A menu command on a window, as the user gives it.
  void command(HWND window, UINT id) { host_.command(window, id); }

 private:
  kvo_host::Host host_;
  HWND window_ = nullptr;
};

// The messages shown from now on (the texts, in order), while it lives.
class ShownMessages {
 public:
  ShownMessages() : first_(kvoAutoMessageBoxCount()) {}
  int count() const { return kvoAutoMessageBoxCount() - first_; }
  const char* text(int i) const {
    const KvoShownMessageBox* shown = kvoAutoMessageBoxAt(first_ + i);
    return shown && shown->text ? shown->text : "";
  }

 private:
  int first_;
};

}  // namespace fuzz
