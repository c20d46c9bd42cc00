// kelvo edit: builds or opens a model in a diagram window and replays a script of user
// actions on it, one a line, through the entry points a host calls (kvoTrackMouse, the
// key and command messages, the in-place editing calls, the exported edit commands), in
// the diagram's logical units (the coordinates kelvo draw shows). Every message box shown
// is printed with the answer the script gave it; then the model is printed as kelvo
// demo-model prints it, with each box's place. The whole script is checked before it runs:
// a bad line saves nothing.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli_output.h"
#include "demo_model.h"
#include "host.h"
#include "kelvo/automation.h"
#include "kelvo/commands.h"
#include "kelvo/diagram.h"
#include "kelvo/diagram_state.h"
#include "kelvo/foundation.h"
#include "kelvo/host_protocol.h"
#include "kelvo/model.h"
#include "kelvo/render.h"
#include "kelvo/schemagen.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_gdi_backend.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/window_props.h"
#include "model_file_commands.h"
#include "model_reading.h"

namespace {

// Turns a text script into checked Action records and then drives one diagram window with them,
// with nobody at the mouse or the message boxes. run_edit parses the script through parse_line
// before the host starts, builds the model, and hands the actions in turn to run_action with the
// answer lines that follow queued in g_answers. on_box and on_dialog are called back while an
// action runs and take their replies from that queue through next_answer. Session carries what
// outlives one action: the last click and the open in-place edit, which type and tab share and
// end_edit closes. The callbacks stay installed until the last end_edit, and the model is printed
// and saved only when the script ran to its end.
enum : int { kPropModified = 46, kPropSnap = 80, kPropGridX = 82, kPropGridY = 84 };
enum : int { kMsgBoxExTemplate = 15040, kMsgBoxExRadioTemplate = 23720, kMsgBoxExText = 15042 };
constexpr int kMaxTables = 100000;
constexpr int kDragSteps = 8;
constexpr UINT kCmdPhysicalLevel = 49808;  // shows the physical level, or the logical again

struct Named {
  const char* name;
  UINT id;
};
// The words the tool action takes, with the command id sent for each. The message parse_line gives
// for a bad tool repeats this list by hand, so a new entry has to be added there too.
const Named kTools[] = {
    {"select", 50017},          {"entity", 50018},
    {"dependent", 50019},       {"view", 50020},
    {"complete", 50021},        {"incomplete", 50022},
    {"attribute", 50023},       {"identifying", 50024},
    {"non-identifying", 50025}, {"view-relationship", 50026},
    {"many-to-many", 50027},    {"text", 50028},
};
const Named kAnswers[] = {{"yes", IDYES}, {"no", IDNO}, {"ok", IDOK}, {"cancel", IDCANCEL}};
// parse_line accepts these names and run_action maps them to calls in a chain of comparisons. A
// name added here without a branch there would pass the check and then do nothing.
const char* const kCommandNames[] = {"redraw",           "dissolve",         "merge-siblings",
                                     "expand-siblings",  "align-horizontal", "align-vertical",
                                     "space-horizontal", "space-vertical",   "layout"};

// One line of the script, checked.
struct Action {
  // The line's number in the script file, counted from 1. Blank lines and # lines make no Action,
  // so the index in the action list cannot stand in for it in messages.
  int line = 0;
  std::string verb;
  // Two numbers for the clicks, four for drag (from x y, to x y), and one for grid, the step.
  // run_action indexes these without a size test because parse_line has checked the count.
  std::vector<long> numbers;
  std::vector<std::string> words;  // flags and names after the verb
  std::string text;                // type's text
  UINT id = 0;                     // tool id or answer button
};

// Linear search; the result points into the table passed in, or is null for an unknown name.
const Named* find(const Named* table, size_t n, const std::string& name) {
  for (size_t i = 0; i < n; ++i)
    if (name == table[i].name) return &table[i];
  return nullptr;
}

// Whole decimal numbers within a thousand million either way, so that a value fits the 32-bit LONG
// of a POINT. A number too large for long needs no errno test: strtol clamps it to the end of its
// range, which lies outside these bounds. On failure out is left as it was.
bool number(const std::string& word, long* out) {
  char* end = nullptr;
  long v = std::strtol(word.c_str(), &end, 10);
  if (word.empty() || *end || v < -1000000000L || v > 1000000000L) return false;
  *out = v;
  return true;
}

std::vector<std::string> split(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Parses one line; "" when it is good, else why not.
std::string parse_line(const std::string& raw, Action* a) {
  // Trailing blanks and the CR of a CR LF script go first, so they cannot end up in the text of a
  // type line.
  std::string line = raw;
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
    line.pop_back();
  std::vector<std::string> w = split(line);
  // Returns success with the verb still empty, which is how run_edit knows to drop the line. A #
  // starts a comment only as the first thing on a line: in "click 10 20 # here" it is an
  // unexpected word.
  if (w.empty() || w[0][0] == '#') return "";
  a->verb = w[0];
  // Reads exactly count numbers, then allows only the listed flags. For "click 10 20 shift" with
  // count 2, words 1 and 2 go to numbers and word 3 to words. An empty flag list refuses anything
  // after the numbers.
  auto numbers_then_flags = [&](size_t count, std::initializer_list<const char*> flags) {
    if (w.size() < count + 1) return std::string("expected ") + std::to_string(count) + " numbers";
    for (size_t i = 1; i <= count; ++i) {
      long v = 0;
      if (!number(w[i], &v)) return "not a whole number: " + w[i];
      a->numbers.push_back(v);
    }
    for (size_t i = count + 1; i < w.size(); ++i) {
      bool known = false;
      for (const char* f : flags) known = known || w[i] == f;
      if (!known) return "unexpected word: " + w[i];
      a->words.push_back(w[i]);
    }
    return std::string();
  };
  if (a->verb == "tool") {
    const Named* t = w.size() == 2 ? find(kTools, std::size(kTools), w[1]) : nullptr;
    if (!t)
      return "tool takes one of select, entity, dependent, view, complete, incomplete, "
             "attribute, identifying, non-identifying, view-relationship, many-to-many, text";
    a->id = t->id;
    return "";
  }
  if (a->verb == "click") return numbers_then_flags(2, {"shift", "ctrl"});
  if (a->verb == "double-click" || a->verb == "right-click") return numbers_then_flags(2, {});
  if (a->verb == "drag") return numbers_then_flags(4, {"shift", "ctrl"});
  if (a->verb == "type") {
    // The text is cut from the line itself and not from the split words, so runs of spaces inside
    // it survive. One space after the verb is the separator: "type  A" with two spaces gives " A".
    // A bare "type" gives an empty text, which is accepted.
    size_t at = line.find("type");
    a->text = line.substr(at + 4);
    if (!a->text.empty() && a->text[0] == ' ') a->text.erase(0, 1);
    return "";
  }
  if (a->verb == "tab") {
    for (size_t i = 1; i < w.size(); ++i) {
      if (w[i] != "back" && w[i] != "insert") return "unexpected word: " + w[i];
      a->words.push_back(w[i]);
    }
    return "";
  }
  if (a->verb == "key") {
    if (w.size() != 2 || (w[1] != "delete" && w[1] != "enter")) return "key takes delete or enter";
    a->words.push_back(w[1]);
    return "";
  }
  if (a->verb == "command") {
    bool known = false;
    for (const char* c : kCommandNames) known = known || (w.size() == 2 && w[1] == c);
    if (!known)
      return "unknown command (redraw, dissolve, merge-siblings, expand-siblings, "
             "align-horizontal, align-vertical, space-horizontal, space-vertical, layout)";
    a->words.push_back(w[1]);
    return "";
  }
  if (a->verb == "grid") {
    long step = 0;
    if (w.size() != 3 || (w[1] != "on" && w[1] != "off") || !number(w[2], &step) || step < 0 ||
        step > 32767)
      return "grid takes on or off and a step from 0 to 32767";
    a->words.push_back(w[1]);
    a->numbers.push_back(step);
    return "";
  }
  if (a->verb == "level") {
    if (w.size() != 2 || (w[1] != "logical" && w[1] != "physical"))
      return "level takes logical or physical";
    a->words.push_back(w[1]);
    return "";
  }
  if (a->verb == "answer") {
    const Named* b = w.size() == 2 ? find(kAnswers, std::size(kAnswers), w[1]) : nullptr;
    if (!b) return "answer takes yes, no, ok or cancel";
    a->id = b->id;
    return "";
  }
  return "unknown action: " + a->verb;
}

const char* answer_name(INT_PTR id) {
  for (const Named& b : kAnswers)
    if (static_cast<INT_PTR>(b.id) == id) return b.name;
  return "default";
}

// Keeps a message of several lines on one output line: "Delete?\nSure" prints as "Delete? Sure". A
// null text becomes an empty string.
std::string one_line(const char* text) {
  std::string s = kvo_cli::without_cr(text ? text : "");
  for (char& c : s)
    if (c == '\n') c = ' ';
  return s;
}

// The answers the script gives to the boxes of the action running, in order.
std::deque<int> g_answers;
int g_unanswered_boxes = 0;

void print_box(const char* text, INT_PTR answer) {
  std::printf("message %d: %s -> %s\n", kvoResourceTextId(text), one_line(text).c_str(),
              answer_name(answer));
}

// Takes the oldest queued answer, whatever buttons the box has; only with the queue empty does the
// style decide.
int next_answer(UINT style) {
  if (!g_answers.empty()) {
    int a = g_answers.front();
    g_answers.pop_front();
    return a;
  }
  // The low four bits of the style hold the button set and the icon bits lie above them, so
  // MB_YESNO with MB_ICONQUESTION, 0x24, is matched as 4 and gets IDNO.
  ++g_unanswered_boxes;
  // Nobody answered: a question is answered No (or Cancel), a notice OK.
  switch (style & 0xF) {
    case MB_YESNO:
      return IDNO;
    case MB_YESNOCANCEL:
    case MB_OKCANCEL:
    case MB_RETRYCANCEL:
      return IDCANCEL;
    default:
      return IDOK;
  }
}

int on_box(HWND, LPCSTR text, LPCSTR, UINT style, void*) {
  int answer = next_answer(style);
  print_box(text, answer);
  return answer;
}

// The library's own message box with a check box or choices: a dialog.
void on_dialog(HWND dialog, int template_id, void*) {
  // Other dialogs are cancelled without being printed and without using up an answer, so the
  // script's answers stay matched to the message boxes.
  if (template_id != kMsgBoxExTemplate && template_id != kMsgBoxExRadioTemplate) {
    kvoAutoPress(dialog, IDCANCEL);
    return;
  }
  // A text longer than 2047 characters is cut here, since the buffer also holds the terminator.
  char text[2048] = "";
  GetDlgItemText(dialog, kMsgBoxExText, text, sizeof text);
  // The dialog carries no message box style, so one is inferred from whether it has a Yes button.
  // It matters only when the script gave no answer.
  int answer = next_answer(GetDlgItem(dialog, IDYES) ? MB_YESNO : MB_OKCANCEL);
  print_box(text, answer);
  // The scripted answer may name a button this dialog lacks. Cancel is pressed then, so that the
  // dialog does not stay open and hold up the script.
  if (!kvoAutoPress(dialog, answer)) kvoAutoPress(dialog, IDCANCEL);
}

// State kept between actions. host and window are borrowed from run_edit. info means something
// only while editing is true; its text is released and the whole struct cleared when the edit
// ends. Until the first click last_click is 0 0, so a type line before it looks there.
struct Session {
  kvo_host::Host* host;
  HWND window;
  POINT last_click{0, 0};
  bool editing = false;
  InplaceEditInfo info{};
};

// Box sizes and relationship paths measured as kelvo draw measures them (a 96 dpi picture
// in the diagram's own mapping), so that the script's points fall where the picture shows
// the boxes.
void measure(HWND window) {
  HDC dc = kvoCreateImageDC(16, 16, 96);
  if (!dc) return;
  SetMapMode(dc, MM_ANISOTROPIC);
  UnitPairs logical = GetLogicalDpi();
  SetWindowExtEx(dc, logical.x, logical.y, nullptr);
  ScaleDeviceUnits(dc, 0, 0);
  UpdateDiagram(window, dc, 1);
  DeleteDC(dc);
}

// Script points are logical and mouse messages carry client pixels, so the window's own mapping
// converts them. Without a DC the point is passed on unconverted.
POINT to_client(HWND window, long x, long y) {
  POINT p{static_cast<LONG>(x), static_cast<LONG>(y)};
  HDC dc = GetDC(window);
  if (dc) {
    LPtoDP(dc, &p, 1);
    ReleaseDC(window, dc);
  }
  return p;
}

void mouse(Session& s, UINT message, WPARAM keys, long x, long y) {
  POINT p = to_client(s.window, x, y);
  kvoTrackMouse(s.window, message, keys, p.x, p.y, nullptr);
}

WPARAM key_flags(const Action& a) {
  WPARAM keys = 0;
  for (const std::string& w : a.words) {
    if (w == "shift") keys |= MK_SHIFT;
    if (w == "ctrl") keys |= MK_CONTROL;
  }
  return keys;
}

// The modifiers reach the window in two ways, as flags in the mouse message and as key state.
// Callers set both from the same keys value so that the two agree, and release the keys after the
// button goes up so that the next action starts without them.
void hold(WPARAM keys, int down) {
  if (keys & MK_SHIFT) kvoSetKeyState(VK_SHIFT, down);
  if (keys & MK_CONTROL) kvoSetKeyState(VK_CONTROL, down);
}

void end_edit(Session& s) {
  if (!s.editing) return;
  // The typed text is stored in the model here and not when the type line runs. A message box this
  // raises therefore takes its answer from the lines after the action that closes the edit, not
  // from those after type.
  ChangeObjProp(s.window, &s.info, 1);
  kvoFreeMem(s.info.text);
  // Clearing the struct drops the pointer just freed, so the next edit starts from an empty one.
  s.info = InplaceEditInfo{};
  s.editing = false;
}

// Opens the in-place edit of the item at the last click (else of the selected item) unless
// one is open; false when there is none.
bool open_edit(Session& s) {
  if (s.editing) return true;
  // The place clicked is tried first because it can name one item inside a box; the selection is
  // the fallback, for instance after a drag, which does not move last_click.
  if (!GetSelObjectInfo(s.window, 0, s.last_click.x, s.last_click.y, &s.info) &&
      !GetSelObjectInfo(s.window, 1, 0, 0, &s.info))
    return false;
  s.editing = true;
  return true;
}

std::string point_text(POINT p) { return std::to_string(p.x) + " " + std::to_string(p.y); }

// Runs one action; "" when it ran, else why it could not.
std::string run_action(Session& s, const Action& a) {
  // type and tab continue the open edit, so "type A", "tab", "type B" works through neighbouring
  // items. Any other verb stores the pending text before it acts.
  if (a.verb != "type" && a.verb != "tab") end_edit(s);
  HWND w = s.window;
  if (a.verb == "tool") {
    s.host->command(w, a.id);
  } else if (a.verb == "click") {
    WPARAM keys = key_flags(a);
    hold(keys, 1);
    mouse(s, WM_LBUTTONDOWN, keys | MK_LBUTTON, a.numbers[0], a.numbers[1]);
    mouse(s, WM_LBUTTONUP, keys, a.numbers[0], a.numbers[1]);
    hold(keys, 0);
    s.last_click = POINT{static_cast<LONG>(a.numbers[0]), static_cast<LONG>(a.numbers[1])};
  } else if (a.verb == "double-click") {
    // The order Windows sends for a double click: down, up, double-click, up. The first pair acts
    // as a plain click.
    mouse(s, WM_LBUTTONDOWN, MK_LBUTTON, a.numbers[0], a.numbers[1]);
    mouse(s, WM_LBUTTONUP, 0, a.numbers[0], a.numbers[1]);
    mouse(s, WM_LBUTTONDBLCLK, MK_LBUTTON, a.numbers[0], a.numbers[1]);
    mouse(s, WM_LBUTTONUP, 0, a.numbers[0], a.numbers[1]);
    s.last_click = POINT{static_cast<LONG>(a.numbers[0]), static_cast<LONG>(a.numbers[1])};
  } else if (a.verb == "right-click") {
    mouse(s, WM_RBUTTONDOWN, MK_RBUTTON, a.numbers[0], a.numbers[1]);
    mouse(s, WM_RBUTTONUP, 0, a.numbers[0], a.numbers[1]);
  } else if (a.verb == "drag") {
    WPARAM keys = key_flags(a);
    long x1 = a.numbers[0], y1 = a.numbers[1], x2 = a.numbers[2], y2 = a.numbers[3];
    hold(keys, 1);
    mouse(s, WM_LBUTTONDOWN, keys | MK_LBUTTON, x1, y1);
    // Moves in eight even steps and not in one jump. Multiplying before dividing makes the last
    // step land exactly on the end point: from 100 to 150 the first step is 100 + 50 * 1 / 8 =
    // 106, and the eighth 100 + 50 * 8 / 8 = 150.
    for (int i = 1; i <= kDragSteps; ++i)
      mouse(s, WM_MOUSEMOVE, keys | MK_LBUTTON, x1 + (x2 - x1) * i / kDragSteps,
            y1 + (y2 - y1) * i / kDragSteps);
    mouse(s, WM_LBUTTONUP, keys, x2, y2);
    hold(keys, 0);
  } else if (a.verb == "type") {
    if (!open_edit(s)) return "nothing to type into at " + point_text(s.last_click);
    // Replaces the whole text of the item, and a second type line before the edit ends replaces
    // the first.
    kvostr_set_new_string(&s.info.text, kvostr_copy(a.text.c_str()));
  } else if (a.verb == "tab") {
    if (!open_edit(s)) return "nothing to tab from at " + point_text(s.last_click);
    bool back = false, insert = false;
    for (const std::string& word : a.words)
      back = back || word == "back", insert = insert || word == "insert";
    // On success info describes the next item and the edit stays open there. With no next item the
    // edit is dropped here, so a type line that follows opens one afresh from the last click or
    // the selection.
    if (!GetNextObjectInfo(w, &s.info, insert, back, 0, 0)) {
      kvoFreeMem(s.info.text);
      s.info = InplaceEditInfo{};
      s.editing = false;
    }
  } else if (a.verb == "key") {
    s.host->key(w, a.words[0] == "delete" ? VK_DELETE : VK_RETURN);
  } else if (a.verb == "command") {
    const std::string& c = a.words[0];
    if (c == "redraw")
      s.host->command(w, 49823);
    else if (c == "dissolve")
      s.host->command(w, 49994);
    else if (c == "merge-siblings")
      MergeSibling(w);
    else if (c == "expand-siblings")
      ExpandSibling(w);
    else if (c == "align-horizontal")
      AlignOrSpace(w, 1, 1);
    else if (c == "align-vertical")
      AlignOrSpace(w, 1, 0);
    else if (c == "space-horizontal")
      AlignOrSpace(w, 0, 1);
    else if (c == "space-vertical")
      AlignOrSpace(w, 0, 0);
    else if (c == "layout")
      LayoutModel(1);
  } else if (a.verb == "level") {
    // The display menu's toggle between the two levels, given only when it changes.
    bool physical = a.words[0] == "physical";
    if ((KelvoIsDisplayingPhysicalLevel(w) != 0) != physical) s.host->command(w, kCmdPhysicalLevel);
  } else if (a.verb == "grid") {
    SetWindowProp(w, kPropSnap, a.words[0] == "on" ? 1 : 0);
    // One step serves both directions.
    SetWindowProp(w, kPropGridX, a.numbers[0]);
    SetWindowProp(w, kPropGridY, a.numbers[0]);
  }
  // Pumping comes before measuring, so that the geometry the next line's points are aimed at
  // includes what the pump brings about.
  s.host->pump();
  measure(w);
  return "";
}

// For strings the caller has to free: copies the text, releases the original and gives an empty
// string for null.
std::string take(hstring h) {
  std::string out = h ? h : "";
  kvoFreeMem(h);
  return out;
}

// The model as kelvo demo-model prints it, oldest entity first, then every box's place.
void print_model(HWND window) {
  std::vector<EntityRecord*> all;
  for (EntityRecord* e = kvoNextEntity(window, nullptr); e; e = kvoNextEntity(window, e))
    all.push_back(e);
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    EntityRecord* e = *it;
    int32_t kind = kvoEntityKind(e);
    // Only these kinds get an entity listing; the box lines further down cover every entity
    // collected.
    if (kind != 1 && kind != 6 && kind != 17) continue;
    RelationshipRecord* mm = kvoEntityManyToMany(e);
    if (mm) {
      // The phrase is held in a local because the print call is given a pointer into it.
      std::string phrase = take(RelGetLongName(mm, 0));
      DemoModelPrintEntity(window, e, phrase.c_str());
    } else {
      DemoModelPrintEntity(window, e, nullptr);
    }
  }
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    EntityRecord* e = *it;
    RECT box{};
    EntGetBox(e, &box);
    // The name from kvoGetTableName is freed through take, while the one from EntGetName is only
    // read, so the two must not be swapped.
    std::string name = kvoEntityManyToMany(e) ? take(kvoGetTableName(window, e))
                                              : (EntGetName(e) ? EntGetName(e) : "");
    std::printf("box %s %ld %ld %ld %ld\n", name.c_str(), static_cast<long>(box.left),
                static_cast<long>(box.top), static_cast<long>(box.right),
                static_cast<long>(box.bottom));
  }
}

