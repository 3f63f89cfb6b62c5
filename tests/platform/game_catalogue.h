/*
 * Holds two constant tables that share one set of ids in the same order, one giving each game's
 * executable and the other its install folder. The id is the only link between them, and scan
 * results are compared as ids, so a changed id has to change in both tables.
 */
#pragma once
// The web UI's ten catalogue games as the game commands receive them: executables for the
// running-game detector, install folders for the scanner's hints.

#include <vector>

#include "detection/game_target.h"
#include "scanners/game_install_target.h"

namespace zephion::testing {

// Names are bare files with their extension. Minecraft's is javaw.exe, the general Java launcher,
// so that name alone does not tell the game from another Java program.
inline const std::vector<GameTarget> kCatalogueGames = {
    {"lol", "League of Legends.exe"},
    {"cs2", "cs2.exe"},
    {"valorant", "VALORANT-Win64-Shipping.exe"},
    {"fortnite", "FortniteClient-Win64-Shipping.exe"},
    {"minecraft", "javaw.exe"},
    {"gtav", "GTA5.exe"},
    {"apex", "r5apex.exe"},
    {"rocketleague", "RocketLeague.exe"},
    {"wow", "Wow.exe"},
    {"warframe", "Warframe.x64.exe"},
};

// A hint is a place to look, not evidence: the scan over empty drives is given this whole table
// and must still return no ids.
inline const std::vector<GameInstallTarget> kCatalogueHints = {
    {"lol", "C:\\Riot Games\\League of Legends"},
    {"cs2", "C:\\Program Files (x86)\\Steam\\steamapps\\common\\Counter-Strike Global Offensive"},
    {"valorant", "C:\\Riot Games\\VALORANT"},
    {"fortnite", "C:\\Program Files\\Epic Games\\Fortnite"},
    {"minecraft", "C:\\Program Files (x86)\\Minecraft Launcher"},
    {"gtav", "C:\\Program Files (x86)\\Steam\\steamapps\\common\\Grand Theft Auto V"},
    {"apex", "C:\\Program Files (x86)\\Steam\\steamapps\\common\\Apex Legends"},
    {"rocketleague", "C:\\Program Files (x86)\\Steam\\steamapps\\common\\rocketleague"},
    {"wow", "C:\\Program Files (x86)\\World of Warcraft\\_retail_"},
    {"warframe", "C:\\Program Files (x86)\\Steam\\steamapps\\common\\Warframe"},
};

}  // namespace zephion::testing
