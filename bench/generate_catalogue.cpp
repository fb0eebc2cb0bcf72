// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

// orvane-gen-catalogue OUT_DIR RECORDS [--seed N] [--shape SHAPE]
//
// Writes a synthetic catalogue for the benchmarks: a parameter file with many languages,
// formats and subformats, and an index file of RECORDS lines (Windows-1252, CR LF, about 100
// bytes a line) shaped like the catalogues the viewer is given: products with a handful of
// sheets each in several languages, format and subformat as the last dash segments of the
// path (some written with tokens such as "_slash_" and "_and_"), names with ®, ™ and accented
// letters, most sheets on volume 1. The same seed always gives the same bytes.
//
// SHAPE changes what the lines hold, to measure catalogues unlike the usual one:
//   standard    the shape above (the default)
//   long-names  product names of 60 to 140 characters, with marks and accented words
//   accents     names and SKUs dense with accented letters and symbols (€, ©, «», ±, µ)
//   codes       lower-case product codes, padded with spaces or zeros, some with dashes
//   long-paths  paths four to eight folders deep, 120 to 220 characters
//   sparse      many empty fields (name, SKU, language, path), and odd paths: no dash, one
//               dash, trailing dashes, only dashes
//   utf8        the accents shape written in UTF-8, with characters beyond the Western code
//               page (Ω, ≥, →, 中文)
//   mixed       long names with accents and symbols, lower-case and padded codes, empty and
//               odd paths, all at once
//   products    nearly one product a record (one or two sheets each, so about 0.8 products a
//               record): random codes, lower-case and padded, names that begin with an
//               accented word or a symbol, empty and odd paths
//
// Plain C++ on purpose: a million lines must take a second or two, and the bytes must be the
// exact Windows-1252 ones a catalogue would carry.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

// splitmix64: small, fast and the same on every platform.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. bound - 1
    std::uint32_t below(std::uint32_t bound) { return std::uint32_t((next() >> 32) * bound >> 32); }
    template <typename T>
    const T& pick(const std::vector<T>& items) {
        return items[below(std::uint32_t(items.size()))];
    }

private:
    std::uint64_t state_;
};

struct Shape {
    bool longNames = false;
    bool accents = false;
    bool oddCodes = false;
    bool longPaths = false;
    bool sparse = false;
    bool utf8 = false;
    bool fewSheets = false;  // one or two sheets a product instead of one to twelve
};

bool shapeNamed(const char* name, Shape& shape) {
    const std::string_view n(name);
    shape = Shape();
    if (n == "standard") {
    } else if (n == "long-names") {
        shape.longNames = true;
    } else if (n == "accents") {
        shape.accents = true;
    } else if (n == "codes") {
        shape.oddCodes = true;
    } else if (n == "long-paths") {
        shape.longPaths = true;
    } else if (n == "sparse") {
        shape.sparse = true;
    } else if (n == "utf8") {
        shape.accents = true;
        shape.utf8 = true;
    } else if (n == "mixed") {
        shape.longNames = true;
        shape.accents = true;
        shape.oddCodes = true;
        shape.sparse = true;
    } else if (n == "products") {
        shape.accents = true;
        shape.oddCodes = true;
        shape.sparse = true;
        shape.fewSheets = true;
    } else {
        return false;
    }
    return true;
}

// Accented words and symbols (Windows-1252); \x01 to \x04 stand for characters beyond the code
// page, written only into UTF-8 files.
const std::vector<std::string> kAccented = {
    "\xC9"
    "mulsion",
    "R\xE9sine",
    "Sch\xE4umer",
    "Gl\xE4tte",
    "\xD8lje",
    "Pe\xF1"
    "a",
    "Ma\xE7"
    "onnerie",
    "\xC5"
    "tervinning",
    "H\xF6gtryck",
    "Bl\xFC"
    "te",
    "\x80 Saver",
    "\xA9 Original",
    "\xABPro\xBB",
    "\xB1 5%",
    "10 \xB5m",
    "\x93"
    "Classic\x94",
    "Tr\xE8s Fin",
    "Cl\xE9\xE9",
    "\xC6"
    "ther",
    "\xDF"
    "tark",
};
const std::vector<std::string> kBeyond = {"\x01", "\x02", "\x03", "\x04"};