// Like number, but with the caller's bounds. The test on the first character refuses the bare
// "gen:", where strtol would report 0 with nothing left over.
bool whole(const char* text, long low, long high, long* out) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (!*text || *end || v < low || v > high) return false;
  *out = v;
  return true;
}

bool build(HWND window, const std::string& model) {
  if (model == "demo") {
    if (DemoModelBuild(window)) return true;
    kvo_cli::message("the demonstration model could not be built");
    return false;
  }
  if (model.rfind("gen:", 0) == 0) {
    long n = 0;
    // The result is not tested because run_edit has already refused a bad count; n stays 0 if that
    // check is ever removed.
    whole(model.c_str() + 4, 1, kMaxTables, &n);
    if (KelvoBuildGeneratedModel(window, static_cast<int32_t>(n))) return true;
    kvo_cli::message("the generated model could not be built");
    return false;
  }
  std::string resolved;
  return kvo_cli::model_file_argument(model.c_str(), &resolved) &&
         kvo_cli::read_model_file(window, resolved, model.c_str());
}

}  // namespace

int run_edit(int argc, char** argv) {
  std::string model, script, save;
  for (int i = 0; i < argc; ++i) {
    std::string a = argv[i];
    bool has_value = i + 1 < argc;
    if (a == "--script" || a == "--save") {
      // An empty file name counts as missing. When an option is repeated, the last one holds.
      if (!has_value || !*argv[i + 1]) return kvo_cli::usage_error(a + " needs a file");
      (a == "--script" ? script : save) = argv[++i];
    } else if (a.size() > 1 && a[0] == '-') {
      return kvo_cli::usage_error("unknown option " + a);
    } else if (model.empty()) {
      model = a;
    } else {
      return kvo_cli::usage_error("unexpected argument " + a);
    }
  }
  if (model.empty()) return kvo_cli::usage_error("name the model to edit (MODEL, demo or gen:N)");
  if (script.empty()) return kvo_cli::usage_error("give the --script FILE of actions");
  long n = 0;
  if (model.rfind("gen:", 0) == 0 && !whole(model.c_str() + 4, 1, kMaxTables, &n))
    return kvo_cli::usage_error("gen:N takes a table count from 1 to " +
                                std::to_string(kMaxTables) + ": " + model);
  std::ifstream in(script);
  if (!in) return kvo_cli::failure("cannot read the script " + script);
  // Filled completely before the host starts, so a script with a bad line opens no window.
  std::vector<Action> actions;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    Action a;
    a.line = number;
    std::string why = parse_line(line, &a);
    if (!why.empty()) {
      std::fprintf(stderr, "kelvo edit: %s:%d: %s\n", script.c_str(), number, why.c_str());
      return kvo_cli::kExitUsage;
    }
    if (!a.verb.empty()) actions.push_back(a);
  }

  kvo_host::Host host;
  if (!host.start()) return kvo_cli::failure(host.error());
  HWND window = host.open_diagram(nullptr);
  int status = 0;
  if (!window || !build(window, model)) {
    status = 1;
  } else {
    // Installed once the model is built and removed after the last end_edit, so the script's
    // answers apply to its actions alone and not to boxes shown while building or saving.
    kvoAutoOnMessageBox(&on_box, nullptr);
    kvoAutoOnDialog(0, &on_dialog, nullptr);
    // The first action needs box sizes too; later ones rely on the measuring at the end of
    // run_action.
    measure(window);
    Session session{&host, window};
    for (size_t i = 0; i < actions.size() && status == 0; ++i) {
      const Action& a = actions[i];
      // Reached only when the script's first action is an answer, because the loop below takes up
      // the answers that follow any other action.
      if (a.verb == "answer") {
        std::fprintf(stderr, "kelvo edit: %s:%d: no message box is waiting for this answer\n",
                     script.c_str(), a.line);
        status = kvo_cli::kExitUsage;
        break;
      }
      // The queue is filled before the action runs, since its boxes are answered from inside the
      // call.
      g_answers.clear();
      size_t j = i + 1;
      for (; j < actions.size() && actions[j].verb == "answer"; ++j)
        g_answers.push_back(static_cast<int>(actions[j].id));
      size_t given = g_answers.size();
      std::string why = run_action(session, a);
      if (!why.empty()) {
        std::fprintf(stderr, "kelvo edit: %s:%d: %s\n", script.c_str(), a.line, why.c_str());
        status = kvo_cli::kExitUsage;
        break;
      }
      if (!g_answers.empty()) {
        // Despite its name this is the number of answers used, which is also the offset of the
        // first one left over. With the action at index 4, three answers given and two left, it is
        // 1, and index 4 + 1 + 1 = 6 is the second answer line.
        size_t unused = given - g_answers.size();
        std::fprintf(stderr, "kelvo edit: %s:%d: no message box is waiting for this answer\n",
                     script.c_str(), actions[i + 1 + unused].line);
        status = kvo_cli::kExitUsage;
        break;
      }
      // Skips the answers just handled: with the action at 4 and answers at 5 and 6, j is 7, i
      // becomes 6 and the loop goes on at 7.
      i = j - 1;
    }
    // An edit still open at the end of the script is stored before printing and saving. After a
    // full run the queue is empty, so a box raised here gets the default answer.
    end_edit(session);
    kvoAutoOnMessageBox(nullptr, nullptr);
    kvoAutoOnDialog(0, nullptr, nullptr);
    if (status == 0) {
      print_model(window);
      std::string error;
      if (!save.empty() && !save_model_as(host, window, save, false, &error))
        status = kvo_cli::failure(error);
    }
  }
  // The edited model is kept only through --save: the window closes without the prompt.
  if (window) SetWindowProp(window, kPropModified, 0);
  // An earlier failure status is kept; a window that will not close turns only a success into 1.
  if (window && !host.request_close(window)) status = status ? status : 1;
  // shutdown stands first in the test so that it runs even when status already holds an error.
  if (!host.shutdown() && !status) status = 1;
  return status;
}
