// The kelvo command: runs the library's main jobs from the command line through the
// headless host.
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cli_output.h"
#include "command_table.h"
#include "demo_model.h"
#include "dict_text_open.h"
#include "fragment_command.h"
#include "host.h"
#include "info_commands.h"
#include "kelvo/automation.h"
#include "kelvo/dbms.h"
#include "kelvo/dictionary.h"
#include "kelvo/output_file.h"
#include "kelvo/persist.h"
#include "kelvo/render.h"
#include "kelvo/reports.h"
#include "kelvo/schemagen.h"
#include "kelvo/startup.h"
#include "kelvo/win_gdi_backend.h"
#include "kelvo/window_props.h"
#include "model_file_commands.h"
#include "model_job.h"
#include "model_reading.h"
#include "option_argument.h"
#include "procedures_command.h"
#include "progress.h"
#include "target_argument.h"
#include "templates_commands.h"
#include "triggers_command.h"

// These commands are defined at global scope in other sources and declared here so that the
// command table can hold their addresses. They share one signature: main passes only the words
// after the command name, with --quiet taken out, and a null pointer follows the last one. The
// result becomes the exit code of the process.
int run_sql(int argc, char** argv);
int run_subject_areas(int argc, char** argv);
int run_copy(int argc, char** argv);
int run_run(int argc, char** argv);
int run_reverse(int argc, char** argv);
int run_compare(int argc, char** argv);
int run_sync(int argc, char** argv);
int run_draw(int argc, char** argv);
int run_edit(int argc, char** argv);
int run_print(int argc, char** argv);
int run_check(int argc, char** argv);
int run_bitmaps(int argc, char** argv);
int run_defaults(int argc, char** argv);
int run_domains(int argc, char** argv);
int run_retarget(int argc, char** argv);
int run_indexes(int argc, char** argv);
int run_warehouse(int argc, char** argv);
int run_notes(int argc, char** argv);
int run_udp(int argc, char** argv);
int run_rules(int argc, char** argv);
int run_help_topic(int argc, char** argv);
int run_report(int argc, char** argv);
int run_dict(int argc, char** argv);

