// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/ScriptedDesktop.h"

namespace orvane::test {

// The scripted desktop whose print dialog, answered with a file, prints into that PDF file.
class PrintingDesktop final : public ScriptedDesktop {
protected:
    void printInto(QPrinter& printer, const QString& pdf) override;
};

}  // namespace orvane::test
