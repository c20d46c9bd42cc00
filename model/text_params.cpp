// Display-parameter records of names and phrases.
#include "model/text_params.h"

#include "foundation/memory.h"

TextParams* TextParamsNew(int kind) {
  auto* params = static_cast<TextParams*>(mem_alloc(MEM_MOVEABLE_ZEROINIT, sizeof(TextParams)));
  if (params) TextParamsInitForKind(params, kind);
  return params;
}

TextParams* TextParamsNewForString(int slot) { return TextParamsNew(slot); }

void TextParamsInitForKind(TextParams* params, int kind) {
  if (!params) return;
  params->font_index = -1;
  params->second_index = -1;
  params->color_index = 0;
  params->kind = kind;
}

void TextParamsFree(TextParams* params) {
  if (!params) return;
  mem_free(params->string);
  mem_free(params);
}

hstring GetTextParamsStringHandle(const TextParams* params) {
  return params ? params->string : nullptr;
}

void TextParamsSetString(TextParams* params, hstring string) {
  if (params) params->string = string;
}
