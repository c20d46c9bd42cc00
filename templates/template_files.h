// The base folder of the file macros' names.
#pragma once

// Names the script file that schema generation is writing (null: none); file names in
// templates are then looked for in its folder instead of the current directory.
void TmplSetScriptFolder(const char* script_path);
