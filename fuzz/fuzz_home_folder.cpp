// HomeFolder values on their way to a document: saved by SaveHomeFolder and read back, turned
// into a location with a volume text and joined with a relative path, then looked up on disk.
//
// Input: a selector byte, then the home folder value, the volume text and the relative path,
// separated by NUL bytes. Properties:
//   - the store gives back exactly what was saved, and the rest of the settings file survives;
//   - GetHomeFolder is the value with one trailing "/" removed;
//   - a relative path that isSafeRelativePath accepts never climbs out of its location;
//   - a file that locateDocumentFile finds is a file, inside the location.

#include "FuzzSupport.h"

#include <QDir>
#include <QFile>

#include "catalogue/DocumentLocation.h"
#include "catalogue/HomeFolder.h"
#include "platform/Failure.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"

using namespace orvane;

namespace {

const QByteArray kOtherContent =
    "; kept by hand\n[Window]\nGeometry=\"@ByteArray(\\x1\\xd9\\xd0)\"\n\n[Settings]\n"
    "Other = untouched value\nHomeFolder=/old/\n[Last]\nk=v\n";

QString root() {
    return fuzz::scratchFolder() + u"/root";
}

QStringList settingsLinesWithout(const QString& path, QStringView key) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QStringList kept;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        if (!text.startsWith(key, Qt::CaseInsensitive) && !text.isEmpty()) {
            kept.append(text);
        }
    }
    return kept;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialise(argc, argv);
    // A small catalogue tree to look documents up in, with names in other letter cases.
    for (const char* file : {"/1/Docs/Sheet-SDS-GHS-1.rtf", "/1/a.pdf", "/2/DOCS/b.HTM",
                             "/home/3/x.rtf", "/secret.txt"}) {
        const QString path = root() + QString::fromLatin1(file);
        QDir().mkpath(path.section(u'/', 0, -2));
        fuzz::writeBytes(path, "x");
    }
    setProgramFolderForTesting(root());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    const QList<QByteArray> parts = fuzz::bytesOf(data + 1, size - 1).toByteArray().split('\0');
    const auto part = [&](qsizetype k) {
        return k < parts.size() ? QString::fromUtf8(parts[k]) : QString();
    };
    // Most values are kept under the scratch root so the look-up stays on our small tree.
    const QString value = (data[0] & 1) != 0 ? part(0) : root() + u'/' + part(0);
    const QString volume = part(1);
    const QString relative = part(2);

    const QString settings = SettingsStore::defaultPath();
    QDir().mkpath(settings.section(u'/', 0, -2));
    fuzz::writeBytes(settings, kOtherContent);
    const QStringList before = settingsLinesWithout(settings, u"HomeFolder");

    try {
        SaveHomeFolder(value);
    } catch (const Failure& f) {
        fuzz::broken("SaveHomeFolder failed", QString::number(f.number) + u' ' + value);
    }
    if (GetHomeFolderSetting() != value) {
        fuzz::broken("the stored value did not read back",
                     value + u"\nread " + GetHomeFolderSetting());
    }
    if (settingsLinesWithout(settings, u"HomeFolder") != before) {
        fuzz::broken("saving the home folder changed other settings", value);
    }
    QString expectedHome = value;
    if (expectedHome.endsWith(u'/')) {
        expectedHome.chop(1);
    }
    if (GetHomeFolder() != expectedHome) {
        fuzz::broken("GetHomeFolder", value + u"\ngave " + GetHomeFolder());
    }

    const QString location = lowVolumeLocation(GetHomeFolderSetting(), ProgramFolder(), volume);
    const QString full = joinFullPath(location, relative);
    (void)missingFileMessage(location, relative);
    (void)insertedVolumeLocation(ProgramFolder(), volume);
    (void)volumePromptText(volume);

    if (isSafeRelativePath(relative)) {
        const QString inside = QDir::cleanPath(u"/base/" + portableRelativePath(relative));
        if (inside != u"/base" && !inside.startsWith(u"/base/")) {
            fuzz::broken("a safe relative path climbs out", relative + u"\nto " + inside);
        }
    }
    const QString cleanLocation = QDir::cleanPath(location);
    if (location.startsWith(root()) && cleanLocation.startsWith(root())) {
        const QString found = locateDocumentFile(location, relative);
        if (!found.isEmpty() && (!QFileInfo(found).isFile() ||
                                 !QDir::cleanPath(found).startsWith(cleanLocation + u'/'))) {
            fuzz::broken("locateDocumentFile", location + u" + " + relative + u"\nfound " + found);
        }
    }
    (void)full;
    return 0;
}
