// Context help as the dialog framework asks for it: the context-help module keeps the
// help topics and calls the help engine (KelvoDisplayContextHelp: 0 when no help is
// shown; kind 3 with id 0 asks for the topic of the dialog the window belongs to).
#pragma once

#include "foundation/context_help.h"
