#pragma once

#include <QString>

namespace orvane {

// The home folder: where the parameter file, the index file and the volume folders lie. One
// per-user setting names it (section "Settings", key HomeFolder); without it the program's own
// folder serves. The setting is read afresh on every call, never cached, so a folder chosen with
// ChooseHomeFolder takes effect at once for whoever reads it next.
//
// None of these has a guard: failures of the settings store or the picker go to the caller.

// The folder the two data files are looked for in: the setting (or the program's folder when
// there is none) with one trailing "/" removed. "/srv/catalogue/" gives "/srv/catalogue", and
// "/" gives "", so the files are then looked for at "/norvaviewer.txt".
QString GetHomeFolder();

// The stored value exactly as it stands, or "" when there is none.
QString GetHomeFolderSetting();

// Stores the folder as the new setting. Raises the store's failure when the settings file
// cannot be written; the old value then stays.
void SaveHomeFolder(const QString& folder);

// The modal folder picker, opening in startFolder (the picker's own choice when it is empty).
// Returns the chosen folder with one trailing "/", or "" when the user cancels. The event pump
// runs once after the picker closes, so the area it covered repaints.
QString BrowseForFolder(const QString& title, const QString& startFolder = QString());

// The "sethome" command: picks a folder and saves it unless the pick came back blank. Shows no
// message; nothing already loaded is loaded again.
void ChooseHomeFolder();

}  // namespace orvane
