#include "catalogue/HomeFolder.h"

#include <QCoreApplication>

#include "platform/Blanks.h"
#include "platform/Desktop.h"
#include "platform/ProgramFolder.h"
#include "platform/Reports.h"
#include "platform/SettingsStore.h"

namespace orvane {

namespace {

const QString& section() {
    static const QString name = QStringLiteral("Settings");
    return name;
}

}  // namespace

QString GetHomeFolder() {
    // The key's spelling differs from the writer's on purpose: the store ignores case.
    QString folder =
        SettingsStore().read(section(), QStringLiteral("Homefolder")).value_or(ProgramFolder());
    if (folder.endsWith(u'/')) {
        folder.chop(1);
    }
    return folder;
}

QString GetHomeFolderSetting() {
    return SettingsStore().read(section(), QStringLiteral("HomeFolder")).value_or(QString());
}

void SaveHomeFolder(const QString& folder) {
    SettingsStore().write(section(), QStringLiteral("HomeFolder"), folder);
}

QString BrowseForFolder(const QString& title, const QString& startFolder) {
    QString folder = desktop().pickFolder(reportWindow(), title, startFolder);
    QCoreApplication::processEvents();
    if (folder.isEmpty()) {
        return {};
    }
    if (!folder.endsWith(u'/')) {
        folder += u'/';
    }
    return folder;
}

void ChooseHomeFolder() {
    const QString folder = BrowseForFolder(QStringLiteral("Select Document folder"));
    if (!isBlank(folder)) {
        SaveHomeFolder(folder);
    }
}

}  // namespace orvane
