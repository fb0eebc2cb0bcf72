// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "fulltext/BuildPlan.h"

#include <QByteArrayView>

#include <set>

#include "fulltext/DocumentSet.h"

namespace orvane::fulltext {

// Documents are taken in the set's order, so toRead lists them by their index in the set. own and
// prebuilt are only looked up, never changed.
BuildPlan planBuild(const DocumentSet& set, const IndexEntries& own, const IndexEntries& prebuilt) {
    BuildPlan plan;
    std::set<std::string> wanted;
    for (qint32 i = 0; i < set.count(); ++i) {
        const QByteArrayView keyBytes = set.keyUtf8(i);
        const std::string key(keyBytes.data(), size_t(keyBytes.size()));
        const std::string version = set.version(i);
        const auto pre = prebuilt.find(key);
        // Such a key stays out of wanted, so the loop below puts any own copy into toDrop with
        // shipped true.
        if (pre != prebuilt.end() && pre->second.version == version) {
            ++plan.current;
            continue;  // the shipped index has it; an own copy is dropped below
        }
        wanted.insert(key);
        const auto mine = own.find(key);
        // Missing from the own index means a new read replacing nothing (0). Held at another
        // version means a read that replaces the old docid. For example a key prebuilt at an old
        // version but own at the current one is kept and counted in current.
        if (mine == own.end()) {
            plan.toRead.push_back(BuildPlan::Read{i, 0});
        } else if (mine->second.version == version) {
            ++plan.current;
        } else {
            plan.toRead.push_back(BuildPlan::Read{i, mine->second.docid});
        }
    }
    for (const auto& [key, entry] : own) {
        if (wanted.count(key) == 0) {
            // shipped tests only whether the prebuilt index has the key at all. A key held there
            // at an old version is still wanted, so it never reaches this line.
            plan.toDrop.push_back(BuildPlan::Drop{key, prebuilt.count(key) != 0});
        }
    }
    return plan;
}

}  // namespace orvane::fulltext
