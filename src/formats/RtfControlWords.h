// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QByteArrayView>

namespace orvane::rtf {

// The control words this reader acts on. Each word is looked up once, in a hash table, and
// then dispatched by number: comparing names one by one cost more than all the rest.
enum class W : quint8 {
    Unknown,
    // destinations, from fonttbl to Skipped (isDestination)
    fonttbl,
    colortbl,
    pict,
    field,
    fldinst,
    fldrslt,
    upr,
    ud,
    listtext,
    pntext,
    nonshppict,
    shppict,
    nesttableprops,
    shprslt,
    shp,      // \shp, \shpgrp
    shpinst,  // \shpinst, and a drawing object's \do
    shptxt,   // \shptxt, and a drawing object's \dptxbxtext
    footnote,
    Skipped,
    // characters
    b,
    i,
    ul,
    ulnone,
    strike,
    super,
    sub,
    nosupersub,
    f,
    fs,
    cf,
    highlight,
    chshdng,
    chcfpat,
    chcbpat,
    v,
    plain,
    u,
    uc,
    // paragraphs
    par,
    page,
    sect,
    sectd,
    sbknone,
    sbkpage,
    pard,
    ql,
    qr,
    qc,
    qj,
    li,
    ri,
    fi,
    sb,
    sa,
    cbpat,
    cfpat,
    shading,
    paraBorderSide,  // \brdrt, \brdrb, \brdrl, \brdrr, \box, \brdrbtw, \brdrbar
    brdrw,
    brdrcf,
    brsp,
    tabLeader,  // \tldot, \tlhyph, ...: the leader of the next tab stop
    chftn,
    tx,
    tqr,
    tqc,
    tqdec,
    sl,
    slmult,
    intbl,
    itap,
    // tables
    trowd,
    cellx,
    trleft,
    clmgf,
    clmrg,
    clvmgf,
    clvmrg,
    clcbpat,
    clcfpat,
    clshdng,
    borderSide,      // a row's border: \trbrdrt, \trbrdrh, ...
    cellBorderSide,  // a cell's: \clbrdrt, \clbrdrl, \clbrdrb, \clbrdrr
    borderOn,        // a border's style
    borderOff,
    cell,
    nestcell,
    row,
    nestrow,
    // pictures
    pngblip,
    jpegblip,
    metafile,
    bitmap,
    picw,
    pich,
    picwgoal,
    pichgoal,
    picscalex,
    picscaley,
    // font and colour tables
    fcharset,
    cpg,
    red,
    green,
    blue,
    // document
    ansicpg,
    ansi,
    mac,
    pc,
    pca,
    deff,
    Character,  // a word that stands for one character
};

struct WordInfo {
    W id = W::Unknown;
    // W::Character: the character; W::borderOn: the BorderStyle; W::paraBorderSide and
    // W::cellBorderSide: the BorderSide; W::tabLeader: the TabLeader.
    char16_t character = 0;
};

// The word of a control word's name; W::Unknown for the words this reader passes over.
WordInfo lookUp(QByteArrayView name);

// True for the words that begin a destination.
constexpr bool isDestination(W id) {
    return id >= W::fonttbl && id <= W::Skipped;
}

// The \* destinations we read rather than skip.
bool isReadOptionalDestination(W id);

}  // namespace orvane::rtf