// Windows-1252 bytes 0x80..0x9F as Unicode (the rest of the page is Latin-1).
const char32_t kHigh[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                            0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// The Windows-1252 text as UTF-8, the stand-ins \x01..\x04 as characters beyond the code page.
std::string toUtf8(const std::string& western) {
    static const char32_t beyond[] = {0x03A9, 0x2265, 0x2192, 0x4E2D};
    std::string out;
    out.reserve(western.size() + western.size() / 8);
    for (const char ch : western) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 1 && b <= 4) {
            appendUtf8(out, beyond[b - 1]);
        } else if (b < 0x80) {
            out += ch;
        } else {
            appendUtf8(out, b < 0xA0 ? kHigh[b - 0x80] : char32_t(b));
        }
    }
    return out;
}

// A code of a list, its description in the parameter file (Windows-1252) and, for formats and
// subformats, how the code is written in a path.
struct Entry {
    std::string code;
    std::string description;
    std::string pathForm;
    unsigned weight;  // relative frequency in the index
};

// Languages: 48 rows (a section holds at most 51). Some codes carry a region after a dash, so
// their paths hold more than the usual number of dashes.
const std::vector<Entry> kLanguages = {
    {"EN", "English", "", 300},
    {"FR",
     "Fran\xE7"
     "ais",
     "", 90},
    {"DE", "Deutsch", "", 90},
    {"ES", "Espa\xF1ol", "", 70},
    {"IT", "Italiano", "", 50},
    {"NL", "Nederlands", "", 35},
    {"PT", "Portugu\xEAs", "", 30},
    {"PT-BR", "Portugu\xEAs (Brasil)", "", 20},
    {"SV", "Svenska", "", 20},
    {"DA", "Dansk", "", 15},
    {"NO", "Norsk", "", 15},
    {"FI", "Suomi", "", 15},
    {"PL", "Polski", "", 25},
    {"CS", "Ce\x9Atina", "", 15},
    {"SK", "Sloven\x9Aina", "", 10},
    {"HU", "Magyar", "", 12},
    {"RO", "Rom\xE2n\xE3", "", 12},
    {"TR",
     "T\xFCrk\xE7"
     "e",
     "", 12},
    {"EL", "Ellinika (Greek)", "", 10},
    {"RU", "Russkiy (Russian)", "", 15},
    {"BG", "Balgarski (Bulgarian)", "", 8},
    {"HR", "Hrvatski", "", 8},
    {"SL", "Sloven\x9A\xE8ina", "", 6},
    {"ET", "Eesti", "", 5},
    {"LV", "Latvie\x9Au", "", 5},
    {"LT", "Lietuviu", "", 5},
    {"IS", "\xCDslenska", "", 3},
    {"GA", "Gaeilge", "", 2},
    {"MT", "Malti", "", 2},
    {"JA", "Nihongo (Japanese)", "", 15},
    {"ZH", "Zhongwen (Chinese)", "", 20},
    {"KO", "Hangugeo (Korean)", "", 10},
    {"TH", "Thai", "", 5},
    {"VI", "Ti\xEAng Vi\xEAt", "", 5},
    {"ID", "Bahasa Indonesia", "", 6},
    {"MS", "Bahasa Melayu", "", 5},
    {"AR", "Arabic", "", 6},
    {"HE", "Hebrew", "", 3},
    {"EN-GB", "English (United Kingdom)", "", 40},
    {"EN-US", "English (United States)", "", 40},
    {"FR-CA",
     "Fran\xE7"
     "ais (Canada)",
     "", 15},
    {"ES-MX", "Espa\xF1ol (M\xE9xico)", "", 12},
    {"DE-CH", "Deutsch (Schweiz)", "", 8},
    {"UK", "Ukrainian", "", 5},
    {"SR", "Srpski", "", 4},
    {"CA", "Catal\xE0", "", 3},
    {"EU", "Euskara", "", 2},
    {"GL", "Galego", "", 2},
};

// Formats: the code as the path writes it; two descriptions are left empty, so the list shows
// the code.
const std::vector<Entry> kFormats = {
    {"SDS", "Safety Data Sheet", "SDS", 600},
    {"TDS", "Technical Data Sheet", "TDS", 150},
    {"LBL", "", "LBL", 60},
    {"EXS", "Exposure Scenario", "EXS", 40},
    {"COA", "Certificate of Analysis", "COA", 40},
    {"PIS", "Product Information Sheet", "PIS", 30},
    {"SPEC", "Specification", "SPEC", 20},
    {"C&L", "Classification & Labelling", "C_and_L", 20},
    {"TREM", "Transport Emergency Card", "TREM", 15},
    {"DOP", "Declaration of Performance", "DOP", 10},
    {"MSDS", "Material Safety Data Sheet (legacy)", "MSDS", 10},
    {"CE/UKCA", "", "CE_slash_UKCA", 5},
};

