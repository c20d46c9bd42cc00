// kelvo notes: the notes of a model: adds notes, links them to tables, columns and
// relationships, prints every note and every linked object's note numbers, and saves.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "host.h"
#include "kelvo/diagram_state.h"
#include "kelvo/notes.h"
#include "model_job.h"

int run_notes(int argc, char** argv);

namespace {

const char kUsage[] =
    "usage: kelvo notes (MODEL | gen:N) [--note TEXT]... [--link OBJECT=N]... [--save OUT]\n"
    "  --note TEXT      add a note (numbered by the first free number)\n"
    "  --link OBJECT=N  link note N to OBJECT: TABLE, TABLE.COLUMN or PARENT>CHILD\n"
    "  --save OUT       save the model as OUT (a failed save keeps the old file)\n"
    "example: kelvo notes gen:2 --note first --link T00001=1 --save n.kv1\n";

int usage(const char* message, const char* argument) {
  std::fprintf(stderr, "kelvo notes: %s%s\n%s", message, argument ? argument : "", kUsage);
  return 2;
}

// The pointers refer to argv text and are not copied, which holds because run_job finishes before
// run_notes returns. Link numbers stay as typed, counted from 1.
struct Options {
  const char* model = nullptr;
  long tables = 0;
  std::vector<const char*> notes;
  std::vector<std::pair<std::string, int32_t>> links;
  const char* save = nullptr;
};

int parse(int argc, char** argv, Options* o) {
  for (int i = 0; i < argc; ++i) {
    const char* a = argv[i];
    // An option in last place has no value, so it falls through to the bad argument message.
    bool has_value = i + 1 < argc;
    if (!std::strcmp(a, "--note") && has_value) {
      o->notes.push_back(argv[++i]);
    } else if (!std::strcmp(a, "--link") && has_value) {
      std::string pair = argv[++i];
      // Splitting at the last '=' lets an object name contain one: "A=B=3" links note 3 to "A=B".
      size_t eq = pair.rfind('=');
      if (eq == std::string::npos || eq == 0 || eq + 1 == pair.size())
        return usage("--link takes OBJECT=N: ", argv[i]);
      char* end = nullptr;
      errno = 0;
      long n = std::strtol(pair.c_str() + eq + 1, &end, 10);
      // The upper bound makes the cast to int32_t below lossless, and *end rejects trailing text
      // such as "3x".
      if (*end || errno || n < 1 || n > 0x7FFFFFFF)
        return usage("not a note number (1 or more): ", argv[i]);
      o->links.emplace_back(pair.substr(0, eq), static_cast<int32_t>(n));
    } else if (!std::strcmp(a, "--save") && has_value && !o->save) {
      o->save = argv[++i];
    } else if (a[0] == '-' && a[1]) {
      return usage("bad argument: ", a);
    } else if (!o->model) {
      o->model = a;
    } else {
      return usage("more than one model: ", a);
    }
  }
  if (!o->model) return usage("no model given", nullptr);
  o->tables = kvo_cli::generated_tables(o->model);
  if (o->tables < 0) return usage("bad generated model (gen:1 to gen:100000): ", o->model);
  return 0;
}

void print_text(hstring text) {
  if (!text) return;
  // Line breaks as the platform writes them: one newline each.
  for (const char* p = text; *p; ++p)
    if (*p != '\r') std::putchar(*p);
  kvoFreeMem(text);
}

// Every linked object is looked up before a note is added, so a misspelled name stops the run with
// the model unchanged. Notes are added before links are made, so a --link can name a note added by
// the same command.
int run_job(kvo_host::Host& host, HWND window, const Options& o) {
  std::vector<void*> objects;
  for (const auto& [name, number] : o.links) {
    void* object = kvoNoteObjectFind(window, name.c_str());
    if (!object) return usage("no such table, column or relationship: ", name.c_str());
    objects.push_back(object);
  }
  for (const char* text : o.notes)
    if (!NotesAddNew(text)) return 1;
  // objects[i] belongs to links[i], as the first loop filled it in that order. NoteAttach is
  // passed the number less one: "T00001=1" passes 0.
  for (size_t i = 0; i < o.links.size(); ++i)
    if (!NoteAttach(objects[i], o.links[i].second - 1))
      return usage("no such note: ", std::to_string(o.links[i].second).c_str());
  // print_text frees the string it is given, so both results can be passed straight in.
  print_text(NotesToText());
  print_text(kvoNoteLinkLines(window));
  // Reached only when every note and link succeeded; an earlier failure returns without saving.
  return kvo_cli::save_if_asked(host, window, o.save);
}

}  // namespace

int run_notes(int argc, char** argv) {
  Options o;
  if (int bad = parse(argc, argv, &o)) return bad;
  return kvo_cli::run_model_job(o.model, o.tables, [&](kvo_host::Host& host, HWND window) {
    return run_job(host, window, o);
  });
}
