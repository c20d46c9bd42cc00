// What the indexes ask of the schema generator before it provides it: reading the width
// and decimals of a datatype text such as "NUMERIC(10,2)".
#pragma once

#include "kelvo/dbms.h"

// Parses "(w[,d])" of the datatype into width and decimals (0 when absent); 1 on success.
// The stand-in is a weak definition that the generator's own replaces when it links in.
// stand-in: schemagen
int datatype_get_width_dec(const char* datatype, int* width, int* decimals, DbmsId dbms, int cut);