const std::vector<Entry> kSubformats = {
    {"GHS", "Globally Harmonized System (GHS)", "GHS", 300},
    {"CLP", "EU CLP / REACH", "CLP", 250},
    {"OSHA/HCS", "US OSHA Hazard Communication", "OSHA_slash_HCS", 120},
    {"WHMIS", "Canada WHMIS 2015", "WHMIS", 60},
    {"STD", "Standard edition", "STD", 80},
    {"R&D", "Research & development sample", "R_and_D", 20},
    {"REACH", "REACH registration annex", "REACH", 20},
    {"COSHH", "UK COSHH assessment", "COSHH", 15},
    {"NOHSC", "Australia NOHSC / Safe Work", "NOHSC", 10},
    {"KOSHA", "Korea KOSHA", "KOSHA", 10},
    {"JIS", "Japan JIS Z 7253", "JIS", 10},
    {"GB/T", "China GB/T 16483", "GB_slash_T", 10},
    {"ADR", "Road transport (ADR)", "ADR", 10},
    {"IMDG", "Sea transport (IMDG)", "IMDG", 8},
    {"IATA", "Air transport (IATA)", "IATA", 8},
    {"US/CA", "United States and Canada", "US_slash_CA", 10},
    {"EU/UK", "European Union and United Kingdom", "EU_slash_UK", 10},
    {"PRO\x99", "Professional line\x99", "PRO_TM_", 5},
    {"ECO\xAE", "Eco label\xAE", "ECO_RC_", 5},
    {"A*", "Grade A* products", "A_star_", 3},
    {"100%", "Pure (100%)", "100_percent_", 3},
    {"#1", "Number one range", "_pound_1", 2},
    {"NSF", "NSF/ANSI registered", "NSF", 5},
    {"HALAL", "Halal certified", "HALAL", 3},
    {"KOSHER", "Kosher certified", "KOSHER", 3},
    {"MIL", "Military specification", "MIL", 3},
    {"BIO", "Biocidal products regulation", "BIO", 5},
    {"FOOD", "Food contact", "FOOD", 5},
    {"DIY", "Consumer (DIY)", "DIY", 8},
    {"IND", "Industrial", "IND", 8},
};

// Product names: brand (prefix and suffix), an optional mark, a grade and a kind.
const std::vector<std::string> kBrandStarts = {
    "Acri",  "Bora",  "Calo",  "Dura",  "Ecla",    "Ferro", "Glyco",  "Hydro",  "Iso",   "Jura",
    "Kryo",  "Luma",  "Magna", "Nitro", "Oxy",     "Poly",  "Quarz",  "Rapi",   "Sili",  "Terra",
    "Ultra", "Vita",  "Wolfr", "Xylo",  "Z\xE9ph", "Aqua",  "Br\xFC", "Cr\xE8", "Delta", "\xC9lan",
    "Flux",  "Gamma", "Helio", "Inox",  "Kalo",    "Lito",  "Mira",   "Nova",   "Opti",  "Pyro",
};
const std::vector<std::string> kBrandEnds = {
    "clean", "gard", "tek",    "lux", "sol",  "max",   "prime", "flow", "seal",  "bond",
    "kote",  "fix",  "shield", "pur", "cryl", "therm", "plex",  "dur",  "glanz", "nett",
};
const std::vector<std::string> kMarks = {"", "", "", "", "", "\xAE", "\x99"};
const std::vector<std::string> kGrades = {
    "",
    "",
    "",
    "Pro ",
    "Plus ",
    "Extra ",
    "Ultra ",
    "Industrial ",
    "Marine ",
    "Heavy Duty ",
    "Low VOC ",
    "Food Grade ",
    "Quick ",
    "Cr\xE8me ",
    "Fa\xE7"
    "ade ",
    "Gro\xDF"
    "e ",
    "Premi\xE8re ",
    "Wei\xDF ",
    "Bl\xE5 ",
    "\xC9"
    "co ",
};
const std::vector<std::string> kKinds = {
    "Surface Degreaser",    "Floor Cleaner",      "Rust Converter", "Epoxy Primer",
    "Wood Stain",           "Concrete Sealer",    "Glass Cleaner",  "Hand Soap",
    "Brake Cleaner",        "Contact Adhesive",   "Paint Stripper", "Descaler",
    "Disinfectant Spray",   "Lubricating Oil",    "Cutting Fluid",  "Anti-Freeze",
    "Pool Chlorine",        "Drain Opener",       "Oven Cleaner",   "Grout Sealer",
    "Polyurethane Varnish", "Silicone Sealant",   "Thinner",        "Solvent Blend",
    "Galvanising Spray",    "Marine Antifouling", "Tile Adhesive",  "Metal Polish",
    "Windscreen Wash",      "Degreasing Gel",     "Foam Cleaner",   "Acid Etch",
};
const std::vector<std::string> kSizes = {"01L", "05L", "1GAL", "20KG", "25L", "200L", "500ML"};

const Entry& pickWeighted(Random& random, const std::vector<Entry>& entries,
                          const std::vector<unsigned>& cumulative) {
    const unsigned r = random.below(cumulative.back());
    size_t i = 0;
    while (cumulative[i] <= r) {
        ++i;
    }
    return entries[i];
}

std::vector<unsigned> cumulativeWeights(const std::vector<Entry>& entries) {
    std::vector<unsigned> sums;
    unsigned sum = 0;
    for (const Entry& e : entries) {
        sum += e.weight;
        sums.push_back(sum);
    }
    return sums;
}

void appendNumber(std::string& out, unsigned value, int digits) {
    char buffer[16];
    for (int i = digits - 1; i >= 0; --i) {
        buffer[i] = char('0' + value % 10);
        value /= 10;
    }
    out.append(buffer, size_t(digits));
}

std::string parameterFile() {
    std::string out;
    const auto section = [&out](const char* tag, const std::vector<Entry>& entries) {
        out += "<";
        out += tag;
        out += ">\r\n";
        for (const Entry& e : entries) {
            out += e.code + "|" + e.description + "\r\n";
        }
        out += "</";
        out += tag;
        out += ">\r\n";
    };
    out +=
        "<PLANT>\r\nEXA|Exampleton works\r\nSPR|Springfield blending plant\r\n"
        "ROT|Rotterdam terminal\r\n</PLANT>\r\n";
    section("LANGUAGE", kLanguages);
    section("FORMAT", kFormats);
    section("SUBFORMAT", kSubformats);
    return out;
}

bool writeFile(const std::filesystem::path& path, const std::string& bytes) {
    // Written beside the target and renamed, so a reader never sees half a catalogue.
    const std::filesystem::path partial = path.string() + ".partial";
    std::FILE* file = std::fopen(partial.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "cannot write %s: %s\n", partial.c_str(), std::strerror(errno));
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0 || !ok) {
        std::fprintf(stderr, "cannot write %s\n", partial.c_str());
        return false;
    }
    std::error_code error;
    std::filesystem::rename(partial, path, error);
    if (error) {
        std::fprintf(stderr, "cannot rename %s: %s\n", partial.c_str(), error.message().c_str());
        return false;
    }
    return true;
}

