// Texts of the key and relationship inference after an import: its two questions, the
// status lines, the import-log lines and the report labels.
#include "companions/resources/resources.h"

namespace {

const ResString kRows[] = {
    {148,
     "Some of the imported tables already have foreign keys.\nCreate relationships for the "
     "imported tables anyway?"},
    {149,
     "Some of the imported tables already have primary keys.\nCreate primary keys from the "
     "unique indexes of the tables without one?"},
    {150, "Relationships inferred"},
    {151, "Primary keys inferred"},
    {3086, "Inferring the primary key of %s"},
    {3087, "Primary key inferred for table "},
    {3088, "Relationship inferred from %s to %s\r\n"},
    {3089, "Inferring the relationships of %s"},
    {3090, "Removing redundant relationships"},
};

const ResStringTable kTable(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace
