/*
 * Numbers that travel in an event's message.command, plus the help contexts. Commands and
 * broadcasts share one number space here, so a new value must differ from both groups.
 */
#pragma once
// Standard commands and help contexts.
#include "tv/data/types.h"

constexpr ushort cmValid = 0;
constexpr ushort cmQuit = 1;
constexpr ushort cmError = 2;
constexpr ushort cmMenu = 3;
constexpr ushort cmClose = 4;
constexpr ushort cmZoom = 5;
constexpr ushort cmResize = 6;
constexpr ushort cmNext = 7;
constexpr ushort cmPrev = 8;
constexpr ushort cmHelp = 9;
constexpr ushort cmOK = 10;
constexpr ushort cmCancel = 11;
constexpr ushort cmYes = 12;
constexpr ushort cmNo = 13;
// TDialog sends this as a broadcast when Enter is pressed, although it is numbered among the
// commands.
constexpr ushort cmDefault = 14;

// Broadcasts.
constexpr ushort cmReceivedFocus = 50;
constexpr ushort cmReleasedFocus = 51;
constexpr ushort cmCommandSetChanged = 52;
constexpr ushort cmScrollBarChanged = 53;
constexpr ushort cmScrollBarClicked = 54;
constexpr ushort cmSelectWindowNum = 55;
constexpr ushort cmListItemSelected = 56;

constexpr ushort hcNoContext = 0;
constexpr ushort hcDragging = 1;