std::string indexFile(unsigned long records, std::uint64_t seed, const Shape& shape) {
    Random random(seed);
    const auto languageSums = cumulativeWeights(kLanguages);
    const auto formatSums = cumulativeWeights(kFormats);
    const auto subformatSums = cumulativeWeights(kSubformats);

    std::string out;
    out.reserve(records * 120);
    std::string code;
    std::string name;
    std::string sku;
    unsigned long written = 0;
    while (written < records) {
        // One product: code such as "AC1001", its name, an SKU stem and its volume.
        code.clear();
        code += char('A' + random.below(26));
        code += char('A' + random.below(26));
        appendNumber(code, random.below(10000), 4);
        name = random.pick(kBrandStarts) + random.pick(kBrandEnds) + random.pick(kMarks) + " " +
               random.pick(kGrades) + random.pick(kKinds);
        if (shape.oddCodes) {
            // Lower case, padded with spaces or zeros, some with a dash.
            for (char& c : code) {
                if (c >= 'A' && c <= 'Z' && random.below(3) != 0) {
                    c = char(c - 'A' + 'a');
                }
            }
            const unsigned pad = random.below(6);
            if (pad == 0) {
                code = "  " + code + " ";
            } else if (pad == 1) {
                code = "000" + code;
            } else if (pad == 2) {
                code.insert(2, "-");
            }
        }
        if (shape.accents && shape.fewSheets) {
            name = random.pick(kAccented) + " " + name;
        } else if (shape.accents) {
            name = random.pick(kAccented) + " " + name + " " + random.pick(kAccented);
            if (shape.utf8) {
                name += " " + random.pick(kBeyond);
            }
        }
        if (shape.longNames) {
            const unsigned words = 4 + random.below(7);
            for (unsigned w = 0; w < words; ++w) {
                name += " ";
                name += random.below(3) == 0 ? random.pick(kAccented) : random.pick(kKinds);
            }
            name += random.pick(kMarks);
        }
        const unsigned skuStem = 10000 + random.below(90000);
        const unsigned v = random.below(100);
        const char volume = v < 85 ? '1' : v < 95 ? '2' : '3';

        const unsigned sheets =
            shape.fewSheets ? 1 + unsigned(random.below(10) < 3) : 1 + random.below(12);
        for (unsigned s = 0; s < sheets && written < records; ++s, ++written) {
            const Entry& language = pickWeighted(random, kLanguages, languageSums);
            const Entry& format = pickWeighted(random, kFormats, formatSums);
            const Entry& subformat = pickWeighted(random, kSubformats, subformatSums);
            const unsigned kind = random.below(10);
            const char* type = kind < 5 ? "RTF" : kind < 9 ? "PDF" : "HTML";
            const char* extension = kind < 5 ? ".rtf" : kind < 9 ? ".pdf" : ".htm";
            sku.clear();
            appendNumber(sku, skuStem, 5);
            sku += '-';
            sku += random.pick(kSizes);
            if (shape.accents && random.below(4) == 0) {
                sku += random.pick(kAccented);
            }
            // The sparse shape: fields left empty, and paths of odd forms.
            unsigned emptied = 0;
            unsigned oddPath = 0;
            if (shape.sparse) {
                emptied = random.below(8);   // 1 name, 2 SKU, 3 language, 4 path
                oddPath = random.below(10);  // 1 no dash, 2 one dash, 3 trailing, 4 dashes
            }
            std::string folders;
            if (shape.longPaths) {
                const unsigned depth = 4 + random.below(5);
                for (unsigned d = 0; d < depth; ++d) {
                    folders += random.pick(kKinds);
                    folders += " ";
                    appendNumber(folders, random.below(100), 2);
                    folders += '\\';
                }
            }

            out += code;
            out += ";::;";
            if (emptied != 1) {
                out += name;
            }
            out += ";::;";
            if (emptied == 4) {
            } else if (oddPath == 1) {
                out += "loose\\";
                out += code;
                out += extension;
            } else if (oddPath == 2) {
                out += code;
                out += '-';
                out += language.code;
                out += extension;
            } else if (oddPath == 3) {
                out += code;
                out += "---";
            } else if (oddPath == 4) {
                out += "----";
            } else {
                out += folders;
                out += kind == 9 ? std::string_view("HTML") : std::string_view(format.pathForm);
                out += '\\';
                out += code;
                out += '-';
                out += language.code;
                out += '-';
                out += format.pathForm;
                out += '-';
                out += subformat.pathForm;
                out += '-';
                appendNumber(out, random.below(4), 2);
                out += extension;
            }
            out += ";::;";
            if (emptied != 3) {
                out += language.code;
            }
            out += ";::;";
            out += type;
            out += ";::;";
            out += volume;
            out += ";::;";
            if (emptied != 2) {
                out += sku;
            }
            out += ";::;\r\n";
        }
    }
    return out;
}

int usage() {
    std::fprintf(
        stderr,
        "usage: orvane-gen-catalogue OUT_DIR RECORDS [--seed N] [--shape SHAPE]\n"
        "shapes: standard long-names accents codes long-paths sparse utf8 mixed products\n");
    return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        return usage();
    }
    std::uint64_t seed = 1;
    Shape shape;
    for (int i = 3; i < argc; i += 2) {
        if (i + 1 >= argc) {
            return usage();
        }
        if (std::strcmp(argv[i], "--seed") == 0) {
            char* end = nullptr;
            seed = std::strtoull(argv[i + 1], &end, 10);
            if (*argv[i + 1] == '\0' || *end != '\0') {
                return usage();
            }
        } else if (std::strcmp(argv[i], "--shape") == 0) {
            if (!shapeNamed(argv[i + 1], shape)) {
                return usage();
            }
        } else {
            return usage();
        }
    }
    char* end = nullptr;
    const unsigned long records = std::strtoul(argv[2], &end, 10);
    if (*argv[2] == '\0' || *end != '\0' || argv[2][0] == '-') {
        return usage();
    }

    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (const char* volume : {"1", "2", "3"}) {
        std::filesystem::create_directories(folder / volume, error);
    }
    if (error) {
        std::fprintf(stderr, "cannot create %s: %s\n", folder.c_str(), error.message().c_str());
        return 1;
    }
    std::string parameters = parameterFile();
    std::string index = indexFile(records, seed, shape);
    if (shape.utf8) {
        parameters = toUtf8(parameters);
        index = toUtf8(index);
    }
    if (!writeFile(folder / "norvaparams.txt", parameters) ||
        !writeFile(folder / "norvaviewer.txt", index)) {
        return 1;
    }
    return 0;
}
