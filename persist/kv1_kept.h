// Sections of a model file whose owners are not part of the library yet, kept as the bytes
// read and written back unchanged on save, so that opening and saving a file loses none of
// them: the client tool's display-format and edit-style lists and each column's client block
// (with its display-format and edit-style references). Each reader steps over its section by
// the section's own form, so a file is called damaged only when its bytes break that form.
// Once an owner is built it reads its section itself and its kept bytes go.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/uds_stream.h"
#include "kelvo/win_types.h"
#include "model/model_records.h"
#include "persist/kv1_io.h"

// The model-level sections kept.
enum Kv1KeptSection : int { KV1_KEPT_DISPLAY_FORMATS = 0, KV1_KEPT_EDIT_STYLES, KV1_KEPT_SECTIONS };

// A load starts with nothing kept; what the readers keep is given to the window when the
// load succeeds (replacing what it kept before) and dropped when it fails.
void Kv1KeptLoadBegin(void);
void Kv1KeptLoadEnd(HWND window, bool ok);

// Readers, during a load. Each reads its section whole, keeping its bytes; false when the
// file fails (cut short, or a count beyond what it holds).
// The display-format or edit-style list (a table).
bool Kv1KeptReadTable(Kv1In* in, UdsStream* s, Kv1KeptSection section);
// A column's client block after its presence word (present: the word was not 0), into
// bytes (presence word included); Kv1KeptAttachColumn gives them to the column read.
bool Kv1KeptReadClientBlock(Kv1In* in, bool present, std::vector<unsigned char>* bytes);
void Kv1KeptAttachColumn(const AttributeRecord* att, std::vector<unsigned char>* bytes);
// Writers, during a save of the current window (previous: in the previous version's
// form). Each writes what was kept when that form is the one it was read in, else the
// section's empty form.
int Kv1KeptWriteTable(intptr_t file, UdsStream* s, Kv1KeptSection section);
int Kv1KeptWriteClientBlock(intptr_t file, const AttributeRecord* att);
// Whether the column has a kept client block to write (cheap while no load kept one).
bool Kv1KeptColumnHasBlock(const AttributeRecord* att);

// Gives the window a section or a column's client block (the presence word included) as if a file
// of the current form had held it; how files with such sections are made while their owners are not
// built.
void Kv1KeptSetSection(HWND window, Kv1KeptSection section, std::vector<unsigned char> bytes);
void Kv1KeptSetColumn(HWND window, const AttributeRecord* att, std::vector<unsigned char> bytes);
