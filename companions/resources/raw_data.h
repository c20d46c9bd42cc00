// Raw-data resources (type 10) of the resource library: blocks of bytes fetched by id.
#pragma once

#include <cstddef>

constexpr int kResourceRawData = 10;

// The bytes of raw-data resource id and their number; null (size 0) when there is none.
const unsigned char* res_raw_data(int id, size_t* size);

// Registers the raw-data lookup (the trigger purposes, the dictionary layouts and the
// report templates under resource kind 10) once; true.
bool res_raw_data_registered();
