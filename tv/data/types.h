#pragma once
// Basic integer names of the view layer.
#include <cstdint>

using ushort = unsigned short;
using uchar = unsigned char;
using uint = unsigned int;
using ccIndex = int;
