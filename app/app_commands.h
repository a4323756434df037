#pragma once
// Command numbers of the menu items and of the menu switch.
#include "tv/platform/commands.h"

constexpr ushort cmAbout = 103;
constexpr ushort cmAnalyze = 105;
constexpr ushort cmLogSummary = 109;
constexpr ushort cmEraseLog = 110;
constexpr ushort cmForgetTree = 111;
constexpr ushort cmPrintLog = 125;
constexpr ushort cmPrintLogSummary = 126;
constexpr ushort cmPrintPathSummary = 127;
constexpr ushort cmDirByFiles = 133;
constexpr ushort cmDirByBytes = 134;
constexpr ushort cmDirGrowth = 139;
constexpr ushort cmDirBySubtree = 140;
constexpr ushort cmLogDetail = 135;
constexpr ushort cmGraphFreeSpace = 136;
constexpr ushort cmGraphTotalFiles = 137;
constexpr ushort cmGraphTotalDirs = 138;
constexpr ushort cmManual = 142;
constexpr ushort cmShell = 150;
// Broadcast to the menu bar; infoInt carries the index of the menu to show.
constexpr ushort cmSwitchMenu = 5632;

// Help contexts of the menu items and of the views the shell owns.
constexpr ushort hcAbout = 1003;
constexpr ushort hcAnalyze = 1004;
constexpr ushort hcLogDetail = 1006;
constexpr ushort hcLogSummary = 1007;
constexpr ushort hcEraseLog = 1008;
constexpr ushort hcForgetTree = 1010;
constexpr ushort hcDirByFiles = 1012;
constexpr ushort hcDirByBytes = 1013;
constexpr ushort hcDirGrowth = 1022;
constexpr ushort hcDirBySubtree = 1011;
constexpr ushort hcGraphFreeSpace = 1015;
constexpr ushort hcGraphTotalFiles = 1016;
constexpr ushort hcGraphTotalDirs = 1017;
constexpr ushort hcPrintLog = 1019;
constexpr ushort hcPrintLogSummary = 1020;
constexpr ushort hcPrintPathSummary = 1021;
constexpr ushort hcFilePrompt = 1025;
constexpr ushort hcQuit = 1026;
constexpr ushort hcShell = 1027;
constexpr ushort hcDeskTop = 1030;
