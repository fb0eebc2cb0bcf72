// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/PrintingDesktop.h"

#include <QPrinter>

namespace orvane::test {

// Replaces the base class's fatal printInto, so a print dialog answered with a file writes PDF
// there.
void PrintingDesktop::printInto(QPrinter& printer, const QString& pdf) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
}

}  // namespace orvane::test
