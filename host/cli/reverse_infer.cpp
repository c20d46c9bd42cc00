// The inference options of kelvo reverse and what it prints of the inference.
#include "reverse_infer.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "import_diagram.h"
#include "kelvo/diagram_state.h"
#include "kelvo/indexes.h"
#include "kelvo/model.h"
#include "kelvo/reverse.h"

// Turns the inference switches into a choice, hands that choice to the import and prints what came
// of it. reverse_finish_and_print drives the sequence: it builds the diagram from the import
// model, lets reverse_infer_post_import finish the import on that diagram, and only then prints,
// so the table and relationship kinds shown are those after inference. The model's log is shared
// along the way: names cut during the build are appended to it before its lines are printed.
const char kReverseInferUsage[] = "[--infer-keys] [--infer-relationships] [--infer-by-names]";

// An argument that is no inference option leaves the choice untouched, so the caller can go on to
// report it. Flags only go from false to true, so repeats and order make no difference.
bool reverse_infer_option(const char* arg, ReverseInferChoice* choice) {
  if (!std::strcmp(arg, "--infer-keys")) {
    choice->keys = true;
  } else if (!std::strcmp(arg, "--infer-relationships")) {
    choice->relationships = true;
  } else if (!std::strcmp(arg, "--infer-by-names")) {
    // Names are one way to infer relationships, so this option sets that flag too; given alone it
    // leaves keys false.
    choice->relationships = true;
    choice->by_names = true;
  } else {
    return false;
  }
  return true;
}

void reverse_infer_post_import(HWND window, const ReverseInferChoice& choice) {
  SetInferOptions(choice.keys, choice.relationships);
  int keys = 0, relationships = 0;
  GetInferOptions(&keys, &relationships);
  // The last argument runs opposite to by_names: 1 for indexes, 0 for names.
  sql_import_post_import(window, keys, relationships, choice.by_names ? 0 : 1);
}

namespace {

// The text without carriage returns and without the line end it closes with.
std::string plain_line(const std::string& text) {
  // Blanks at the end go too, so "a \r\n" becomes "a"; line ends inside the text stay.
  std::string out;
  for (char ch : text)
    if (ch != '\r') out += ch;
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

std::string name_of(const EntityRecord* e) {
  const char* name = EntGetName(e);
  return name ? name : "";
}

// "name text" with the text taken over (and freed).
std::string with_text(const char* name, hstring text) {
  std::string out = std::string(name ? name : "") + " " + (text ? text : "-");
  kvoFreeMem(text);
  return out;
}

}  // namespace

void reverse_infer_print(HWND window, const kvo_host::ImportModel& model) {
  // The kinds of the diagram's tables and relationships, which the inference changes.
  int32_t count = 0;
  EntityRecord** entities = kvoGetEntityList(window, &count, 0, 0, 0, 1, 0, 0);
  for (int32_t i = 0; i < count; ++i)
    std::printf("table %s\n",
                with_text(name_of(entities[i]).c_str(), EntTypeStrCopy(entities[i])).c_str());
  kvoFreeMem(entities);
  RelationshipRecord** rels = kvoGetRelationshipList(window, &count);
  for (int32_t i = 0; i < count; ++i) {
    std::string ends =
        name_of(kvoGetRelParent(rels[i])) + " -> " + name_of(kvoGetRelChild(rels[i]));
    std::printf("relates %s\n", with_text(ends.c_str(), RelTypeStrCopy(rels[i])).c_str());
  }
  kvoFreeMem(rels);
  for (const std::string& line : model.log) std::printf("log: %s\n", plain_line(line).c_str());
  hstring counts = ImportInferAppendCounts(nullptr);
  if (counts) std::fputs(counts, stdout);
  kvoFreeMem(counts);
}

void reverse_finish_and_print(HWND window, kvo_host::ImportModel& model,
                              const ReverseInferChoice& choice) {
  kvo_host::DiagramBuilt built = kvo_host::build_diagram(window, model);
  for (const std::string& line : built.cut_names) {
    model.log.push_back(line);
    std::fprintf(stderr, "kelvo reverse: %s\n", line.c_str());
  }
  reverse_infer_post_import(window, choice);
  sql_import_done();
  // The caller installed its model's table before the import; it is taken out once the import has
  // ended, as the model dies with the caller.
  kvoSetKvooAPI(nullptr);
  std::fputs(model.dump().c_str(), stdout);
  std::printf("diagram: %d entities, %d relationships\n", built.entities, built.relationships);
  if (built.views) std::printf("diagram views: %d\n", built.views);
  std::fputs(kvo_host::diagram_dump(window).c_str(), stdout);
  reverse_infer_print(window, model);
}
