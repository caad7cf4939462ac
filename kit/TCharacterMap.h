#pragma once
// Which characters a font gives a glyph, read from its character map (the
// "cmap" table of a TrueType or OpenType font) as FreeType reads it: a map of
// all of Unicode if the font has one (platform 3 encoding 10, or 0/4), the
// last listed; else a map of the Basic Multilingual Plane (3/1, or 0/0-3 and
// 0/6), the last listed; a glyph is one of the font's glyphs other than 0.
// A whole block of characters is checked in one pass over the map, where
// asking the font engine costs a search of the map for each character.

#include <QByteArray>

class TCharacterMap
{
public:
    enum TCoverage {
        Covered,  // every character has a glyph
        Missing,  // at least one has none
        Unknown,  // a map of another format, or one that does not read whole
    };

    // Whether every character of first..last has a glyph, by cmap (the
    // table's bytes) in a font of glyphCount glyphs ("maxp").
    static TCoverage Covers(const QByteArray& cmap, int glyphCount, char32_t first, char32_t last);
};
