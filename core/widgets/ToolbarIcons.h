#pragma once
// Toolbar pictograms painted by the program: the same on every desktop, and
// far cheaper at start than looking icons up in the desktop's icon theme.
#include <QIcon>

namespace vm {

enum class ToolbarIcon { Club, Players, Addresses, Referees, NewSheet, Sheets, Season, MatchReport, Update,
                         Backup, Info, Manual, Help, Quit };

QIcon toolbarIcon(ToolbarIcon kind, int size = 26);

} // namespace vm
