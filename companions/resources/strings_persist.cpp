// Texts of the model file: opening, saving, the file dialogs and the load messages.
#include "companions/resources/resources.h"

namespace {

// Registers the texts for opening, saving and choosing files. The filter rows hold a description
// and a pattern, each closed by a bar, so 58 shows "Model files (*.KV1)" and matches *.KV1; a lost
// bar would break the pairing. Rows ending in a colon and a blank leave room for a name after
// them, and 2570 and 2571 go before and after one. The formats fix their arguments: 2567 takes a
// string and then an unsigned long, 2721 three strings.
const ResString kRows[] = {
    {3, "The file cannot be created; it is skipped: "},
    {7, "The file exists. Replace it? "},
    {42, "Choose the rule of the column %s.%s:"},
    {45, "The file is read-only. Open it anyway?"},
    {46, "The file is read-only and cannot be written: "},
    {58, "Model files (*.KV1)|*.KV1|"},
    {84, "Folders|*.dbf|"},
    {89, "Bitmaps (*.BMP)|*.BMP|"},
    {191, "Process model files (*.MPS)|*.MPS|"},
    {192, "SQL scripts (*.SQL)|*.SQL|"},
    {100, "The model file is read-only; changes cannot be saved to it. Open it anyway? "},
    {193, "Dictionary text files (*.KVX)|*.KVX|"},
    {196, "Model files, previous version (*.KV1)|*.KV1|"},
    {618, "PowerBuilder libraries (*.PBL)|*.PBL|"},
    {619, "Choose a PowerBuilder library"},
    {2566, "The model file cannot be opened for writing: "},
    {2567, "The model file %s could not be written completely (%lu bytes were written)."},
    {2265, "A column of this old model names more than one rule; a column keeps one."},
    {2266, "The role name of an attribute is in use in its entity and was dropped: "},
    {2568, "Note"},
    {2569, "Text"},
    {2570, "The file "},
    {2571, " was written by a version that cannot be read by this "},
    {2656, "The old model file could not be kept as a backup. Save without a backup?"},
    {2697, "The file type cannot be opened: "},
    {2700, "The file does not exist: "},
    {2701, "Open"},
    {2702, "Save As"},
    {2705, "Relationships left out because an end entity is missing: "},
    {2704, "There is no such folder: %s"},
    {2706, "The model file is damaged and was not opened: "},
    {2721, "The model file %s was not opened: in %s, %s."},
    {2722, "The model was not saved to %s, which is left as it was: %s."},
    {2723, "The model file cannot be opened: "},
    {2724, "The name of a dropped file is longer than 256 characters; it was not opened: "},
    {2989, "All files (*.*)|*.*|"},
    {2990, "Progress schema files (*.DF)|*.DF|"},
    {2991, "Process-model exchange files (*.DQX)|*.DQX|"},
    {3040, "the overwrite question"},
    {3111, "Template files (*.KVT)|*.KVT|"},
    {3112, "The template file does not exist: "},
    {3115, "Save the model in the previous version's format?"},
    {3131, "Access databases (*.MDB)|*.MDB|"},
    {3132, "Export files (*.ZAX)|*.ZAX|"},
};

// The limit of 256 characters in 2724 is plain text, not a placeholder, so it does not follow a
// limit changed in code. Ids 58 and 196 share the pattern *.KV1 and differ only in their
// description.
const ResStringTable kTable(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace
