#pragma once
// Commands of the log detail window's buttons.
#include "tv/data/types.h"

inline constexpr ushort cmNextRecord = 3333;
inline constexpr ushort cmPrevRecord = 3334;
inline constexpr ushort cmGotoRecord = 3335;
inline constexpr ushort cmFirstRecord = 3336;
inline constexpr ushort cmLastRecord = 3337;
