// What kelvo compare and kelvo sync share: the model's connection to the database, the
// synchronisation preferences of the run (owners, procedures), every table of the model
// selected, and the compare dialogs read and printed as they show the differences.
#pragma once

#include <string>
#include <vector>

#include "kelvo/connect.h"
#include "kelvo/dbms.h"
#include "kelvo/win_types.h"
#include "option_argument.h"

namespace kvo_cli {

// A rename of a table (column empty) or of a column, made in the model before the run, as
// a user renames it in the diagram: the stored database names stay, so the run pairs the
// object by them.
struct ModelRename {
  std::string table, column, name;
};

enum class SyncDirection { kNone, kToDatabase, kToModel };

// The arguments of kelvo compare and kelvo sync. The options both take, then those of the
// one command (--report of compare; the direction, --out, --log and --option of sync).
struct SyncArguments {
  const char* model = nullptr;
  const char* connection = nullptr;
  const char* owner = nullptr;
  const char* login = nullptr;
  const char* password_file = nullptr;
  DbmsId dbms = DBMS_SMARTSTAR;
  bool target_given = false, procedures = false;
  std::vector<ModelRename> renames;
  const char* report = nullptr;
  const char* out = nullptr;
  const char* log = nullptr;
  SyncDirection direction = SyncDirection::kNone;
  std::vector<OptionSetting> options;
};

// Reads the arguments of kelvo sync (sync set) or kelvo compare; kExitDone, or kExitUsage
// with the usage message printed.
int parse_sync_arguments(int argc, char** argv, bool sync, SyncArguments* args);

// The renames made in the model of the window; false with *why set when a table or column
// named is not in the model or the model refuses the new name (the run does not start then).
bool apply_model_renames(HWND window, const std::vector<ModelRename>& renames, std::string* why);

// Controls of the compare dialogs and the summary box.
enum : int {
  kSyncOneLevel = 16140,
  kSyncTwoLevel = 16150,
  kSyncModelBox = 16145,
  kSyncTargetBox = 16149,
  kSyncPairBox = 16151,
  kSyncImport = 16146,
  kSyncExport = 16147,
  kSyncLink = 16148,
  kSyncParentTable = 16154,
  kSyncSummaryBox = 15040,
  kSyncSummaryText = 15042,
};

// One difference as a dialog showed it: the table (empty for the table compare), the kind
// ("pair", "model", "database") and the texts.
struct SyncDifference {
  std::string table, kind, model, direction, database;
};

// What a run's dialogs showed.
struct SyncShown {
  std::vector<SyncDifference> differences;
  std::string summary;
};

// The dialog's caption (with the table of a column compare), each changed pair with its
// direction and each object of one side only, printed and recorded; the indexes of the
// changed pairs (those the dialog selected) in the pair box.
std::vector<int> print_compare_dialog(HWND dialog, SyncShown* shown);
// The text of a list box's item.
std::string list_item_text(HWND box, int index);
// True for the placeholder rows of the lists.
bool list_placeholder(const std::string& text);
// Selects exactly the items of the list box (a multiple-selection box) and tells the
// dialog, as the user's clicks would.
void select_list_items(HWND dialog, int control, const std::vector<int>& items);
// The summary box: its text into the SyncShown of context, then OK.
void answer_sync_summary(HWND dialog, int, void* context);

// The model's connection to the data source (Kelvo property 29): null with *why set when
// the driver, the connection or the catalogue cannot be had.
ServerRecord* open_model_connection(HWND window, const char* connection_text, const char* login,
                                    std::string* password, std::string* why);
void close_model_connection(HWND window, ServerRecord** connection);
// The run's preferences: names matched with the owners named (else without owner), stored
// procedures when asked; every table of the model (views not) selected.
void set_sync_run(HWND window, const char* owners, bool procedures);

}  // namespace kvo_cli
