#pragma once
// The fonts of the windows. Where the windows ask for a Song face (宋体) a
// Song-style CJK font is used when the system has one, a CJK sans font
// otherwise, so that every Chinese caption renders.
#include <QFont>
#include <QString>

namespace ostrel {

QString SongFamily();
QFont SongFont(int pixelSize, bool bold = false);
// The measurement listing's Latin serif face, with the CJK font behind it
// for the Chinese labels of the listing.
QFont ListingFont(int pixelSize);
// The point table's face: a monospaced one whose letters l and O differ
// plainly from the digits 1 and 0 (DejaVu Sans Mono: a tailed l, a dotted
// zero), with the CJK font behind it for Chinese names and codes.
QFont TableFont(int pixelSize);

}  // namespace ostrel
