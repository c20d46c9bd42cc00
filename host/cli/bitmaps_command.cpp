// kelvo bitmaps: the picture library of a model: loads picture files into it, sets the
// logical icon of tables, deletes rows, lists the library and the icons, and saves.
#include <limits.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "host.h"
#include "kelvo/automation.h"
#include "kelvo/bitmaps.h"
#include "kelvo/diagram_state.h"
#include "kelvo/model.h"
#include "kelvo/persist.h"
#include "kelvo/schemagen.h"
#include "kelvo/win_msgbox.h"
#include "model_file_commands.h"

// Arguments are checked before the host starts, so a syntax error opens no window. The actions
// then run in a fixed order, whatever their order on the command line: read or build the model,
// load pictures, set icons, delete pictures, print, save. The first one that fails ends the job,
// so OUT is written only after all the others worked. The status is 2 for bad arguments or an
// unknown table or picture name, and 1 for other failures.
int run_bitmaps(int argc, char** argv);

namespace {

const char kUsage[] =
    "usage: kelvo bitmaps (MODEL | gen:N) [--load FILE]... [--icon TABLE=NAME]... "
    "[--delete NAME]... [--save OUT]\n"
    "  --load FILE        add the picture file FILE (a Windows bitmap) under its upper-cased "
    "base name,\n"
    "                     replacing the picture of a row of that name\n"
    "  --icon TABLE=NAME  show picture NAME as the logical icon of TABLE\n"
    "  --delete NAME      delete picture NAME; tables showing it go back to the default icon\n"
    "  --save OUT         save the model as OUT (a failed save keeps the old file)\n"
    "example: kelvo bitmaps gen:2 --load logo.bmp --icon T00001=LOGO --save shop.kv1\n";

int usage(const char* message, const char* argument) {
  std::fprintf(stderr, "kelvo bitmaps: %s%s\n%s", message, argument ? argument : "", kUsage);
  return 2;
}

// Messages of the library (a picture file that cannot be opened, a damaged model file)
// go to standard error; questions are answered no.
int print_message(HWND, LPCSTR text, LPCSTR, UINT style, void*) {
  // The low four bits of a message box style give its buttons, the higher ones its icon and
  // default button, so the mask still finds MB_YESNO when an icon is set. Other boxes get 0.
  std::fprintf(stderr, "kelvo bitmaps: %s\n", text ? text : "");
  return (style & 0xF) == MB_YESNO ? IDNO : 0;
}

// The row named name, ignoring case; null when none.
UdsRow find_picture(UdsTable* library, const char* name) {
  for (int32_t i = 0, n = kvoUdsGetNRows(library); i < n; ++i) {
    UdsRow row = kvoUdsRowByIndex(library, i);
    const char* own = row ? uds_GetText(0, row) : nullptr;
    // A row whose name is null is passed over, so it can never be found by name. Of several
    // matches the first wins.
    if (own && kvostr_cmp(own, name, 1) == 0) return row;
  }
  return nullptr;
}

// The plain pointers point into argv and are not copied. The icon pairs are strings because each
// is cut out of one argument. tables stays 0 for a model file, and run_bitmaps chooses the way to
// load by it.
struct Options {
  const char* model = nullptr;
  long tables = 0;
  std::vector<const char*> loads;
  std::vector<std::pair<std::string, std::string>> icons;
  std::vector<const char*> deletes;
  const char* save = nullptr;
};

int parse(int argc, char** argv, Options* o) {
  for (int i = 0; i < argc; ++i) {
    const char* a = argv[i];
    // An option that comes last has no value, so it matches none of the option branches and ends
    // as a bad argument.
    bool has_value = i + 1 < argc;
    if (!std::strcmp(a, "--load") && has_value) {
      o->loads.push_back(argv[++i]);
    } else if (!std::strcmp(a, "--icon") && has_value) {
      std::string pair = argv[++i];
      // The first equals sign divides the pair. In T00001=LOGO it is at 6, which gives T00001 and,
      // from 7 on, LOGO. An empty half is refused: eq is 0 when the table is missing, and eq + 1
      // is the length when the picture is missing.
      size_t eq = pair.find('=');
      if (eq == std::string::npos || eq == 0 || eq + 1 == pair.size())
        return usage("--icon takes TABLE=NAME: ", argv[i]);
      o->icons.emplace_back(pair.substr(0, eq), pair.substr(eq + 1));
    } else if (!std::strcmp(a, "--delete") && has_value) {
      o->deletes.push_back(argv[++i]);
    } else if (!std::strcmp(a, "--save") && has_value && !o->save) {
      // Only one --save is taken. A second one fails the test above and is reported as a bad
      // argument.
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
  if (std::strncmp(o->model, "gen:", 4) == 0) {
    char* end = nullptr;
    o->tables = std::strtol(o->model + 4, &end, 10);
    // The model[4] test refuses a bare gen:, and *end refuses trailing text as in gen:2x. A number
    // too large for long comes back as LONG_MAX or LONG_MIN, which the range test refuses.
    if (!o->model[4] || *end || o->tables < 1 || o->tables > 100000)
      return usage("bad generated model (gen:1 to gen:100000): ", o->model);
  }
  return 0;
}

void print_library(HWND window) {
  UdsTable* library = BitmapsGet(window, 0);
  // A model without a library gives n = 0, so only the icon lines can follow. The number printed
  // is the row's index, so a skipped row leaves a gap in the numbers.
  for (int32_t i = 0, n = library ? kvoUdsGetNRows(library) : 0; i < n; ++i) {
    UdsRow row = kvoUdsRowByIndex(library, i);
    if (!row) continue;
    const char* name = uds_GetText(0, row);
    std::printf("bitmap %d %s %ld %ld\n", i, name ? name : "",
                static_cast<long>(uds_GetInt(5, row)), static_cast<long>(uds_GetInt(1, row)));
  }
  int32_t count = 0;
  EntityRecord** entities = kvoGetEntityList(window, &count, 0, 0, 0, 1, 1, 1);
  for (int32_t i = 0; i < count; ++i) {
    UdsRow icon = KelvoEntGetIcon(entities[i], 0);
    const char* name = icon ? uds_GetText(0, icon) : nullptr;
    if (name) std::printf("icon %s %s\n", EntGetName(entities[i]), name);
  }
  // Only the list is freed here; the entities in it belong to the model.
  kvoFreeMem(entities);
}

// The job on an open window; the exit status.
int run_job(kvo_host::Host& host, HWND window, const Options& o, const std::string& path) {
  // An empty path means a generated model, for which parse left the number of tables in o.tables.
  if (!path.empty()) {
    if (!kvoOpenFile(window, path.c_str(), 0, 1, 1)) {
      std::fprintf(stderr, "kelvo bitmaps: the model file %s could not be read\n", o.model);
      return 1;
    }
  } else if (!KelvoBuildGeneratedModel(window, static_cast<int32_t>(o.tables))) {
    std::fprintf(stderr, "kelvo bitmaps: the generated model could not be built\n");
    return 1;
  }
  UdsTable* library = BitmapsGet(window, 1);
  if (!library) {
    std::fprintf(stderr, "kelvo bitmaps: no picture library\n");
    return 1;
  }
  for (const char* file : o.loads) {
    if (!BitmapsLoadFile(library, file)) {
      std::fprintf(stderr, "kelvo bitmaps: not a picture file that can be read: %s\n", file);
      return 1;
    }
  }
  // The loads are done by now, so an icon can show a picture added in the same run.
  for (const auto& [table, picture] : o.icons) {
    EntityRecord* entity = kvoFindEntityByID(window, 0, table.c_str(), nullptr);
    if (!entity) return usage("no such table: ", table.c_str());
    UdsRow row = find_picture(library, picture.c_str());
    if (!row) return usage("no such picture: ", picture.c_str());
    KelvoEntSetIcon(window, entity, 0, row);
  }
  // Deleting comes last, so a picture loaded or shown by this same command can be deleted by it
  // too.
  for (const char* picture : o.deletes) {
    UdsRow row = find_picture(library, picture);
    if (!row) return usage("no such picture: ", picture);
    kvoDeleteBitmap(window, row);
  }
  print_library(window);
  // The listing is already printed, so it appears even when the save fails.
  if (o.save) {
    std::string error;
    if (!save_model_as(host, window, o.save, false, &error)) {
      std::fprintf(stderr, "kelvo bitmaps: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace

int run_bitmaps(int argc, char** argv) {
  Options o;
  if (int bad = parse(argc, argv, &o)) return bad;
  std::string path;
  if (o.tables == 0) {
    struct stat info;
    char resolved[PATH_MAX];
    // A directory or a device is refused here, before the host starts. realpath also makes the
    // path absolute, so it no longer depends on the current directory.
    if (stat(o.model, &info) != 0 || !S_ISREG(info.st_mode) || !realpath(o.model, resolved)) {
      std::fprintf(stderr, "kelvo bitmaps: no such file: %s\n", o.model);
      return 1;
    }
    path = resolved;
  }
  kvo_host::Host host;
  HWND window = host.start() ? host.open_diagram(nullptr) : nullptr;
  if (!window) {
    std::fprintf(stderr, "kelvo bitmaps: %s\n", host.error().c_str());
    host.shutdown();
    return 1;
  }
  kvoAutoOnMessageBox(&print_message, nullptr);
  int status = run_job(host, window, o, path);
  kvoAutoOnMessageBox(nullptr, nullptr);
  // A failed close or shutdown turns success into 1 but keeps an earlier status, such as the 2 of
  // an unknown picture.
  if (!host.request_close(window)) status = status ? status : 1;
  if (!host.shutdown()) status = status ? status : 1;
  return status;
}