namespace {

using kvo_cli::CommandHelp;

// Declared ahead because the table below needs their addresses, while their definitions come after
// it. run_help itself reads the table through find_command, so neither could simply be moved in
// front of the other.
int run_help(int, char**);
int run_new(int, char**);
int run_options(int, char**);
int run_ddl(int, char**);

// One entry per command: name, arguments, summary, run, options, example.
const CommandHelp kCommands[] = {
    {"help", "[COMMAND]", "show the commands, or one command's usage, options and example",
     run_help, nullptr, "kelvo help ddl"},
    {"targets", "",
     "list the target DBMSs: id, name, versions, and whether a live reader serves it",
     kvo_cli::run_targets, nullptr, "kelvo targets"},
    {"new", "[FILE] [--yes]",
     "open one diagram window (on the model file FILE, or with the model of the .KVX text "
     "file FILE) and report its state",
     run_new, "--yes\tread a .KVX text file of another version\n", "kelvo new orders.kv1"},
    {"draw",
     "(demo | demo:N | gen:N | FILE) (--png | --svg | --pdf) OUT [--level L]... [--notation N] "
     "[--show LIST] [--hide LIST] [--scale F] [--area NAME [--display NAME]]",
     "draw a model (the demonstration model, a grid of N tables, the generated model of N "
     "tables or a model file) as a picture",
     run_draw,
     "--png OUT\twrite a PNG picture (at most 32767 pixels a side and 67108864 in all)\n"
     "--svg OUT\twrite an SVG picture (at most 32767 pixels a side)\n"
     "--pdf OUT\twrite a PDF picture (at most 32767 pixels a side)\n"
     "--level L\t(given once or twice) logical, physical, entity (0), attribute (1), "
     "definition (3), key (5), physical-key (6), icon (7), dimension (9), fact (11)\n"
     "--notation N\tidef1x (0), ie (1), dimensional (2)\n"
     "--show LIST\tshow the texts named, separated by commas: verb-phrases, names, "
     "cardinality, rules, role-names, datatypes, null-options, keys, alternate-keys\n"
     "--hide LIST\thide the texts named, as --show takes them\n"
     "--scale F\tdraw at scale F (above 0, at most 1); a picture past the limits is drawn "
     "at the largest scale that fits\n"
     "--area NAME\tdraw a stored display of the subject area (its first one)\n"
     "--display NAME\tdraw the area's stored display of that name\n",
     "kelvo draw demo --level physical --notation ie --png x.png"},
    {"print",
     "(demo | gen:N | FILE) --out FILE.pdf [--pages LIST] [--paper a4|letter] [--landscape] "
     "[--margins L,T,R,B] [--header TEXT] [--footer TEXT] [--fit | --page-size W,H] "
     "[--no-borders] [--mono] | (MODEL | gen:N) --ddl --target ID|NAME --out FILE.pdf",
     "print a model's diagram over pages into a PDF file", run_print,
     "--out FILE.pdf\tthe PDF file, written whole or not at all\n"
     "--pages LIST\tthe pages, numbered across and then down from 1, like 2-4,7 (default all)\n"
     "--paper P\ta4 or letter\n"
     "--landscape\tpages in landscape orientation\n"
     "--margins L,T,R,B\tpage margins in points\n"
     "--header TEXT\tthe text at the top of every page\n"
     "--footer TEXT\tthe text at the bottom of every page\n"
     "--fit\tone page holds the whole diagram\n"
     "--page-size W,H\tthe diagram's page size in logical units (96 per inch)\n"
     "--no-borders\tno frame around the pages\n"
     "--mono\tprint in black and white\n"
     "--ddl\tprint the model's DDL script for --target as text pages\n"
     "--target ID|NAME\tthe target DBMS of --ddl\n",
     "kelvo print demo --paper a4 --out d.pdf"},
    {"options", "[TARGET [VERSION]]",
     "show the generation options of a new diagram (as --option takes them) and the target's "
     "answers",
     run_options, nullptr, "kelvo options 171"},
    {"ddl",
     "MODEL --target ID|NAME [--version V] [--option SGO_NAME=VALUE]... [--out FILE] "
     "[--save-options OUT]",
     "write the DDL script of MODEL (a model file, or gen:N: the generated model of N tables)",
     run_ddl,
     "--target ID|NAME\tthe target DBMS (kelvo targets lists them)\n"
     "--version V\tthe target's version number (0 to 99)\n"
     "--option SGO_NAME=VALUE\tset a generation option (kelvo options lists them)\n"
     "--out FILE\twrite the script into the output file FILE instead of standard output\n"
     "--save-options OUT\tsave the model with the options it ran with as its schema report "
     "(.KV1 or .KVT)\n",
     "kelvo ddl gen:10 --target ORACLE --option SGO_DROP_TABLE=1 --out orders.sql"},
    {"sql", "CONNECTION [--target ID|NAME] [--login L] [--password-file F] [--trace] STATEMENT...",
     "run statements on a data source or connection string; a statement with result columns "
     "prints its rows",
     run_sql,
     "--target ID|NAME\tthe DBMS of the connection (default 171, SMARTSTAR SQL2)\n"
     "--login L\tthe login name\n"
     "--password-file F\tthe password from the first line of F, a file only you can read "
     "(else from KELVO_PASSWORD)\n"
     "--trace\twrite the statements sent into kvoquery.txt\n",
     "kelvo sql 'Driver=SQLite3;Database=orders.db' 'PRAGMA table_info(t)'"},
    {"run", "(MODEL | --script F) --target ID|NAME --connect C [OPTIONS]",
     "run a script or a model's DDL statement by statement on a database under the status "
     "dialog, printing its status log",
     run_run,
     "--script F\tthe script to run (else the DDL of MODEL, gen:N)\n"
     "--target ID|NAME\tthe target DBMS\n"
     "--connect C\tthe data source or connection string\n"
     "--login L\tthe login name\n"
     "--password-file F\tthe password from the first line of F (else from KELVO_PASSWORD)\n"
     "--option SGO_NAME=VALUE\tset a generation option\n"
     "--log FILE\twrite the status log into FILE instead of standard output\n",
     "kelvo run gen:100 --target 171 --connect 'Driver=SQLite3;Database=t.db'"},
    {"reverse", "CONNECTION [OPTIONS] | --script FILE [OPTIONS]",
     "build an import model from a database's catalogue and print it (and save it)", run_reverse,
     "--target ID|NAME\tthe DBMS of the database (default 171, SMARTSTAR SQL2)\n"
     "--script FILE\tread a DDL script instead of a database (statements in error are skipped "
     "and listed)\n"
     "--version V\twith --script: the DBMS version the script is read for\n"
     "--owner LIST\tonly the tables of these owners\n"
     "--system\talso the system tables\n"
     "--stats\talso the statistics\n"
     "--procedures\talso the stored procedures with their texts\n"
     "--connections N\tread the catalogue over N connections (1 to 16)\n"
     "--login L\tthe login name (the password from KELVO_PASSWORD)\n"
     "--infer-keys\tkeys from unique indexes\n"
     "--infer-relationships\trelationships from indexes\n"
     "--infer-by-names\trelationships from column names\n"
     "--out MODEL\tsave the model as MODEL (.KV1 or .KVT)\n",
     "kelvo reverse 'Driver=SQLite3;Database=orders.db' --infer-keys --out orders.kv1"},
    {"compare", "MODEL CONNECTION [OPTIONS]",
     "list how MODEL (a model file, or gen:N) and a database differ, table by table and column "
     "by column, changing neither",
     run_compare,
     "--target ID|NAME\tthe DBMS of the model and the database\n"
     "--owner LIST\tonly the tables of these owners (else names match without owner)\n"
     "--procedures\talso the stored procedures\n"
     "--rename T=NAME\trename table T (or column T.C) in the model first, its stored database "
     "name kept\n"
     "--report FILE\twrite the compare report into FILE, with the datatypes, null options and "
     "foreign keys that differ\n"
     "--login L\tthe login name\n"
     "--password-file F\tthe password from the first line of F (else from KELVO_PASSWORD)\n",
     "kelvo compare orders.kv1 'Driver=SQLite3;Database=orders.db' --report diff.txt"},
    {"sync", "MODEL CONNECTION (--to-database | --to-model) [OPTIONS]",
     "carry the differences between MODEL (a model file, or gen:N) and a database into the "
     "database or into the model, dropping nothing",
     run_sync,
     "--to-database\tcreate the tables and columns only in the model and send the renames\n"
     "--to-model\timport the tables and columns only in the database and take the database's "
     "names\n"
     "--target ID|NAME\tthe DBMS of the model and the database\n"
     "--out MODEL\tsave the model, with the names it stores for the database, as MODEL\n"
     "--owner LIST\tonly the tables of these owners (else names match without owner)\n"
     "--procedures\talso the stored procedures\n"
     "--rename T=NAME\trename table T (or column T.C) in the model first, its stored database "
     "name kept\n"
     "--option SGO_NAME=VALUE\tset a generation option for the new tables' statements\n"
     "--log FILE\twrite the statements sent, each with its outcome, into FILE\n"
     "--login L\tthe login name\n"
     "--password-file F\tthe password from the first line of F (else from KELVO_PASSWORD)\n",
     "kelvo sync orders.kv1 'Driver=SQLite3;Database=orders.db' --to-database --out orders2.kv1"},
    {"edit", "(MODEL | demo | gen:N) --script FILE [--save OUT]",
     "replay a script of mouse, key and typing actions on a model's diagram and print the model",
     run_edit,
     "--script FILE\tthe actions, one a line: tool NAME, click X Y [shift] [ctrl], double-click X "
     "Y, right-click X Y, drag X1 Y1 X2 Y2 [shift] [ctrl], type TEXT, tab [back] [insert], key "
     "delete|enter, command NAME, grid on|off STEP, answer yes|no|ok|cancel, # comment\n"
     "--save OUT\tsave the edited model as OUT (.KV1 or .KVT)\n",
     "kelvo edit demo --script steps.txt --save edited.kv1"},
    {"demo-model", "[--save OUT]",
     "build a small order model by program and print its entities, keys and foreign keys",
     run_demo_model, "--save OUT\tsave the model as OUT (.KV1 or .KVT)\n",
     "kelvo demo-model --save demo.kv1"},
    {"convert", "(IN | gen:N | demo) OUT [--previous] [--yes]",
     "open the model file IN (or build gen:N or demo) and save it as OUT (.KV1 or .KVT), "
     "printing the version written",
     run_convert,
     "--previous\tsave in the previous version's form (.KV1 only)\n"
     "--yes\tread a .KVX text file of another version\n",
     "kelvo convert old.kv1 new.kv1"},
    {"dump", "(MODEL | gen:N | demo)",
     "print the whole model (a model file, the generated model of N tables or the "
     "demonstration model) as sorted text, one line per object and property, for diff",
     run_dump, nullptr, "kelvo dump orders.kv1 > orders.txt"},
    {"dict", "(create | save MODEL | list | delete NAME) --connect C [OPTIONS]",
     "keep models in a database dictionary: create its tables, save a model (a model file, "
     "gen:N or demo) as a new stored version, list or delete stored versions",
     run_dict,
     "--connect C\tthe data source or connection string of the dictionary\n"
     "--login L\tthe login name\n"
     "--password-file F\tthe password from the first line of F (else from KELVO_PASSWORD)\n"
     "--name NAME\t(save) the stored diagram's name (default: the model's file name)\n"
     "--version V\t(save, delete) the version (save default: one more than the latest)\n"
     "--description TEXT\t(save) the version's description\n"
     "--replace\t(save) write over the stored version of that name and version\n"
     "--ridd\t(save) add the xBase referential-integrity table\n",
     "kelvo dict save demo --name Demo --connect 'Driver=SQLite3;Database=dict.db'"},
    {"macros", "[--target ID|NAME]", "list the template macro names of a DBMS (id TAB name)",
     kvo_cli::run_macros, "--target ID|NAME\tthe target DBMS (default ORACLE)\n",
     "kelvo macros --target 172"},
    {"triggers",
     "(MODEL | gen:N) --target ID|NAME [--version V] [--templates FILE [--only]] [--save OUT]",
     "print a model's trigger-template purposes and, per table, its table triggers and the "
     "referential-integrity triggers generation writes",
     kvo_cli::run_triggers,
     "--target ID|NAME\tthe target DBMS\n"
     "--version V\tthe target's version number (0 to 99)\n"
     "--templates FILE\tuser templates: sections headed '@@ NAME PURPOSE...' (short names such "
     "as PD:C, or codes) over their code\n"
     "--only\tevery purpose the file does not name gets no template\n"
     "--save OUT\tsave the model as OUT (.KV1 or .KVT)\n",
     "kelvo triggers gen:2 --target 172"},
    {"procedures",
     "(MODEL | gen:N) --target ID|NAME [--templates FILE] [--attach TABLE=NAME]... [--save OUT]",
     "print a model's stored-procedure and pre/post script templates, their attachments and "
     "what each attached procedure creates",
     kvo_cli::run_procedures,
     "--target ID|NAME\tthe target DBMS\n"
     "--templates FILE\ttemplates: sections headed '@@ procedure|script schema|table NAME "
     "[auto] [pre]' over their code; schema templates attach to the schema in file order\n"
     "--attach TABLE=NAME\tattach the table template NAME to TABLE (* for every table and "
     "view)\n"
     "--save OUT\tsave the model as OUT (.KV1 or .KVT)\n",
     "kelvo procedures gen:2 --target 179 --templates t.txt --attach '*=count'"},
    {"fragment", "(MODEL | gen:N) --target ID|NAME --table NAME [--column NAME] [--synonyms]",
     "print the statements of one table as a companion tool gets them (LIST TYPE over each "
     "text), or the clause of one column",
     kvo_cli::run_fragment,
     "--target ID|NAME\tthe target DBMS\n"
     "--table NAME\tthe table\n"
     "--column NAME\tprint only this column's clause\n"
     "--synonyms\twrite the table's synonyms too\n",
     "kelvo fragment gen:3 --target 172 --table T00002"},
    {"expand",
     "[--target ID|NAME] [--model MODEL --table NAME [--attribute NAME]] [--limit BYTES] TEXT",
     "print the expansion of a template text (- reads it from standard input)", kvo_cli::run_expand,
     "--target ID|NAME\tthe target DBMS\n"
     "--model MODEL\ta model file, or gen:N\n"
     "--table NAME\tthe table the text is expanded for\n"
     "--attribute NAME\tthe column the text is expanded for\n"
     "--limit BYTES\tstop with an error past this much output (64 MB by default; each macro "
     "and body expanded counts 16 bytes)\n",
     "kelvo expand --model gen:2 --table T00001 '%TableName'"},
    {"check",
     "(MODEL | gen:N) [--level logical|physical|both] [--target ID|NAME] [--rule NAME]... [--out "
     "FILE]",
     "check a model against the modelling rules: one tab-separated line per finding (severity, "
     "rule, object kind, object, level), then the counts; exit 1 when an error was found",
     run_check,
     "--level L\tlogical, physical or both (the default)\n"
     "--target ID|NAME\tnames and index limits of this target (else the model's)\n"
     "--rule NAME\tonly this rule (given again for more): duplicate-table-name, "
     "duplicate-fk-name, duplicate-column-name, table-without-columns, pk-column-allows-null, "
     "fk-count-mismatch, index-too-many-columns, index-too-long, duplicate-entity-name, "
     "duplicate-attribute-name, entity-without-attributes, no-primary-key, fk-datatype-differs, "
     "conflicting-definitions, supertype-one-subtype, unused-domain, no-definition, "
     "default-datatype, builtin-domain\n"
     "--out FILE\twrite the findings into FILE instead of standard output\n",
     "kelvo check orders.kv1 --level physical --target 174"},
    {"bitmaps",
     "(MODEL | gen:N) [--load FILE]... [--icon TABLE=NAME]... [--delete NAME]... [--save OUT]",
     "list and change the picture library of a model, printing each row and each table's icon",
     run_bitmaps,
     "--load FILE\tload a picture file into the library (again for more)\n"
     "--icon TABLE=NAME\tgive the table the picture NAME as its logical icon\n"
     "--delete NAME\tdelete the picture NAME from the library\n"
     "--save OUT\tsave the model as OUT (.KV1 or .KVT)\n",
     "kelvo bitmaps gen:2 --load logo.bmp --icon T00001=LOGO --save b.kv1"},
    {"defaults",
     "(MODEL | gen:N) --target ID|NAME [--version V] [--default NAME=VALUE[,bound]]... "
     "[--column TABLE.COLUMN=NAME]... [--save OUT]",
     "add named defaults and give them to columns; lists each default (name, server and client "
     "value, whether it is bound) and the default text each named column's DDL gets",
     run_defaults,
     "--target ID|NAME\tthe target DBMS (its built-in defaults come with it)\n"
     "--version V\tthe target's version\n"
     "--default NAME=VALUE[,bound]\tadd or change the default NAME with that server value; "
     ",bound makes it an object bound to its columns (SQL Server, SYBASE) instead of a clause\n"
     "--column TABLE.COLUMN=NAME\tgive the column the default NAME\n"
     "--save OUT\tsave the model as OUT (a failed save keeps the old file)\n",
     "kelvo defaults gen:2 --target 192 --default ZERO=0 --column T00001.C3=ZERO --save d.kv1"},
    {"domains",
     "(MODEL | gen:N) --target ID|NAME [--version V] [--edit NAME | --new NAME] [--parent NAME] "
     "[--datatype TEXT] [--null-option N] [--rule NAME] [--default NAME] [--udd on|off] "
     "[--delete NAME] [--column TABLE.COLUMN=DOMAIN]... [--save OUT]",
     "edit the domains of a model through the domain editor, base columns on domains, and list "
     "every domain (a value held by an ancestor marked *)",
     run_domains,
     "--target ID|NAME\tthe target DBMS\n"
     "--version V\tthe target's version\n"
     "--edit NAME\tselect the domain NAME in the editor\n"
     "--new NAME\tcreate the domain NAME in the editor\n"
     "--parent NAME\tthe domain's parent domain\n"
     "--datatype TEXT\tthe domain's datatype\n"
     "--null-option N\tthe domain's null option (0 NULL, 1 NOT NULL, 4 NetWare option, 8 "
     "IDENTITY)\n"
     "--rule NAME\tthe domain's validation rule\n"
     "--default NAME\tthe domain's default\n"
     "--udd on|off\tgenerate the domain as a user datatype\n"
     "--delete NAME\tdelete the domain NAME (its columns and child domains move to its parent)\n"
     "--column TABLE.COLUMN=DOMAIN\tbase the column on the domain\n"
     "--save OUT\tsave the model as OUT (a refused edit saves nothing)\n",
     "kelvo domains gen:1 --target 193 --new AMOUNT --parent Number --datatype \"DECIMAL(10,2)\" "
     "--null-option 1 --udd on --column T00001.C3=AMOUNT --save e.kv1"},
    {"report",
     "(MODEL | gen:N) --kind tables|columns|relationships|indexes|domains|options [--format "
     "csv|tab|lines|text|html|datafile] [--level logical|physical] [--target ID|NAME] "
     "[--row-mode 0|1|2] [--no-share-rows] [--sort] [--out FILE]",
     "write a model's default report of one kind: CSV, tab-separated, one value per line, "
     "column text, an HTML page or the report-writer data file",
     run_report,
     "--kind K\ttables, columns, relationships, indexes, domains, or options (the generation "
     "options the model stores)\n"
     "--format F\tcsv (the default), tab, lines, text, html or datafile (needs --out)\n"
     "--level L\tlogical or physical (the default) names\n"
     "--target ID|NAME\tthe target DBMS whose names and datatypes are shown\n"
     "--row-mode N\t0 detail rows alone, 1 detail rows repeat their owner, 2 (the default) "
     "details side by side\n"
     "--no-share-rows\twith row mode 2, each detail list on rows of its own\n"
     "--sort\tsort the rows by every column\n"
     "--out FILE\twrite the report into FILE instead of standard output\n",
     "kelvo report gen:3 --kind relationships --format csv"},
    {"retarget",
     "(MODEL | gen:N) --target ID|NAME [--version V] [--domains] [--set-type "
     "TABLE.COLUMN=TEXT]... [--save OUT]",
     "move a model to another target, converting its column datatypes; prints the target, the "
     "converted and unconverted counts and each column left unconverted",
     run_retarget,
     "--target ID|NAME\tthe new target DBMS\n"
     "--version V\tthe new target's version (else its default)\n"
     "--domains\tconvert the domains' datatypes as well\n"
     "--set-type TABLE.COLUMN=TEXT\tgive the column its own datatype TEXT before the change "
     "(again for more)\n"
     "--save OUT\tsave the model as OUT (.KV1 or .KVT; a failed save keeps the old file)\n",
     "kelvo retarget gen:2 --target 172 --version 4 --save s.kv1"},
    {"indexes", "(MODEL | gen:N) --target ID|NAME [--table NAME]...",
     "list the indexes of each table for a target: the table, the summary of its indexes, then "
     "one line per index (kind code, name, unique, clustered, generation state)",
     run_indexes,
     "--target ID|NAME\tthe target DBMS the indexes are named and summarised for\n"
     "--table NAME\tonly this table (again for more)\n",
     "kelvo indexes gen:2 --target 176"},
    {"warehouse",
     "(MODEL | gen:N) [--role TABLE=fact|dimension|outrigger|auto]... [--show-roles] "
     "[--rule NAME=TYPE:TEXT]... [--attach TABLE=RULE]... [--dimension-type TABLE=N]... "
     "[--lineage TABLE.COLUMN=SOURCE.TABLE.COLUMN]... [--save OUT]",
     "fix the dimensional roles of tables, write and attach data rules, record the sources of "
     "columns, printing each table's role and rules, each rule and each column's sources",
     run_warehouse,
     "--role TABLE=ROLE\tfix the table's role (fact, dimension, outrigger) or let its "
     "relationships decide (auto)\n"
     "--show-roles\tshow the role icons in front of the table names\n"
     "--rule NAME=TYPE:TEXT\twrite a data rule (refresh, append, backup, recovery, archive, "
     "purge)\n"
     "--attach TABLE=RULE\tmake RULE the table's rule of its type\n"
     "--dimension-type TABLE=N\tset the table's dimension type\n"
     "--lineage TABLE.COLUMN=SOURCE.TABLE.COLUMN\trecord a source of the column's data\n"
     "--save OUT\tsave the model as OUT (.KV1 or .KVT)\n",
     "kelvo warehouse gen:3 --role T00001=outrigger --rule NIGHTLY=refresh:CALL\\ r() "
     "--attach T00002=NIGHTLY --save w.kv1"},
    {"copy", "SOURCE --entities NAME,... --into TARGET [--offset DX,DY] [--convert] [--save OUT]",
     "copy entities with the relationships between them from one model into another "
     "(SOURCE and TARGET: a model file, demo or gen:N)",
     run_copy,
     "--entities NAME,...\tthe entities to copy, by name\n"
     "--into TARGET\tthe model pasted into\n"
     "--offset DX,DY\tmove the pasted boxes by DX, DY\n"
     "--convert\tconvert the datatypes when the target's DBMS differs\n"
     "--save OUT\tsave the target as OUT (a failed save keeps the old file)\n",
     "kelvo copy demo --entities order,\"order line\" --into gen:3 --save c.kv1"},
    {"subject-areas",
     "(MODEL | demo) [--add AREA=ENTITY,...]... [--display AREA/NAME]... [--current "
     "AREA[/NAME]] [--remove AREA]... [--save OUT]",
     "list a model's subject areas and stored displays, add areas, members and displays, and "
     "show one",
     run_subject_areas,
     "--add AREA=ENTITY,...\tadd the entities to the area (made when missing)\n"
     "--display AREA/NAME\tmake a stored display of the area\n"
     "--current AREA[/NAME]\tshow the display (the area's first without a name)\n"
     "--remove AREA\tremove an area other than the main one\n"
     "--save OUT\tsave the model as OUT (a failed save keeps the old file)\n",
     "kelvo subject-areas demo --add Sales=customer,order --display Sales/Overview --current "
     "Sales/Overview --save s.kv1"},
    {"notes", "(MODEL | gen:N) [--note TEXT]... [--link OBJECT=N]... [--save OUT]",
     "add notes and link them to tables, columns and relationships, printing every note and "
     "each linked object's note numbers",
     run_notes,
     "--note TEXT\tadd a note (numbered by the first free number)\n"
     "--link OBJECT=N\tlink note N to OBJECT: TABLE, TABLE.COLUMN or PARENT>CHILD\n"
     "--save OUT\tsave the model as OUT (.KV1 or .KVT)\n",
     "kelvo notes gen:2 --note first --link T00001=1 --save n.kv1"},
    {"udp",
     "(MODEL | gen:N) [--key CLASS:NAME[=TYPE[,DEFAULT]]]... [--remove CLASS:NAME]... "
     "[--set CLASS:OBJECT:NAME=VALUE]... [--save OUT]",
     "define, remove and set user-defined properties, printing every key in display order and "
     "every value held",
     run_udp,
     "--key CLASS:NAME[=TYPE[,DEFAULT]]\tdefine a key of the class (Text unless TYPE: Integer, "
     "Text, Date, Command, Real, List)\n"
     "--remove CLASS:NAME\tremove the key and every value of it\n"
     "--set CLASS:OBJECT:NAME=VALUE\tset the object's value (OBJECT: TABLE, TABLE.COLUMN, "
     "PARENT>CHILD, - for the diagram)\n"
     "--save OUT\tsave the model as OUT (.KV1 or .KVT)\n",
     "kelvo udp gen:2 --key Table:Owner --set Table:T00001:Owner=ops --save u.kv1"},
    {"rules",
     "(MODEL | gen:N) --target ID|NAME [--version V] [--rule NAME=DEF]... "
     "[--column TABLE.COLUMN=NAME]... [--table TABLE=NAME]... [--save OUT]",
     "make validation rules and give them to columns and tables; lists each rule (name, type, "
     "server expression) and the check text of each named column or table",
     run_rules,
     "--target ID|NAME\tthe target DBMS\n"
     "--version V\tthe target's version\n"
     "--rule NAME=DEF\tadd or change the rule NAME: DEF is values:A,B,..., min:X, max:X, "
     "range:X,Y or expr:TEXT, then optionally ,not ,check (a CHECK constraint instead of a bound "
     "rule) ,quote or ,noquote\n"
     "--column TABLE.COLUMN=NAME\tgive the column the rule NAME\n"
     "--table TABLE=NAME\tadd the rule NAME to the table's check constraints\n"
     "--save OUT\tsave the model as OUT (a failed save keeps the old file)\n",
     "kelvo rules gen:2 --target 192 --rule POS=min:1 --column T00001.C3=POS --save r.kv1"},
    {"help-topic", "KIND ID [--target ID|NAME] [--physical] [--client N]",
     "print the help topic a context-help request opens (topic N, or no help)", run_help_topic,
     "--target ID|NAME\tthe diagram's target DBMS\n"
     "--physical\tthe diagram shows the physical level\n"
     "--client N\tthe diagram's client tool\n",
     "kelvo help-topic 0 50016"},
};

// Window and Kelvo property slots the report reads.
enum : int { kPropDbms = 98, kPropModified = 46, kPropRepository = 31, kPropClientTool = 30 };

// The longest model file name (full path) a diagram window's file record stores.
constexpr size_t kMaxModelPath = 259;

// The repository target's name: where the model's tables live.
const char* repository_name(intptr_t kind) {
  // Kinds other than the two named here print as none; run_new prints the number beside the name,
  // so an unknown kind can still be told from a missing one.
  switch (kind) {
    case 50:
      return "database catalogue";
    case 51:
      return "CASE repository (Designer/2000)";
    default:
      return "none";
  }
}

// The creation text that names exactly this full path. A creation text starts with option
// words ("/" and a letter, then a blank or the end); a path whose first component looks
// like one ("/x" or "/x y") is passed with its leading slash doubled, which names the same
// file, so that the library reads all of it as the file name.
std::string creation_text_for(const std::string& full_path) {
  // The third character decides whether the start looks like an option. "/x" and "/x y.kv1" become
  // "//x" and "//x y.kv1", while "/xy/a.kv1" and "/x/a.kv1" stay as they are, because another
  // character follows the letter. An empty path, which run_new passes when no file is given, has a
  // null first character and comes back empty.
  char letter = full_path.size() >= 2 ? full_path[1] : '\0';
  bool option_shaped = full_path[0] == '/' &&
                       ((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z')) &&
                       (full_path.size() == 2 || full_path[2] == ' ' || full_path[2] == '\t');
  return option_shaped ? "/" + full_path : full_path;
}

// Starts the library, sets up one diagram window (on the model file FILE, passed as a file
// name, never as a command line of options), reports the window's target DBMS and state,
// closes it and shuts down. 0 when every step worked.
int run_new(int argc, char** argv) {
  // --yes is recognised only as the last word. It is taken off the count here, so that the test
  // below sees at most one file name.
  bool yes = argc > 0 && !std::strcmp(argv[argc - 1], "--yes");
  if (yes) --argc;
  if (argc > 1) return kvo_cli::usage_error("too many arguments");
  // path stays empty when no file is given, and the rest of the method uses that as its test for a
  // new, unnamed diagram. With a file it holds the full path, which is later compared with the
  // name the window reports.
  std::string path;
  if (argc == 1 && !kvo_cli::model_file_argument(argv[0], &path)) return kvo_cli::kExitFailed;
  // A text file's model is read into a window of no file: it is saved under a name of its own.
  bool text = kvoDictIsTextFileName(path.c_str());
  // The length is checked before the host starts, so the message can name the exact size and
  // nothing has to be closed. A path of 259 bytes passes and one of 260 is refused.
  if (path.size() > kMaxModelPath)
    return kvo_cli::failure("the full path of " + std::string(argv[0]) + " is " +
                            std::to_string(path.size()) +
                            " bytes; a model file name holds at most " +
                            std::to_string(kMaxModelPath) + " (move or rename the file)");
  std::string creation = creation_text_for(path);
  kvo_host::Host host;
  if (!host.start()) return kvo_cli::failure(host.error());
  HWND window;
  std::string reason;
  {
    // The block limits the life of the progress line and the message collector to the opening of
    // the model. Both end before the report is printed, which is why the window and the reason are
    // declared outside it.
    struct stat info;
    // The size only decides whether the reading counts as a long job for the progress line. When
    // stat fails, big is false and the opening goes on, so that a missing file is reported by the
    // reading itself.
    bool big = !path.empty() && stat(path.c_str(), &info) == 0 &&
               info.st_size > kvo_cli::kLongModelFileBytes;
    kvo_cli::Progress progress(std::string("reading the model file ") + (argc ? argv[0] : ""),
                               nullptr, 0, big);
    kvo_cli::ReaderMessages messages;
    // A .KVX text is not named here: the window opens without a file, and the text is read into it
    // below. For a model file the creation text makes the window open that file.
    window = host.open_diagram(path.empty() || text ? nullptr : creation.c_str());
    // The reason is copied now, because the collector is gone at the end of the block while the
    // failure branches below still need it.
    reason = messages.reason();
    if (window && text && !kvo_cli::open_dict_text(window, path, yes, &reason)) {
      kvo_cli::report_unreadable_model(argv[0], reason);
      // The modified flag is cleared before the close, so that a half-read model does not make the
      // window ask about saving.
      SetWindowProp(window, kPropModified, 0);
      host.request_close(window);
      host.shutdown();
      return kvo_cli::kExitFailed;
    }
  }
  if (!window) {
    // With a file, what the reader said is preferred, and the host's error is used only when the
    // reader said nothing. Without a file there is no model to blame, so the host's error is
    // printed alone.
    if (!path.empty())
      kvo_cli::report_unreadable_model(argv[0], reason.empty() ? host.error() : reason);
    else
      kvo_cli::message(host.error());
    host.shutdown();
    return kvo_cli::kExitFailed;
  }
  // The version is read before the name is looked up, because the DBMS name printed below is asked
  // for together with its version.
  auto dbms = static_cast<DbmsId>(GetWindowProp(window, kPropDbms));
  int32_t version = KelvoGetDBMSVersion(window);
  const char* name = kvoGetFileName(window);
  int status = kvo_cli::kExitDone;
  // A window that opened is not yet proof that the file was read. First the window must report
  // exactly the path asked for; with no file given, path is empty and the window's name must be
  // empty too. Then a file version of 0 counts as a model that was not read. A .KVX text skips
  // both tests, since its window has no file and open_dict_text has already given its answer.
  if (!text && path != name) {
    kvo_cli::message("the diagram window did not take the model file " + path);
    status = kvo_cli::kExitFailed;
  } else if (!text && !path.empty() && kvoGetModelFileVersion(window) == 0) {
    kvo_cli::report_unreadable_model(argv[0], reason);
    status = kvo_cli::kExitFailed;
  }
  // Failures found after the opening leave here, before any line of the report reaches standard
  // output, so a script reading that output sees either the whole state or nothing.
  if (status != kvo_cli::kExitDone) {
    SetWindowProp(window, kPropModified, 0);
    host.request_close(window);
    host.shutdown();
    return status;
  }
  // The report is printed while the window is still open, since the lines below read its
  // properties. The count in brackets is taken from the library and is checked again after the
  // close, when it must be 0.
  std::printf("diagram window: set up (%d open)\n", kvoGetDiagramWindowCount());
  if (!path.empty()) print_model_file_counts(window);
  std::printf("target DBMS: %d (%s, version %d)\n", dbms, dbms_get_name(dbms, version), version);
  intptr_t repository = KelvoGetWindowProp(window, kPropRepository);
  std::printf("repository target: %s (%ld)\n", repository_name(repository),
              static_cast<long>(repository));
  intptr_t tool = KelvoGetWindowProp(window, kPropClientTool);
  const char* tool_name = kvoGetSysName(static_cast<int32_t>(tool));
  std::printf("client tool: %s (%ld)\n", tool_name ? tool_name : "unknown",
              static_cast<long>(tool));
  std::printf("model file: %s\n", *name ? name : "(none)");
  if (text) std::printf("dictionary text: %s\n", path.c_str());
  std::printf("modified: %s\n", GetWindowProp(window, kPropModified) ? "yes" : "no");

  // Closing is part of what this command tests. A refusal and a window still counted afterwards
  // are separate failures, and "closed" is printed only when neither happened.
  if (!host.request_close(window)) {
    status = kvo_cli::failure("the diagram window refused to close");
  } else if (kvoGetDiagramWindowCount() != 0) {
    status = kvo_cli::failure(std::to_string(kvoGetDiagramWindowCount()) +
                              " diagram windows are still counted after closing");
  } else {
    std::printf("closed\n");
  }
  // The shutdown is tried whatever the close gave, and its failure gives the last message.
  if (!host.shutdown()) status = kvo_cli::failure("the library did not shut down cleanly");
  return status;
}

// A version argument: a whole number from 0 to 99; false with the usage message printed.
bool parse_version(const char* text, long* version) {
  // The whole text must be a number: "12" gives 12, while "4a" stops at the letter, "100" is out
  // of range and an empty text fails the first test. The output is written even for a refused
  // text, so callers use it only after true.
  char* end = nullptr;
  *version = std::strtol(text, &end, 10);
  if (*text && !*end && *version >= 0 && *version <= 99) return true;
  kvo_cli::usage_error(std::string("bad version: ") + text +
                       " (a number from 0 to 99; kelvo targets lists each target's versions)");
  return false;
}

// Sets up one diagram window, targets the DBMS named (at the version given), prints each
// generation option as SGO_NAME=VALUE (the form --option takes) with what it switches, and
// the DBMS's key-clause, unique-option and options-dialog answers. 0 when every step
// worked, 2 for bad arguments.
int run_options(int argc, char** argv) {
  if (argc > 2) return kvo_cli::usage_error("too many arguments");
  // An id of 0 means that no target was given. The new window then keeps its own target, which is
  // read back below.
  DbmsId dbms = 0;
  if (argc >= 1 && !kvo_cli::parse_target(argv[0], &dbms)) return kvo_cli::kExitUsage;
  long version = 0;
  // The arguments are positional, so a version can be given only after a target. Both are checked
  // before the host starts, and a mistake therefore costs no start and needs no cleanup.
  if (argc == 2 && !parse_version(argv[1], &version)) return kvo_cli::kExitUsage;
  kvo_host::Host host;
  HWND window = host.start() ? host.open_diagram(nullptr) : nullptr;
  if (!window) {
    kvo_cli::message(host.error());
    host.shutdown();
    return kvo_cli::kExitFailed;
  }
  // The target is set before the version, since the version belongs to the target. argc, not the
  // number, tells whether a version was given, because 0 is a valid version.
  if (dbms) KelvoSetDBMS(window, dbms);
  if (argc == 2) KelvoSetDBMSVersion(window, static_cast<int32_t>(version));
  // Target and version are read back from the window instead of reusing the arguments, so the
  // output shows what is in force, defaults included.
  dbms = KelvoGetDBMS(window);
  int32_t current = KelvoGetDBMSVersion(window);
  std::printf("target DBMS: %d (%s, version %d)\n", dbms, dbms_get_name(dbms, current), current);
  // The option values are asked for by name, without a window argument, so they have to be read
  // after the target and version are set and while the window is still open. A setting shorter
  // than 32 characters is padded to that width, which lines up the meanings.
  for (const std::string& name : kvo_cli::option_names()) {
    std::string setting =
        name + "=" + std::to_string(SchemaGenGetOptionByName(name.c_str(), nullptr));
    std::printf("%-32s %s\n", setting.c_str(), kvo_cli::option_meaning(name));
  }
  std::printf("key clauses: %s\n", DBMS_Has_Primary_Key_Clause(dbms) ? "yes" : "no");
  std::printf("unique option: %s\n", DBMS_Has_Unique_Option(dbms) ? "yes" : "no");
  std::printf("options dialog: %d\n", dbms_schema_gen_dlg_template(dbms, current));
  // The window is closed before the shutdown, and a failure of either gives exit code 1 even
  // though the options were printed.
  int status = host.request_close(window) ? kvo_cli::kExitDone : kvo_cli::kExitFailed;
  if (!host.shutdown()) status = kvo_cli::kExitFailed;
  return status;
}

// Copies the file to standard output; false when it cannot be read.
bool print_file(const char* path) {
  // The file is read in binary mode and in blocks, so the script's line ends and any zero bytes
  // pass through unchanged.
  FILE* in = std::fopen(path, "rb");
  if (!in) return false;
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) std::fwrite(buffer, 1, n, stdout);
  std::fclose(in);
  // Standard output is buffered, so bytes still waiting may fail to be written only at the flush.
  // Its result is therefore the result of the copy.
  return std::fflush(stdout) == 0;
}

// Why the output file cannot be written, as far as its name shows; "" when nothing does.
std::string output_file_problem(const std::string& path) {
  // run_ddl calls this only after the generation has failed, to find words for the message; it
  // never stops a write beforehand. The tests go from the path itself to its folder and then to
  // the file's permissions, and the first one that fits gives the answer.
  struct stat info;
  if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return "it is a directory";
  size_t slash = path.rfind('/');
  // The folder is the part before the last slash: "a/b.sql" gives "a", "b.sql" gives the current
  // folder, and "/b.sql" needs its own case because the part before its slash is empty.
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  if (stat(folder.c_str(), &info) != 0) return "the folder " + folder + " does not exist";
  if (!S_ISDIR(info.st_mode)) return folder + " is not a folder";
  if (access(folder.c_str(), W_OK) != 0) return "the folder " + folder + " cannot be written";
  // A file that does not exist yet is no problem once its folder can be written, so write access
  // is tested only for an existing one.
  if (access(path.c_str(), F_OK) == 0 && access(path.c_str(), W_OK) != 0)
    return "the file cannot be written (check its permissions)";
  return "";
}

// The messages the library shows during a job go to standard error; a question is
// answered No, so that nothing waits for a user.
int print_message(HWND, LPCSTR text, LPCSTR, UINT style, void*) {
  // The low four bits of the style hold the kind of buttons. A question with an icon, such as
  // style 0x24, still gives 4, which is MB_YESNO. Other kinds of box get 0.
  kvo_cli::message(kvo_cli::without_cr(text));
  return (style & 0xF) == MB_YESNO ? IDNO : 0;
}

// The table count of MODEL when it is gen:N: 0 for any other model; -1, with the usage
// message printed, for a bad count.
long generated_model_tables(const char* model) {
  // Folds two results into one number: "gen:10" gives 10, a file name gives 0 and a bad count
  // gives -1. run_ddl must therefore test for a negative value before it takes 0 to mean a model
  // file.
  long tables = 0;
  return kvo_cli::generated_tables_argument(model, &tables) ? -1 : tables;
}

// Builds the model in a new diagram window, targets the DBMS, sets the options and writes
// the generated script into the output file, or onto standard output through a temporary
// file. 0 on success, 2 for bad arguments, 1 when a step failed.
int run_ddl(int argc, char** argv) {
  // The pointers are null until their argument is seen, and that is how the later steps tell a
  // missing argument from one that was given. They point into argv and stay valid for the whole
  // command.
  const char* model = nullptr;
  const char* target = nullptr;
  const char* version_text = nullptr;
  const char* out = nullptr;
  const char* save_options = nullptr;
  std::vector<kvo_cli::OptionSetting> options;
  for (int i = 0; i < argc; ++i) {
    std::string arg = argv[i];
    bool has_value = i + 1 < argc;
    // The missing value is caught here for all five options, so each branch below can step to the
    // next word without a test of its own. That next word is taken as the value even when it
    // starts with dashes.
    if ((arg == "--target" || arg == "--version" || arg == "--out" || arg == "--option" ||
         arg == "--save-options") &&
        !has_value)
      return kvo_cli::usage_error(arg + " needs a value");
    if (arg == "--target") {
      target = argv[++i];
    } else if (arg == "--version") {
      version_text = argv[++i];
    } else if (arg == "--out") {
      out = argv[++i];
      if (!*out) return kvo_cli::usage_error("--out names no output file (an empty argument)");
    } else if (arg == "--option") {
      kvo_cli::OptionSetting setting;
      // Each setting is checked while the arguments are read and kept in order. The settings are
      // applied only after the model is in the window, so if one option is given twice the later
      // value is set last.
      if (!kvo_cli::parse_option_setting(argv[++i], &setting)) return kvo_cli::kExitUsage;
      options.push_back(setting);
    } else if (arg == "--save-options") {
      save_options = argv[++i];
      if (!*save_options)
        return kvo_cli::usage_error("--save-options names no model file (an empty argument)");
    } else if (!model && arg.rfind("--", 0) != 0) {
      // The first word without a leading "--" is the model. A second such word, or an unknown
      // option, goes to the error below.
      model = argv[i];
    } else {
      return kvo_cli::usage_error("unexpected argument: " + arg);
    }
  }
  if (!model) return kvo_cli::usage_error("name the model (a model file or gen:N)");
  if (!target) return kvo_cli::usage_error("no --target given (kelvo targets lists them)");
  DbmsId dbms = 0;
  if (!kvo_cli::parse_target(target, &dbms)) return kvo_cli::kExitUsage;
  // Here -1 stands for no version given, because 0 is a version that parse_version accepts. The
  // tests for a version of at least 0 further down rely on this.
  long version = -1;
  if (version_text && !parse_version(version_text, &version)) return kvo_cli::kExitUsage;
  long tables = generated_model_tables(model);
  if (tables < 0) return kvo_cli::kExitUsage;
  std::string model_path;
  // The name is resolved before the host starts. From here on an empty model_path means a
  // generated model, and a filled one means a file to read.
  if (tables == 0 && !kvo_cli::model_file_argument(model, &model_path)) return kvo_cli::kExitFailed;

  kvo_host::Host host;
  HWND window = host.start() ? host.open_diagram(nullptr) : nullptr;
  if (!window) {
    kvo_cli::message(host.error());
    host.shutdown();
    return kvo_cli::kExitFailed;
  }
  int status = kvo_cli::kExitDone;
  // Target and version are set before the model arrives, so that a generated model is built for
  // the right DBMS from the start.
  KelvoSetDBMS(window, dbms);
  if (version >= 0) KelvoSetDBMSVersion(window, static_cast<int32_t>(version));
  if (!model_path.empty()) {
    if (!kvo_cli::read_model_file(window, model_path, model)) status = kvo_cli::kExitFailed;
    // A model file can change the window's target while it is read, so target and version are set
    // a second time. Without this the script could come out for the DBMS stored in the file.
    KelvoSetDBMS(window, dbms);
    if (version >= 0) KelvoSetDBMSVersion(window, static_cast<int32_t>(version));
  } else {
    // The progress line lives as long as this branch. The last argument turns on the long-job form
    // only above kLongJobTables.
    kvo_cli::Progress progress(
        "building the generated model of " + std::to_string(tables) + " tables", nullptr, 0,
        tables > kvo_cli::kLongJobTables);
    if (!KelvoBuildGeneratedModel(window, static_cast<int32_t>(tables)))
      status = kvo_cli::failure("the generated model could not be built");
  }
  // The handler goes in after the model has been read or built, so it covers the options, the
  // generation and the saving. It is taken out again before the window closes.
  kvoAutoOnMessageBox(&print_message, nullptr);
  for (const auto& [name, value] : options)
    if (!status) SchemaGenSetOptionByName(name.c_str(), value);
  // The steps from here on run only when the model is in place. Each one tests status again, so
  // the first failure skips the later work but still reaches the cleanup at the end.
  if (!status) {
    std::string path = out ? out : "";
    if (!out) {
      const char* folder = std::getenv("TMPDIR");
      // The generation writes to a named file, so a script meant for standard output goes through
      // a temporary one. mkstemp creates the file and puts the real name into path in place of the
      // six X.
      path = std::string(folder && *folder ? folder : "/tmp") + "/kelvo-ddl-XXXXXX";
      int fd = mkstemp(path.data());
      if (fd < 0) {
        // The message names only the folder, by cutting the path at its last slash:
        // /tmp/kelvo-ddl-XXXXXX is reported as /tmp. The path is then cleared, which tells the
        // cleanup below that there is no file to remove.
        status = kvo_cli::failure("no temporary file for the script in " +
                                  path.substr(0, path.rfind('/')) +
                                  " (set TMPDIR to a folder you can write)");
        path.clear();
      } else {
        // Only the name is needed from here on, since the generation opens the file by that name.
        // The file is tracked at once, so an interruption during a long generation does not leave
        // it behind.
        close(fd);
        kvoTempFileTrack(path.c_str());  // removed when the command is interrupted
      }
    }
    int32_t entities = 0, attributes = 0, relationships = 0;
    // The counts are needed before the generation, because the number of tables goes into the
    // progress text and decides whether the job counts as long. The other two counts are required
    // by the call but not used.
    kvoGetModelCounts(window, &entities, &attributes, &relationships);
    // A mode whose writer is not there yet would give an empty script: say so instead.
    if (!status && SchemaGenWriterMissing(dbms) == kSchemaWriterAccessBasic)
      status = kvo_cli::failure(std::string("an Access Basic script cannot be written yet; "
                                            "--option SGO_SQL_MODE=1 writes SQL DDL for ") +
                                get_dbms_name(dbms));
    // The block ends the progress line and the collecting of messages before the result is checked
    // and the script is printed, so neither mixes with the script on standard output.
    if (!status) {
      kvo_cli::Progress progress("writing the DDL of " + std::to_string(entities) + " tables",
                                 nullptr, 0, entities > kvo_cli::kLongJobTables);
      // What the generation says is printed once it has written the file.
      kvo_cli::ReaderMessages messages;
      // Only a result of 1 counts as written. On failure the collected messages are not shown, and
      // output_file_problem looks for a reason in the path; when it finds none, the message falls
      // back to a failed write.
      if (SchemaGenToFile(path.c_str(), 6000, nullptr, nullptr) != 1) {
        // The library's own text speaks of a report file; the reason is told here.
        std::string problem = output_file_problem(path);
        status = kvo_cli::failure(
            "cannot write the output file " + path + ": " +
            (problem.empty() ? "the write failed (check the disk has room)" : problem));
      } else {
        for (const std::string& text : messages.texts()) kvo_cli::message(text);
      }
    }
    // A pipe or a device shows no size: only a file's emptiness can be seen.
    struct stat written;
    // A script of no bytes is treated as a failure even though the generation reported success.
    // The test is limited to regular files, so that --out /dev/null or a named pipe, whose size
    // reads as 0, is not refused.
    if (!status && stat(path.c_str(), &written) == 0 && S_ISREG(written.st_mode) &&
        written.st_size == 0)
      status = kvo_cli::failure(std::string("the script for ") + get_dbms_name(dbms) + " is empty");
    // Set again after the block in which ReaderMessages collected the texts, so that the messages
    // of the saving below go to standard error once more.
    kvoAutoOnMessageBox(&print_message, nullptr);
    if (!status && !out && !print_file(path.c_str()))
      status = kvo_cli::failure("cannot copy the script onto standard output");
    // The temporary file is removed after a failed generation or copy as well. It is deleted first
    // and dropped from the tracked names second, so an interruption between the two still finds it
    // listed. A file given with --out is left alone.
    if (!out && !path.empty()) {
      std::remove(path.c_str());
      kvoTempFileForget(path.c_str());
    }
    // The options the script was written with become the model's schema report.
    if (!status && save_options) {
      std::string error;
      // Storing comes before saving, because the saved model has to contain the report. Both
      // happen only after the script was written, so a failed generation saves no model.
      if (!ReportStoreSchemaOptions(window))
        status = kvo_cli::failure("the options could not be stored with the model");
      else if (!save_model_as(host, window, save_options, false, &error))
        status = kvo_cli::failure(error);
    }
  }
  kvoAutoOnMessageBox(nullptr, nullptr);
  // The window is asked to close and the host is shut down whatever happened before. The first
  // failure decides the exit code, and a failure here counts only when all went well until then.
  if (!host.request_close(window)) status = status ? status : kvo_cli::kExitFailed;
  if (!host.shutdown()) status = status ? status : kvo_cli::kExitFailed;
  return status;
}

// An unknown command: the nearest commands and where the list is; a usage error.
int unknown_command(const char* name) {
  // The names are copied from the table on each call, so a command added there is also offered as
  // a suggestion without any change here.
  std::vector<std::string> names;
  for (const CommandHelp& c : kCommands) names.emplace_back(c.name);
  // The command name is cleared before the message. When the call comes from run_help, main has
  // already set it to "help", while a call from main itself comes before any name is set; clearing
  // makes both print alike.
  kvo_cli::set_command(nullptr);
  kvo_cli::message(std::string("unknown command: ") + name +
                   kvo_cli::did_you_mean(kvo_cli::nearest_names(name, names)) +
                   "; kelvo help lists the commands");
  return kvo_cli::kExitUsage;
}

// The list of commands, and the options every command takes.
void print_command_list(FILE* out) {
  // The stream is the caller's choice: main sends the list to standard error when no command was
  // given and to standard output when help was asked for. A name is padded to 11 characters, and a
  // longer one pushes its own summary to the right.
  std::fprintf(out, "usage: kelvo COMMAND [ARGS]\n\ncommands:\n");
  for (const CommandHelp& c : kCommands) std::fprintf(out, "  %-11s %s\n", c.name, c.summary);
  std::fprintf(out,
               "\nkelvo help COMMAND, or kelvo COMMAND --help, shows a command's usage, options "
               "and an example.\n"
               "Every command also takes --quiet (no progress line) and --help (-h); "
               "kelvo --version shows the versions.\n"
               "Exit codes: 0 done; 1 the job failed, found what it looks for, was refused, or "
               "an input could not be read; 2 a usage error.\n");
}

int run_help(int argc, char** argv) {
  if (argc > 1) return kvo_cli::usage_error("too many arguments");
  // Without a name the list is printed and the exit code is 0, unlike a bare kelvo, which prints
  // the same list as a usage error.
  if (argc == 0) {
    print_command_list(stdout);
    return kvo_cli::kExitDone;
  }
  // The name is looked up in the same table that main uses, so help knows exactly the commands
  // that can be run, help included. "kelvo help ddl" and "kelvo ddl --help" end in the same
  // print_command_help call.
  const CommandHelp* command = kvo_cli::find_command(argv[0]);
  if (!command) return unknown_command(argv[0]);
  kvo_cli::print_command_help(*command, true);
  return kvo_cli::kExitDone;
}

}  // namespace

namespace kvo_cli {

// Matches the whole name, letter case included, and returns null when there is none; abbreviations
// are not accepted. The pointer leads into the constant table, so it stays valid for the whole run
// and must not be freed.
const CommandHelp* find_command(const char* name) {
  for (const CommandHelp& c : kCommands)
    if (!std::strcmp(name, c.name)) return &c;
  return nullptr;
}

// Prints the usage line, the options in two columns and the example, from one table entry. The
// synopsis must not be null, though it may be empty, as for targets, where the blank before it is
// left out. Options and example may be null.
void print_command_help(const CommandHelp& command, bool to_stdout) {
  FILE* out = to_stdout ? stdout : stderr;
  std::fprintf(out, "usage: kelvo %s%s%s\n  %s\n", command.name, *command.synopsis ? " " : "",
               command.synopsis, command.summary);
  // The two options that main handles itself are added to each command's own, so the table does
  // not repeat them. They follow directly, so a command's text has to end in a line feed or its
  // last option would run into --quiet.
  std::string options = command.options ? command.options : "";
  options += "--quiet\tno progress line\n--help, -h\tthis help\n";
  std::fprintf(out, "\noptions:\n");
  // A first pass over the lines finds the longest option, so that the second can line up the
  // explanations. A line is "option, tab, explanation, line feed"; one without its tab would take
  // the tab of a later line and spoil the width.
  size_t width = 0;
  for (size_t at = 0, end; (end = options.find('\n', at)) != std::string::npos; at = end + 1)
    width = std::max(width, options.find('\t', at) - at);
  for (size_t at = 0, end; (end = options.find('\n', at)) != std::string::npos; at = end + 1) {
    size_t tab = options.find('\t', at);
    // The star in the format takes the width from the argument list. For the line "--out FILE\tthe
    // file" the tab is at offset 10, so the first ten characters are the option and the rest up to
    // the line feed is the explanation.
    std::fprintf(out, "  %-*s  %s\n", static_cast<int>(width), options.substr(at, tab - at).c_str(),
                 options.substr(tab + 1, end - tab - 1).c_str());
  }
  if (command.example) std::fprintf(out, "\nexample:\n  %s\n", command.example);
}

}  // namespace kvo_cli

namespace {

// The library's version and the model-file versions it reads and writes.
void print_versions() {
  std::printf("kelvo %s\n", kvoLibraryVersion());
  std::string read;
  // Joins neighbouring versions into ranges. If versions 1, 2, 3 and 5 can be read and 5 is the
  // one written, the first range grows to 3, v jumps there, 4 is skipped, and the text becomes "1
  // to 3, 5".
  for (int32_t v = 1; v <= kvoModelFileVersionWritten(0); ++v) {
    if (!kvoModelFileVersionRead(v)) continue;
    int32_t last = v;
    while (kvoModelFileVersionRead(last + 1)) ++last;
    if (!read.empty()) read += ", ";
    read += last > v ? std::to_string(v) + " to " + std::to_string(last) : std::to_string(v);
    // The loop goes on after the end of the range just printed; without the jump, each version
    // inside it would start a range of its own.
    v = last;
  }
  std::printf("model files read: versions %s\n", read.c_str());
  std::printf("model files written: version %d (the previous version %d with --previous)\n",
              kvoModelFileVersionWritten(0), kvoModelFileVersionWritten(1));
}

// Used for the first word and for the words after a command, so both spellings work in either
// place.
bool is_help(const char* arg) { return !std::strcmp(arg, "--help") || !std::strcmp(arg, "-h"); }

}  // namespace

int main(int argc, char** argv) {
  // With no command the list goes to standard error and the exit code is 2, so that a script which
  // lost its arguments does not take the list for output.
  if (argc < 2) {
    print_command_list(stderr);
    return kvo_cli::kExitUsage;
  }
  // Help and version are tested before the command lookup, because neither is an entry in the
  // table.
  if (is_help(argv[1])) {
    print_command_list(stdout);
    return kvo_cli::kExitDone;
  }
  if (!std::strcmp(argv[1], "--version")) {
    print_versions();
    return kvo_cli::kExitDone;
  }
  // The command must be the first word: a --quiet in front of it would be looked up as a command
  // and refused. An unknown name ends here, before any signal handling is set up.
  const CommandHelp* command = kvo_cli::find_command(argv[1]);
  if (!command) return unknown_command(argv[1]);
  // An interrupted command leaves none of its temporary files behind.
  kvoRemoveTempFilesOnSignal();
  // The name comes from the table entry and is set before the command runs, so it is already known
  // when the command reports its first error.
  kvo_cli::set_command(command->name);
  // --quiet and --help are every command's own; the rest goes to the command.
  std::vector<char*> args;
  // A help word anywhere after the command wins over the rest of the line: the help is printed and
  // the command does not run, even if the word stands where an option's value is expected. --quiet
  // is taken out here too, so the commands never see it.
  for (int i = 2; i < argc; ++i) {
    if (is_help(argv[i])) {
      kvo_cli::print_command_help(*command, true);
      return kvo_cli::kExitDone;
    }
    if (!std::strcmp(argv[i], "--quiet"))
      kvo_cli::set_quiet(true);
    else
      args.push_back(argv[i]);
  }
  // The null pointer at the end gives the commands the same form of list as main gets, with the
  // entry after the last argument null. It is not counted, hence the size less one: "kelvo dump
  // a.kv1 --quiet" calls the command with a count of 1. The vector outlives the call, so the
  // pointers stay valid while the command runs.
  args.push_back(nullptr);
  return command->run(static_cast<int>(args.size()) - 1, args.data());
}
