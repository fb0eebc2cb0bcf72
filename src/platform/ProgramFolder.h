#pragma once

#include <QString>

namespace orvane {

// The folder of the running executable, without a trailing "/" except at the root ("/").
QString ProgramFolder();

// Tests stand the program in another folder with this; an empty text restores the real one.
void setProgramFolderForTesting(const QString& folder);

}  // namespace orvane
