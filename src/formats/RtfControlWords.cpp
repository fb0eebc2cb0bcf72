// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "formats/RtfControlWords.h"

#include "formats/RtfDecorationMarks.h"

#include <initializer_list>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace orvane::rtf {

// Maps a control word's name, matched exactly and case-sensitively, to its id and a code; a name
// not in the table gives a default-constructed WordInfo.
WordInfo lookUp(QByteArrayView name) {
    // Built on the first call only; the string_view keys point at string literals, which last for
    // the whole program, so they stay valid.
    static const std::unordered_map<std::string_view, WordInfo> table = [] {
        std::unordered_map<std::string_view, WordInfo> t;
        // Every name in the list gets the same id and code 0; t[n] overwrites, so a name added
        // twice keeps the later id.
        const auto add = [&t](std::initializer_list<std::string_view> names, W id) {
            for (std::string_view n : names) {
                t[n] = WordInfo{id, 0};
            }
        };
        add({"fonttbl"}, W::fonttbl);
        add({"colortbl"}, W::colortbl);
        add({"pict"}, W::pict);
        add({"field"}, W::field);
        add({"fldinst"}, W::fldinst);
        add({"fldrslt"}, W::fldrslt);
        add({"upr"}, W::upr);
        add({"ud"}, W::ud);
        add({"listtext"}, W::listtext);
        add({"pntext"}, W::pntext);
        add({"nonshppict"}, W::nonshppict);
        add({"shppict"}, W::shppict);
        add({"nesttableprops"}, W::nesttableprops);
        add({"shprslt"}, W::shprslt);
        // Spellings that share an id are read alike: \shpgrp exactly as \shp, and \dptxbxtext as
        // \shptxt.
        add({"shp", "shpgrp"}, W::shp);
        add({"shpinst"}, W::shpinst);
        add({"shptxt", "dptxbxtext"}, W::shptxt);
        // \do shares the id of \shpinst, so a drawing object's group is read the same way as a
        // shape's instructions.
        add({"do"}, W::shpinst);
        // Destinations whose content never shows, with or without \*.
        // clang-format off
        add({"stylesheet", "info", "header", "headerl", "headerr", "headerf", "footer",
             "footerl", "footerr", "footerf", "annotation", "pn", "listtable",
             "listoverridetable", "revtbl", "rsidtbl", "xe", "tc", "tcn", "template", "pgdsctbl",
             "filetbl", "bkmkstart", "bkmkend", "atnid", "atnauthor", "atndate", "atnref",
             "atrfstart", "atrfend", "txe", "objdata", "objclass", "objname", "datafield",
             "ftnsep", "ftnsepc", "aftnsep", "aftnsepc", "ftncn", "aftncn", "nonesttables",
             "comment", "author", "operator", "title", "subject", "keywords",
             "doccomm", "category", "company", "manager", "buptim", "creatim", "printim",
             "revtim", "falt", "panose", "fname", "listpicture", "mmathPr", "themedata",
             "colorschememapping", "latentstyles", "datastore", "xmlnstbl", "generator",
             "userprops", "docvar", "htmltag", "mhtmltag", "blipuid", "picprop", "protusertbl",
             "passwordhash", "wgrffmtfilter", "fchars", "lchars", "pnseclvl", "pntxta", "pntxtb",
             "sp", "formfield", "background"},
            W::Skipped);
        // clang-format on
        add({"b"}, W::b);
        add({"i"}, W::i);
        // Every underline style maps to W::ul with code 0, so only the fact that text is
        // underlined is kept, not its style.
        add({"ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulth", "ulw", "ulwave",
             "ulhwave", "ulldash", "ulthd", "ulthdash", "ulthdashd", "ulthdashdd", "ulthldash",
             "ululdbwave", "uldbwave"},
            W::ul);
        add({"ulnone"}, W::ulnone);
        add({"strike", "striked"}, W::strike);
        add({"super"}, W::super);
        add({"sub"}, W::sub);
        add({"nosupersub"}, W::nosupersub);
        add({"f"}, W::f);
        add({"fs"}, W::fs);
        add({"cf"}, W::cf);
        // \cb shares the id of \highlight.
        add({"highlight", "cb"}, W::highlight);
        add({"chshdng"}, W::chshdng);
        add({"chcfpat"}, W::chcfpat);
        add({"chcbpat"}, W::chcbpat);
        add({"v"}, W::v);
        add({"plain"}, W::plain);
        add({"u"}, W::u);
        add({"uc"}, W::uc);
        add({"par"}, W::par);
        add({"page"}, W::page);
        add({"sect"}, W::sect);
        add({"sectd"}, W::sectd);
        add({"sbknone"}, W::sbknone);
        // All four of these break words share one id.
        add({"sbkpage", "sbkcol", "sbkeven", "sbkodd"}, W::sbkpage);
        add({"pard"}, W::pard);
        add({"ql"}, W::ql);
        add({"qr"}, W::qr);
        add({"qc"}, W::qc);
        // \qd is read as \qj, and on the next lines \lin and \rin as \li and \ri.
        add({"qj", "qd"}, W::qj);
        add({"li", "lin"}, W::li);
        add({"ri", "rin"}, W::ri);
        add({"fi"}, W::fi);
        add({"sb"}, W::sb);
        add({"sa"}, W::sa);
        add({"cbpat"}, W::cbpat);
        add({"cfpat"}, W::cfpat);
        add({"shading"}, W::shading);
        add({"brdrw"}, W::brdrw);
        add({"brdrcf"}, W::brdrcf);
        add({"brsp"}, W::brsp);
        add({"footnote"}, W::footnote);
        add({"chftn"}, W::chftn);
        add({"tx"}, W::tx);
        add({"tqr"}, W::tqr);
        add({"tqc"}, W::tqc);
        add({"tqdec"}, W::tqdec);
        add({"sl"}, W::sl);
        add({"slmult"}, W::slmult);
        add({"intbl"}, W::intbl);
        add({"itap"}, W::itap);
        add({"trowd"}, W::trowd);
        add({"cellx"}, W::cellx);
        add({"trleft"}, W::trleft);
        add({"clmgf"}, W::clmgf);
        add({"clmrg"}, W::clmrg);
        add({"clvmgf"}, W::clvmgf);
        add({"clvmrg"}, W::clvmrg);
        add({"clcbpat"}, W::clcbpat);
        add({"clcfpat"}, W::clcfpat);
        add({"clshdng"}, W::clshdng);
        add({"trbrdrt", "trbrdrl", "trbrdrb", "trbrdrr", "trbrdrh", "trbrdrv"}, W::borderSide);
        // Like add, but stores a number in WordInfo's second field: a border style, side or tab
        // leader constant from the decoration marks header included above.
        const auto addWithCode = [&t](std::initializer_list<std::string_view> names, W id,
                                      int code) {
            for (std::string_view n : names) {
                t[n] = WordInfo{id, static_cast<char16_t>(code)};
            }
        };
        // clang-format off
        addWithCode({"brdrs", "brdrsh", "brdrhair", "brdrinset", "brdroutset", "brdremboss",
                     "brdrengrave", "brdrframe", "brdrwavy", "brdrdashdotstr"},
                    W::borderOn, BorderSingle);
        // \brdrth alone is thick; the many double and triple styles below all fold into
        // BorderDouble, and the dash variants into BorderDashed.
        addWithCode({"brdrth"}, W::borderOn, BorderThick);
        addWithCode({"brdrdb", "brdrtriple", "brdrtnthsg", "brdrthtnsg", "brdrtnthtnsg",
                     "brdrtnthmg", "brdrthtnmg", "brdrtnthtnmg", "brdrtnthlg", "brdrthtnlg",
                     "brdrtnthtnlg", "brdrwavydb"},
                    W::borderOn, BorderDouble);
        addWithCode({"brdrdot"}, W::borderOn, BorderDotted);
        addWithCode({"brdrdash", "brdrdashsm", "brdrdashd", "brdrdashdd"}, W::borderOn,
                    BorderDashed);
        // clang-format on
        addWithCode({"brdrt"}, W::paraBorderSide, BorderTop);
        addWithCode({"brdrb"}, W::paraBorderSide, BorderBottom);
        addWithCode({"brdrl"}, W::paraBorderSide, BorderLeft);
        addWithCode({"brdrr"}, W::paraBorderSide, BorderRight);
        addWithCode({"box"}, W::paraBorderSide, BorderBox);
        // Cell borders use the same side constants as paragraph borders, under their own id.
        addWithCode({"clbrdrt"}, W::cellBorderSide, BorderTop);
        addWithCode({"clbrdrl"}, W::cellBorderSide, BorderLeft);
        addWithCode({"clbrdrb"}, W::cellBorderSide, BorderBottom);
        addWithCode({"clbrdrr"}, W::cellBorderSide, BorderRight);
        // Borders that are not the paragraph's sides: the words after them are theirs.
        addWithCode({"brdrbtw", "brdrbar", "chbrdr", "pgbrdrt", "pgbrdrb", "pgbrdrl", "pgbrdrr"},
                    W::paraBorderSide, BorderIgnored);
        // Tab leaders: \tldot and \tlmdot both give LeaderDots.
        addWithCode({"tldot", "tlmdot"}, W::tabLeader, LeaderDots);
        addWithCode({"tlhyph"}, W::tabLeader, LeaderHyphens);
        addWithCode({"tlul"}, W::tabLeader, LeaderUnderline);
        addWithCode({"tlth"}, W::tabLeader, LeaderThickLine);
        addWithCode({"tleq"}, W::tabLeader, LeaderEquals);
        // Three words turn a border off under one id, and they carry no code.
        add({"brdrnone", "brdrnil", "brdrtbl"}, W::borderOff);
        add({"cell"}, W::cell);
        add({"nestcell"}, W::nestcell);
        add({"row"}, W::row);
        add({"nestrow"}, W::nestrow);
        add({"pngblip"}, W::pngblip);
        add({"jpegblip"}, W::jpegblip);
        // The four words here share W::metafile, and both bitmap words share W::bitmap.
        add({"wmetafile", "emfblip", "pmmetafile", "macpict"}, W::metafile);
        add({"dibitmap", "wbitmap"}, W::bitmap);
        add({"picw"}, W::picw);
        add({"pich"}, W::pich);
        add({"picwgoal"}, W::picwgoal);
        add({"pichgoal"}, W::pichgoal);
        add({"picscalex"}, W::picscalex);
        add({"picscaley"}, W::picscaley);
        add({"fcharset"}, W::fcharset);
        add({"cpg"}, W::cpg);
        add({"red"}, W::red);
        add({"green"}, W::green);
        add({"blue"}, W::blue);
        add({"ansicpg"}, W::ansicpg);
        add({"ansi"}, W::ansi);
        add({"mac"}, W::mac);
        add({"pc"}, W::pc);
        add({"pca"}, W::pca);
        add({"deff"}, W::deff);
        // Control words that stand for one character: the code is that character, so \emdash gives
        // U+2014 and \line gives U+2028, the line separator rather than a newline.
        const std::pair<std::string_view, char16_t> characters[] = {
            {"line", u'\u2028'},    {"tab", u'\t'},           {"emdash", u'\u2014'},
            {"endash", u'\u2013'},  {"bullet", u'\u2022'},    {"lquote", u'\u2018'},
            {"rquote", u'\u2019'},  {"ldblquote", u'\u201C'}, {"rdblquote", u'\u201D'},
            {"emspace", u'\u2003'}, {"enspace", u'\u2002'},   {"qmspace", u'\u2005'},
            {"zwj", u'\u200D'},     {"zwnj", u'\u200C'},      {"zwbo", u'\u200B'},
        };
        for (const auto& [n, character] : characters) {
            t[n] = WordInfo{W::Character, character};
        }
        return t;
    }();
    // name need not end in a NUL, since the view is built from its data and size.
    const auto it = table.find(std::string_view(name.data(), static_cast<size_t>(name.size())));
    return it == table.end() ? WordInfo{} : it->second;
}

// True for thirteen ids; W::Skipped and every other id give false. Names that share an id share
// the answer, so \do (W::shpinst) and \dptxbxtext (W::shptxt) are included, while \shpgrp (W::shp)
// is not.
bool isReadOptionalDestination(W id) {
    switch (id) {
        case W::fldinst:
        case W::shppict:
        case W::nesttableprops:
        case W::ud:
        case W::pict:
        case W::listtext:
        case W::pntext:
        case W::fldrslt:
        case W::shprslt:
        case W::shpinst:
        case W::shptxt:
        case W::field:
        case W::upr:
            return true;
        default:
            return false;
    }
}

}  // namespace orvane::rtf
