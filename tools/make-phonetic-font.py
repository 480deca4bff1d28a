#!/usr/bin/python3
"""Builds assets/Phonetra.ttf ("Tessaly Phonetic") from DejaVu Sans.

Transcriptions are stored as plain ASCII; this font draws those characters
as phonetic symbols by pointing their code points at DejaVu Sans's own
glyphs for the symbols. Nothing is drawn anew.

    tools/make-phonetic-font.py            build the font and its licence file
    tools/make-phonetic-font.py --check    verify an existing build
"""

import argparse
import calendar
import pathlib
import sys
import time

from fontTools.ttLib import TTFont

SOURCE_FONT = pathlib.Path("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
SOURCE_COPYRIGHT = pathlib.Path("/usr/share/doc/fonts-dejavu-core/copyright")

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUTPUT_FONT = ROOT / "assets" / "Phonetra.ttf"
OUTPUT_LICENSE = ROOT / "assets" / "Phonetra-LICENSE.txt"

FAMILY = "Tessaly Phonetic"
STYLE = "Regular"
POSTSCRIPT_NAME = "TessalyPhonetic"

# Stored character -> the phonetic symbol it is drawn as.
PHONETIC_MAP = {
    "a": "\u0251",  # ɑ
    "A": "\u00E6",  # æ
    "B": "\u0251",  # ɑ
    "C": "\u0254",  # ɔ
    "R": "\u0254",  # ɔ
    "E": "\u0259",  # ə
    "F": "\u0283",  # ʃ
    "I": "\u026A",  # ɪ
    "J": "\u028A",  # ʊ
    "U": "\u028A",  # ʊ
    "L": "\u025A",  # ɚ
    "N": "\u014B",  # ŋ
    "P": "\u03B8",  # θ
    "W": "\u03B8",  # θ
    "Q": "\u028C",  # ʌ
    "T": "\u00F0",  # ð
    "V": "\u0292",  # ʒ
    "Z": "\u025B",  # ɛ
    "\\": "\u025C",  # ɜ
    "^": "\u0261",  # ɡ
    "g": "\u0261",  # ɡ
    ":": "\u02D0",  # ː
    "5": "\u02C8",  # ˈ primary stress
    "7": "\u02CC",  # ˌ secondary stress
    "9": "\u02CC",  # ˌ
}

# A fixed build date keeps rebuilds byte-identical.
FIXED_TIMESTAMP = "2026-01-01 00:00:00"

LICENSE_HEADER = f"""\
{OUTPUT_FONT.name} -- "{FAMILY}"

This font is DejaVu Sans (Debian package fonts-dejavu-core) with some code
points remapped: the ASCII characters used to store phonetic transcriptions
point at DejaVu Sans's existing glyphs for the phonetic symbols. No glyph was
added or redrawn. The family is renamed as the Bitstream Vera licence requires.

It is distributed under the DejaVu fonts licence reproduced below: the
Bitstream Vera licence for the Bitstream Vera glyphs and the Arev licence for
the glyphs DejaVu imported from Arev, with the DejaVu changes (and ours) in the
public domain. Rebuild it with tools/make-phonetic-font.py.

The licence text embedded in DejaVu Sans comes first, then the copyright file
of the Debian package.
"""

SEPARATOR = "\n" + "-" * 76 + "\n\n"


def font_timestamp(text):
    """Seconds since 1904-01-01, the epoch of the 'head' table."""
    unix = calendar.timegm(time.strptime(text, "%Y-%m-%d %H:%M:%S"))
    return unix + 2082844800


def source_version(font):
    return f"{font['head'].fontRevision:.2f}"


def remap_cmap(font):
    best = font.getBestCmap()
    for stored, drawn in PHONETIC_MAP.items():
        if ord(drawn) not in best:
            sys.exit(f"{SOURCE_FONT} has no glyph for U+{ord(drawn):04X}")
    for table in font["cmap"].tables:
        if not table.isUnicode() and not (table.platformID == 1 and table.platEncID == 0):
            continue
        for stored, drawn in PHONETIC_MAP.items():
            if ord(stored) in table.cmap:
                table.cmap[ord(stored)] = best[ord(drawn)]


def rename(font):
    name = font["name"]
    derived = f"DejaVu Sans {source_version(font)}"
    platforms = sorted({(r.platformID, r.platEncID, r.langID) for r in name.names})
    present = {r.nameID for r in name.names}
    values = {
        1: FAMILY,
        2: STYLE,
        3: f"{POSTSCRIPT_NAME}-{STYLE};derived from {derived}",
        4: FAMILY,
        6: POSTSCRIPT_NAME,
        10: f"{FAMILY}: {derived} with ASCII code points remapped to its "
            "phonetic glyphs, for stored phonetic transcriptions.",
    }
    if 16 in present:
        values[16] = FAMILY
    if 17 in present:
        values[17] = STYLE
    for platform_id, enc_id, lang_id in platforms:
        for name_id, value in values.items():
            name.setName(value, name_id, platform_id, enc_id, lang_id)


def build():
    font = TTFont(str(SOURCE_FONT), recalcTimestamp=False)
    # The upstream LICENSE (Bitstream Vera and Arev) travels inside the font.
    embedded_license = font["name"].getDebugName(13).rstrip() + "\n"
    remap_cmap(font)
    rename(font)
    # FontForge's own build stamps describe the source file, not this one.
    if "FFTM" in font:
        del font["FFTM"]
    stamp = font_timestamp(FIXED_TIMESTAMP)
    font["head"].created = stamp
    font["head"].modified = stamp

    OUTPUT_FONT.parent.mkdir(parents=True, exist_ok=True)
    font.save(str(OUTPUT_FONT))

    OUTPUT_LICENSE.write_text(
        LICENSE_HEADER + SEPARATOR + embedded_license + SEPARATOR
        + SOURCE_COPYRIGHT.read_text(encoding="utf-8"),
        encoding="utf-8")
    print(f"wrote {OUTPUT_FONT.relative_to(ROOT)} and {OUTPUT_LICENSE.relative_to(ROOT)}")


def check():
    built = TTFont(str(OUTPUT_FONT))
    source = TTFont(str(SOURCE_FONT))
    failures = []
    source_best = source.getBestCmap()
    stored = {ord(c) for c in PHONETIC_MAP}

    for table in built["cmap"].tables:
        where = f"cmap ({table.platformID},{table.platEncID}) format {table.format}"
        upstream = source["cmap"].getcmap(table.platformID, table.platEncID)
        if upstream is None or set(upstream.cmap) != set(table.cmap):
            failures.append(f"{where}: code points differ from the source")
            continue
        for code, glyph in table.cmap.items():
            if code in stored:
                want = source_best[ord(PHONETIC_MAP[chr(code)])]
            else:
                want = upstream.cmap[code]
            if glyph != want:
                failures.append(f"{where}: U+{code:04X} -> {glyph}, expected {want}")

    best = built.getBestCmap()
    for stored_char, drawn in PHONETIC_MAP.items():
        if best.get(ord(stored_char)) != best.get(ord(drawn)):
            failures.append(f"{stored_char!r} does not draw U+{ord(drawn):04X}")
    for unchanged in "bcdefhijklmnopqrstuvwxyz0123468(),-/;'. ":
        if best.get(ord(unchanged)) != source_best.get(ord(unchanged)):
            failures.append(f"{unchanged!r} no longer draws itself")

    name = built["name"]
    for name_id, want in ((1, FAMILY), (2, STYLE), (4, FAMILY), (6, POSTSCRIPT_NAME)):
        for record in name.names:
            if record.nameID == name_id and record.toUnicode() != want:
                failures.append(f"name {name_id} is {record.toUnicode()!r}, expected {want!r}")
    if any("DejaVu" in r.toUnicode() for r in name.names if r.nameID in (1, 4, 6, 16)):
        failures.append("family names still say DejaVu")
    if not any("DejaVu Sans" in r.toUnicode() for r in name.names if r.nameID == 10):
        failures.append("name table does not record the source font")

    stamp = font_timestamp(FIXED_TIMESTAMP)
    if built["head"].created != stamp or built["head"].modified != stamp:
        failures.append("head timestamps are not the fixed build date")
    if not OUTPUT_LICENSE.is_file():
        failures.append(f"{OUTPUT_LICENSE.name} is missing")

    for failure in failures:
        print("FAIL:", failure)
    if failures:
        return 1
    print(f"{OUTPUT_FONT.name}: {len(PHONETIC_MAP)} stored characters draw their symbols; "
          "everything else is unchanged")
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true",
                        help="verify assets/Phonetra.ttf instead of building it")
    args = parser.parse_args()
    if args.check:
        return check()
    build()
    return 0


if __name__ == "__main__":
    sys.exit(main())
